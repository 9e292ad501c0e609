// The timer interrupt, the timer queue and the platform's install and exit.
//
// The DOS program ran its timer four times faster than the BIOS rate (divisor
// 0x4000, 72.8 ticks a second) and did much of its work in the interrupt:
// clocks, pointer movement, music, the demo and the race step.
#pragma once

#include <cstdint>

#include "ds/ds_timer.h"
#include "machine/mem.h"

// ---- Install, tick handlers and exit --------------------------------------------
void platform_install();
void timer_restore();
// The normal end of the game: a demo's text, then the one way out (the
// timer and keyboard put back, the palette, the speaker off, the host shut
// down), exit code 0.
[[noreturn]] void platform_exit();
// The same end after one of the game's error messages: exit code 3.
[[noreturn]] void platform_exit_failure();

void timer_isr();
void race_isr();
void race_isr_enter();
void race_isr_leave();

// ---- Timer queue ---------------------------------------------------------------------
// Returns the entry's index, -1 when the queue is full.
int16_t tq_insert(int16_t delay, int16_t key);
void tq_remove(int16_t index);
void tq_schedule_call(int16_t animation, int16_t delay);
void tq_cancel_call(int16_t animation);
// Empties the queue: the free list 0 -> 1 -> ... -> 4.
void tq_clear();
// Serves the head when it is due: true when an entry was taken.
bool tq_serve();

int16_t sign(int16_t v);
