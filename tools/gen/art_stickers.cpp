// The eight stickers for a car's 64 x 25 panel, their places in it, and the
// sticker sheet the garage shows to choose one.
#include <algorithm>
#include <cmath>

#include "gen/art.h"
#include "gen/art_draw.h"

namespace kxgen {

namespace {

Picture flames() {
  // Tongues of fire licking back from the front of the panel: yellow at the
  // root, red at the edges, white-hot along the core.
  Picture p = picture(40, 10, 1);
  struct Tongue {
    double y, len, thick;
  };
  const Tongue tongues[] = {{2.0, 27, 1.6}, {4.6, 39, 2.2}, {7.2, 22, 1.5}, {5.5, 32, 1.0}};
  for (const Tongue& t : tongues)
    for (int x = 0; x < p.width; ++x) {
      const double back = p.width - 1 - x;  // distance from the root
      if (back > t.len) continue;
      const double half = t.thick * (1.0 - back / t.len) + 0.6;
      const double wave = std::sin(back * 0.28 + t.y) * 1.1;
      for (int y = 0; y < p.height; ++y) {
        const double d = std::abs(y + 0.5 - (t.y + wave));
        if (d <= half) draw::put(p, x, y, d > half - 0.8 ? 4 : 14);
      }
    }
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.at(x, y) == 14 && draw::get(p, x - 1, y) == 14 && draw::get(p, x + 1, y) == 14 && (x + y) % 4 == 0)
        draw::put(p, x, y, 15);
  return p;
}

Picture stripes() {
  // Two racing stripes, a wide one over a thin one, tapered at the back.
  Picture p = picture(46, 4, 1);
  draw::hline(p, 1, 45, 0, 15);
  draw::hline(p, 0, 45, 1, 15);
  draw::hline(p, 3, 45, 3, 15);
  return p;
}

Picture roundel() {
  // A white disc with a dark ring and the number 7.
  Picture p = picture(13, 11, 1);
  draw::ellipse(p, 6.5, 5.5, 6.5, 5.5, 1);
  draw::ellipse(p, 6.5, 5.5, 5.4, 4.5, 15);
  // clang-format off
  const Picture seven = draw::from_rows({
      "1111",
      "...1",
      "..1.",
      ".1..",
      ".1..",
      ".1..",
  });
  // clang-format on
  draw::over(p, seven, 5, 3);
  return p;
}

Picture checks() {
  Picture p = picture(40, 6, 1);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 40; ++x) draw::put(p, x, y, ((x / 3 + y / 3) & 1) ? 15 : 1);
  return p;
}

Picture lightning() {
  // A bolt running back along the flank.
  // clang-format off
  return draw::from_rows({
      "........................................EE",
      ".................................EEEEEEEE.",
      "........................EEEEEEEEEFFFFEE...",
      "...............EEEEEEEEEFFFFFFFFEEEE......",
      ".EEEEEEEEEEEEEEEFFFFFFFFEEEEEEEEEE........",
      "EEFFFFFFFFFFFEEEEEEEEEEEEE................",
      ".EEEEEEEEEEE..............................",
  });
  // clang-format on
}

Picture star() {
  // clang-format off
  return draw::from_rows({
      "......F......",
      ".....FFF.....",
      ".....FBF.....",
      "FFFFFFBFFFFFF",
      ".FFBBBBBBBFF.",
      "...FFBBBFF...",
      "...FFBFBFF...",
      "..FFBF.FBFF..",
      "..FFF...FFF..",
      ".FF.......FF.",
  });
  // clang-format on
}

Picture pinstripes() {
  // Thin scrolls, a hot-rod painter's freehand.
  Picture p = picture(42, 8, 1);
  for (int x = 0; x < 42; ++x) {
    const double t = x / 41.0;
    const int y = int(std::lround(3.5 + 3.0 * std::sin(t * 2 * 3.14159265) * (1 - t * 0.4)));
    draw::put(p, x, std::clamp(y, 0, 7), 15);
    if (x > 4 && x < 38) draw::put(p, x, std::clamp(7 - y, 0, 7), 11);
  }
  draw::put(p, 0, 2, 15);
  draw::put(p, 41, 5, 15);
  return p;
}

Picture logo() {
  // The KX plate of the sample's own speed shop.
  // clang-format off
  return draw::from_rows({
      "11111111111111111111111111111",
      "1EE..EE.EE...EE.............1",
      "1EE.EE...EE.EE..FFFFFFFFFFF.1",
      "1EEEE.....EEE...............1",
      "1EE.EE...EE.EE..FFFFFFFFF...1",
      "1EE..EE.EE...EE.............1",
      "11111111111111111111111111111",
  });
  // clang-format on
}

}  // namespace

Picture sticker_art(int s) {
  switch (s) {
    case 1:
      return flames();
    case 2:
      return stripes();
    case 3:
      return roundel();
    case 4:
      return checks();
    case 5:
      return lightning();
    case 6:
      return star();
    case 7:
      return pinstripes();
    case 8:
      return logo();
  }
  return Picture{};
}

const std::array<StickerPlace, STICKERS>& sticker_places() {
  static const std::array<StickerPlace, STICKERS> places = {{
      {sticker_picture(1), 12, 8},
      {sticker_picture(2), 9, 8},
      {sticker_picture(3), 26, 7},
      {sticker_picture(4), 12, 10},
      {sticker_picture(5), 12, 8},
      {sticker_picture(6), 26, 8},
      {sticker_picture(7), 11, 8},
      {sticker_picture(8), 18, 8},
  }};
  return places;
}

}  // namespace kxgen

namespace kxgen {

Rect sticker_sheet_cell(int s) { return {4 + ((s - 1) % 4) * 62, 4 + ((s - 1) / 4) * 32, 60, 30}; }

Picture sticker_sheet_art() {
  // A printed sheet: eight stickers on swatches of car paint, two rows of
  // four, and a folded corner to put it away.
  Picture p = picture(264, 69);
  draw::rect(p, 0, 0, 264, 69, 15);
  draw::rect(p, 0, 68, 264, 1, 8);
  draw::rect(p, 263, 0, 1, 69, 8);
  for (int s = 1; s <= STICKERS; ++s) {
    const Rect c = sticker_sheet_cell(s);
    draw::rect(p, c.x, c.y, c.w, c.h, 1);
    draw::rect(p, c.x + 1, c.y + 1, c.w - 2, c.h - 2, s % 2 ? 8 : 3);
    const Picture st = sticker_art(s);
    draw::over(p, st, c.x + (c.w - st.width) / 2, c.y + (c.h - st.height) / 2);
    draw::text(p, c.x + 2, c.y + 1, std::to_string(s), 15);
  }
  // The cancel corner: dog-eared, with a cross.
  const Rect x = STICKER_SHEET_CANCEL;
  draw::polygon(
      p, {{double(x.x), double(x.y)}, {double(x.x + x.w), double(x.y + x.h)}, {double(x.x), double(x.y + x.h)}}, 8);
  draw::line(p, x.x + 2, x.y + x.h - 7, x.x + 6, x.y + x.h - 3, 4);
  draw::line(p, x.x + 2, x.y + x.h - 3, x.x + 6, x.y + x.h - 7, 4);
  return p;
}

}  // namespace kxgen
