// The artwork's pixel toolkit.
#include "gen/art_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kxgen::draw {

// The loop bounds clip the rectangle to the picture. A zero or negative w or h draws nothing.
void rect(Picture& p, int x, int y, int w, int h, uint8_t c) {
  for (int j = std::max(0, y); j < std::min<int>(p.height, y + h); ++j)
    for (int i = std::max(0, x); i < std::min<int>(p.width, x + w); ++i) p.pixels[size_t(j) * p.width + size_t(i)] = c;
}

void hline(Picture& p, int x0, int x1, int y, uint8_t c) {
  if (x1 < x0) std::swap(x0, x1);
  rect(p, x0, y, x1 - x0 + 1, 1, c);
}

void vline(Picture& p, int x, int y0, int y1, uint8_t c) {
  if (y1 < y0) std::swap(y0, y1);
  rect(p, x, y0, 1, y1 - y0 + 1, c);
}

// An integer line stepper whose error term combines dx and the negated dy. Each step moves x, y or
// both, and both endpoints are put, clipped by put.
void line(Picture& p, int x0, int y0, int x1, int y1, uint8_t c) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    put(p, x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    // Trace from (0,0) to (3,1): dx = 3, dy = -1, err = 2. It puts (0,0), (1,0), (2,1) and (3,1).
    // The y step happens only when e2 fell to 2, which is ≤ dx.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// Parity comes from picture coordinates, not from the rectangle's corner, so adjacent dithered
// areas keep one checkerboard.
void dither(Picture& p, int x, int y, int w, int h, uint8_t a, uint8_t b) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) put(p, i, j, ((i + j) & 1) ? b : a);
}

bool in_ellipse(double x, double y, double cx, double cy, double rx, double ry) {
  const double u = (x - cx) / rx, v = (y - cy) / ry;
  return u * u + v * v <= 1.0;
}

// Scans the bounding box and tests each pixel's centre. With cx = cy = 2 and rx = ry = 1, only
// pixels (1,1) to (2,2) pass; (3,3) has centre u = 1.5 and falls outside.
void ellipse(Picture& p, double cx, double cy, double rx, double ry, uint8_t c) {
  for (int j = int(std::floor(cy - ry)); j <= int(std::ceil(cy + ry)); ++j)
    for (int i = int(std::floor(cx - rx)); i <= int(std::ceil(cx + rx)); ++i)
      if (in_ellipse(i + 0.5, j + 0.5, cx, cy, rx, ry)) put(p, i, j, c);
}

bool in_polygon(const std::vector<Pt>& pts, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const Pt &a = pts[i], &b = pts[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

void polygon(Picture& p, const std::vector<Pt>& pts, uint8_t c) {
  // The bounding box of the points limits the scan; each pixel centre then goes through
  // in_polygon.
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
  for (const Pt& q : pts) {
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  for (int j = int(std::floor(y0)); j <= int(std::ceil(y1)); ++j)
    for (int i = int(std::floor(x0)); i <= int(std::ceil(x1)); ++i)
      if (in_polygon(pts, i + 0.5, j + 0.5)) put(p, i, j, c);
}

// A pixel changes only if it lies inside both the rectangle and the picture and equals from.
void recolour(Picture& p, int x, int y, int w, int h, uint8_t from, uint8_t to) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (inside(p, i, j) && p.at(i, j) == from) put(p, i, j, to);
}

// Width is the longest row; shorter rows only set the pixels they spell out.
Picture from_rows(std::initializer_list<std::string_view> rows, uint8_t planes) {
  size_t w = 0;
  for (std::string_view r : rows) w = std::max(w, r.size());
  Picture p = picture(uint16_t(w), uint16_t(rows.size()), planes);
  int y = 0;
  for (std::string_view r : rows) {
    for (size_t x = 0; x < r.size(); ++x) {
      const char ch = r[x];
      // Only uppercase hex digits count, so 'C' gives 12. Every other character, lowercase 'c'
      // included, gives 0.
      const int c = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : 0;
      put(p, int(x), y, uint8_t(c));
    }
    ++y;
  }
  return p;
}

void over(Picture& dst, const Picture& src, int x, int y) {
  for (int j = 0; j < src.height; ++j)
    for (int i = 0; i < src.width; ++i)
      if (const uint8_t c = src.at(i, j)) put(dst, x + i, y + j, c);
}

void copy(Picture& dst, const Picture& src, int x, int y) {
  for (int j = 0; j < src.height; ++j)
    for (int i = 0; i < src.width; ++i) put(dst, x + i, y + j, src.at(i, j));
}

// Unlike over, this also skips dst pixels that are already non-zero. Earlier drawing therefore
// stays in front.
void behind(Picture& dst, const Picture& src, int x, int y) {
  for (int j = 0; j < src.height; ++j)
    for (int i = 0; i < src.width; ++i)
      if (const uint8_t c = src.at(i, j); c && inside(dst, x + i, y + j) && dst.at(x + i, y + j) == 0)
        put(dst, x + i, y + j, c);
}

// Reading through get turns any part outside src into 0. The result keeps src's plane count.
Picture crop(const Picture& src, int x, int y, int w, int h) {
  Picture p = picture(uint16_t(w), uint16_t(h), src.planes);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) put(p, i, j, get(src, x + i, y + j));
  return p;
}

Picture flip_h(const Picture& src) {
  Picture p = picture(src.width, src.height, src.planes);
  for (int j = 0; j < src.height; ++j)
    for (int i = 0; i < src.width; ++i) put(p, src.width - 1 - i, j, src.at(i, j));
  return p;
}

// Each font record is 9 bytes: an advance, then 8 row bytes with the most significant bit
// leftmost. Characters outside 32 to 122 use record 0. The glyph is always drawn 8 columns wide,
// while x moves only by the scaled advance.
void text(Picture& p, int x, int y, std::string_view s, uint8_t c, int scale) {
  static const Bytes font = sample_font();
  for (char ch : s) {
    const int g = (ch < 32 || ch > 122) ? 0 : ch - 32;
    const uint8_t* rec = &font[size_t(g) * 9];
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 8; ++b)
        if (rec[1 + r] & (0x80 >> b)) rect(p, x + b * scale, y + r * scale, scale, scale, c);
    x += rec[0] * scale;
  }
}

// Sums the same advance bytes text uses. Advances 6 and 5 at scale 2 give 22.
int text_width(std::string_view s, int scale) {
  static const Bytes font = sample_font();
  int w = 0;
  for (char ch : s) w += font[size_t((ch < 32 || ch > 122) ? 0 : ch - 32) * 9] * scale;
  return w;
}

void outline_outside(Picture& p, uint8_t c) {
  // Neighbours are read from this copy, so outline pixels drawn in this pass do not count as
  // opaque. Without it, the outline would spread along every row. Edges read as 0 through get.
  Picture src = p;
  for (int j = 0; j < p.height; ++j)
    for (int i = 0; i < p.width; ++i)
      if (src.at(i, j) == 0 && (get(src, i - 1, j) || get(src, i + 1, j) || get(src, i, j - 1) || get(src, i, j + 1)))
        put(p, i, j, c);
}

}  // namespace kxgen::draw
