// Screen, status line and the pointer's cursor.
#pragma once

#include "machine/mem.h"

inline constexpr DsVar<uint8_t> ds_cursor_state{0x8247};
