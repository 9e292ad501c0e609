// Title, new game and the garage loop.
#pragma once

#include "machine/mem.h"

inline constexpr DsVar<uint16_t> ds_demo_requested{0x8BCE};  // the "demo" switch was given
// Scene word: 1 in the garage, 2 on the way to and at the drive-in, 3 at the gas station.
inline constexpr DsVar<uint16_t> ds_scene{0x0284};
inline constexpr DsVar<uint16_t> ds_status_label_text{0x49DC};  // DS offset of the status label's text
