// Scripted screen animations: small command lists run from the timer queue.
//
// Five slots of 44 bytes at DS:0x7568 + 44k: the animation's number (-1:
// free), the index of its next command, its pending timer calls, the far
// pointers of its picture and of a second one, and a blit rectangle (width,
// height, source x, y, destination x, y). Commands are 6 bytes at DS:0x58F0 +
// 6k: opcode, mode, argument 1, argument 2. Animation n starts at the
// command whose index is the word DS:0x59F8 + 2n; that command's argument 1
// holds the slot while the animation runs (-1 otherwise).
#pragma once

#include <cstdint>

#include "ds/ds_ui.h"
#include "machine/mem.h"

// The animation whose countdown ticks with a noise and a blinking mark.
inline constexpr int16_t ANIM_COUNTDOWN = 2;
// Commands one run may execute without waiting before it counts as endless.
inline constexpr int ANIM_RUN_LIMIT = 4096;

// DS offset of slot k.
uint16_t anim_slot(int16_t k);
// Starts animation n in a free slot; returns the slot, or 5 when all are busy.
int16_t anim_start(int16_t n);
// A scheduled call of animation n fell due.
void anim_tick(int16_t n);
void anim_stop(int16_t n);
int16_t anim_active(int16_t n);
// Runs the slot's commands up to its next wait (or its end).
void anim_run(int16_t slot);
