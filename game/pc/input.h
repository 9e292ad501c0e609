// Pointer input (mouse and joystick), the central waiting loop of the menus
// and screens, and scripted input for automated runs (KX_KEYS).
#pragma once

#include <cstdint>
#include <string>

#include "ds/ds_input.h"
#include "machine/mem.h"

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
// Rounds of ui_wait(ticks) until one gives an answer other than 0.
int16_t ui_wait_answer(uint16_t ticks);
int16_t wait_ticks_or_input(uint16_t ticks);
void wait_click_or_key(int16_t ticks);

// ---- Scripted input (KX_KEYS) ---------------------------------------------------------------------
// One step of the script, run by every host_pump before the ticks (the
// program installs it as the host's script step). The script is read from
// KX_KEYS at the first step.
void input_script_step();
// Replaces the script and installs its step (tests); the seconds count from
// host_started_ns().
void input_script_set(const std::string& script);
bool input_script_done();
// No script (the next step reads KX_KEYS again), no button held by one, and
// the waiting loop's own memory cleared (tests).
void input_state_reset();
