// The diagnostic environment variables (all KX_*), read once as the program
// starts; every part of the program takes them from here.
#pragma once

#include <string>

struct Diagnostics {
  bool virtual_clock = false;  // KX_VIRTUAL_CLOCK set to anything
  std::string snapshot_dir;    // KX_SNAPSHOT_DIR ("": no screenshots)
  std::string snapshot_ms;     // KX_SNAPSHOT_MS
  bool fps_given = false;      // KX_FPS set, with
  std::string fps;             // its text
  bool debug_fps = false;      // KX_DEBUG_FPS set
  bool keys_given = false;     // KX_KEYS set, with
  std::string keys;            // its script
  std::string audio_dump;      // KX_AUDIO_DUMP
  std::string image_dump;      // KX_IMAGE_DUMP
  std::string debug_race;      // KX_DEBUG_RACE
  std::string debug_car;       // KX_DEBUG_CAR
  bool debug_model_given = false, debug_opp_given = false;
  std::string debug_model;  // KX_DEBUG_MODEL
  std::string debug_opp;    // KX_DEBUG_OPP
  std::string debug_ui;     // KX_DEBUG_UI
  std::string debug_garage;  // KX_DEBUG_GARAGE
  std::string enh_trace;    // KX_ENH_TRACE
};

// The variables as read at start-up (read on first use when nothing read them).
const Diagnostics& diag();
// Reads them (again) from the environment: the start-up, and tests that set one.
void diag_read_env();
