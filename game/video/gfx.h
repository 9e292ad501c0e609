// Graphics primitives and bitmaps.
#pragma once

#include "machine/mem.h"

inline constexpr DsVar<uint16_t> ds_video_mode{0x8236};       // -2 (0xFFFE) selects EGA everywhere
inline constexpr DsVar<uint16_t> ds_gfx_planes{0x8238};       // planes per bitmap
inline constexpr DsVar<uint16_t> ds_gfx_pixel_shift{0x823A};  // 3: eight pixels per byte
inline constexpr DsBytes<16> ds_palette_start{0x0440};       // the palette loaded at start-up
