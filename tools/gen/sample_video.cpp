// Sample data of the video driver and the graphics primitives: the
// screen-page headers, the font, the palettes, the colour schemes, the
// venetian-blinds rows, the pixel masks and the drawing function.
#include <array>
#include <cstring>
#include <string>

#include "gen/sample_parts.h"

namespace kxgen {

namespace {

// Our own 8x8 font for characters 32..122: capitals 7 rows high on row 6,
// descenders on row 7; '#' is a pixel. A glyph's advance is its width plus one
// column of space.
constexpr const char* kGlyphs[FONT_GLYPHS][8] = {
    {},                                                               // space
    {"#", "#", "#", "#", "#", "", "#"},                               // !
    {"#.#", "#.#"},                                                   // "
    {".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."},  // #
    {"..#..", ".####", "#.#..", ".###.", "..#.#", "####.", "..#.."},  // $
    {"##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##"},  // %
    {".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#"},  // &
    {"#", "#"},                                                       // '
    {".#", "#.", "#.", "#.", "#.", "#.", ".#"},                       // (
    {"#.", ".#", ".#", ".#", ".#", ".#", "#."},                       // )
    {"", "..#..", "#.#.#", ".###.", "#.#.#", "..#.."},                // *
    {"", "..#..", "..#..", "#####", "..#..", "..#.."},                // +
    {"", "", "", "", "", ".#", ".#", "#."},                           // ,
    {"", "", "", "####"},                                             // -
    {"", "", "", "", "", "", "#"},                                    // .
    {"....#", "...#.", "...#.", "..#..", ".#...", ".#...", "#...."},  // /
    {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."},  // 0
    {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},  // 1
    {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},  // 2
    {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."},  // 3
    {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."},  // 4
    {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."},  // 5
    {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."},  // 6
    {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."},  // 7
    {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."},  // 8
    {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."},  // 9
    {"", "", "#", "", "", "#"},                                       // :
    {"", "", ".#", "", "", ".#", ".#", "#."},                         // ;
    {"...#", "..#.", ".#..", "#...", ".#..", "..#.", "...#"},         // <
    {"", "", "#####", "", "#####"},                                   // =
    {"#...", ".#..", "..#.", "...#", "..#.", ".#..", "#..."},         // >
    {".###.", "#...#", "....#", "...#.", "..#..", "", "..#.."},       // ?
    {".###.", "#...#", "#.###", "#.#.#", "#.###", "#....", ".###."},  // @
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // A
    {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."},  // B
    {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."},  // C
    {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."},  // D
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},  // E
    {"#####", "#....", "#....", "####.", "#....", "#....", "#...."},  // F
    {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"},  // G
    {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // H
    {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"},                // I
    {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."},  // J
    {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"},  // K
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},  // L
    {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"},  // M
    {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"},  // N
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // O
    {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."},  // P
    {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"},  // Q
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"},  // R
    {".####", "#....", "#....", ".###.", "....#", "....#", "####."},  // S
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},  // T
    {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // U
    {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."},  // V
    {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."},  // W
    {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"},  // X
    {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."},  // Y
    {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"},  // Z
    {"##", "#.", "#.", "#.", "#.", "#.", "##"},                       // [
    {"#....", ".#...", ".#...", "..#..", "...#.", "...#.", "....#"},  // backslash
    {"##", ".#", ".#", ".#", ".#", ".#", "##"},                       // ]
    {"..#..", ".#.#.", "#...#"},                                      // ^
    {"", "", "", "", "", "", "", "#####"},                            // _
    {"#.", ".#"},                                                     // `
    {"", "", ".###.", "....#", ".####", "#...#", ".####"},            // a
    {"#....", "#....", "####.", "#...#", "#...#", "#...#", "####."},  // b
    {"", "", ".###.", "#....", "#....", "#...#", ".###."},            // c
    {"....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"},  // d
    {"", "", ".###.", "#...#", "#####", "#....", ".###."},            // e
    {"..##", ".#..", "####", ".#..", ".#..", ".#..", ".#.."},         // f
    {"", "", ".####", "#...#", "#...#", ".####", "....#", ".###."},   // g
    {"#....", "#....", "####.", "#...#", "#...#", "#...#", "#...#"},  // h
    {"#", "", "#", "#", "#", "#", "#"},                               // i
    {"..#", "", ".##", "..#", "..#", "..#", "#.#", ".#."},            // j
    {"#...", "#...", "#..#", "#.#.", "##..", "#.#.", "#..#"},         // k
    {"#.", "#.", "#.", "#.", "#.", "#.", ".#"},                       // l
    {"", "", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"},            // m
    {"", "", "####.", "#...#", "#...#", "#...#", "#...#"},            // n
    {"", "", ".###.", "#...#", "#...#", "#...#", ".###."},            // o
    {"", "", "####.", "#...#", "#...#", "####.", "#....", "#...."},   // p
    {"", "", ".####", "#...#", "#...#", ".####", "....#", "....#"},   // q
    {"", "", "#.##", "##..", "#...", "#...", "#..."},                 // r
    {"", "", ".####", "#....", ".###.", "....#", "####."},            // s
    {".#..", ".#..", "####", ".#..", ".#..", ".#..", "..##"},         // t
    {"", "", "#...#", "#...#", "#...#", "#...#", ".####"},            // u
    {"", "", "#...#", "#...#", "#...#", ".#.#.", "..#.."},            // v
    {"", "", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."},            // w
    {"", "", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"},            // x
    {"", "", "#...#", "#...#", "#...#", ".####", "....#", ".###."},   // y
    {"", "", "#####", "...#.", "..#..", ".#...", "#####"},            // z
};

constexpr uint8_t kSpaceAdvance = 4;

// A screen-page header: 320 x 200, the given plane size, planes, pitch and kind.
Bytes page_header(uint16_t plane_size, uint16_t seg, uint16_t off, uint16_t row_bytes, uint8_t kind) {
  Bytes h(48, 0);
  auto put16 = [&h](size_t at, uint16_t v) {
    h[at] = uint8_t(v);
    h[at + 1] = uint8_t(v >> 8);
  };
  put16(0, 320);
  put16(2, 200);
  put16(4, plane_size);
  put16(36, off);
  put16(38, seg);
  put16(44, row_bytes);
  h[46] = kind;
  return h;
}

}  // namespace

Bytes sample_font() {
  Bytes font(size_t(FONT_GLYPHS) * 9, 0);
  for (int g = 0; g < FONT_GLYPHS; ++g) {
    uint8_t* rec = &font[size_t(g) * 9];
    int width = 0;
    for (int r = 0; r < 8; ++r) {
      const char* row = kGlyphs[g][r];
      if (!row) continue;
      for (int x = 0; row[x]; ++x)
        if (row[x] == '#') {
          rec[1 + r] |= uint8_t(0x80 >> x);
          width = std::max(width, x + 1);
        }
    }
    rec[0] = g == 0 ? kSpaceAdvance : uint8_t(width + 1);
  }
  return font;
}

const SamplePalettes& sample_palettes() {
  static const SamplePalettes p = {
      // The normal palette: the sixteen colours in their usual order.
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
      // Dark: everything black.
      {},
      // The alternate palette: a dusk of blues and browns.
      {0, 1, 1, 3, 4, 5, 6, 8, 8, 9, 1, 3, 12, 5, 6, 7},
  };
  return p;
}

const std::array<std::array<uint8_t, 5>, SAMPLE_SCHEMES>& sample_schemes() {
  // Text foreground, text background, fill, line, frame style.
  static const std::array<std::array<uint8_t, 5>, SAMPLE_SCHEMES> s = {{
      {15, 0, 0, 15, 0},
      {15, 1, 1, 14, 1},
      {0, 11, 11, 3, 2},  // the toolkit's boxes: no colour the game changes per car
      {14, 4, 4, 15, 3},
      {15, 8, 8, 7, 1},
      {11, 1, 1, 11, 2},
      {0, 15, 15, 0, 1},
      {15, 2, 2, 10, 2},
      {14, 6, 6, 14, 1},
      {15, 5, 5, 13, 2},
      {0, 11, 11, 3, 1},
      {15, 8, 8, 7, 0},
      {10, 0, 0, 2, 2},
      {0, 15, 15, 0, 0},
      {0, 15, 15, 0, 0},
      {0, 12, 12, 0, 1},   // the paint job's swatch: colour 12 shows the paint
      {0, 14, 14, 0, 0},   // the garage's name sign: black on yellow
  }};
  return s;
}

void sample_video(GameImage& img) {
  // The screen-page headers that the start-up checks byte for byte, and the
  // space for page 3's header. Plane pointers into video memory need no relocation.
  Bytes page0 = page_header(8000, 0xA000, 0x0000, 40, 0xFE);
  page0[28] = page0[29] = 0xFF;
  Bytes page1 = page_header(8000, 0xA200, 0x0000, 40, 0xFE);
  page1[30] = 0xFF;
  Bytes page2 = page_header(0x4000, 0xA000, 0x2000, 80, 0xFD);
  page2[30] = 0xFF;
  img.place(SCREEN_HEADERS_LIN, page0.data(), page0.size(), "page 0 header");
  img.place(SCREEN_HEADERS_LIN + 0x30, page1.data(), page1.size(), "page 1 header");
  img.place(SCREEN_HEADERS_LIN + 0x60, page2.data(), page2.size(), "page 2 header template");
  img.place(PAGE3_HEADER_LIN, Bytes(48, 0).data(), 48, "page 3 header space");

  // The font, reached by its segment (drawing) and a far pointer (widths).
  Bytes font = sample_font();
  img.place(uint32_t(FONT_SEG_REL) * 16, font.data(), font.size(), "font");
  img.ds_seg_word(0x6A2A, FONT_SEG_REL, "font segment");
  img.ds_far_ptr(0x6918, FONT_SEG_REL, 0x0000, "font pointer");

  // Palettes: the normal one with its extra byte, the dark one, the alternate one.
  const SamplePalettes& pal = sample_palettes();
  Bytes normal(pal.normal.begin(), pal.normal.end()), alt(pal.alternate.begin(), pal.alternate.end());
  normal.push_back(0);
  alt.push_back(0);
  img.ds_bytes(0x0440, normal, "normal palette");
  img.ds_bytes(0x0452, pal.dark.data(), pal.dark.size(), "dark palette");
  img.ds_bytes(0x0462, alt, "alternate palette");

  // The colour schemes at the adapter's settings block.
  Bytes schemes;
  for (const auto& s : sample_schemes()) schemes.insert(schemes.end(), s.begin(), s.end());
  img.ds_bytes(SETTINGS_BLOCK, schemes, "colour schemes");

  // Venetian blinds: rows 0, 2, 4, 1, 3 of every five. The last word's high
  // byte is the first pixel mask (0), so only its low byte is placed here.
  const uint8_t blinds[9] = {0, 0, 80, 0, 160, 0, 40, 0, 120};
  img.ds_bytes(0x5C0C, blinds, sizeof blinds, "venetian blinds rows");
  const uint8_t masks[8] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};
  img.ds_bytes(0x5C15, masks, sizeof masks, "pixel masks");
  img.ds_u16(0x5C1E, 0x0003, "drawing function (replace)");
}

}  // namespace kxgen
