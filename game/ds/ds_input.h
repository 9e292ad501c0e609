// DGROUP: the keyboard handler's state, the mouse and joystick, the pointer,
// the waiting loop and the key tables.
#pragma once

#include <cstdint>

#include "machine/mem.h"
// ---- Pointer and button state kept by the keyboard handler ---------------------
inline constexpr DsVar<int16_t> ds_pointer_x{0x472A};  // pointer position in screen pixels
inline constexpr DsVar<int16_t> ds_pointer_y{0x472C};
inline constexpr DsVar<int8_t> ds_key_dir_x{0x472E};  // summed steps of the held direction keys
inline constexpr DsVar<int8_t> ds_key_dir_y{0x472F};
inline constexpr DsVar<uint16_t> ds_key_steps{0x4730};    // x and y steps of the last direction pressed
inline constexpr DsVar<uint8_t> ds_buttons{0x4732};       // held: bit 0 keyboard, 1 joystick, 2 mouse
inline constexpr DsVar<int8_t> ds_pointer_shown{0x4733};  // the pointer is visible above 0
inline constexpr DsVar<uint8_t> ds_click{0x4736};         // pending click: 0x1F keys, 1 mouse, joystick bits
inline constexpr DsVar<uint8_t> ds_click2{0x4737};        // pending second-button click (0x1E)
inline constexpr DsVar<int16_t> ds_click_x{0x4738};
inline constexpr DsVar<int16_t> ds_click_y{0x473A};
inline constexpr DsVar<uint32_t> ds_click2_pos{0x473C};
inline constexpr DsVar<uint16_t> ds_kbd_updating{0x4740};   // -1 while the direction state changes
inline constexpr DsVar<uint8_t> ds_kbd_47cc{0x47CC};        // cleared on every screen in demo mode
inline constexpr DsVar<uint8_t> ds_key_click_race{0x47CD};  // a keyboard click, for the race code
inline constexpr DsVar<uint8_t> ds_sound_on{0x47CE};        // effects sound, toggled by its key
inline constexpr DsVar<uint8_t> ds_key_value{0x47D0};       // last key value, cleared when read
inline constexpr DsVar<farptr> ds_saved_kbd_vector{0x47D4};
inline constexpr DsArray<uint8_t, 16> ds_key_held{0x47D8};    // held states of the direction keys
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

// ---- Mouse and joystick -------------------------------------------------------
inline constexpr DsVar<int16_t> ds_mouse_motion_x{0x05E2};  // pointer motion of the last poll
inline constexpr DsVar<int16_t> ds_mouse_motion_y{0x05E4};
inline constexpr DsVar<int16_t> ds_mickeys_x{0x05E6};  // mickey accumulators
inline constexpr DsVar<int16_t> ds_mickeys_y{0x05E8};
inline constexpr DsVar<uint8_t> ds_mickey_shift_x{0x05EA};  // 1 and 1; 1 and 6 during races
inline constexpr DsVar<uint8_t> ds_mickey_shift_y{0x05EC};
inline constexpr DsVar<uint16_t> ds_mouse_left{0x05EE};   // 0 or 1
inline constexpr DsVar<uint16_t> ds_mouse_right{0x05F0};  // 0 or 2
inline constexpr DsVar<uint8_t> ds_mouse_present{0x05F2};
inline constexpr DsVar<int16_t> ds_joy_x{0x4718};  // relative to the calibrated centre
inline constexpr DsVar<int16_t> ds_joy_y{0x471A};
inline constexpr DsVar<uint8_t> ds_joy_buttons{0x471C};
inline constexpr DsVar<uint8_t> ds_joy_enabled{0x471D};
inline constexpr DsVar<int16_t> ds_joy_centre_x{0x471E};
inline constexpr DsVar<int16_t> ds_joy_centre_y{0x4720};
inline constexpr DsVar<int16_t> ds_joy_left{0x4722};  // thresholds
inline constexpr DsVar<int16_t> ds_joy_right{0x4724};
inline constexpr DsVar<int16_t> ds_joy_up{0x4726};
inline constexpr DsVar<int16_t> ds_joy_down{0x4728};
// Pointer speeds per tick: x left, none, right; y up, none, down.
inline constexpr DsArray<int16_t, 6> ds_pointer_speed{0x474A};

// ---- The pointer on screen and the waiting loop ----------------------------------
inline constexpr DsVar<int16_t> ds_pointer_drawn_x{0x6C46};  // where the pointer was drawn last
inline constexpr DsVar<int16_t> ds_pointer_drawn_y{0x6C48};
inline constexpr DsVar<uint8_t> ds_pointer_moved{0x6C4A};       // redraw needed
inline constexpr DsVar<uint8_t> ds_click_source{0x6C4E};        // of the last click ui_wait took
inline constexpr DsVar<int32_t> ds_wait_deadline{0x05CC};       // tick of the wait-for-input deadline, 0 none
inline constexpr DsVar<uint16_t> ds_wait_for_input{0x05D0};     // keys and clicks end the wait with 1003
inline constexpr DsVar<uint16_t> ds_typed_key{0x05D2};          // the key value that ended it
inline constexpr DsVar<uint16_t> ds_balloon_up{0x05DE};         // a speech balloon is shown
inline constexpr DsVar<uint16_t> ds_demo_ended{0x06A4};         // 99 once a demo ended with Escape ran out
inline constexpr DsArray<uint8_t, 3> ds_cycle_colours{0x0698};  // palette registers 6-8 while cycling
inline constexpr DsVar<uint16_t> ds_palette_cycling{0x4BC8};
// The status texts ui_wait writes.
inline constexpr DsBytes<2> ds_text_wait_16a{0x068C};  // on screen 0x16, before the wait
inline constexpr DsBytes<1> ds_text_wait_16b{0x068D};
inline constexpr DsBytes<2> ds_text_hint_25a{0x068E};  // on screen 0x25, before a hint
inline constexpr DsBytes<1> ds_text_hint_25b{0x068F};
inline constexpr DsBytes<2> ds_text_no_hint{0x0690};  // when the pointer leaves the hotspots
inline constexpr DsBytes<1> ds_text_no_hint_b{0x0691};
inline constexpr DsBytes<32> ds_status_name{0x7F32};  // the status text shown on screen 0x25
