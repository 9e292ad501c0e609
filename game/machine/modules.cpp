// The modules table and its defaults.
#include "machine/modules.h"

#include <cstdio>

namespace {

// Keeps the two global hook tables and their compile-time defaults. Each default entry does
// nothing or answers 0, apart from the message hook, which prints the text to standard error, and
// game_over_menu, which answers 4. modules_reset copies both defaults back over whatever the
// program installed.
void nop() {}
void nop_s16(int16_t) {}
void nop_point(int16_t, int16_t) {}
void nop_text(uint16_t) {}
void nop_palette(int16_t, uint8_t) {}
uint16_t no_hotspot(int16_t, int16_t) { return 0; }
uint16_t message_to_stderr(farptr text) {
  std::fprintf(stderr, "message: %s\n", mem_string(text, 4096).c_str());
  return 0;
}

// The entries are positional, so they must follow the field order of Modules; a field added or
// moved there shifts every later entry.
constexpr Modules kDefaults = {nop, nop, nop_s16, no_hotspot, message_to_stderr, nop,      nop,         nop,
                               nop, nop, nop,     nop,        nop_point,         nop_text, nop_palette, nop};

int none() { return 0; }
// Without its modules a game ends at once, and then the program.
int16_t quit() { return 4; }
void nop_u16(uint16_t) {}
void nop_u16_u16(uint16_t, uint16_t) {}

constexpr PendingModules kPending = {
    .race_debug_main = none,
    .car_debug_main = none,
    .game_over_menu = quit,
    .hall_of_fame_screen = nop_u16,
    .car_setup = nop_u16_u16,
    .drive_to = nop,
    .vez_drive_in = nop,
    .gas_station = nop,
};

}  // namespace

Modules modules = kDefaults;
PendingModules pending = kPending;

void modules_reset() {
  modules = kDefaults;
  pending = kPending;
}
