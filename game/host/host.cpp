// The host layer.
#include "host/host.h"

#include <SDL3/SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/pending.h"

// A desktop counts only when SDL's video driver is not "dummy" or "offscreen" and DISPLAY or
// WAYLAND_DISPLAY is set and non-empty; either variable alone is enough.
static bool desktop_available() {
  const char* driver = SDL_getenv("SDL_VIDEO_DRIVER");
  if (driver && (!std::strcmp(driver, "dummy") || !std::strcmp(driver, "offscreen"))) return false;
  const char* x11 = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

void host_error_box(const char* text) {
  if (!desktop_available()) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Korvex Enhanced", text, nullptr);
}

void host_fatal(const char* fmt, ...) {
  char msg[512];
  va_list ap;
  va_start(ap, fmt);
  // Messages longer than 511 characters are cut short, and the buffer always ends with a
  // terminator.
  std::vsnprintf(msg, sizeof msg, fmt, ap);
  va_end(ap);
  // The message is written and flushed before the modal box, so it is on standard error even while
  // the box waits for the player.
  std::fprintf(stderr, "fatal: %s\n", msg);
  std::fflush(stderr);
  host_error_box(msg);
  host_shutdown();
  std::exit(EXIT_FATAL);
}
