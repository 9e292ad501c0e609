// The hooks through which the low-level parts of the program (timer, input
// waits, file and memory errors) reach the game modules.
#pragma once

#include <cstdint>

#include "machine/mem.h"

struct Modules {
  void (*race_step)();                                // race timer tick
  void (*demo_step)();                                // demo mode step
  void (*anim_tick)(int16_t animation);               // a scheduled animation is due
  uint16_t (*hotspot_at)(int16_t x, int16_t y);       // hotspot number under the pointer, 0 for none
  uint16_t (*fatal_message)(farptr text);             // shows a text of the game; returns the key pressed
};
extern Modules modules;

// Installs the defaults, then lets the flow, garage and race modules register theirs.
void modules_init();
uint16_t fatal_message_stub(farptr text);

void flow_register_hooks();
void garage_register_hooks();
void race_register_hooks();

// A start straight into one race or drive for testing (KX_DEBUG_RACE); returns
// 0 at once when that variable is unset or empty.
int race_debug_main();
