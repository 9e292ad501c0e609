// A small pixel toolkit for the generator's artwork: shapes, masks and
// compositing on Picture (one colour index per pixel, 0 transparent in
// pictures that carry a mask). Only the art files use it.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "gen/kxgen.h"

namespace kxgen::draw {

struct Pt {
  double x, y;
};

inline bool inside(const Picture& p, int x, int y) { return x >= 0 && y >= 0 && x < p.width && y < p.height; }
inline uint8_t get(const Picture& p, int x, int y) { return inside(p, x, y) ? p.at(x, y) : 0; }
inline void put(Picture& p, int x, int y, uint8_t c) {
  if (inside(p, x, y)) p.pixels[size_t(y) * p.width + size_t(x)] = c;
}

void rect(Picture& p, int x, int y, int w, int h, uint8_t c);
void hline(Picture& p, int x0, int x1, int y, uint8_t c);  // x0..x1 inclusive
void vline(Picture& p, int x, int y0, int y1, uint8_t c);  // y0..y1 inclusive
void line(Picture& p, int x0, int y0, int x1, int y1, uint8_t c);
// Checkerboard of two colours over a rectangle (a and b alternate by x + y).
void dither(Picture& p, int x, int y, int w, int h, uint8_t a, uint8_t b);
// Filled ellipse through pixel centres: (x - cx)^2 / rx^2 + (y - cy)^2 / ry^2 <= 1.
void ellipse(Picture& p, double cx, double cy, double rx, double ry, uint8_t c);
bool in_ellipse(double x, double y, double cx, double cy, double rx, double ry);
// Filled polygon (even-odd rule, sampled at pixel centres).
void polygon(Picture& p, const std::vector<Pt>& pts, uint8_t c);
bool in_polygon(const std::vector<Pt>& pts, double x, double y);
// Replaces colour `from` by `to` inside a rectangle.
void recolour(Picture& p, int x, int y, int w, int h, uint8_t from, uint8_t to);

// A picture from rows of characters: '.' or ' ' is 0, '0'-'9' and 'A'-'F' the colour.
Picture from_rows(std::initializer_list<std::string_view> rows, uint8_t planes = 1);
// Draws src over dst at (x, y): colour 0 of src leaves dst alone.
void over(Picture& dst, const Picture& src, int x, int y);
// Copies src into dst at (x, y), transparent pixels included (an opaque blit).
void copy(Picture& dst, const Picture& src, int x, int y);
// Draws src into dst only where dst is transparent.
void behind(Picture& dst, const Picture& src, int x, int y);
Picture crop(const Picture& src, int x, int y, int w, int h);
Picture flip_h(const Picture& src);
// Text in the sample's own font, each font pixel drawn as a scale x scale block.
void text(Picture& p, int x, int y, std::string_view s, uint8_t c, int scale = 1);
int text_width(std::string_view s, int scale = 1);
// Pixels of colour 0 next to (4-neighbour) an opaque pixel get colour c.
void outline_outside(Picture& p, uint8_t c);

}  // namespace kxgen::draw
