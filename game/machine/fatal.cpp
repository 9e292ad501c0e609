// The fatal ends and their hook.
#include "machine/fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/host.h"

namespace {

void default_hook(const char* text) {
  if (text) host_fatal("%s", text);
  host_exit(EXIT_FATAL);
}

FatalHook hook = default_hook;

[[noreturn]] void run_hook(const char* text) {
  hook(text);
  std::abort();  // a hook that returns leaves nothing sound to go on with
}

}  // namespace

void fatal_set_hook(FatalHook h) { hook = h ? h : default_hook; }

void fatal_error(const char* fmt, ...) {
  char text[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  run_hook(text);
}

void fatal_end() { run_hook(nullptr); }
