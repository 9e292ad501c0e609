// The DOS program's keyboard interrupt over its translation table, per-screen
// key overrides and text entry. The host's keys reach it as the bytes a PC
// keyboard sends (platform/keys.h).
#pragma once

#include <cstdint>

#include "ds/ds_input.h"
#include "machine/mem.h"

// Make codes the handler knows by name.
enum : uint8_t {
  MAKE_ESCAPE = 0x01,
  MAKE_BACKSPACE = 0x0E,
  MAKE_CTRL = 0x1D,
  MAKE_A = 0x1E,
  MAKE_Z = 0x2C,
  MAKE_M = 0x32,
  MAKE_COMMA = 0x33,
  MAKE_PERIOD = 0x34,
  MAKE_SPACE = 0x39,
};

// ---- The keyboard interrupt ------------------------------------------------------------
void kbd_install();
void kbd_restore();
void kbd_isr(uint8_t byte);
void kbd_focus_lost();
// The gear change asked for with A (+1) or Z (-1) during races; cleared when read.
int kbd_take_shift_dir();
// The last key value (0: none), cleared.
uint8_t key_read();
// Pumps the host until a key value arrives and returns it. Before the keyboard
// handler is installed, until the host sees a key or button pressed; then 0.
uint8_t kbd_wait_key();

// ---- Per-screen overrides and text entry ------------------------------------------------
void kbd_remap_screen(uint16_t screen);
// Returns the screen whose overrides were applied.
uint16_t kbd_remap_restore(bool partial);
void kbd_text_mode_on(bool keep_space);
void kbd_text_mode_off();
