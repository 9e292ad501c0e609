// The real and the virtual clock.
#include "platform/clock.h"
#include "platform/diag.h"

#include <SDL3/SDL.h>

#include <cstdlib>
#include <ctime>

namespace {
// Only sleeps and idle waits move virtual_now; reading the clock never does.
bool virtual_on = false;
uint64_t virtual_now = VIRTUAL_CLOCK_START;
}  // namespace

uint64_t host_now_ns() { return virtual_on ? virtual_now : SDL_GetTicksNS(); }

// On the virtual clock the sleep adds exactly ns, even zero; on the real clock a zero wait makes
// no SDL call.
void host_sleep_ns(uint64_t ns) {
  if (virtual_on)
    virtual_now += ns;
  else if (ns)
    SDL_DelayPrecise(ns);
}

void host_idle_ns(uint64_t ns) {
  if (virtual_on)
    virtual_now += ns;
  else if (ns)
    SDL_DelayNS(ns);
}

// Switching off keeps virtual_now, so switching back on is what resets it.
void host_clock_set_virtual(bool on) {
  virtual_on = on;
  if (on) virtual_now = VIRTUAL_CLOCK_START;
}

bool host_clock_is_virtual() { return virtual_on; }

void host_clock_from_env() {
  if (diag().virtual_clock && !virtual_on) host_clock_set_virtual(true);
}

// At VIRTUAL_CLOCK_START, 10^9 ns, the virtual time of day reads 1 second.
int64_t host_clock_seconds() { return virtual_on ? int64_t(virtual_now / 1'000'000'000) : int64_t(std::time(nullptr)); }
