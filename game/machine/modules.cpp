// The modules table and its defaults.
#include "machine/modules.h"

#include <cstdio>

#include "host/host.h"
#include "host/kbd.h"
#include "machine/pending.h"

Modules modules;

static void nop() {}
static void nop_s16(int16_t) {}
static uint16_t no_hotspot(int16_t, int16_t) { return 0; }

uint16_t fatal_message_stub(farptr text) {
  std::fprintf(stderr, "message: %s\n", mem_string(text, 4096).c_str());
  return kbd_wait_key();
}

void modules_init() {
  modules = {nop, nop, nop_s16, no_hotspot, fatal_message_stub};
  flow_register_hooks();
  garage_register_hooks();
  race_register_hooks();
}
