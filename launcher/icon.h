// The launcher's icon: a 16 x 16 picture drawn in code (a night sky with
// stars, a fence, and a road running into the grass), scaled by nearest
// neighbour for the window's icon set and the desktop's icon sizes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace icon {

inline constexpr int kSize = 16;

// Colours as 0xRRGGBB, row by row from the top.
std::array<uint32_t, kSize * kSize> Pixels();

// The picture at size x size pixels, nearest neighbour.
std::vector<uint32_t> Scaled(int size);

// The sizes of the window's icon set, and of the icons installed for the
// desktop.
inline constexpr int kWindowSizes[] = {16, 20, 24, 32, 48, 64, 256};
inline constexpr int kDesktopSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The picture at size x size pixels as a PNG file (8-bit RGB).
std::string Png(int size);

}  // namespace icon
