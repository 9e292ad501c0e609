// Cars put together as the car drawing does it, for previews and tests.
#include <algorithm>

#include "gen/art.h"
#include "gen/art_draw.h"

namespace kxgen {

namespace {
// An opaque blit as the game draws option pictures: byte-aligned at x, whole bytes of width.
void opaque_blit(Picture& dst, const Picture& src, int x, int y) {
  // The blit is snapped to whole bytes. The x position rounds down to a multiple of 8, and the
  // width is cut down to a multiple of 8 from the picture's left edge. For example, x = 13 with
  // width 21 lands at x = 8 and copies 16 columns. Copy then writes transparent pixels too, so the
  // blit blanks whatever lay beneath.
  const int ax = x & ~7, w = src.width & ~7;
  draw::copy(dst, draw::crop(src, 0, 0, w, src.height), ax, y);
}

// Returns the first row holding a non-zero pixel. A fully transparent picture also gives 0, the
// same as one that is opaque in row 0.
int first_opaque_row(const Picture& p) {
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.at(x, y)) return y;
  return 0;
}

// Returns the leftmost and rightmost opaque columns. A fully transparent picture gives {width,
// -1}.
std::pair<int, int> opaque_columns(const Picture& p) {
  int a = p.width, b = -1;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.at(x, y)) a = std::min(a, x), b = std::max(b, x);
  return {a, b};
}
}  // namespace

Picture compose_car(const CarLook& look) {
  const BodyLayout& l = body_layout(look.body);
  Picture car = body_art(look.body);
  // Holds the roof's first opaque row, and stays 0 without a roof. It shifts the driver's bottom
  // row from l.figure_y down to l.figure_y + r.
  int r = 0;
  // Options are blitted as pipes, then wing, then roof. Each opaque blit overwrites the earlier
  // ones wherever they overlap.
  if (look.options & 2) opaque_blit(car, option_art(look.body, BodyOption::pipes), 0, l.pipes_y);
  if (look.options & 1) opaque_blit(car, option_art(look.body, BodyOption::wing), l.wing_x, l.wing_y);
  if (look.options & 4) {
    const Picture roof = option_art(look.body, BodyOption::roof);
    opaque_blit(car, roof, l.roof_x, 0);
    r = first_opaque_row(roof);
  }
  if ((look.options & 8) && look.body != Body::police)
    draw::over(car, option_art(look.body, BodyOption::blower), l.blower_x, l.blower_y);
  if (look.sticker >= 1 && look.sticker <= STICKERS) {
    const StickerPlace& s = sticker_places()[size_t(look.sticker - 1)];
    draw::over(car, sticker_art(look.sticker), l.panel_x + s.x, l.panel_y + s.y);
  }
  if (look.driver >= 0) {
    const Picture fig = driver_art(look.driver);
    // The figure's bottom row lands on l.figure_y + r. With height 18 and r = 2, the top sits at
    // l.figure_y - 15. Behind fills only pixels the car left transparent.
    draw::behind(car, fig, l.figure_x, l.figure_y + r - fig.height + 1);
  }
  // Columns are measured before the wheels and end pieces go in, so the shadows span only the body
  // and its options.
  const auto [first, last] = opaque_columns(car);
  const Picture wheel = wheel_art(look.tyre_class, look.phase);
  for (int k = 0; k < 2; ++k) draw::behind(car, wheel, l.wheel_x[k], car.height - wheel.height);
  const Picture end = end_piece_art();
  draw::behind(car, end, first, car.height - end.height);
  // The left piece starts at the first opaque column. This one ends at the last, so its right
  // column is last.
  draw::behind(car, end, last - end.width + 1, car.height - end.height);
  return car;
}

}  // namespace kxgen
