// The one clock of the game program.
//
// Everything time-based reads it: timer ticks, frame pacing, the emulated
// retrace, busy waits, screenshots, scripted input and the random seed. It is
// either the real clock (SDL's nanosecond counter and precise delays) or a
// virtual clock that stands still while the program works and jumps forward
// by exactly the asked time whenever the program would sleep or wait. With
// the virtual clock a run is faster than real time and exactly repeatable.
#pragma once

#include <cstdint>

// Nanoseconds since an arbitrary start.
uint64_t host_now_ns();
// Sleeps ns nanoseconds (the virtual clock only moves forward).
void host_sleep_ns(uint64_t ns);
// The same for an idle wait, where a little lateness costs nothing: one
// plain sleep on the real clock instead of short precise ones.
void host_idle_ns(uint64_t ns);

// Switches between the real and the virtual clock. Switching the virtual
// clock on (again) sets it to VIRTUAL_CLOCK_START.
void host_clock_set_virtual(bool on);
bool host_clock_is_virtual();
// KX_VIRTUAL_CLOCK set to anything non-empty switches the virtual clock on
// for the whole run; unset or empty leaves the clock as it is.
void host_clock_from_env();

// The time of day in whole seconds, as the DOS program read the system time:
// the wall clock, or under the virtual clock its own seconds.
int64_t host_clock_seconds();

inline constexpr uint64_t VIRTUAL_CLOCK_START = 1'000'000'000;
