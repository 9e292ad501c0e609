// The keyboard: host keys as PC scan-code bytes, the DOS program's keyboard
// interrupt over its translation table, per-screen key overrides and text
// entry.
#pragma once

#include <cstdint>

#include "host/keymap.h"
#include "machine/mem.h"

// ---- Pointer and button state kept by the keyboard handler ---------------------
inline constexpr DsVar<int16_t> ds_pointer_x{0x472A};  // pointer position in screen pixels
inline constexpr DsVar<int16_t> ds_pointer_y{0x472C};
inline constexpr DsVar<int8_t> ds_key_dir_x{0x472E};   // summed steps of the held direction keys
inline constexpr DsVar<int8_t> ds_key_dir_y{0x472F};
inline constexpr DsVar<uint16_t> ds_key_steps{0x4730};  // x and y steps of the last direction pressed
inline constexpr DsVar<uint8_t> ds_buttons{0x4732};     // held: bit 0 keyboard, 1 joystick, 2 mouse
inline constexpr DsVar<int8_t> ds_pointer_shown{0x4733};  // the pointer is visible above 0
inline constexpr DsVar<uint8_t> ds_click{0x4736};        // pending click: 0x1F keys, 1 mouse, joystick bits
inline constexpr DsVar<uint8_t> ds_click2{0x4737};       // pending second-button click (0x1E)
inline constexpr DsVar<int16_t> ds_click_x{0x4738};
inline constexpr DsVar<int16_t> ds_click_y{0x473A};
inline constexpr DsVar<uint32_t> ds_click2_pos{0x473C};
inline constexpr DsVar<uint16_t> ds_kbd_updating{0x4740};  // -1 while the direction state changes
inline constexpr DsVar<uint8_t> ds_kbd_47cc{0x47CC};       // cleared on every screen in demo mode
inline constexpr DsVar<uint8_t> ds_key_click_race{0x47CD};   // a keyboard click, for the race code
inline constexpr DsVar<uint8_t> ds_sound_on{0x47CE};         // effects sound, toggled by its key
inline constexpr DsVar<uint8_t> ds_key_value{0x47D0};        // last key value, cleared when read
inline constexpr DsVar<farptr> ds_saved_kbd_vector{0x47D4};
inline constexpr DsArray<uint8_t, 16> ds_key_held{0x47D8};   // held states of the direction keys
inline constexpr DsVar<uint16_t> ds_key_click_drive{0x47EE};  // a keyboard click, for the town drive
inline constexpr DsVar<uint16_t> ds_screen{0x6C4C};           // the current screen's number
inline constexpr DsVar<uint8_t> ds_override_screen{0x064E};   // screen whose overrides are applied
inline constexpr int OVERRIDE_SAVE_PAIRS = 30;
inline constexpr DsArray<uint8_t, 2 * OVERRIDE_SAVE_PAIRS> ds_override_saved{0x0650};
// Word per screen: the DS offset of its override list, pairs (make code, entry) ended by 0.
inline constexpr DsArray<uint16_t, 42> ds_override_lists{0x579F};
inline constexpr DsVar<uint16_t> ds_override_global{0x57F3};  // DS offset of the one global pair

// The translation table T: an entry per make code 0x00-0x55, and one (0x56)
// for every make code above.
inline constexpr uint8_t KEY_TABLE_LAST = 0x56;
inline constexpr DsArray<uint8_t, KEY_TABLE_LAST + 1> ds_key_table{0x4766};
// Entries with a meaning of their own; 0xE2-0xFF are direction keys, the rest
// key values (0x80-0xE1 command keys).
inline constexpr uint8_t KEY_BUTTON = 0x1F;        // pointer button, press and release
inline constexpr uint8_t KEY_BUTTON2 = 0x1E;       // second pointer button, press only
inline constexpr uint8_t KEY_SOUND_TOGGLE = 0x1D;  // effects sound on/off
inline constexpr uint8_t KEY_DIRECTION_FIRST = 0xE2;
inline constexpr farptr BIOS_KEYBOARD_ENTRY = fp_make(0xF000, 0xE987);

// Make codes the handler knows by name.
enum : uint8_t {
  MAKE_ESCAPE = 0x01, MAKE_BACKSPACE = 0x0E, MAKE_CTRL = 0x1D, MAKE_A = 0x1E, MAKE_Z = 0x2C, MAKE_M = 0x32,
  MAKE_COMMA = 0x33, MAKE_PERIOD = 0x34, MAKE_SPACE = 0x39,
};

// ---- Host keys ----------------------------------------------------------------------
// The PC key code of an SDL scancode (0: the key is not passed to the game).
keycode pc_key_code(int sdl_scancode);
struct SDL_KeyboardEvent;
// A host key down or up: PC key code, rebinding, bytes to the keyboard handler.
void key_event(const SDL_KeyboardEvent& e);
// The same by scancode.
void key_event_scancode(int sdl_scancode, bool down);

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
