// Rebinding of the driving keys during races (--keys).
#pragma once

#include <cstdint>

// A PC key code: bits 0-6 the set-1 make code, bit 8 an E0-prefixed key.
using keycode = uint16_t;

struct KeyAction {
  const char* name;
  keycode default_code;
};
inline constexpr int KEY_ACTIONS = 8;
extern const KeyAction actions[KEY_ACTIONS];

// Parses a NAME=CODE,... list; items before the first bad one stay applied.
bool keymap_parse(const char* list);
void keymap_set_active(bool on);
// -1: pass the key unchanged, 0: swallow it, 1: send *out (bit 7 set: a release).
int keymap_map(keycode code, bool down, keycode* out);
void keymap_focus_lost();
// The current code of an action (0: no key), and back to the defaults.
keycode keymap_current(int action);
void keymap_reset();
