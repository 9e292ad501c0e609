// Host keys as a PC keyboard sends them.
#pragma once

#include "platform/keymap.h"

// The PC key code of an SDL scancode (0: the key is not passed to the game).
keycode pc_key_code(int sdl_scancode);
// A host key down or up, by SDL scancode: its PC key code, rebound by the key
// map, as bytes to the installed keyboard handler. Print Screen and Pause
// send their own byte strings.
void key_event_scancode(int sdl_scancode, bool down);
