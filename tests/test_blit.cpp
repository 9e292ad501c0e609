// Blits and bitmaps: clipping at every edge, byte-aligned, pixel-exact and
// masked copies between screen pages and bitmaps in memory, shifted copies,
// compositing, extents, pictures from the libraries, the sprite animation
// and the sliding sprite.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/lib.h"
#include "ds/ds_flow.h"
#include "gen/kxgen.h"
#include "gen/sample_parts.h"
#include "platform/host.h"
#include "machine/dos.h"
#include "machine/memory.h"
#include "support/run.h"
#include "support/video.h"
#include "video/blit.h"
#include "video/drv_ega.h"
#include "pc/ega.h"
#include "video/gfx.h"
#include "pc/vga.h"

namespace {

// A rectangle of w × h pixels taken from (sx, sy) of the source and placed at (dx, dy), whether
// clip_rect accepts it, and the byte rectangle it should yield. Byte columns are 8 pixels wide,
// and a page row holds 40 of them.
struct RectCase {
  // Worked cases follow. At x −12 two bytes lie off the left, so 32 pixels (4 bytes) from source
  // column 1 keep 2 bytes from column 3. At x 300 (column 37) only 3 of 8 bytes fit. From column 2
  // of an 8-byte-wide source 6 bytes remain, and from row 20 of 30 rows 10 remain.
  int w, h, sx, sy, dx, dy;
  bool ok;
  ClipRect want;  // bytes, rows, source column, row, destination column, row
};

// A 64 x 30 source against a screen page.
const RectCase kClipCases[] = {
    {16, 10, 0, 0, 8, 5, true, {2, 10, 0, 0, 1, 5}},
    {32, 10, 8, 0, -12, 0, true, {2, 10, 3, 0, 0, 0}},    // x -12: two source bytes skipped
    {16, 10, 0, 4, 0, -3, true, {2, 7, 0, 7, 0, 0}},      // y -3: three source rows skipped
    {64, 10, 0, 0, 300, 0, true, {3, 10, 0, 0, 37, 0}},   // right edge
    {16, 30, 0, 0, 0, 190, true, {2, 10, 0, 0, 0, 190}},  // bottom edge
    {64, 40, 16, 20, 0, 0, true, {6, 10, 2, 20, 0, 0}},   // the source's own right and bottom
    {12, 5, 0, 0, 0, 0, true, {1, 5, 0, 0, 0, 0}},        // a width is taken in whole bytes
    {16, 10, 0, 0, 320, 0, false, {}},
    {16, 10, 0, 0, -16, 0, false, {}},
    {16, 10, 0, 0, 0, -10, false, {}},
    {16, 10, 0, 0, 0, 200, false, {}},
};

// Checks all six fields, each tagged with the case's label.
void expect_clip(const ClipRect& got, const ClipRect& want, const std::string& what) {
  EXPECT_EQ(got.bytes, want.bytes) << what;
  EXPECT_EQ(got.rows, want.rows) << what;
  EXPECT_EQ(got.src_col, want.src_col) << what;
  EXPECT_EQ(got.src_row, want.src_row) << what;
  EXPECT_EQ(got.dst_col, want.dst_col) << what;
  EXPECT_EQ(got.dst_row, want.dst_row) << what;
}

// Labels a case, for example "16x10 from 0,0 to 8,5".
std::string name(const RectCase& c) {
  return std::to_string(c.w) + "x" + std::to_string(c.h) + " from " + std::to_string(c.sx) + "," +
         std::to_string(c.sy) + " to " + std::to_string(c.dx) + "," + std::to_string(c.dy);
}

farptr rect_of(const RectCase& c) {
  return gfx_rect(int16_t(c.w), int16_t(c.h), int16_t(c.sx), int16_t(c.sy), int16_t(c.dx), int16_t(c.dy));
}

// Paints all of a 320 × 200 page so later checks can spot untouched pixels by their colour.
void fill_screen(farptr page, int colour) {
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) set_pixel(page, x, y, colour);
}

// Every pixel of dst (w x h): inside the clipped byte rectangle it is the
// source's pixel, elsewhere what `before` says.
int mismatches(farptr src, farptr dst, const ClipRect& c, const std::vector<uint8_t>& before, int w, int h) {
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The destination byte column and row, relative to the clipped rectangle.
      const int col = x / 8 - c.dst_col, row = y - c.dst_row;
      const bool inside = col >= 0 && col < c.bytes && row >= 0 && row < c.rows;
      // A byte-aligned copy keeps each pixel's position within its byte, offset by the clipped
      // columns and rows.
      const int want = inside ? pixel(src, (c.src_col + col) * 8 + x % 8, c.src_row + row) : before[size_t(y) * w + x];
      wrong += pixel(dst, x, y) != want;
    }
  return wrong;
}

// A row-major snapshot that can be compared with page_pixels.
std::vector<uint8_t> pixels(farptr b, int w, int h) {
  std::vector<uint8_t> v(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) v[size_t(y) * w + x] = uint8_t(pixel(b, x, y));
  return v;
}

}  // namespace

TEST_F(Video, ClippingAtEveryEdge) {
  // Every clip case uses this 64 × 30 source against page 0.
  const farptr src = new_bitmap(64, 30, false);
  for (const RectCase& c : kClipCases) {
    ClipRect got{};
    EXPECT_EQ(clip_rect(src, PAGE0_HEADER, rect_of(c), &got), c.ok) << name(c);
    if (c.ok) expect_clip(got, c.want, name(c));
  }
}

TEST_F(Video, BlitsCopyTheClippedBytesBetweenScreenAndMemory) {
  const farptr src = new_bitmap(64, 30, false), back = new_bitmap(320, 200, false);
  fill_pattern(src, 17);
  for (const RectCase& c : kClipCases) {
    // Memory to screen, then the screen back into a memory bitmap, then page to page.
    fill_screen(PAGE0_HEADER, 6);
    // drv_blit returns 1 when it copies something and 0 when the rectangle is rejected; flag 1
    // copies colours only.
    EXPECT_EQ(drv_blit(src, PAGE0_HEADER, rect_of(c), 1), c.ok ? 1 : 0) << name(c);
    // Pixels outside the clipped bytes keep the fill colour 6.
    EXPECT_EQ(mismatches(src, PAGE0_HEADER, c.want, std::vector<uint8_t>(64000, 6), 320, 200), 0) << name(c);
    // Each blit must leave the emulated card idle for the next one.
    EXPECT_TRUE(card_is_idle());

    fill_screen(PAGE1_HEADER, 9);
    drv_blit(src, PAGE1_HEADER, rect_of(c), 1);
    // Page 1 is read back whole into a memory bitmap, which must match it pixel for pixel.
    drv_blit(PAGE1_HEADER, back, gfx_rect(320, 200, 0, 0, 0, 0), 1);
    EXPECT_EQ(pixels(back, 320, 200), page_pixels(PAGE1_HEADER)) << name(c);
    fill_screen(PAGE0_HEADER, 2);
    // A full copy from page 1 onto a different fill must reproduce page 1 exactly.
    drv_blit(PAGE1_HEADER, PAGE0_HEADER, gfx_rect(320, 200, 0, 0, 0, 0), 1);
    EXPECT_EQ(page_pixels(PAGE0_HEADER), page_pixels(PAGE1_HEADER)) << name(c);
    EXPECT_TRUE(card_is_idle());
  }
}

TEST_F(Video, BlitFlagsSelectColourPlanesAndMask) {
  // a and b carry mask planes; plain has none.
  const farptr a = new_bitmap(32, 8, true), b = new_bitmap(32, 8, true), plain = new_bitmap(32, 8, false);
  fill_pattern(a, 3);
  const farptr r = gfx_rect(32, 8, 0, 0, 0, 0);
  auto mask_bytes = [](farptr bm) {
    std::vector<uint8_t> v(32);
    mem_read(far_rd(bm, BM_MASK), v.data(), 32);
    return v;
  };
  // Flag 2 copies the mask plane alone, so b's colours stay 0.
  EXPECT_EQ(drv_blit(a, b, r, 2), 1);
  EXPECT_EQ(mask_bytes(b), mask_bytes(a)) << "flag 2: the mask alone";
  EXPECT_EQ(pixels(b, 32, 8), std::vector<uint8_t>(256, 0));
  // When the destination has no mask plane, flag 2 copies nothing and returns 0.
  EXPECT_EQ(drv_blit(a, plain, r, 2), 0) << "no mask plane to copy";
  EXPECT_EQ(pixels(plain, 32, 8), std::vector<uint8_t>(256, 0));
  // A set mask bit marks a pixel transparent. Filling b's mask with 0xFF first lets the flag 3
  // copy be seen to overwrite it.
  mem_fill(far_rd(b, BM_MASK), 0xFF, 32);
  // Flag 3 combines both: colours and mask.
  EXPECT_EQ(drv_blit(a, b, r, 3), 1);
  EXPECT_EQ(pixels(b, 32, 8), pixels(a, 32, 8));
  EXPECT_EQ(mask_bytes(b), mask_bytes(a));
}

TEST_F(Video, PixelExactBlitsAtEveryShiftAndEdge) {
  const farptr src = new_bitmap(64, 20, false);
  fill_pattern(src, 23);
  struct Case {
    int w, h, sx, sy, dx, dy;
  };
  std::vector<Case> cases;
  // All 64 pairings of source and destination bit offsets, with an odd width of 37 so that neither
  // edge falls on a byte boundary.
  for (int se = 0; se < 8; ++se)
    for (int de = 0; de < 8; ++de) cases.push_back({37, 5, 8 + se, 2, 40 + de, 3});
  cases.push_back({3, 4, 13, 1, 21, 0});     // inside one destination byte
  cases.push_back({30, 6, 5, 0, -7, 10});    // left edge
  cases.push_back({37, 6, 1, 0, 299, 10});   // right edge
  cases.push_back({20, 9, 2, 0, 100, -4});   // top edge
  cases.push_back({20, 9, 2, 0, 100, 195});  // bottom edge
  cases.push_back({64, 20, 0, 0, 330, 0});   // entirely off the page
  for (const Case& c : cases) {
    fill_screen(PAGE0_HEADER, 7);
    drv_blit_shifted(src, PAGE0_HEADER,
                     gfx_rect(int16_t(c.w), int16_t(c.h), int16_t(c.sx), int16_t(c.sy), int16_t(c.dx), int16_t(c.dy)));
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const int i = x - c.dx, j = y - c.dy;
        const bool inside = i >= 0 && i < c.w && j >= 0 && j < c.h;
        // Unlike drv_blit, every pixel must land exactly at dx + i, with the fill colour 7
        // everywhere else.
        wrong += pixel(PAGE0_HEADER, x, y) != (inside ? pixel(src, c.sx + i, c.sy + j) : 7);
      }
    EXPECT_EQ(wrong, 0) << c.w << "x" << c.h << " from " << c.sx << "," << c.sy << " to " << c.dx << "," << c.dy;
    EXPECT_TRUE(card_is_idle());
  }
}

TEST_F(Video, PixelExactBlitsOfWideSourcesAndBetweenPages) {
  // A source row of 50 bytes, more than a screen row holds: the copy is cut at the page.
  const farptr wide = new_bitmap(400, 4, false);
  fill_pattern(wide, 41);
  fill_screen(PAGE0_HEADER, 0);
  // Source x 3 makes the copy a shifted one; all 320 visible columns must match.
  drv_blit_shifted(wide, PAGE0_HEADER, gfx_rect(400, 4, 3, 0, 0, 10));
  for (int x = 0; x < 320; ++x)
    for (int y = 0; y < 4; ++y) ASSERT_EQ(pixel(PAGE0_HEADER, x, 10 + y), pixel(wide, 3 + x, y)) << x;

  // Screen to screen, as the engine bay copies: 96 pixels apart and not.
  for (int gap : {96, 99, 93}) {
    // Refills the source so that each gap starts from a different pattern.
    fill_pattern(wide, uint32_t(gap));
    drv_blit_shifted(wide, PAGE0_HEADER, gfx_rect(320, 4, 0, 0, 0, 50));
    fill_screen(PAGE1_HEADER, 4);
    // A gap of 96 is exactly 12 bytes, while 99 and 93 are not, so page-to-page copies are checked
    // both aligned and shifted.
    drv_blit_shifted(PAGE0_HEADER, PAGE1_HEADER, gfx_rect(120, 4, 10, 50, 10 + gap, 60));
    for (int x = 0; x < 320; ++x)
      for (int y = 0; y < 4; ++y) {
        // Only the 120 copied columns may change; the rest keep page 1's colour 4.
        const bool inside = x >= 10 + gap && x < 130 + gap;
        ASSERT_EQ(pixel(PAGE1_HEADER, x, 60 + y), inside ? pixel(PAGE0_HEADER, x - gap, 50 + y) : 4)
            << "gap " << gap << " x " << x;
      }
  }
}

TEST_F(Video, MaskedBlitsToScreenAndMemory) {
  const farptr sprite = new_bitmap(24, 10, true);
  fill_pattern(sprite, 11);
  // One pixel that is transparent yet has colour bits: mode 1 ORs them in, mode 0 does not.
  set_pixel(sprite, 5, 3, 0);
  set_pixel(sprite, 6, 3, 9);
  // A 24-pixel row is 3 bytes, so offset 9 is row 3's first mask byte. Setting bit 0x02 there
  // makes one coloured pixel transparent.
  far_wb(far_rd(sprite, BM_MASK), 3 * 3, uint8_t(far_rb(far_rd(sprite, BM_MASK), 3 * 3) | 0x02));
  // A memory destination, 64 × 20, with its own mask.
  const farptr memory = new_bitmap(64, 20, true);
  for (farptr dst : {PAGE0_HEADER, memory})
    for (int mode : {1, 0})
      for (int dx : {16, -8, 48}) {
        const int w = dst == memory ? 64 : 320, h = dst == memory ? 20 : 200;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) set_pixel(dst, x, y, (x + y) % 3 == 0 ? 12 : 5);
        drv_blit_masked(sprite, dst, gfx_rect(24, 10, 0, 0, int16_t(dx), 4), int16_t(mode));
        int wrong = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const int old = (x + y) % 3 == 0 ? 12 : 5, i = x - dx, j = y - 4;
            int want = old;
            if (i >= 0 && i < 24 && j >= 0 && j < 10 && x < w) {
              const int s = pixel(sprite, i, j);
              // Opaque sprite pixels replace the background. Transparent ones OR their colour in
              // under mode 1 and leave the background alone under mode 0.
              if (!transparent(sprite, i, j))
                want = s;
              else if (mode)
                want = old | s;
            }
            wrong += pixel(dst, x, y) != want;
          }
        EXPECT_EQ(wrong, 0) << (dst == memory ? "memory" : "screen") << " mode " << mode << " x " << dx;
        EXPECT_TRUE(card_is_idle());
      }
}

TEST_F(Video, ShiftedCopiesMoveColoursAndMaskAndGrowWhenTheyMust) {
  // Used only for the shift-0 copy at the end.
  const farptr src = new_bitmap(16, 6, true);
  for (int s = 1; s <= 7; ++s)
    for (bool opaque_right : {false, true}) {
      const farptr a = new_bitmap(16, 6, true);
      fill_pattern(a, uint32_t(s));
      // Keep the rightmost s columns transparent unless asked otherwise.
      if (!opaque_right) {
        for (int y = 0; y < 6; ++y)
          for (int x = 16 - s; x < 16; ++x) set_pixel(a, x, y, 0);
        // Rebuilds the mask from the colours, so the zeroed columns become transparent.
        make_mask_plane(far_rd(a, BM_DATA), far_rd(a, BM_MASK), far_rw(a, BM_SIZE));
      } else {
        // One opaque pixel in the last column forces the shifted copy to spill into a third byte.
        set_pixel(a, 15, 2, 7);
        make_mask_plane(far_rd(a, BM_DATA), far_rd(a, BM_MASK), far_rw(a, BM_SIZE));
      }
      // Room for 24 pixels. The width must stay 16 when the shifted-out columns were transparent
      // and become 24 when they were not.
      const farptr d = arena_bitmap_alloc(24, 6, 1, ARENA_LOW);
      bitmap_make_shifted(a, int16_t(s), d);
      const int w = opaque_right ? 24 : 16;
      EXPECT_EQ(far_rw(d, BM_WIDTH), w) << "shift " << s;
      int wrong = 0;
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < w; ++x) {
          const int i = x - s;
          const bool from_src = i >= 0 && i < 16;
          // Columns shifted in at the left are colour 0 and transparent.
          wrong += pixel(d, x, y) != (from_src ? pixel(a, i, y) : 0);
          wrong += transparent(d, x, y) != (from_src ? transparent(a, i, y) : true);
        }
      EXPECT_EQ(wrong, 0) << "shift " << s << (opaque_right ? " growing" : "");
    }
  // Shift 0 copies.
  fill_pattern(src, 8);
  const farptr d = arena_bitmap_alloc(16, 6, 1, ARENA_LOW);
  // Shift 0 yields an exact copy.
  bitmap_make_shifted(src, 0, d);
  EXPECT_EQ(pixels(d, 16, 6), pixels(src, 16, 6));
}

TEST_F(Video, SpritesDrawnMaskedAtAnyPixelKeepTheArenaStack) {
  const farptr sprite = new_bitmap(16, 8, true);
  fill_pattern(sprite, 77);
  const uint16_t depth = ds_arena_high_index.get();
  // x 40 to 47 covers all eight bit offsets.
  for (int x = 40; x < 48; ++x) {
    fill_screen(PAGE0_HEADER, 3);
    bitmap_blit_masked_shift(sprite, PAGE0_HEADER, gfx_rect(16, 8, 0, 0, int16_t(x), 20), 0);
    // The high arena index is the same after each draw.
    EXPECT_EQ(ds_arena_high_index.get(), depth) << "x " << x;
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
      for (int px = 0; px < 320; ++px) {
        const int i = px - x, j = y - 20;
        const bool on = i >= 0 && i < 16 && j >= 0 && j < 8 && !transparent(sprite, i, j);
        wrong += pixel(PAGE0_HEADER, px, y) != (on ? pixel(sprite, i, j) : 3);
      }
    EXPECT_EQ(wrong, 0) << "x " << x;
  }
  // Combining masks: the destination becomes opaque where the sprite was drawn.
  const farptr dst = new_bitmap(64, 16, true);
  // Mode 1 also merges masks: pixels the sprite missed must remain transparent, and drawn ones
  // become opaque.
  bitmap_blit_masked_shift(sprite, dst, gfx_rect(16, 8, 0, 0, 19, 3), 1);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) {
      const int i = x - 19, j = y - 3;
      const bool on = i >= 0 && i < 16 && j >= 0 && j < 8 && !transparent(sprite, i, j);
      ASSERT_EQ(transparent(dst, x, y), !on) << x << "," << y;
    }
}

TEST_F(Video, CompositingBehindFillsOnlyTheTransparentPart) {
  const farptr body = new_bitmap(32, 8, true), figure = new_bitmap(16, 8, true);
  fill_pattern(figure, 5);
  // The body: opaque colour 10 on its left half, transparent on its right.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 32; ++x) set_pixel(body, x, y, x < 16 ? 10 : 0);
  // Colour 0 becomes transparent, leaving only the left half opaque.
  make_mask_plane(far_rd(body, BM_DATA), far_rd(body, BM_MASK), far_rw(body, BM_SIZE));
  // The body's own mask, to compare against when keep is 1.
  const auto before_mask = [&] {
    std::vector<bool> m;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 32; ++x) m.push_back(transparent(body, x, y));
    return m;
  }();
  for (uint8_t keep : {0, 1}) {
    const farptr b = new_bitmap(32, 8, true);
    // Flag 3 copies colours and mask into a fresh bitmap for each keep value.
    bitmap_copy_into(body, b, 3);
    // With keep 1, b keeps the body's mask; with keep 0, b becomes opaque wherever the body or the
    // figure is.
    ds_composite_keep_mask.set(keep);
    const uint16_t depth = ds_arena_high_index.get();
    // The figure is placed 11 pixels in. Where both are present, the body's opaque colour 10 wins;
    // the figure shows only in the body's transparent part.
    bitmap_composite_behind(figure, b, 11, 0);
    EXPECT_EQ(ds_arena_high_index.get(), depth);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 32; ++x) {
        const int i = x - 11;
        const bool fig = i >= 0 && i < 16 && !transparent(figure, i, y);
        const bool body_here = x < 16;
        ASSERT_EQ(pixel(b, x, y), body_here ? 10 : fig ? pixel(figure, i, y) : 0) << x << "," << y;
        ASSERT_EQ(transparent(b, x, y), keep ? bool(before_mask[size_t(y) * 32 + x]) : !(body_here || fig))
            << x << "," << y << " keep " << int(keep);
      }
  }
  // Reset so the flag does not leak into other tests.
  ds_composite_keep_mask.set(0);
}

TEST_F(Video, ExtentsExtractsAndCopies) {
  const farptr b = new_bitmap(32, 6, true);
  // A diagonal of colour 4 from (3, 0) to (8, 5), plus one pixel at x 20.
  for (int y = 0; y < 6; ++y) set_pixel(b, 3 + y, y, 4);
  set_pixel(b, 20, 2, 9);
  make_mask_plane(far_rd(b, BM_DATA), far_rd(b, BM_MASK), far_rw(b, BM_SIZE));
  int16_t left = 0, right = 0;
  bitmap_opaque_extent(b, &left, &right);
  EXPECT_EQ(left, 3) << "the first column that is opaque in every row of the first byte column";
  EXPECT_EQ(right, 23) << "the last byte column is transparent throughout";
  const farptr empty = new_bitmap(32, 0, true);
  // A bitmap with no rows gives left 8.
  bitmap_opaque_extent(empty, &left, &right);
  EXPECT_EQ(left, 8);

  const farptr big = new_bitmap(40, 12, true);
  fill_pattern(big, 19);
  // The size is packed with the width in the low 16 bits and the height in the high 16.
  const farptr part = bitmap_extract(big, 16u | 5u << 16, ARENA_LOW);
  EXPECT_EQ(far_rw(part, BM_WIDTH), 16);
  EXPECT_EQ(far_rw(part, BM_HEIGHT), 5);
  // The extracted part carries a mask plane because its source has one.
  EXPECT_NE(far_rd(part, BM_MASK), 0u);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(pixel(part, x, y), pixel(big, x, y));
      ASSERT_EQ(transparent(part, x, y), transparent(big, x, y));
    }
  const farptr into = new_bitmap(40, 12, false);
  // Flag 1 copies colours only; the destination takes the part's width.
  bitmap_copy_into(part, into, 1);
  EXPECT_EQ(far_rw(into, BM_WIDTH), 16);
  EXPECT_EQ(far_rd(into, BM_MASK), 0u) << "a destination without a mask stays without";
  EXPECT_EQ(pixels(into, 16, 5), pixels(part, 16, 5));
}

TEST_F(Video, PicturesFromTheLibrariesAndTheArenaStack) {
  TempDir dir;
  // Builds the sample game files. The libraries are then opened and their directories 1 and 2 read
  // before any picture can be drawn.
  ASSERT_TRUE(kxgen::write_sample_folder(dir.path(), {}));
  host_set_game_dir(dir.path().c_str());
  lib_open_all(0, 2);
  lib_read_dir(1);
  lib_read_dir(2);
  // The picture buffer must exist before any pic_ call.
  ds_pic_buffer.set(far_alloc(PIC_BUFFER_SIZE, 1));
  kxgen::Pictures pics;
  kxgen::sample_pictures(pics);
  const kxgen::Picture& badge = *pics.get(kxgen::SAMPLE_BADGE);  // 16 x 16, colour 0 transparent

  const uint16_t depth = ds_arena_high_index.get();
  struct Case {
    int x, y;
    bool masked;
    int at_x, at_y;  // where it lands: coordinates are taken as bytes
  } cases[] = {{5, 7, true, 5, 7},
               {40, 100, false, 40, 100},
               {300, 20, true, 44, 20},
               {30, 255, true, 30, 255},
               {30, 255, false, 30, 255}};
  // x 300 lands at 44, its low byte (300 − 256). y 255 puts the badge below row 199, so the page
  // must stay colour 2. Unmasked draws also copy colour 0.
  for (const Case& c : cases) {
    fill_screen(PAGE0_HEADER, 2);
    if (c.masked)
      pic_draw_masked(PAGE0_HEADER, kxgen::SAMPLE_BADGE, int16_t(c.x), int16_t(c.y), 0);
    else
      pic_blit_at(PAGE0_HEADER, kxgen::SAMPLE_BADGE, int16_t(c.x), int16_t(c.y));
    EXPECT_EQ(ds_arena_high_index.get(), depth) << "the picture is popped again";
    EXPECT_NE(ds_last_picture.get(), 0u);
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const int i = x - c.at_x, j = y - c.at_y;
        int want = 2;
        if (i >= 0 && i < 16 && j >= 0 && j < 16 && (!c.masked || badge.at(i, j) != 0)) want = badge.at(i, j);
        wrong += pixel(PAGE0_HEADER, x, y) != want;
      }
    EXPECT_EQ(wrong, 0) << c.x << "," << c.y << (c.masked ? " masked" : "");
  }
  // Closes the library files opened above.
  dos_close_all();
}

TEST_F(Video, SpriteAnimationStepsRestoreTheBackgroundAndShowEachPage) {
  // Pages 0 and 1 show the clean background of page 2; a 16 x 8 sprite moves
  // 8 pixels a step to the right over a horizontal band of the scene.
  const farptr bg = PAGE2_HEADER;
  fill_screen(bg, 0);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) set_pixel(bg, x, y, (x / 4 + y / 3) % 7 + 1);
  // Page 2 sits at offset 0x4000 of segment 0xA000. Segment 0xA200 is offset 0x2000, page 1,
  // matching the ega_start value for page 1. Both visible pages start as copies of the background.
  drv_copy_page(fp_make(0xA000, 0x4000), fp_make(0xA000, 0));
  drv_copy_page(fp_make(0xA000, 0x4000), fp_make(0xA200, 0));
  const farptr frame = new_bitmap(16, 8, true);
  fill_pattern(frame, 4);
  const int y = 50;
  const farptr scene = new_bitmap(320, 8, true);
  // The scene band is rows y to y + 7 of page 2.
  drv_blit(bg, scene, gfx_rect(320, 8, 0, y, 0, 0), 1);
  // A cleared mask makes every scene pixel opaque.
  mem_fill(far_rd(scene, BM_MASK), 0, 320);  // the scene is opaque throughout

  // The clean background as the animation reads it: a band of page 2 whose row 0 is the sprite's row.
  const farptr band = new_bitmap(8, 8, false);
  // The band borrows page 2's header, then points its data at row y, at 40 bytes per row.
  mem_write(band, &mem_detail::image[fp_lin(bg)], BITMAP_HEADER);
  far_wd(band, BM_DATA, fp_make(0xA000, uint16_t(0x4000 + y * 40)));
  // Data-segment offsets for the animation record, the sprite slot, the step list, the front
  // rectangle and the two page records.
  const uint16_t R = 0xF000, slot = 0xF040, steps = 0xF080, overlay = 0xF0A0, pr0 = 0xF0C0, pr1 = 0xF0E0;
  ds_wd(slot, frame);
  ds_ww(slot + 4, 0);
  // The four words after the slot's frame and zero word each point back at the slot itself.
  for (uint16_t i = 0; i < 4; ++i) ds_ww(uint16_t(slot + 6 + 2 * i), slot);
  const uint8_t list[] = {3, 0, 8, 0, 0xFF, 0xFF, 0, 0};
  // The checks below expect the sprite at x 40, 48 and 56, then a fourth step that returns 0.
  mem_write(ds_ptr(steps), list, sizeof list);
  const int16_t front[] = {56, 0, 63, 3};  // a part of the scene in front, rows relative to the sprite
  mem_write(ds_ptr(overlay), front, sizeof front);
  for (auto [rec, header, show, next] :
       {std::array<uint32_t, 4>{pr0, PAGE0_HEADER, 0, pr1}, {pr1, PAGE1_HEADER, 1, pr0}}) {
    ds_wd(uint16_t(rec), header);
    const int16_t empty[] = {1000, 1000, -1, -1};
    mem_write(ds_ptr(uint16_t(rec + 4)), empty, sizeof empty);
    ds_ww(uint16_t(rec + 12), uint16_t(show));
    ds_ww(uint16_t(rec + 14), uint16_t(next));
  }
  ds_ww(R, slot);
  ds_wd(R + 2, band);
  ds_wd(R + 6, scene);
  ds_ww(R + 10, overlay);
  ds_ww(R + 12, 0);
  // The sprite starts at x 40 on row y.
  ds_ww(R + 14, 40);
  ds_ww(R + 16, y);
  ds_ww(R + 18, steps);
  // The current record is pr1, so the first step moves on to pr0 and draws and shows page 0.
  ds_ww(R + 20, pr1);
  ds_hidden_rows.set(0);

  auto expect_page = [&](farptr page, int sprite_x, const char* what) {
    int wrong = 0;
    for (int py = 0; py < 200; ++py)
      for (int px = 0; px < 320; ++px) {
        int want = pixel(bg, px, py);
        const int i = px - sprite_x, j = py - y;
        // Inside the front rectangle the scene covers the sprite, so the background shows there.
        const bool in_front = px >= 56 && px <= 63 && j >= 0 && j <= 3;
        if (i >= 0 && i < 16 && j >= 0 && j < 8 && !transparent(frame, i, j) && !in_front) want = pixel(frame, i, j);
        wrong += pixel(page, px, py) != want;
      }
    EXPECT_EQ(wrong, 0) << what;
  };
  EXPECT_EQ(drv_anim_step(R), 1);
  EXPECT_EQ(ega_start(), 0);
  expect_page(PAGE0_HEADER, 40, "first step on page 0");
  EXPECT_EQ(drv_anim_step(R), 1);
  EXPECT_EQ(ega_start(), 0x2000);
  expect_page(PAGE1_HEADER, 48, "second step on page 1");
  EXPECT_EQ(drv_anim_step(R), 1);
  EXPECT_EQ(ega_start(), 0);
  expect_page(PAGE0_HEADER, 56, "third step: the first position restored, the front part kept");
  EXPECT_EQ(ds_rw(R + 14), 56) << "the step list ended: the sprite stays";
  EXPECT_EQ(drv_anim_step(R), 0);
  // Once the list has ended, page 1 matches page 0 over rows 0 to 189, sampled every third column.
  for (int py = 0; py < 190; ++py)
    for (int px = 0; px < 320; px += 3) ASSERT_EQ(pixel(PAGE1_HEADER, px, py), pixel(PAGE0_HEADER, px, py));
  EXPECT_TRUE(card_is_idle());
}

TEST_F(Video, ASpriteClippedAtAnEdgeTakesItsBackgroundFromTheBand) {
  // A 24 x 8 frame over a band of the scene: a vertical band as wide as the
  // frame (read at the page's row, from the band's column 0 at the first
  // column drawn) or a horizontal band as tall as it (read at the page's
  // column and the frame's row).
  const farptr frame = new_bitmap(24, 8, true);
  fill_pattern(frame, 17);
  const farptr vertical = new_bitmap(24, 200, true), horizontal = new_bitmap(320, 8, true);
  fill_pattern(vertical, 5);
  fill_pattern(horizontal, 9);
  // The global scene pointer is cleared for these calls and restored afterwards.
  const uint16_t scene_before = ds_scene.get();
  ds_scene.set(0);
  struct Case {
    const char* what;
    bool vertical;
    int x, y;
  } cases[] = {
      {"vertical band, whole frame", true, 40, 50},           {"vertical band, clipped at the left", true, -8, 50},
      {"vertical band, clipped by two bytes", true, -16, 60}, {"horizontal band, whole frame", false, 80, 100},
      {"horizontal band, clipped at the top", false, 80, -3}, {"horizontal band, clipped at the left", false, -8, 20},
  };
  for (const Case& c : cases) {
    fill_screen(PAGE0_HEADER, 0);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; x += 7) set_pixel(PAGE0_HEADER, x, y, 1 + (x + y) % 15);
    const std::vector<uint8_t> before = page_pixels(PAGE0_HEADER);
    const farptr scene = c.vertical ? vertical : horizontal;
    // left and top clamp at the page edge; right and bottom stay at the frame's far side.
    const int left = std::max(c.x, 0), top = std::max(c.y, 0), right = c.x + 23, bottom = c.y + 7;
    ega_sprite_over_bg(frame, PAGE0_HEADER, scene, 0, int16_t(c.x), int16_t(c.y), int16_t(left), int16_t(top),
                       int16_t(right), int16_t(bottom));
    int wrong = 0;
    for (int py = 0; py < 200; ++py)
      for (int px = 0; px < 320; ++px) {
        int want = before[size_t(py) * 320 + px];
        // Only pixels inside the clipped box may change.
        if (px >= left && px <= right && py >= top && py <= bottom) {
          const int fx = px - c.x, fy = py - c.y;
          if (!transparent(frame, fx, fy))
            want = pixel(frame, fx, fy);
          else if (c.vertical)
            want = pixel(scene, px - left, py);
          else
            want = pixel(scene, px, fy);
        }
        wrong += pixel(PAGE0_HEADER, px, py) != want;
      }
    EXPECT_EQ(wrong, 0) << c.what;
  }
  ds_scene.set(scene_before);
  EXPECT_TRUE(card_is_idle());
}

TEST_F(Video, TheSlidingSpriteEndsOnItsRowInsideTheBand) {
  const farptr sprite = new_bitmap(16, 10, true);
  fill_pattern(sprite, 61);
  // The cases slide upward, downward, from a start above the band's top row 20, and not at all.
  for (auto [start, end] : {std::pair{22, 45}, {45, 22}, {5, 30}, {40, 40}}) {
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        set_pixel(PAGE1_HEADER, x, y, (x + 2 * y) % 16);
        set_pixel(PAGE0_HEADER, x, y, 15 - (x + y) % 16);
      }
    const auto drawing = page_pixels(PAGE1_HEADER), shown = page_pixels(PAGE0_HEADER);
    // No overlay is drawn during the slide.
    ds_slide_overlay.set(0);
    // The band spans rows 20 to 60 and the 16 columns from x 80; the sprite must end on row end.
    drv_slide_sprite(20, 60, 80, int16_t(start), int16_t(end), sprite);
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const size_t k = size_t(y) * 320 + x;
        const bool in_band = y >= 20 && y <= 60 && x >= 80 && x < 96;
        int want = drawing[k];
        const int i = x - 80, j = y - end;
        if (in_band && j >= 0 && j < 10 && !transparent(sprite, i, j)) want = pixel(sprite, i, j);
        wrong += pixel(PAGE1_HEADER, x, y) != want;
        // Page 1 gets the sprite over its own pixels inside the band. Page 0 takes that band from
        // page 1 and keeps its own pixels elsewhere.
        wrong += pixel(PAGE0_HEADER, x, y) != (in_band ? want : shown[k]);
      }
    EXPECT_EQ(wrong, 0) << start << " to " << end;
    EXPECT_TRUE(card_is_idle());
  }
}
