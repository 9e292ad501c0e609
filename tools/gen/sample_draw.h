// Drawing into the sample's pictures: rectangles, frames, discs, lines and
// text in the sample's own font.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>

#include "gen/kxgen.h"

namespace kxgen {

inline void put(Picture& p, int x, int y, uint8_t c) {
  if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.pixels[size_t(y) * p.width + size_t(x)] = c;
}

inline void fill_rect(Picture& p, int x0, int y0, int w, int h, uint8_t c) {
  for (int y = std::max(0, y0); y < std::min<int>(p.height, y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min<int>(p.width, x0 + w); ++x) p.pixels[size_t(y) * p.width + x] = c;
}

inline void frame(Picture& p, int x0, int y0, int w, int h, uint8_t c) {
  fill_rect(p, x0, y0, w, 1, c);
  fill_rect(p, x0, y0 + h - 1, w, 1, c);
  fill_rect(p, x0, y0, 1, h, c);
  fill_rect(p, x0 + w - 1, y0, 1, h, c);
}

// A filled ellipse centred at (cx, cy) with radii rx, ry.
inline void disc(Picture& p, int cx, int cy, int rx, int ry, uint8_t c) {
  for (int y = -ry; y <= ry; ++y)
    for (int x = -rx; x <= rx; ++x)
      if (x * x * ry * ry + y * y * rx * rx <= rx * rx * ry * ry) put(p, cx + x, cy + y, c);
}

inline void line(Picture& p, int x0, int y0, int x1, int y1, uint8_t c) {
  const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= n; ++i) put(p, x0 + (n ? (x1 - x0) * i / n : 0), y0 + (n ? (y1 - y0) * i / n : 0), c);
}

// Width in pixels of a text in the sample's font, at a scale.
inline int text_width(const std::string& s, int scale = 1) {
  static const Bytes font = sample_font();
  int w = 0;
  for (unsigned char ch : s) {
    const int g = ch >= 32 && ch < 32 + FONT_GLYPHS ? ch - 32 : 0;
    w += font[size_t(g) * 9] * scale;
  }
  return w;
}

// Text in the sample's font with its top left at (x, y); returns the x after it.
inline int text(Picture& p, int x, int y, const std::string& s, uint8_t c, int scale = 1) {
  static const Bytes font = sample_font();
  for (unsigned char ch : s) {
    const int g = ch >= 32 && ch < 32 + FONT_GLYPHS ? ch - 32 : 0;
    const uint8_t* rec = &font[size_t(g) * 9];
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 8; ++b)
        if (rec[1 + r] & (0x80 >> b)) fill_rect(p, x + b * scale, y + r * scale, scale, scale, c);
    x += rec[0] * scale;
  }
  return x;
}

inline void text_centred(Picture& p, int cx, int y, const std::string& s, uint8_t c, int scale = 1) {
  text(p, cx - text_width(s, scale) / 2, y, s, c, scale);
}

}  // namespace kxgen
