// Wheels, the end piece, stickers and the sticker sheet, the driver figures,
// the mechanic and the wheel hub of the tyre change.
#include <algorithm>
#include <cmath>

#include "gen/art.h"
#include "gen/art_draw.h"

namespace kxgen {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double ASPECT = 0.85;  // rows per pixel of width that look round on the 320 x 200 screen

// A point on a wheel at angle a (clockwise on screen from the right) and radius r.
draw::Pt on_wheel(double cx, double cy, double r, double a) {
  return {cx + r * std::cos(a), cy + r * std::sin(a) * ASPECT};
}

void spoke(Picture& p, double cx, double cy, double r0, double r1, double a, uint8_t c) {
  const draw::Pt a0 = on_wheel(cx, cy, r0, a), a1 = on_wheel(cx, cy, r1, a);
  draw::line(p, int(std::floor(a0.x)), int(std::floor(a0.y)), int(std::floor(a1.x)), int(std::floor(a1.y)), c);
}

// The tyre: dark rubber, the tread in shadow towards the ground.
Picture tyre() {
  Picture p = picture(WHEEL_W, WHEEL_H, 1);
  const double cx = WHEEL_W / 2.0, cy = WHEEL_H / 2.0;
  draw::ellipse(p, cx, cy, WHEEL_W / 2.0, WHEEL_H / 2.0, 8);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      if (p.at(x, y) != 8) continue;
      const double u = (x + 0.5 - cx) / (WHEEL_W / 2.0), v = (y + 0.5 - cy) / (WHEEL_H / 2.0);
      const double d = u * u + v * v;
      if (d > 0.80 && v > 0.35) draw::put(p, x, y, 1);
    }
  return p;
}

Picture hubcap_wheel(int phase) {
  Picture p = tyre();
  const double cx = WHEEL_W / 2.0, cy = WHEEL_H / 2.0;
  draw::ellipse(p, cx, cy, 7.0, 6.0, 15);  // whitewall
  draw::ellipse(p, cx, cy, 5.9, 5.0, 8);
  draw::ellipse(p, cx, cy, 5.4, 4.6, 11);  // the hubcap
  draw::ellipse(p, cx, cy, 4.0, 3.4, 15);
  draw::ellipse(p, cx, cy, 1.6, 1.5, 3);
  // Four flutes turning with the wheel.
  for (int k = 0; k < 4; ++k) {
    const double a = (k * 90.0 + phase * 22.5) * PI / 180.0;
    spoke(p, cx - 0.5, cy - 0.5, 2.0, 4.6, a, 3);
  }
  draw::put(p, int(cx) - 2, int(cy) - 2, 15);
  return p;
}

Picture mag_wheel(int phase) {
  Picture p = tyre();
  const double cx = WHEEL_W / 2.0, cy = WHEEL_H / 2.0;
  draw::ellipse(p, cx, cy, 6.8, 5.9, 15);  // the polished lip
  draw::ellipse(p, cx, cy, 5.8, 5.0, 3);
  draw::ellipse(p, cx, cy, 5.2, 4.4, 8);  // dark between the spokes
  for (int k = 0; k < 5; ++k) {
    const double a = (k * 72.0 + phase * 18.0) * PI / 180.0;
    spoke(p, cx - 0.5, cy - 0.5, 1.0, 5.4, a, 15);
    spoke(p, cx - 0.5, cy - 0.5, 1.5, 5.0, a + 0.16, 11);
  }
  draw::ellipse(p, cx, cy, 1.9, 1.7, 11);
  draw::put(p, int(cx) - 1, int(cy) - 1, 15);
  return p;
}

Picture slick_wheel(int phase) {
  Picture p = tyre();
  const double cx = WHEEL_W / 2.0, cy = WHEEL_H / 2.0;
  // Raised white letters in four groups on the tall sidewall.
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 3; ++j) {
      const double a = (k * 90.0 + phase * 22.5 + j * 13.0) * PI / 180.0;
      const draw::Pt q = on_wheel(cx - 0.5, cy - 0.5, 7.6, a);
      draw::put(p, int(std::lround(q.x)), int(std::lround(q.y)), 15);
    }
  // A small deep-dish steel wheel with a chrome ring and four holes.
  draw::ellipse(p, cx, cy, 4.8, 4.2, 3);
  draw::ellipse(p, cx, cy, 4.0, 3.5, 8);
  for (int k = 0; k < 4; ++k) {
    const draw::Pt q = on_wheel(cx - 0.5, cy - 0.5, 2.6, (k * 90.0 + 45.0 + phase * 22.5) * PI / 180.0);
    draw::put(p, int(std::lround(q.x)), int(std::lround(q.y)), 1);
  }
  draw::ellipse(p, cx, cy, 1.3, 1.2, 11);
  return p;
}

}  // namespace

uint16_t wheel_picture(int tyre_class, int phase) { return uint16_t(PIC_WHEEL_FIRST + 4 * tyre_class + phase); }
uint16_t sticker_picture(int s) { return uint16_t(PIC_STICKER_FIRST + s - 1); }

std::array<uint16_t, WHEEL_PHASES> tyre_entry(int tyre_class) {
  return {wheel_picture(tyre_class, 0), wheel_picture(tyre_class, 1), wheel_picture(tyre_class, 2),
          wheel_picture(tyre_class, 3)};
}

Picture wheel_art(int tyre_class, int phase) {
  switch (tyre_class) {
    case 0:
      return hubcap_wheel(phase);
    case 1:
      return mag_wheel(phase);
    default:
      return slick_wheel(phase);
  }
}

Picture end_piece_art() {
  // The car's shadow under its overhangs, laid behind both ends on the ground.
  return draw::from_rows({
      "..1.1.1.1.1.1...",
      ".1.1.1.1.1.1.1.1",
  });
}

Picture wheel_hub_art() {
  // The brake drum and its studs, seen while the wheel is off.
  Picture p = picture(WHEEL_W, WHEEL_H, 1);
  const double cx = WHEEL_W / 2.0, cy = WHEEL_H / 2.0;
  draw::ellipse(p, cx, cy, 6.5, 5.6, 8);
  draw::ellipse(p, cx, cy, 5.5, 4.7, 3);
  draw::ellipse(p, cx, cy, 2.4, 2.1, 8);
  for (int k = 0; k < 5; ++k) {
    const draw::Pt q = on_wheel(cx - 0.5, cy - 0.5, 3.7, (k * 72.0 - 90.0) * PI / 180.0);
    draw::put(p, int(std::lround(q.x)), int(std::lround(q.y)), 15);
  }
  draw::put(p, int(cx) - 1, int(cy) - 1, 11);
  // The axle stub below the drum, on the jack.
  draw::rect(p, int(cx) - 2, int(cy) + 5, 4, 3, 1);
  return p;
}

}  // namespace kxgen
