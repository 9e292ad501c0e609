// Pointer input (mouse and joystick), the central waiting loop of the menus
// and screens, and scripted input for automated runs (KX_KEYS).
#pragma once

#include <cstdint>
#include <string>

#include "machine/mem.h"
#include "ui/ui_menu.h"  // the screen stack and the hotspot cache

// ---- Mouse and joystick state -------------------------------------------------------
inline constexpr DsVar<int16_t> ds_mouse_motion_x{0x05E2};  // pointer motion of the last poll
inline constexpr DsVar<int16_t> ds_mouse_motion_y{0x05E4};
inline constexpr DsVar<int16_t> ds_mickeys_x{0x05E6};       // mickey accumulators
inline constexpr DsVar<int16_t> ds_mickeys_y{0x05E8};
inline constexpr DsVar<uint8_t> ds_mickey_shift_x{0x05EA};  // 1 and 1; 1 and 6 during races
inline constexpr DsVar<uint8_t> ds_mickey_shift_y{0x05EC};
inline constexpr DsVar<uint16_t> ds_mouse_left{0x05EE};     // 0 or 1
inline constexpr DsVar<uint16_t> ds_mouse_right{0x05F0};    // 0 or 2
inline constexpr DsVar<uint8_t> ds_mouse_present{0x05F2};
inline constexpr DsVar<int16_t> ds_joy_x{0x4718};           // relative to the calibrated centre
inline constexpr DsVar<int16_t> ds_joy_y{0x471A};
inline constexpr DsVar<uint8_t> ds_joy_buttons{0x471C};
inline constexpr DsVar<uint8_t> ds_joy_enabled{0x471D};
inline constexpr DsVar<int16_t> ds_joy_centre_x{0x471E};
inline constexpr DsVar<int16_t> ds_joy_centre_y{0x4720};
inline constexpr DsVar<int16_t> ds_joy_left{0x4722};        // thresholds
inline constexpr DsVar<int16_t> ds_joy_right{0x4724};
inline constexpr DsVar<int16_t> ds_joy_up{0x4726};
inline constexpr DsVar<int16_t> ds_joy_down{0x4728};
// Pointer speeds per tick: x left, none, right; y up, none, down.
inline constexpr DsArray<int16_t, 6> ds_pointer_speed{0x474A};

// ---- The pointer on screen and the waiting loop ----------------------------------------------
inline constexpr DsVar<int16_t> ds_pointer_drawn_x{0x6C46};  // where the pointer was drawn last
inline constexpr DsVar<int16_t> ds_pointer_drawn_y{0x6C48};
inline constexpr DsVar<uint8_t> ds_pointer_moved{0x6C4A};    // redraw needed
inline constexpr DsVar<uint8_t> ds_click_source{0x6C4E};     // of the last click ui_wait took
inline constexpr DsVar<int32_t> ds_wait_deadline{0x05CC};    // tick of the wait-for-input deadline, 0 none
inline constexpr DsVar<uint16_t> ds_wait_for_input{0x05D0};  // keys and clicks end the wait with 1003
inline constexpr DsVar<uint16_t> ds_typed_key{0x05D2};       // the key value that ended it
inline constexpr DsVar<uint16_t> ds_balloon_up{0x05DE};      // a speech balloon is shown
inline constexpr DsVar<uint16_t> ds_demo_ended{0x06A4};      // 99 once a demo ended with Escape ran out
inline constexpr DsArray<uint8_t, 3> ds_cycle_colours{0x0698};  // palette registers 6-8 while cycling
inline constexpr DsVar<uint16_t> ds_palette_cycling{0x4BC8};
// The text pool of the UI records: a record's text (a hotspot's hint) is at this + its word 4.
inline constexpr uint16_t UI_TEXT_POOL = 0x239E;
// The status texts ui_wait writes.
inline constexpr DsBytes<2> ds_text_wait_16a{0x068C};  // on screen 0x16, before the wait
inline constexpr DsBytes<1> ds_text_wait_16b{0x068D};
inline constexpr DsBytes<2> ds_text_hint_25a{0x068E};  // on screen 0x25, before a hint
inline constexpr DsBytes<1> ds_text_hint_25b{0x068F};
inline constexpr DsBytes<2> ds_text_no_hint{0x0690};   // when the pointer leaves the hotspots
inline constexpr DsBytes<1> ds_text_no_hint_b{0x0691};
inline constexpr DsBytes<32> ds_status_name{0x7F32};   // the status text shown on screen 0x25

inline constexpr int16_t POINTER_MAX_X = 314, POINTER_MAX_Y = 194;
inline constexpr uint16_t SCREEN_STATUS_16 = 0x16, SCREEN_STATUS_25 = 0x25;
inline constexpr int16_t WAIT_INPUT = 1003;  // a key or click ended the wait
inline constexpr int16_t WAIT_TIMEOUT = 1000;

// ---- Mouse and joystick -----------------------------------------------------------------------
// Registers the pointer query and reports a mouse (-1).
int16_t mouse_reset();
bool pointer_query(int* x, int* y);
void mouse_poll();
void mouse_buttons();
void joy_read();

// ---- Waiting ----------------------------------------------------------------------------------------
void input_reset();
void click_clear();
// The central waiting loop; see input.cpp for its results.
int16_t ui_wait(uint16_t ticks);
int16_t wait_ticks_or_input(uint16_t ticks);
void wait_click_or_key(int16_t ticks);

// ---- Scripted input (KX_KEYS) ---------------------------------------------------------------------
// One step of the script, run by every host_pump before the ticks. The script
// is read from KX_KEYS at the first step.
void input_script_step();
// Replaces the script (tests); the seconds count from host_started_ns().
void input_script_set(const std::string& script);
bool input_script_done();
