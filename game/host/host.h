// The host layer: window, presentation, pacing, the emulated timer and
// retrace, busy waits on the sound timeline, and fatal errors.
#pragma once

#include <cstdint>

// Shows an error box titled "Korvex Enhanced"; without a desktop (no display,
// or SDL's dummy or offscreen video driver) it only returns.
void host_error_box(const char* text);

// "fatal: %s\n" on standard error, the error box, shutdown, exit code 3.
[[noreturn]] void host_fatal(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

inline constexpr int EXIT_FATAL = 3;
