// The hooks through which the lower layers (the timer interrupt, the waiting
// loops, file and memory errors) reach the game's modules, which the program
// installs at start-up. Until then each does nothing (the message hook only
// writes the text to standard error).
#pragma once

#include <cstdint>

#include "machine/mem.h"

struct Modules {
  // The game's own hooks.
  void (*race_step)();                           // race timer tick
  void (*demo_step)();                           // demo mode step
  void (*anim_tick)(int16_t animation);          // a scheduled animation is due
  uint16_t (*hotspot_at)(int16_t x, int16_t y);  // hotspot number under the pointer, 0 for none
  uint16_t (*fatal_message)(farptr text);        // shows a text of the game; returns the key pressed
  // The sound module's parts of the timer interrupt and the waits.
  void (*sound_defaults)();    // when the timer is installed
  void (*sound_gate_check)();  // every tick, first
  void (*music_tick)();        // every tick, after the demo step
  void (*music_toggle)();      // the music key in the waits
  void (*race_sound_enter)();  // the race timer installed, every tick, removed
  void (*race_sound_tick)();
  void (*race_sound_leave)();
  // The screen's parts of the waits and of the end.
  void (*pointer_draw)(int16_t x, int16_t y);          // the pointer moved
  void (*status_print)(uint16_t text);                 // a hint in the status line
  void (*palette_reg)(int16_t index, uint8_t colour);  // palette cycling
  void (*screen_clear)();                              // a demo's end
};
extern Modules modules;

// The services of game modules that are not built yet, as the game flow calls
// them: the program installs named stand-ins for them (app/pending.cpp); a
// module that arrives is called directly and leaves this table. Until then
// each does nothing and reports nothing there.
struct PendingModules {
  int (*race_debug_main)();  // the start into a test race (KX_DEBUG_RACE)
  int (*car_debug_main)();   // the start into the garage with a car (KX_DEBUG_CAR)
  int16_t (*game_over_menu)();
  void (*hall_of_fame_screen)(uint16_t winner);
  void (*car_setup)(uint16_t car, uint16_t phys);
  void (*drive_to)();
  void (*vez_drive_in)();
  void (*gas_station)();
};
extern PendingModules pending;

// Every hook back to doing nothing.
void modules_reset();
