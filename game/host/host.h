// The host layer: window, presentation, pacing, the emulated timer and
// retrace, busy waits on the sound timeline, and fatal errors.
#pragma once

#include <cstdint>
#include <string>

// Shows an error box titled "Korvex Enhanced"; without a desktop (no display,
// or SDL's dummy or offscreen video driver) it only returns.
void host_error_box(const char* text);

// "fatal: %s\n" on standard error, the error box, shutdown, exit code 3.
[[noreturn]] void host_fatal(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

inline constexpr int EXIT_FATAL = 3;

// The game folder that host_game_path looks in.
void host_set_game_dir(const char* dir);
// The path of a game file: "dir/name" when that exists, else the first entry
// of the folder whose name equals `name` ignoring case, else (when creating)
// "dir/name". False when nothing is found and `create` is not set.
bool host_game_path(const char* name, bool create, std::string& path);
