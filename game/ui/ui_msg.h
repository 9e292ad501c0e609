// Messages: the message dialog, the fatal-message (alarm) dialog, and
// speech balloons drawn over the picture.
//
// Message n of the game has a balloon style byte at DS:0x2C01 + n and its
// lines, zero-terminated one after another, from DS:0x2C02 + n. Balloon
// style e is 18 bytes at DS:0x04B2 + 18e (words): picture, line count, x, y,
// width, height, text x offset, text y offset.
#pragma once

#include <cstdint>

#include "ds/ds_ui.h"
#include "machine/mem.h"

inline constexpr int16_t BALLOON_SCHEME = 14, BALLOON_LINE_STEP = 9;

// The dialogs: message dialog 29 shows the text at DS:0x291F; the alarm
// dialog 32 (records 278-282) the text at DS:0x293E and the 26 bytes taken
// from DS:0x0490 to DS:0x2967.
inline constexpr uint16_t MESSAGE_SCREEN = 29, ALARM_SCREEN = 32;
inline constexpr int16_t ALARM_FIRST_RECORD = 278, ALARM_RECORDS = 5;

// Shows the text (DS offset) in message dialog 29 and waits for the answer.
int16_t dialog_msg(uint16_t text);
// Shows a text of the game in the alarm dialog and waits; without graphics
// on standard error, waiting for a key. Returns the answer.
uint16_t fatal_message(farptr text);
// A speech balloon with message n (negative: the background is not kept); returns 1.
int16_t msg_draw(int16_t n);
// The same at another place (x or y below 0 keep the style's).
int16_t msg_draw_at(int16_t n, int16_t x, int16_t y);
// Puts back what lay under the balloon.
void msg_erase();
