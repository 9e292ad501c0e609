// Screens, menus, dialogs and hotspots built from the executable's UI records.
//
// A UI record is 18 bytes at DS:0x09F4 + 18k for record number k (numbers
// start at 1; 0 means none), all fields signed words: type, colour scheme,
// text (an offset into the text pool at DS:0x239E, 0 for none), hotspot
// identifier (for a group: the number of the record after the group), left,
// top, right, bottom (right and bottom exclusive for hit tests), and the
// number of the next record of the screen's drawing chain.
//
// The screen table at DS:0x2BAD gives each screen's root record; the root's
// next record starts the drawing chain, and the records right after the
// root, when of types 10-14, are the screen's hotspots sorted by left x.
#pragma once

#include <cstdint>

#include "ds/ds_ui.h"
#include "machine/mem.h"

// ---- Records ---------------------------------------------------------------------------
// The record's text as a DS offset (0 when it has none).
uint16_t ui_text(uint16_t record);

// ---- Screens ---------------------------------------------------------------------------
// Longest chain of records that is followed before it counts as endless.
inline constexpr int UI_CHAIN_LIMIT = 1024;

void ui_push(uint16_t screen);
void ui_pop(int16_t reshow);
void ui_state_reset();
// The screen's area with a 3-pixel margin.
void ui_bounds(uint16_t screen, int16_t* x, int16_t* y, int16_t* w, int16_t* h);
// A bitmap of the given arena holding what lies under the screen.
farptr ui_save_bg(uint16_t screen, int16_t* x, int16_t* y, uint16_t arena);
// Draws the chain from the record at DS offset `record` (the one record
// alone outside a whole-screen draw).
void ui_draw_records(uint16_t record);
void ui_sort_records(int16_t first, int16_t count);
// The hotspot identifier at (x, y), or 0.
uint16_t hotspot_at(int16_t x, int16_t y);
// Runs the screen modally: the first nonzero answer of the input loop.
int16_t ui_menu(uint16_t screen);
// The same, putting back what lay under the screen afterwards.
int16_t ui_dialog(uint16_t screen);
void hotspots_reset();
