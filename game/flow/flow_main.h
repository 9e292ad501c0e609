// Title, new game and the garage loop.
#pragma once

#include "machine/mem.h"

inline constexpr DsVar<uint16_t> ds_demo_requested{0x8BCE};  // the "demo" switch was given
