// The video driver's own drawing through its slots: text, lines, spans and
// row fills, recolouring, the pointer's cursor, page copies, the venetian
// blinds, pages and the split, and the card state every operation leaves.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>

#include "gen/kxgen.h"
#include "platform/host.h"
#include "machine/memory.h"
#include "app/startup.h"
#include "support/video.h"
#include "video/blit.h"
#include "video/drv_ega.h"
#include "pc/ega.h"
#include "video/gfx.h"
#include "pc/vga.h"

namespace {

// Page 1's segment A200h lies 2000h bytes above page 0 in the card's address space, which is why
// page 1 is filled with fill_page(0x2000, ...) below.
constexpr farptr PAGE0 = fp_make(0xA000, 0), PAGE1 = fp_make(0xA200, 0);
constexpr uint16_t TEXT_AT = 0xF800;  // scratch for strings, high in DGROUP

// Each call overwrites the same DGROUP scratch, so only the most recently built string is valid;
// every test passes the pointer straight to one driver call.
farptr text(const std::string& s) {
  mem_put_string(ds_ptr(TEXT_AT), s);
  return ds_ptr(TEXT_AT);
}

// Plane k's bytes are all ones where bit k of the colour is set, so every pixel of the page reads
// back as that colour; for example colour 5 sets planes 0 and 2 to FFh and planes 1 and 3 to 0.
// The offset is cast to 16 bits, so a base near the top wraps to 0.
void fill_page(uint16_t base, int colour) {
  for (unsigned k = 0; k < 4; ++k)
    for (int i = 0; i < EGA_PAGE_BYTES; ++i) ega_plane(k)[uint16_t(base + i)] = (colour >> k & 1) ? 0xFF : 0;
}

// A linear congruential generator taking colours from bits 16 to 19 of the seed; the seed is taken
// by value, so the same seed always repaints the same picture for before-and-after comparisons.
void pattern_page(farptr header, uint32_t seed) {
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      seed = seed * 1103515245u + 12345u;
      set_pixel(header, x, y, int(seed >> 16) & 15);
    }
}

// A set rather than a count, so tests can compare the exact pixel positions regardless of drawing
// order.
std::set<std::pair<int, int>> pixels_of(farptr page, int colour) {
  std::set<std::pair<int, int>> s;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (pixel(page, x, y) == colour) s.insert({x, y});
  return s;
}

// drv_line, drv_hspan and drv_fill_rows take no page argument, so the target has to be chosen
// through these two words before calling them.
void draw_on(uint16_t seg) {
  ds_draw_seg.set(seg);
  ds_draw_off.set(0);
}

// The text the driver must lay out: per pixel column from x AND FFF8h, the glyph bits.
struct Layout {
  // Indices run from the byte column's left edge. A glyph is only placed while pos plus its
  // advance stays within 320, and its 8 ink bits can reach 7 past pos, so 330 columns are enough.
  std::vector<bool> bits;  // 8 rows of 330 bits
  // The bit after the last placed glyph's advance, counted from x AND FFF8h, not from x.
  int end = 0;             // laid-out end, in bits
};
// Each font entry is 9 bytes: the advance, then 8 row bytes with the leftmost pixel in bit 7. For
// 60 'A's at x = 4, pos starts at 4 and stops at 316 after 52 glyphs, because a 53rd would end at
// 322.
Layout lay_out(const kxgen::Bytes& font, int x, const std::string& s) {
  Layout l;
  l.bits.assign(8 * 330, false);
  int pos = x & 7;
  for (unsigned char c : s) {
    // Anything outside 32..122 is laid out as a space, which is why '{', '~' and 01h in the cases
    // below come out as blanks.
    if (c < 32 || c > 122) c = 32;
    const uint8_t* g = &font[size_t(c - 32) * 9];
    // The first glyph that would pass bit 320 ends the layout; no later, narrower glyph is tried.
    if (pos + g[0] > 320) break;
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 8; ++b)
        if (g[1 + r] >> (7 - b) & 1) l.bits[size_t(r) * 330 + pos + b] = true;
    pos += g[0];
  }
  l.end = pos;
  return l;
}

}  // namespace

TEST_F(Video, TextIsAnOpaqueBoxOfGlyphsInTheTextColours) {
  const kxgen::Bytes font = kxgen::sample_font();
  ds_text_fg.set(14);
  ds_text_bg.set(1);
  struct Case {
    int x, y;
    std::string s;
    int end_x, rows;  // end_x 0: x + the laid-out width
  } cases[] = {
      {0, 0, "Hi", 8, 8},
      {13, 20, "Korvex 1966!", 0, 8},
      {7, 100, "gjpqy_{~\x01", 0, 8},                // {, ~ and 01h are blanks of the space's width
      {250, 196, "xyz", 0, 4},                       // the last 4 rows of the page
      {300, 50, "ABCDE", 316, 8},                    // 30 pixels at 300: cut to 300..315
      {4, 60, std::string(60, 'A'), 4 + 52 * 6, 8},  // 316 bits from bit 4 hold 52 glyphs
      {40, 200, "A", 46, 0},                         // below the page: nothing drawn
  };
  for (const Case& c : cases) {
    fill_page(0, 5);
    drv_draw_text(PAGE0_HEADER, int16_t(c.x), int16_t(c.y), text(c.s));
    const Layout l = lay_out(font, c.x, c.s);
    // Without an explicit end_x, the expected end is x plus the total advance; for example "Hi" at
    // 0 gives 8. The cut cases instead expect the clipped edge.
    EXPECT_EQ(ds_text_end_x.get(), c.end_x ? c.end_x : c.x + l.end - (c.x & 7)) << c.s;
    EXPECT_EQ(ds_text_y.get(), c.y) << c.s;
    EXPECT_TRUE(card_is_idle()) << c.s;
    // The box is clipped at 320 minus x's offset within its byte. For "ABCDE" at 300, base is 296
    // and the layout ends at 330, so the box stops at 316.
    const int base = c.x & ~7, right = std::min(base + l.end, 320 - (c.x & 7));
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        // Pixels outside the box keep the fill colour 5. Inside it, a set glyph bit gives the
        // foreground 14 and a clear bit gives the background 1. c.rows limits the check to the
        // rows that fit: 4 at y 196 and none at y 200.
        int want = 5;
        if (y >= c.y && y < c.y + c.rows && x >= c.x && x < right)
          want = l.bits[size_t(y - c.y) * 330 + (x - base)] ? 14 : 1;
        wrong += pixel(PAGE0_HEADER, x, y) != want;
      }
    EXPECT_EQ(wrong, 0) << "\"" << c.s << "\" at " << c.x << "," << c.y;
  }
}

TEST_F(Video, AGlyphEndingPastTheLastPixelLeavesTheNextRowAlone) {
  // A glyph 2 pixels on but 8 pixels wide in its top row: the 160th copy
  // ends at bit 326, six bits past the row's 320.
  const uint16_t font = ds_font_seg.get(), hash = ('#' - 32) * 9;
  // The advance byte of '#'; the eight row bytes follow it in the same 9-byte entry.
  mem_wb(font, hash, 2);
  for (int r = 0; r < 8; ++r) mem_wb(font, uint16_t(hash + 1 + r), r == 0 ? 0xFF : 0x00);
  ds_text_fg.set(15);
  ds_text_bg.set(0);
  fill_page(0, 5);
  // 160 advances of 2 end exactly at 320, so none is dropped. The last glyph's top row still
  // carries 8 ink bits, up to bit 326.
  drv_draw_text(PAGE0_HEADER, 0, 0, text(std::string(160, '#')));
  EXPECT_EQ(ds_text_end_x.get(), 320);
  for (int x = 0; x < 320; ++x) {
    ASSERT_EQ(pixel(PAGE0_HEADER, x, 0), 15) << x;
    for (int y = 1; y < 8; ++y) ASSERT_EQ(pixel(PAGE0_HEADER, x, y), 0) << x << "," << y;
    // Row 8 keeps its fill, so ink past bit 320 is not carried into the next screen row.
    ASSERT_EQ(pixel(PAGE0_HEADER, x, 8), 5) << x;
  }
}

TEST_F(Video, AGlyphWiderThanItsAdvanceShowsAllItsInk) {
  // '#' becomes 2 pixels on, with 8 pixels of ink in its top row and 1 below:
  // the foreground is written through the glyph's own bits, the background
  // only over the text's box.
  kxgen::Bytes font = kxgen::sample_font();
  const size_t hash = ('#' - 32) * 9;
  font[hash] = 2;
  // Only the top row is 8 pixels wide; the other rows hold a single leftmost pixel, which stays
  // inside the 2-pixel advance.
  for (int r = 0; r < 8; ++r) font[hash + 1 + r] = r == 0 ? 0xFF : 0x80;
  mem_write(fp_make(ds_font_seg.get(), 0), font.data(), uint32_t(font.size()));
  ds_text_fg.set(14);
  ds_text_bg.set(1);
  const farptr memory = new_bitmap(320, 8, false);
  struct Case {
    const char* what;
    farptr dst;
    int x;
    std::string s;
  } cases[] = {
      {"alone", PAGE0_HEADER, 16, "#"},
      {"before a space", PAGE0_HEADER, 40, "# "},
      {"in the last byte of the row", PAGE0_HEADER, 312, "#"},
      {"in a text cut at the right edge", PAGE0_HEADER, 308, "########"},
      {"in a bitmap in memory", memory, 64, "#"},
  };
  for (const Case& c : cases) {
    const bool screen = c.dst == PAGE0_HEADER;
    // Screen cases draw at row 30 of a 200-row page; the memory bitmap is 8 rows high, so its text
    // goes at row 0.
    const int height = screen ? 200 : 8, y = screen ? 30 : 0;
    for (int py = 0; py < height; ++py)
      for (int px = 0; px < 320; ++px) set_pixel(c.dst, px, py, 5);
    drv_draw_text(c.dst, int16_t(c.x), int16_t(y), text(c.s));
    const Layout l = lay_out(font, c.x, c.s);
    const int base = c.x & ~7, right = std::min(base + l.end, 320 - (c.x & 7));
    // This is true only when the laid-out end, measured from x AND FFF8h, passes 320. For 8 '#' at
    // 308 that is 304 + 20 = 324, so the ink is clipped together with the box.
    const bool cut = c.x + l.end - (c.x & 7) > 320;
    int wrong = 0;
    for (int py = 0; py < height; ++py)
      for (int px = 0; px < 320; ++px) {
        int want = 5;
        if (py >= y && py < y + 8) {
          // The background covers only the box [x, right). For "#" at 16 that is 16..17, while the
          // top-row ink reaches 23, so pixels 18..23 of that row become 14 and the rest of the row
          // stays 5.
          if (px >= c.x && px < right) want = 1;
          if (px >= base && (!cut || px < right) && l.bits[size_t(py - y) * 330 + (px - base)]) want = 14;
        }
        wrong += pixel(c.dst, px, py) != want;
      }
    EXPECT_EQ(wrong, 0) << c.what;
    if (screen) {
      EXPECT_TRUE(card_is_idle()) << c.what;
    }
  }
}

TEST_F(Video, LinesFollowTheirRuleAndTheDrawingFunction) {
  struct Case {
    int x0, y0, x1, y1;
    std::set<std::pair<int, int>> want;
  } cases[] = {
      {5, 5, 5, 5, {{5, 5}}},
      {10, 3, 10, 0, {{10, 0}, {10, 1}, {10, 2}, {10, 3}}},
      {2, 7, 5, 7, {{2, 7}, {3, 7}, {4, 7}, {5, 7}}},
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {0, 4, 4, 2, {{0, 4}, {1, 3}, {2, 3}, {3, 2}, {4, 2}}},
      {0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
      {6, 9, 12, 9, {{6, 9}, {7, 9}, {8, 9}, {9, 9}, {10, 9}, {11, 9}, {12, 9}}},
  };
  // Cases 4 and 5 are the same line with swapped endpoints and expect the same set. Shallow lines
  // get one pixel per column, steep ones one per row.
  draw_on(0xA000);
  for (const Case& c : cases) {
    fill_page(0, 0);
    drv_line(int16_t(c.x0), int16_t(c.y0), int16_t(c.x1), int16_t(c.y1), 9);
    EXPECT_EQ(pixels_of(PAGE0_HEADER, 9), c.want) << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
    EXPECT_TRUE(card_is_idle());
  }

  // Long lines: both ends, one pixel per column (shallow) or per row (steep).
  for (auto [x0, y0, x1, y1] : {std::array{0, 0, 319, 199}, {319, 0, 0, 199}, {3, 0, 17, 199}, {0, 100, 319, 101}}) {
    fill_page(0, 0);
    drv_line(int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1), 12);
    auto got = pixels_of(PAGE0_HEADER, 12);
    EXPECT_TRUE(got.count({x0, y0}) && got.count({x1, y1}));
    const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
    // The pixel count must equal the major-axis length plus one, and the lane check below rules
    // out two pixels sharing one column or row.
    EXPECT_EQ(int(got.size()), 1 + (steep ? std::abs(y1 - y0) : std::abs(x1 - x0)));
    std::set<int> lanes;
    for (auto [x, y] : got) lanes.insert(steep ? y : x);
    EXPECT_EQ(lanes.size(), got.size());
  }

  // On page 1, with XOR from the drawing function word: twice restores.
  draw_on(0xA200);
  // Set once, this drawing-function word governs both lines that follow.
  ds_draw_function.set(0x1803);
  fill_page(0x2000, 6);
  drv_line(0, 0, 319, 50, 3);
  // 6 XOR 3 = 5 at both ends of the line.
  EXPECT_EQ(pixel(PAGE1_HEADER, 0, 0), 6 ^ 3);
  EXPECT_EQ(pixel(PAGE1_HEADER, 319, 50), 6 ^ 3);
  drv_line(0, 0, 319, 50, 3);
  // The second identical line must restore all 64000 pixels to 6. That also shows each pass plots
  // every pixel exactly once, because a pixel plotted twice in one pass would cancel itself.
  EXPECT_EQ(pixels_of(PAGE1_HEADER, 6).size(), 64000u);
  EXPECT_TRUE(card_is_idle());

  // Nothing draws into memory: a page there is left alone.
  draw_on(0x5000);
  mem_fill(fp_make(0x5000, 0), 0x77, 64);
  drv_line(0, 0, 100, 0, 3);
  EXPECT_EQ(far_rb(fp_make(0x5000, 0)), 0x77);
}

TEST_F(Video, SpansAreClippedToTheWindowAndRowFillsRunToItsBottom) {
  draw_on(0xA000);
  // The window is inclusive on all four sides for spans: row 100 and column 300 are drawn, while
  // rows 9 and 101 and columns 7 and 301 are not. A reversed span (20..10) draws nothing.
  ds_span_left.set(8);
  ds_span_top.set(10);
  ds_span_bottom.set(100);
  ds_span_right.set(300);
  ds_draw_function.set(0x0003);
  struct Case {
    int x0, x1, y;
    int from, to;  // drawn pixels, from > to for none
  } cases[] = {
      {0, 319, 50, 8, 300},  {-5, 7, 20, 1, 0},  {301, 400, 20, 1, 0}, {10, 20, 9, 1, 0}, {10, 20, 101, 1, 0},
      {10, 20, 100, 10, 20}, {20, 10, 30, 1, 0}, {12, 13, 40, 12, 13}, {8, 8, 10, 8, 8},  {290, 330, 99, 290, 300},
  };
  for (const Case& c : cases) {
    fill_page(0, 0);
    // Set/reset is switched on before each span and off after it, because spans leave the card's
    // set/reset and bit mask in place (see the last test).
    ega_setreset_on();
    drv_hspan(int16_t(c.x0), int16_t(c.x1), int16_t(c.y), 11);
    std::set<std::pair<int, int>> want;
    for (int x = c.from; x <= c.to; ++x) want.insert({x, c.y});
    EXPECT_EQ(pixels_of(PAGE0_HEADER, 11), want) << c.x0 << ".." << c.x1 << " at " << c.y;
    if (c.from <= c.to) {
      // The span leaves its last edge mask and set/reset in place.
      const CardState s = card_state();
      // The right edge mask covers bits x&7 = 0..(to&7) of the last byte. For to = 300, 300&7 = 4,
      // and 0xFF00 >> 5 truncated to 8 bits gives F8h.
      const uint8_t right_mask = (c.to & 7) == 7 ? 0xFF : uint8_t(0xFF00 >> ((c.to & 7) + 1));
      const uint8_t left_mask = uint8_t(0xFF >> (c.from & 7));
      // A span inside one byte leaves the intersection of both masks. For 12..13, the left mask
      // FFh>>4 = 0Fh and the right mask FCh give 0Ch.
      EXPECT_EQ(s.bit_mask, (c.from >> 3) == (c.to >> 3) ? uint8_t(left_mask & right_mask) : right_mask);
      EXPECT_EQ(s.set_reset, 11);
      EXPECT_EQ(s.enable_sr, 0x0F);
    }
    ega_setreset_off();
    EXPECT_TRUE(card_is_idle());
  }

  fill_page(0, 0);
  // Rows 90..99 are filled: row fills stop before the window's bottom row, unlike spans, which
  // include it.
  drv_fill_rows(90, 3);
  EXPECT_EQ(pixels_of(PAGE0_HEADER, 3).size(), 10u * 320);
  for (int x = 0; x < 320; x += 17) {
    EXPECT_EQ(pixel(PAGE0_HEADER, x, 89), 0);
    EXPECT_EQ(pixel(PAGE0_HEADER, x, 90), 3);
    EXPECT_EQ(pixel(PAGE0_HEADER, x, 99), 3);
    EXPECT_EQ(pixel(PAGE0_HEADER, x, 100), 0) << "the window's bottom row is not filled";
  }
  EXPECT_TRUE(card_is_idle());
  // Starting at or below the bottom row fills nothing, so the count stays at ten rows.
  drv_fill_rows(101, 3);
  drv_fill_rows(100, 3);
  EXPECT_EQ(pixels_of(PAGE0_HEADER, 3).size(), 10u * 320);
}

TEST_F(Video, RecolouringChangesOnlyTheOldColourInsideTheRectangle) {
  struct Case {
    int x0, y0, x1, y1;
  } cases[] = {{3, 2, 21, 9}, {8, 0, 16, 1}, {2, 5, 6, 7}, {300, 190, 400, 250}, {50, 50, 50, 60}};
  for (const Case& c : cases) {
    pattern_page(PAGE0_HEADER, 7);
    const auto before = page_pixels(PAGE0_HEADER);
    // Old colour 5 becomes 12. The rectangle is half-open (x1 and y1 are excluded, see the inside
    // test below); the case past the page edge is clipped, and the zero-width case changes
    // nothing.
    drv_recolour_rect(PAGE0_HEADER, 5, 12, int16_t(c.x0), int16_t(c.y0), int16_t(c.x1), int16_t(c.y1));
    const auto after = page_pixels(PAGE0_HEADER);
    int changed = 0, wrong = 0, fives = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const size_t i = size_t(y) * 320 + x;
        const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
        const int want = inside && before[i] == 5 ? 12 : before[i];
        fives += inside && before[i] == 5;
        wrong += after[i] != want;
        changed += after[i] != before[i];
      }
    EXPECT_EQ(wrong, 0) << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
    // The changed pixels must be exactly the 5s inside the rectangle, so nothing outside it, and
    // no other colour, is touched.
    EXPECT_EQ(changed, fives);
    if (c.x1 - c.x0 > 8) {
      EXPECT_GT(fives, 0) << "the pattern has colour 5 in the larger rectangles";
    }
    EXPECT_TRUE(card_is_idle());
  }
  // An old colour that does not occur changes nothing.
  fill_page(0, 4);
  drv_recolour_rect(PAGE0_HEADER, 9, 1, 0, 0, 320, 200);
  EXPECT_EQ(pixels_of(PAGE0_HEADER, 4).size(), 64000u);
}

TEST_F(Video, TheCursorSavesTheScreenAndDrawsThroughItsMask) {
  // A shape sheet in memory: 24 bytes a row, planes 1536 bytes apart.
  const farptr sheet = arena_alloc(5 * CURSOR_SHEET_PLANE, ARENA_LOW);
  const farptr mask = fp_add(sheet, 4 * CURSOR_SHEET_PLANE);
  // Arbitrary but varied bytes, so each colour plane and each mask bit differs from byte to byte.
  for (uint16_t i = 0; i < 4 * CURSOR_SHEET_PLANE; ++i) far_wb(sheet, i, uint8_t(i * 37 + 11));
  for (uint16_t i = 0; i < CURSOR_SHEET_PLANE; ++i) far_wb(mask, i, uint8_t(i * 91 + 3));
  pattern_page(PAGE0_HEADER, 3);
  const auto before = page_pixels(PAGE0_HEADER);
  // The save area is at video offset 1F40h = 8000, which is past page 0's 200 rows of 40 bytes.
  const farptr save = fp_make(0xA000, 0x1F40);
  // The column counts bytes: column 5 is pixel 40, and 3 bytes make a 24-pixel-wide cursor.
  const int col = 5, row = 10, bytes = 3, rows = 16;
  drv_draw_cursor(sheet, mask, save, PAGE0, col, row, bytes, rows);
  EXPECT_TRUE(card_is_idle());
  for (int r = 0; r < rows; ++r)
    for (int x = 0; x < 8 * bytes; ++x) {
      const int sx = 8 * col + x, sy = row + r;
      const uint16_t s = uint16_t(r * CURSOR_SHEET_ROW + x / 8);
      const int bit = 7 - x % 8;
      int shape = 0;
      for (int k = 0; k < 4; ++k) shape |= (far_rb(sheet, uint16_t(s + k * CURSOR_SHEET_PLANE)) >> bit & 1) << k;
      const int old = before[size_t(sy) * 320 + sx];
      // Where the mask bit is set, the shape's four sheet planes give the colour; where it is
      // clear, the old screen pixel remains.
      ASSERT_EQ(pixel(PAGE0_HEADER, sx, sy), (far_rb(mask, s) >> bit & 1) ? shape : old) << sx << "," << sy;
      // The save area keeps the old screen bytes, 3 a row.
      const uint16_t saved = uint16_t(0x1F40 + r * CURSOR_SAVE_ROW + x / 8);
      int kept = 0;
      for (unsigned k = 0; k < 4; ++k) kept |= (ega_plane(k)[saved] >> bit & 1) << k;
      ASSERT_EQ(kept, old) << sx << "," << sy;
    }
}

TEST_F(Video, PageCopiesAndBlindsCopyAllPlanes) {
  pattern_page(PAGE0_HEADER, 21);
  fill_page(0x2000, 0);
  EXPECT_EQ(drv_copy_page(PAGE0, PAGE1), 0);
  EXPECT_EQ(page_pixels(PAGE1_HEADER), page_pixels(PAGE0_HEADER));
  EXPECT_TRUE(card_is_idle());

  // Blinds from page 1 to page 0, three ticks a pass on the virtual clock; at
  // the first tick exactly the first pass's rows (every fifth from row 0) are there.
  pattern_page(PAGE1_HEADER, 99);
  fill_page(0, 0);
  // Static, so the capture-free handler lambda can reach the vector.
  static std::vector<int>* first_tick_rows;
  std::vector<int> seen;
  first_tick_rows = &seen;
  host_set_tick_handler([] {
    // The handler records only on the first tick: once rows are recorded, or once the pointer is
    // cleared, it does nothing.
    if (!first_tick_rows || !first_tick_rows->empty()) return;
    for (int y = 0; y < 200; ++y) {
      bool same = true;
      for (int x = 0; x < 320 && same; ++x) same = pixel(PAGE0_HEADER, x, y) == pixel(PAGE1_HEADER, x, y);
      if (same) first_tick_rows->push_back(y);
    }
  });
  const uint64_t t0 = host_ticks_run();
  drv_blinds(PAGE0, PAGE1);
  host_set_tick_handler(nullptr);
  // Detached before seen goes out of scope, so no later tick can write through a dangling pointer.
  first_tick_rows = nullptr;
  // Five passes of three ticks make 15; one extra tick is allowed.
  EXPECT_GE(host_ticks_run() - t0, 15u);
  EXPECT_LE(host_ticks_run() - t0, 16u);
  EXPECT_EQ(page_pixels(PAGE0_HEADER), page_pixels(PAGE1_HEADER));
  std::vector<int> want;
  for (int y = 0; y < 200; y += 5) want.push_back(y);
  EXPECT_EQ(seen, want);
  EXPECT_TRUE(card_is_idle());

  // Inside a tick handler no further tick can run: the blinds still end.
  pattern_page(PAGE1_HEADER, 5);
  static int ran;
  ran = 0;
  host_set_tick_handler([] {
    // The blinds run from inside the handler; they must complete without further ticks, and the
    // loop below pumps only until the handler has run once.
    if (ran++ == 0) drv_blinds(PAGE0, PAGE1);
  });
  while (ran == 0) host_pump();
  host_set_tick_handler(nullptr);
  EXPECT_EQ(page_pixels(PAGE0_HEADER), page_pixels(PAGE1_HEADER));
}

TEST_F(Video, PagesAndTheSplitLine) {
  ega_show_page(1);
  // Page n starts at n times 2000h.
  EXPECT_EQ(ega_start(), 0x2000);
  EXPECT_TRUE(host_in_vretrace()) << "showing a page waits for the retrace";
  ega_show_page(3);
  EXPECT_EQ(ega_start(), 0x6000);
  ega_show_page(0);
  EXPECT_EQ(ega_start(), 0);

  auto crt = [](uint8_t index) {
    vga_out(0x3D4, index);
    return uint8_t(vga_in(0x3D5));
  };
  struct Case {
    uint16_t vga;
    int16_t row;
    int split;
  } cases[] = {{0, 99, 50}, {0, -1, 200}, {0, 300, 151}, {1, 99, 100}, {1, 250, 126}, {1, -1, 200}};
  for (const Case& c : cases) {
    ds_vga_adapter.set(c.vga);
    // Unrelated bits are preset in registers 07h and 09h; on the VGA path they must survive the
    // split's read-modify-write.
    vga_outw(0x3D4, 0x2F07);  // other bits of the overflow register
    vga_outw(0x3D4, 0x0309);  // and of the maximum scan line
    ega_set_split(c.row);
    EXPECT_EQ(ega_line_compare(), c.split) << "adapter " << c.vga << " row " << c.row;
    if (c.vga) {
      EXPECT_EQ(crt(0x07) & 0xEF, 0x2F) << "the other bits of register 07h stay";
      EXPECT_EQ(crt(0x09) & 0xBF, 0x03) << "the other bits of register 09h stay";
    }
  }
}

TEST_F(Video, EveryOperationButSpansLeavesTheCardIdle) {
  draw_on(0xA000);
  const farptr sprite = new_bitmap(24, 10, true);
  fill_pattern(sprite, 5);
  const farptr rect = gfx_rect(24, 10, 0, 0, 13, 7);
  const farptr band = new_bitmap(320, 200, false);
  ds_slide_overlay.set(0);
  const std::pair<const char*, std::function<void()>> ops[] = {
      {"blit", [&] { drv_blit(sprite, PAGE0_HEADER, rect, 3); }},
      {"blit from screen", [&] { drv_blit(PAGE0_HEADER, band, rect, 1); }},
      {"shifted blit", [&] { drv_blit_shifted(sprite, PAGE0_HEADER, rect); }},
      {"masked blit", [&] { drv_blit_masked(sprite, PAGE0_HEADER, rect, 1); }},
      {"text", [&] { drv_draw_text(PAGE0_HEADER, 3, 3, text("Idle")); }},
      {"copy page", [&] { drv_copy_page(PAGE0, PAGE1); }},
      {"recolour", [&] { drv_recolour_rect(PAGE0_HEADER, 1, 2, 0, 0, 100, 100); }},
      {"palette black", [&] { drv_pal_black(); }},
      {"palette normal", [&] { drv_pal_normal(); }},
      {"blinds", [&] { drv_blinds(PAGE1, PAGE0); }},
      {"slide sprite", [&] { drv_slide_sprite(20, 60, 80, 22, 45, sprite); }},
      {"line", [&] { drv_line(0, 0, 50, 20, 4); }},
      {"fill rows", [&] { drv_fill_rows(150, 4); }},
  };
  for (const auto& [name, op] : ops) {
    // Read map and colour compare are changed before each operation, so the idle check that
    // follows depends on the operation itself setting the card back.
    vga_outw(0x3CE, 0x0204);  // read map 2
    vga_outw(0x3CE, 0x0702);  // colour compare 7
    op();
    EXPECT_TRUE(card_is_idle()) << name;
  }
}
