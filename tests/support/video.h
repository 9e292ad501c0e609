// The drawing tests' common ground: the sample game loaded and started as
// far as the graphics (DOS services, arena, driver bindings, mode set,
// gfx_init) on the virtual clock, and pixel access to screen pages and
// bitmaps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "machine/mem.h"
#include "support/fixture.h"

class Video : public KxTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Colour index of pixel (x, y) of a bitmap: a screen page through the planes
// (at its pitch), a bitmap in memory from its planes.
int pixel(farptr bitmap, int x, int y);
void set_pixel(farptr bitmap, int x, int y, int colour);
// Transparent (mask bit set) at (x, y) of a bitmap with a mask plane.
bool transparent(farptr bitmap, int x, int y);
// A new bitmap on the work arena's low area, cleared.
farptr new_bitmap(int w, int h, bool with_mask);
// Fills every pixel with a pattern of all 16 colours derived from seed;
// the mask (if any) marks colour 0 as transparent.
void fill_pattern(farptr bitmap, uint32_t seed);
// All 320 x 200 pixels of a page.
std::vector<uint8_t> page_pixels(farptr page);

// The card's registers as the operations leave them.
struct CardState {
  uint8_t write_mode, read_mode, map_mask, bit_mask, set_reset, enable_sr, function;
};
CardState card_state();
// Write mode 0, map mask 0Fh, bit mask FFh, set/reset off and replace.
bool card_is_idle();
