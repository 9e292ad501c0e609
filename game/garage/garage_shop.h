// The shops' small services: the counter-offer, a timed balloon at a place,
// and waiting for an animation to end.
#pragma once

#include <cstdint>

inline constexpr int16_t COUNTER_OFFER_SCREEN = 13;
inline constexpr uint16_t COUNTER_OFFER_MESSAGE = 0x0FF7;
// The counter-offer line is one dialog row: its buffer holds 40 bytes.
inline constexpr uint16_t COUNTER_OFFER_ROOM = 40;
// An animation that has not ended after this many ticks (60 seconds) is stopped.
inline constexpr uint32_t ANIM_WAIT_LIMIT = 4368;

// The counter-offer: the price (a DS offset of a word) is cut down to a
// multiple of 5, at least 5, and written back; it is shown with `extra` as
// the format's second argument, and menu 13 answers.
int16_t how_about(uint16_t price, int16_t extra);
// Message n at (x, y) for the message time (or until a key), then erased;
// the wait deadline is kept.
void message_at(int16_t n, int16_t x, int16_t y);
// Starts animation a and waits until it has ended.
void sfx_play_wait(int16_t a);
