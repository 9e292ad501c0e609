// The timer interrupt, the timer queue and the platform's install and exit.
#pragma once

#include "machine/mem.h"

inline constexpr DsVar<uint16_t> ds_video_mode_set{0x0048};  // the game's video mode was set
inline constexpr DsVar<uint16_t> ds_mouse_allowed{0x0262};   // 0 with the "nomouse" switch
