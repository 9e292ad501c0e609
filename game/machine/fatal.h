// The program's fatal ends, for every layer above the platform: both go
// through one hook, which the program installs at start-up (the game's own
// end after its message, the platform's fatal error otherwise) and tests
// replace.
#pragma once

// A fault the program found itself: "fatal: TEXT" on standard error, an error
// box, exit code 3.
[[noreturn]] void fatal_error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The end after one of the game's own error messages, already shown: exit code 3.
[[noreturn]] void fatal_end();

// The hook gets the formatted text, or null for fatal_end; it must not return.
using FatalHook = void (*)(const char* text);
// Null puts the default back: host_fatal for a text, else host_exit(3).
void fatal_set_hook(FatalHook hook);
