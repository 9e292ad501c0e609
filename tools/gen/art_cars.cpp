// The car bodies and their body options, drawn from a side profile: the
// silhouette, the glass, the wheel arches, then paint shading, chrome and
// details. Options are drawn on the same profile (the chopped roof is the
// profile with its greenhouse pressed down) and cut out where the car
// drawing puts them.
#include <algorithm>
#include <cmath>
#include <functional>

#include "gen/art.h"
#include "gen/art_draw.h"

namespace kxgen {

using draw::Pt;

namespace {

// Colours of the art (colour numbers of the sample's normal palette).
constexpr uint8_t AIR = 0, DARK_BLUE = 1, RED = 4, GREY = 8, WHITE = 15, CHROME = 15, CHROME_MID = 11, CHROME_LOW = 3,
                  LIGHT = 6, DARK = 7, AMBER = 14;

// Where a body's pixels come from, before shading.
enum Region : uint8_t { R_AIR, R_PAINT, R_GLASS_HOLE, R_WELL, R_TYRE_HOLE, R_FIXED };

struct Shape {
  int w, h;
  std::vector<Pt> top, bottom;           // silhouette: upper and lower edge, x ascending
  double belt;                           // the glass ends and the doors begin here
  double sill;                           // lower edge of the body side between the wheels
  double rear_cx, front_cx;              // wheel centres
  std::vector<std::vector<Pt>> glass;    // side windows: transparent
  std::vector<std::vector<Pt>> shields;  // windscreen and rear window seen edge-on: opaque glass
  std::vector<double> pillars;           // x of thin window dividers
  double cowl_x, deck_x;                 // the windscreen's foot, the rear window's (or cab's) foot
  int chop_limit;                        // rows above this are the greenhouse (the roof option presses them)
  int chop_rows = 4;                     // how far the roof option presses the roof down
  int roof_x, roof_w;                    // the roof picture's place (x multiple of 8)
  int filler_x, filler_y;                // top-left of the filler cap's 16 x 7 area
  int figure_x;                          // the driver figure's left x
  bool hardtop = true;                   // no B-pillar: a thin chrome divider only
  bool rocker_chrome = true;
  bool crease_chrome = false;
  std::function<void(Picture&, const Shape&)> details;  // grille, lights, doors, handles and the rest
};

double poly_y(const std::vector<Pt>& pts, double x) {
  if (x <= pts.front().x) return pts.front().y;
  for (size_t i = 1; i < pts.size(); ++i)
    if (x <= pts[i].x) {
      const Pt &a = pts[i - 1], &b = pts[i];
      return b.x == a.x ? b.y : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
  return pts.back().y;
}

constexpr double TYRE_RX = WHEEL_W / 2.0, TYRE_RY = WHEEL_H / 2.0, ARCH_RX = 12.0, ARCH_RY = 10.5;

double wheel_cy(const Shape& s) { return s.h - TYRE_RY; }

bool in_tyre(const Shape& s, double x, double y) {
  return draw::in_ellipse(x, y, s.rear_cx, wheel_cy(s), TYRE_RX, TYRE_RY) ||
         draw::in_ellipse(x, y, s.front_cx, wheel_cy(s), TYRE_RX, TYRE_RY);
}
bool in_arch(const Shape& s, double x, double y) {
  return draw::in_ellipse(x, y, s.rear_cx, wheel_cy(s) + 0.5, ARCH_RX, ARCH_RY) ||
         draw::in_ellipse(x, y, s.front_cx, wheel_cy(s) + 0.5, ARCH_RX, ARCH_RY);
}

bool in_any(const std::vector<std::vector<Pt>>& polys, double x, double y) {
  for (const auto& p : polys)
    if (draw::in_polygon(p, x, y)) return true;
  return false;
}

// The regions of a body: silhouette less glass, wheel wells around the
// tyres, the tyres' own places transparent.
std::vector<Region> regions(const Shape& s) {
  std::vector<Region> r(size_t(s.w) * s.h, R_AIR);
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      Region& at = r[size_t(y) * s.w + x];
      if (in_tyre(s, px, py)) {
        at = R_TYRE_HOLE;
        continue;
      }
      const bool body = py >= poly_y(s.top, px) && py <= poly_y(s.bottom, px);
      if (!body) continue;
      if (in_arch(s, px, py))
        at = py < s.sill + 1.5 ? R_WELL : R_AIR;
      else if (in_any(s.glass, px, py))
        at = R_GLASS_HOLE;
      else
        at = R_PAINT;
    }
  return r;
}

// Paint shading of the flank: light above, dark below, a dithered seam.
uint8_t flank_shade(const Shape& s, int x, int y) {
  const double f = (y + 0.5 - s.belt) / (s.sill - s.belt);
  if (f < 0.42) return LIGHT;
  if (f < 0.58) return ((x + y) & 1) ? LIGHT : DARK;
  return DARK;
}

Picture render(const Shape& s) {
  Picture p = picture(uint16_t(s.w), uint16_t(s.h), 1);
  const std::vector<Region> reg = regions(s);
  auto R = [&](int x, int y) -> Region {
    return x < 0 || y < 0 || x >= s.w || y >= s.h ? R_AIR : reg[size_t(y) * s.w + x];
  };
  auto solid = [&](int x, int y) {
    Region q = R(x, y);
    return q == R_PAINT || q == R_WELL;
  };
  // Paint.
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      const Region q = R(x, y);
      if (q == R_WELL) draw::put(p, x, y, DARK_BLUE);
      if (q != R_PAINT) continue;
      uint8_t c = y + 0.5 < s.belt ? LIGHT : flank_shade(s, x, y);
      // Surfaces facing up catch the light; the lower edge and the ends are dark.
      const bool up_open = !solid(x, y - 1) && R(x, y - 1) != R_GLASS_HOLE;
      const bool down_open = !solid(x, y + 1) && R(x, y + 1) != R_TYRE_HOLE;
      const bool side_open = !solid(x - 1, y) || !solid(x + 1, y);
      if (up_open)
        c = LIGHT;
      else if (down_open || (side_open && y + 0.5 >= s.belt))
        c = DARK;
      else if (side_open)
        c = DARK;
      draw::put(p, x, y, c);
    }
  // The wheel arch's lip: a dark edge where paint meets the well or the tyre.
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      if (R(x, y) != R_PAINT) continue;
      for (auto [dx, dy] : {std::pair{0, 1}, {1, 0}, {-1, 0}, {0, -1}})
        if (Region n = R(x + dx, y + dy); n == R_WELL || n == R_TYRE_HOLE) draw::put(p, x, y, DARK);
    }
  // Highlights: a white streak along the middle of the roof, glints on hood and deck.
  {
    int rx0 = s.w, rx1 = -1;
    for (int x = 0; x < s.w; ++x)
      if (R(x, 0) == R_PAINT || (R(x, 1) == R_PAINT && R(x, 0) == R_AIR && x > 0 && R(x, 2) != R_AIR))
        rx0 = std::min(rx0, x), rx1 = std::max(rx1, x);
    for (int x = 1; x < s.w - 1; ++x) {
      int y = 0;
      while (y < s.h && R(x, y) != R_PAINT) ++y;
      if (y >= s.h || y + 0.5 > s.belt) continue;
      const bool roof = y + 0.5 < s.chop_limit;
      const double f = rx1 > rx0 ? double(x - rx0) / (rx1 - rx0) : 0.0;
      if ((roof && f > 0.25 && f < 0.7) || (!roof && (x % 17 == 5 || x % 17 == 6))) draw::put(p, x, y, WHITE);
    }
  }
  // Windscreen and rear window, seen edge-on: light cyan glass with a dark line.
  for (const auto& sh : s.shields) {
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x)
        if (R(x, y) == R_PAINT && draw::in_polygon(sh, x + 0.5, y + 0.5))
          draw::put(p, x, y, ((x + 2 * y) % 5 == 0) ? WHITE : CHROME_MID);
  }
  // Window frames: chrome where paint touches the glass; glints across the glass.
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      if (R(x, y) != R_PAINT) continue;
      bool frame = false;
      for (auto [dx, dy] : {std::pair{0, 1}, {1, 0}, {-1, 0}, {0, -1}}) frame |= R(x + dx, y + dy) == R_GLASS_HOLE;
      if (frame) draw::put(p, x, y, R(x, y + 1) == R_GLASS_HOLE ? CHROME : CHROME_MID);
    }
  for (const auto& g : s.glass) {
    // Two short diagonal glints in each window, low in its rear half.
    double gx0 = 1e9, gx1 = -1e9;
    for (const Pt& q : g) gx0 = std::min(gx0, q.x), gx1 = std::max(gx1, q.x);
    const int gx = int(gx0 + (gx1 - gx0) * 0.30), gy = int(s.belt) - 2;
    for (int k = 0; k < 4; ++k) {
      if (R(gx + k, gy - k) == R_GLASS_HOLE) draw::put(p, gx + k, gy - k, CHROME_MID);
      if (R(gx + k + 3, gy - k) == R_GLASS_HOLE && k < 3) draw::put(p, gx + k + 3, gy - k, CHROME_MID);
    }
  }
  for (double px : s.pillars) {
    for (int y = 0; y < s.h; ++y) {
      const int x = int(px + (s.belt - y) * 0.18);
      if (R(x, y) == R_GLASS_HOLE) {
        draw::put(p, x, y, s.hardtop ? CHROME_MID : DARK);
        if (!s.hardtop && R(x + 1, y) == R_GLASS_HOLE) draw::put(p, x + 1, y, DARK);
      }
    }
  }
  // Chrome trim: the belt line and the rocker, between the arches.
  for (int x = 0; x < s.w; ++x) {
    const int yb = int(s.belt);
    if (R(x, yb) == R_PAINT && R(x, yb - 1) == R_GLASS_HOLE) draw::put(p, x, yb, CHROME);
    const int yr = int(s.sill) - 2;
    if (s.rocker_chrome && R(x, yr) == R_PAINT && R(x, yr + 1) == R_PAINT && x > s.rear_cx + ARCH_RX &&
        x < s.front_cx - ARCH_RX - 1)
      draw::put(p, x, yr, (x % 2) ? CHROME : CHROME_MID);
    const int yc = int(s.belt) + 2;
    if (s.crease_chrome && R(x, yc) == R_PAINT && R(x, yc - 1) == R_PAINT && R(x - 1, yc) == R_PAINT &&
        R(x + 1, yc) == R_PAINT && !in_arch(s, x + 0.5, yc + 1.5))
      draw::put(p, x, yc, CHROME);
  }
  // Under the car: the dark underside below the sill, and its shadow on the
  // ground (every other pixel, so the floor shows through).
  for (int x = int(s.rear_cx); x < int(s.front_cx); ++x) {
    const int y = int(s.sill);
    if (R(x, y) == R_AIR && R(x, y - 1) == R_PAINT) draw::put(p, x, y, DARK_BLUE);
  }
  for (int x = 0; x < s.w; ++x)
    for (int y = s.h - 2; y < s.h; ++y)
      if (R(x, y) == R_AIR && x > s.rear_cx - 14 && x < s.front_cx + 14 && ((x + y) & 1) == 0)
        draw::put(p, x, y, DARK_BLUE);
  if (s.details) s.details(p, s);
  return p;
}

// ---- Detail helpers ---------------------------------------------------------
// A bumper: chrome bands from top to bottom, rounded at the outer end.
void bumper(Picture& p, int x0, int x1, int y0, int y1, bool rear) {
  for (int y = y0; y <= y1; ++y) {
    const double f = double(y - y0) / std::max(1, y1 - y0);
    const uint8_t c = f < 0.3 ? CHROME : f < 0.7 ? CHROME_MID : GREY;
    int a = x0, b = x1;
    if (y == y0 || y == y1) (rear ? a : b) += rear ? 1 : -1;
    draw::hline(p, a, b, y, c);
  }
}
void door_seam(Picture& p, const Shape&, double x, int y0, int y1) {
  for (int y = y0; y <= y1; ++y)
    if (draw::get(p, int(x), y) == LIGHT || draw::get(p, int(x), y) == DARK) draw::put(p, int(x), y, DARK);
}
void handle(Picture& p, int x, int y) {
  draw::hline(p, x, x + 3, y, CHROME);
  draw::put(p, x + 1, y + 1, GREY);
  draw::put(p, x + 2, y + 1, GREY);
}
void filler_cap(Picture& p, int x, int y) {  // a chrome cap, 4 x 3, centred in its 16 x 7 area
  draw::hline(p, x + 7, x + 8, y + 2, CHROME);
  draw::hline(p, x + 6, x + 9, y + 3, CHROME_MID);
  draw::hline(p, x + 7, x + 8, y + 4, GREY);
}
void side_light(Picture& p, int x, int y, uint8_t c) {
  draw::hline(p, x, x + 2, y, c);
  draw::put(p, x + 1, y, WHITE);
}
// The front end seen from the side: the grille's edge and the headlamp rim.
void front_end(Picture& p, int x, int y0, int y1, int lamp_y) {
  for (int y = y0; y <= y1; ++y) draw::put(p, x, y, (y % 2) ? CHROME : GREY);
  draw::vline(p, x - 1, lamp_y, lamp_y + 2, CHROME);
  draw::put(p, x, lamp_y + 1, AMBER);
}
void tail_end(Picture& p, int x, int y0, int y1) {
  draw::vline(p, x, y0, y1, RED);
  draw::vline(p, x + 1, y0, y1, RED);
  draw::put(p, x + 1, y0, 13);
}

// ---- The bodies ----------------------------------------------------------------
// Wheel picture x from its centre.
int wheel_left(double cx) { return int(cx - TYRE_RX); }

Shape coupe_shape() {
  Shape s;
  s.w = 120, s.h = 34;
  s.rear_cx = 26, s.front_cx = 96;
  s.belt = 14, s.sill = 28;
  s.top = {{0, 17}, {1, 14.5}, {4, 13.4}, {26, 12.6}, {31, 10.5},  {40, 3.5},   {45, 1.0},   {50, 0},
           {70, 0}, {74, 0.8}, {78, 3.2}, {88, 12.0}, {104, 12.4}, {116, 13.0}, {119, 14.2}, {120, 16}};
  s.bottom = {{0, 23}, {2, 24}, {8, 25.5}, {14, 27}, {20, 28}, {108, 28}, {112, 27}, {117, 25}, {120, 24}};
  s.glass = {{{44.5, 13.5}, {50.5, 2.6}, {70, 2.2}, {73, 3.0}, {84.5, 13.5}}};
  s.shields = {{{75, 1.0}, {78.6, 3.2}, {88.6, 12.2}, {86.2, 12.3}, {76.4, 2.9}, {74, 1.6}},
               {{31.5, 10.6}, {40.5, 3.5}, {42.8, 3.4}, {34.5, 10.8}}};
  s.pillars = {61};
  s.cowl_x = 88, s.deck_x = 28;
  s.chop_limit = 11, s.roof_x = 32, s.roof_w = 56;
  s.filler_x = 10, s.filler_y = 14, s.figure_x = 58;
  s.details = [](Picture& p, const Shape& s) {
    bumper(p, 0, 4, 17, 21, true);
    bumper(p, 115, 119, 18, 22, false);
    front_end(p, 119, 14, 17, 14);
    tail_end(p, 0, 14, 16);
    door_seam(p, s, 85.5, 15, 27);
    door_seam(p, s, 48.5, 15, 27);
    handle(p, 51, 17);
    side_light(p, 108, 20, AMBER);
    side_light(p, 7, 19, RED);
    filler_cap(p, s.filler_x, s.filler_y);
  };
  return s;
}

Shape sedan_shape() {
  Shape s;
  s.w = 128, s.h = 36;
  s.rear_cx = 28, s.front_cx = 102;
  s.belt = 15, s.sill = 30;
  s.top = {{0, 18}, {1, 15.5}, {4, 14.2}, {28, 13.5}, {31, 12},    {38, 3.5}, {42, 1.0},   {46, 0},
           {78, 0}, {82, 0.8}, {86, 3.5}, {94, 13.0}, {110, 13.4}, {124, 14}, {127, 15.2}, {128, 17}};
  s.bottom = {{0, 25}, {2, 26}, {8, 27.5}, {14, 29}, {20, 30}, {114, 30}, {118, 29}, {124, 27}, {128, 26}};
  s.glass = {{{40.5, 14.5}, {45, 2.6}, {78, 2.2}, {80.6, 3.2}, {90.6, 14.5}}};
  s.shields = {{{83, 1.0}, {86.6, 3.5}, {94.6, 13.2}, {92.2, 13.3}, {84.2, 3.2}, {82, 1.6}},
               {{31.6, 12.2}, {38.6, 3.6}, {40.6, 3.5}, {34, 12.4}}};
  s.pillars = {63};
  s.hardtop = false;
  s.cowl_x = 94, s.deck_x = 30;
  s.chop_limit = 12, s.roof_x = 32, s.roof_w = 64;
  s.crease_chrome = true;
  s.filler_x = 9, s.filler_y = 15, s.figure_x = 64;
  s.details = [](Picture& p, const Shape& s) {
    bumper(p, 0, 4, 19, 23, true);
    bumper(p, 123, 127, 19, 23, false);
    front_end(p, 127, 15, 18, 15);
    tail_end(p, 0, 15, 18);
    door_seam(p, s, 91.5, 16, 29);
    door_seam(p, s, 63.5, 16, 29);
    door_seam(p, s, 40.5, 16, 29);
    handle(p, 66, 18);
    handle(p, 43, 18);
    side_light(p, 116, 21, AMBER);
    side_light(p, 7, 21, RED);
    filler_cap(p, s.filler_x, s.filler_y);
  };
  return s;
}

Shape roadster_shape() {
  Shape s;
  s.w = 112, s.h = 32;
  s.rear_cx = 22, s.front_cx = 90;
  s.belt = 13, s.sill = 26;
  // No roof: the windscreen frame is the highest point; the cockpit is open above the doors.
  s.top = {{0, 15}, {1, 13}, {4, 12},    {30, 11.4}, {34, 10.6}, {40, 11.0},  {60, 11.2}, {62, 10.0},
           {66, 0}, {68, 0}, {72, 10.5}, {76, 11.2}, {96, 11.4}, {108, 11.8}, {111, 13},  {112, 15}};
  s.bottom = {{0, 21}, {2, 22}, {7, 23.5}, {12, 25}, {18, 26}, {100, 26}, {104, 25}, {109, 23}, {112, 22}};
  s.glass = {{{64.5, 10.2}, {66.7, 1.4}, {68.2, 1.4}, {70.8, 10.2}}};  // the windscreen's glass, seen through
  s.shields = {};
  s.cowl_x = 72, s.deck_x = 34;
  s.chop_limit = 10, s.roof_x = 56, s.roof_w = 24;
  s.rocker_chrome = false;
  s.crease_chrome = false;
  s.filler_x = 1, s.filler_y = 11, s.figure_x = 44;
  s.chop_rows = 2;  // a cut-down windscreen: the driver sits low enough already
  s.details = [](Picture& p, const Shape& s) {
    bumper(p, 0, 3, 15, 18, true);
    bumper(p, 108, 111, 15, 18, false);
    front_end(p, 111, 12, 14, 12);
    tail_end(p, 0, 12, 14);
    door_seam(p, s, 70.5, 13, 25);
    door_seam(p, s, 44.5, 13, 25);
    handle(p, 47, 15);
    // The folded top behind the seats, a roll of dark canvas.
    draw::ellipse(p, 36.5, 10.2, 4.5, 1.8, GREY);
    draw::hline(p, 33, 40, 9, DARK_BLUE);
    // The steering wheel's rim showing over the door, in front of the driver.
    draw::line(p, 57, 7, 59, 10, GREY);
    draw::line(p, 58, 7, 60, 10, GREY);
    side_light(p, 98, 17, AMBER);
    side_light(p, 6, 16, RED);
    filler_cap(p, s.filler_x, s.filler_y);
  };
  return s;
}

Shape pickup_shape() {
  Shape s;
  s.w = 120, s.h = 38;
  s.rear_cx = 24, s.front_cx = 96;
  s.belt = 16, s.sill = 31;
  // Bed at the rear, open above its rails; the cab in the middle; a tall hood.
  s.top = {{0, 16},   {1, 14},   {40, 14},   {41, 14},  {43, 2.0},   {46, 0},     {64, 0},
           {67, 0.8}, {70, 3.0}, {77, 13.5}, {104, 14}, {116, 14.5}, {119, 15.5}, {120, 17}};
  s.bottom = {{0, 27}, {3, 28}, {10, 30}, {16, 31}, {108, 31}, {112, 30}, {117, 28}, {120, 27}};
  s.glass = {{{45.5, 15.5}, {47, 2.6}, {64, 2.2}, {66.6, 3.2}, {73.2, 15.5}}};
  s.shields = {{{67.5, 0.9}, {70.6, 3.1}, {77.6, 13.6}, {75.4, 13.7}, {68.6, 2.8}, {66.5, 1.5}}};
  s.cowl_x = 77, s.deck_x = 42;
  s.chop_limit = 12, s.roof_x = 40, s.roof_w = 40;
  s.rocker_chrome = false;
  s.filler_x = 26, s.filler_y = 16, s.figure_x = 47;
  s.details = [](Picture& p, const Shape& s) {
    // The bed: its rail, the gap to the cab, the tailgate.
    draw::hline(p, 1, 39, 14, CHROME_MID);
    draw::hline(p, 1, 39, 15, LIGHT);
    for (int y = 15; y < 30; ++y) draw::put(p, 41, y, DARK);
    draw::vline(p, 40, 15, 29, GREY);
    draw::vline(p, 2, 16, 26, DARK);
    bumper(p, 0, 3, 23, 26, true);
    bumper(p, 115, 119, 21, 25, false);
    front_end(p, 119, 15, 20, 16);
    tail_end(p, 0, 16, 19);
    door_seam(p, s, 74.5, 17, 30);
    door_seam(p, s, 44.5, 17, 30);
    handle(p, 47, 19);
    side_light(p, 108, 23, AMBER);
    side_light(p, 4, 22, RED);
    filler_cap(p, s.filler_x, s.filler_y);
    // A stake pocket line along the bed side.
    for (int x = 8; x < 38; x += 10) draw::put(p, x, 16, GREY);
  };
  return s;
}

Shape wagon_shape() {
  Shape s;
  s.w = 128, s.h = 37;
  s.rear_cx = 28, s.front_cx = 102;
  s.belt = 15.5, s.sill = 30;
  s.top = {{0, 16},   {0.5, 3.0}, {2, 0.6},    {5, 0},      {78, 0},     {82, 0.8},
           {86, 3.5}, {94, 13.4}, {110, 13.8}, {124, 14.4}, {127, 15.6}, {128, 17.5}};
  s.bottom = {{0, 26}, {2, 27}, {8, 28.5}, {14, 30}, {20, 31}, {114, 31}, {118, 30}, {124, 28}, {128, 27}};
  s.glass = {{{4, 14.5}, {4, 2.6}, {78, 2.2}, {80.6, 3.2}, {90.6, 14.5}}};
  s.shields = {{{83, 1.0}, {86.6, 3.5}, {94.6, 13.6}, {92.2, 13.7}, {84.2, 3.2}, {82, 1.6}}};
  s.pillars = {22, 44, 65};
  s.hardtop = false;
  s.cowl_x = 94, s.deck_x = 4;
  s.chop_limit = 12, s.roof_x = 0, s.roof_w = 96;
  s.filler_x = 9, s.filler_y = 15, s.figure_x = 64;
  s.details = [](Picture& p, const Shape& s) {
    bumper(p, 0, 4, 21, 25, true);
    bumper(p, 123, 127, 20, 24, false);
    front_end(p, 127, 15, 19, 15);
    tail_end(p, 0, 16, 20);
    door_seam(p, s, 91.5, 16, 29);
    door_seam(p, s, 65.5, 16, 29);
    door_seam(p, s, 44.5, 16, 29);
    handle(p, 68, 18);
    handle(p, 47, 18);
    // A chrome spear along the flank, from the tail light to the front wheel.
    for (int x = 6; x < 122; ++x)
      if (uint8_t c = draw::get(p, x, 27); c == LIGHT || c == DARK) draw::put(p, x, 27, x < 9 ? CHROME_MID : CHROME);
    // Roof rack feet on the roof's top row (wherever the roof is).
    for (int x = 14; x < 70; x += 18) {
      int y = 0;
      while (y < s.h && draw::get(p, x, y) == 0) ++y;
      draw::hline(p, x, x + 1, y, CHROME_MID);
    }
    side_light(p, 116, 21, AMBER);
    side_light(p, 7, 21, RED);
    filler_cap(p, s.filler_x, s.filler_y);
  };
  return s;
}

Shape sports_shape() {
  Shape s;
  s.w = 112, s.h = 31;
  s.rear_cx = 24, s.front_cx = 89;
  s.belt = 12, s.sill = 25;
  // Long nose, fastback tail, a kamm cut at the rear.
  s.top = {{0, 14}, {1, 10.5}, {3, 9.8},  {14, 8.6}, {24, 6.5},  {34, 2.5},   {40, 0.5},   {44, 0},
           {56, 0}, {59, 0.8}, {63, 3.5}, {70, 9.5}, {90, 11.0}, {104, 12.6}, {110, 14.5}, {112, 17}};
  s.bottom = {{0, 20}, {2, 21}, {7, 22.5}, {12, 24}, {18, 25}, {100, 25}, {104, 24}, {109, 22}, {112, 21}};
  s.glass = {{{36.5, 11.5}, {42, 2.3}, {55.6, 2.0}, {58.6, 3.0}, {66.6, 11.5}}};
  s.shields = {{{59.5, 0.9}, {63.6, 3.5}, {70.6, 9.6}, {68.2, 9.8}, {60.8, 3.2}, {58.6, 1.6}},
               {{15, 8.6}, {24, 6.5}, {34, 2.5}, {36, 3.2}, {26.2, 7.4}, {17, 9.5}}};
  s.cowl_x = 70, s.deck_x = 14;
  s.chop_limit = 9, s.roof_x = 24, s.roof_w = 48;
  s.rocker_chrome = false;
  s.filler_x = 8, s.filler_y = 10, s.figure_x = 46;
  s.details = [](Picture& p, const Shape& s) {
    bumper(p, 0, 3, 14, 16, true);
    bumper(p, 109, 111, 17, 19, false);
    tail_end(p, 0, 11, 13);
    // Pop-up lamps closed in the nose; a row of gill vents behind the front wheel.
    draw::hline(p, 100, 106, 12, DARK);
    for (int k = 0; k < 3; ++k) draw::line(p, 70 + 3 * k, 16, 72 + 3 * k, 13, DARK);
    door_seam(p, s, 67.5, 13, 24);
    door_seam(p, s, 39.5, 13, 24);
    handle(p, 42, 14);
    side_light(p, 102, 16, AMBER);
    side_light(p, 5, 15, RED);
    filler_cap(p, s.filler_x, s.filler_y);
  };
  return s;
}

Shape police_shape() {
  Shape s = sedan_shape();
  // The sedan with a light bar on the roof, three rows down.
  s.h = 39;
  auto down = [](std::vector<Pt> v, double d) {
    for (Pt& q : v) q.y += d;
    return v;
  };
  s.top = down(s.top, 3), s.bottom = down(s.bottom, 3);
  for (auto& g : s.glass) g = down(g, 3);
  for (auto& g : s.shields) g = down(g, 3);
  s.belt += 3, s.sill += 3;
  s.chop_limit += 3;
  s.filler_y += 3;
  s.crease_chrome = false;
  s.details = [](Picture& p, const Shape& s) {
    bumper(p, 0, 4, 22, 26, true);
    bumper(p, 123, 127, 22, 26, false);
    front_end(p, 127, 18, 21, 18);
    tail_end(p, 0, 18, 21);
    // White doors with a star.
    for (int x = 41; x <= 91; ++x)
      for (int y = 19; y <= 31; ++y)
        if (uint8_t c = draw::get(p, x, y); c == LIGHT || c == DARK) draw::put(p, x, y, WHITE);
    door_seam(p, s, 91.5, 19, 32);
    door_seam(p, s, 63.5, 19, 32);
    door_seam(p, s, 40.5, 19, 32);
    for (int x = 41; x <= 91; ++x) draw::put(p, x, 31, GREY);
    // clang-format off
    const Picture star = draw::from_rows({
        "...E...",
        "..EEE..",
        "EEEEEEE",
        ".EEEEE.",
        ".EE.EE.",
        "E.....E",
    });
    // clang-format on
    draw::over(p, star, 72, 21);
    handle(p, 66, 21);
    handle(p, 43, 21);
    // The light bar: red and blue lamps on a chrome base.
    draw::hline(p, 52, 70, 2, CHROME_MID);
    draw::rect(p, 53, 0, 7, 2, RED);
    draw::rect(p, 62, 0, 7, 2, 9);
    draw::put(p, 55, 0, 13);
    draw::put(p, 64, 0, WHITE);
    draw::vline(p, 60, 0, 1, CHROME);
    draw::vline(p, 61, 0, 1, CHROME);
    // The spotlight by the windscreen.
    draw::rect(p, 88, 6, 3, 2, CHROME);
    side_light(p, 116, 24, AMBER);
    side_light(p, 7, 24, RED);
    filler_cap(p, s.filler_x, s.filler_y);
  };
  return s;
}

Shape body_shape(Body b) {
  switch (b) {
    case Body::coupe:
      return coupe_shape();
    case Body::sedan:
      return sedan_shape();
    case Body::roadster:
      return roadster_shape();
    case Body::pickup:
      return pickup_shape();
    case Body::wagon:
      return wagon_shape();
    case Body::sports:
      return sports_shape();
    case Body::police:
      return police_shape();
  }
  return coupe_shape();
}

// ---- Options ------------------------------------------------------------------
// The roof pressed down by its chop rows: everything above the chop limit
// moves down, the row at the limit stays.
Shape chopped(Shape s) {
  const double lim = s.chop_limit;
  auto press = [&](double y) { return y >= lim ? y : lim - (lim - y) * (lim - s.chop_rows) / lim; };
  for (Pt& q : s.top) q.y = press(q.y);
  for (auto& g : s.glass)
    for (Pt& q : g) q.y = press(q.y);
  for (auto& g : s.shields)
    for (Pt& q : g) q.y = press(q.y);
  return s;
}

struct OptionGeometry {
  int pipes_y, pipes_h;
  int wing_x, wing_y, wing_w, wing_h;
  int blower_x, blower_y;
};

double hood_top(const Shape& s, double x) { return poly_y(s.top, x); }

OptionGeometry option_geometry(const Shape& s) {
  OptionGeometry g{};
  g.pipes_y = int(s.sill) - 3, g.pipes_h = 6;
  // The wing stands on the deck behind the greenhouse, the blower on the hood.
  g.wing_x = 0, g.wing_w = s.roof_x, g.wing_y = 0;
  g.wing_h = int(s.belt) + 1;
  const double bx = s.cowl_x + (s.w - s.cowl_x) * 0.30;
  g.blower_x = int(bx);
  g.blower_y = std::max(0, int(hood_top(s, bx + 9)) - 11);
  return g;
}

// Side pipes along the rocker: headers out behind the front wheel, a chrome
// tube with a heat shield, the tip before the rear wheel.
void draw_pipes(Picture& p, const Shape& s) {
  const int x0 = int(s.rear_cx + ARCH_RX) + 1, x1 = int(s.front_cx - ARCH_RX) - 2;
  const int y = int(s.sill) - 1;
  for (int x = x0; x <= x1; ++x) {
    draw::put(p, x, y - 1, CHROME);
    draw::put(p, x, y, (x % 3 == 0) ? GREY : CHROME_MID);
    draw::put(p, x, y + 1, CHROME_LOW);
    draw::put(p, x, y + 2, GREY);
  }
  // Tip and collector.
  draw::vline(p, x0 - 1, y - 1, y + 2, GREY);
  draw::vline(p, x0, y, y + 1, DARK_BLUE);
  draw::rect(p, x1 - 5, y - 2, 5, 1, CHROME_MID);
  for (int k = 0; k < 3; ++k) draw::line(p, x1 + 1 + k, y - 2 - k, x1 + 1 + k, y + 1 - k, GREY);
  draw::vline(p, x1 - 6, y - 2, y + 2, GREY);
}

// Where a painted wing stands: its end plate's columns and top row, and the deck under it.
struct WingBox {
  int x0, x1, top, deck;
};
WingBox wing_box(const Shape& s) {
  const int deck = int(poly_y(s.top, 8)), x1 = std::min(s.roof_x - 4, 22);
  return {x1 - 17, x1, std::max(1, deck - 9), deck};
}

void draw_wing(Picture& p, const Shape& s, Body b) {
  const int deck = int(poly_y(s.top, 8));
  if (b == Body::pickup) {
    // A roll bar in the bed with two lamps.
    for (int y = 3; y < 15; ++y) {
      draw::put(p, 22, y, CHROME);
      draw::put(p, 23, y, CHROME_LOW);
    }
    draw::hline(p, 22, 36, 3, CHROME);
    draw::hline(p, 23, 36, 4, CHROME_LOW);
    for (int y = 3; y < 15; ++y) draw::put(p, 36, y, CHROME_MID);
    draw::ellipse(p, 27.5, 1.5, 2.5, 1.6, AMBER);
    draw::ellipse(p, 32.5, 1.5, 2.5, 1.6, AMBER);
    draw::put(p, 27, 1, WHITE);
    draw::put(p, 32, 1, WHITE);
    return;
  }
  if (b == Body::wagon) {
    // A drag chute pack strapped to the tailgate: the red bag, its white
    // bands, the chrome bracket and the release cable.
    draw::rect(p, 0, 17, 7, 8, RED);
    draw::hline(p, 0, 6, 17, 13);
    draw::hline(p, 0, 6, 19, WHITE);
    draw::hline(p, 0, 6, 22, WHITE);
    draw::vline(p, 0, 17, 24, GREY);
    draw::hline(p, 0, 6, 24, GREY);
    draw::vline(p, 7, 16, 25, CHROME);
    draw::put(p, 6, 16, CHROME_MID);
    return;
  }
  // A painted wing on two chrome struts, seen from the side: its end plate,
  // raked, with the airfoil's edge showing at the top.
  const WingBox w = wing_box(s);
  const int top = w.top, x0 = w.x0, x1 = w.x1;
  for (int sx : {x0 + 5, x1 - 6}) {
    draw::vline(p, sx, top + 5, deck - 1, CHROME_MID);
    draw::vline(p, sx + 1, top + 5, deck - 1, GREY);
  }
  const std::vector<Pt> plate = {{x0 + 0.0, top + 2.0}, {x0 + 2.0, top + 0.0}, {x1 + 1.0, top + 1.0},
                                 {x1 + 1.0, top + 5.0}, {x0 + 3.0, top + 6.0}, {x0 + 0.0, top + 5.0}};
  draw::polygon(p, plate, LIGHT);
  for (int y = top; y <= top + 6; ++y)
    for (int x = x0; x <= x1 + 1; ++x) {
      if (draw::get(p, x, y) != LIGHT) continue;
      const bool edge =
          draw::get(p, x, y + 1) != LIGHT || draw::get(p, x - 1, y) != LIGHT || draw::get(p, x + 1, y) != LIGHT;
      if (edge) draw::put(p, x, y, DARK);
    }
  for (int x = x0 + 2; x <= x1; ++x) draw::put(p, x, top + 1 + (x - x0 - 2) / 12, WHITE);
}

Picture blower_picture() {
  // A polished 6-71 on the hood: the scoop, the butterflies, the ribbed case,
  // the drive belt and pulley in front.
  // clang-format off
  return draw::from_rows({
      "...88888888888.....",
      "..8FFFFFFFFFFF8....",
      "..8F111111111F8....",
      "...88FFFFFFF88.....",
      "....8F8F8F8F8......",
      "..FFFFFFFFFFFFF....",
      ".8FBFBFBFBFBFBF8...",
      ".8F8F8F8F8F8F8F8.88",
      ".8FBFBFBFBFBFBF88F8",
      ".8F8F8F8F8F8F8F88B8",
      ".8FBFBFBFBFBFBF88F8",
      ".8B88888888888B8..8",
      "..888888888888888..",
  });
  // clang-format on
}

}  // namespace

uint16_t body_picture(Body b) { return uint16_t(PIC_BODY_FIRST + int(b)); }

uint16_t option_picture(Body b, BodyOption o) {
  if (b == Body::police) return 0;
  const int i = 4 * int(b) + int(o);
  return uint16_t(i < 13 ? 1168 + i : 1182 + (i - 13));
}

Picture body_art(Body b) { return render(body_shape(b)); }

Picture option_art(Body b, BodyOption o) {
  if (!option_picture(b, o)) return Picture{};
  const Shape s = body_shape(b);
  const OptionGeometry g = option_geometry(s);
  switch (o) {
    case BodyOption::roof: {
      const Picture p = render(chopped(s));
      return draw::crop(p, s.roof_x, 0, s.roof_w, s.chop_limit + 1);
    }
    case BodyOption::blower:
      return blower_picture();
    case BodyOption::pipes: {
      Picture p = render(s);
      draw_pipes(p, s);
      return draw::crop(p, 0, g.pipes_y, (s.w + 7) & ~7, g.pipes_h);
    }
    case BodyOption::wing: {
      Picture p = render(s);
      draw_wing(p, s, b);
      if (b == Body::wagon) return draw::crop(p, 0, int(s.belt) + 1, 8, 10);
      return draw::crop(p, g.wing_x, g.wing_y, g.wing_w, g.wing_h);
    }
  }
  return Picture{};
}

const BodyLayout& body_layout(Body b) {
  static const std::array<BodyLayout, BODY_COUNT> layouts = [] {
    std::array<BodyLayout, BODY_COUNT> out{};
    for (int i = 0; i < BODY_COUNT; ++i) {
      const Body body = Body(i);
      const Shape s = body_shape(body);
      const OptionGeometry g = option_geometry(s);
      BodyLayout& l = out[size_t(i)];
      l.width = uint8_t(s.w), l.height = uint8_t(s.h);
      l.wheel_x[0] = uint8_t(wheel_left(s.rear_cx)), l.wheel_x[1] = uint8_t(wheel_left(s.front_cx));
      // The driver sits behind the front door's glass, his shoulders under the belt line.
      // Figures are 18 rows high: low cars seat him lower.
      l.figure_x = uint8_t(s.figure_x), l.figure_y = uint8_t(std::max(int(s.belt) + 3, 17));
      l.roof_x = uint8_t(s.roof_x);
      l.blower_x = uint8_t(g.blower_x), l.blower_y = uint8_t(g.blower_y);
      l.pipes_y = uint8_t(g.pipes_y);
      if (body == Body::wagon)
        l.wing_x = 0, l.wing_y = uint8_t(int(s.belt) + 1);
      else
        l.wing_x = uint8_t(g.wing_x), l.wing_y = uint8_t(g.wing_y);
      // The panel: centred between the wheels, its bottom on the ground; the
      // stickers' rows 7-18 then lie on the flank of every body.
      l.panel_x = uint8_t(int((s.rear_cx + s.front_cx) / 2) - PANEL_W / 2);
      l.panel_y = uint8_t(s.h - PANEL_H);
      l.filler_x = uint8_t(s.filler_x), l.filler_y = uint8_t(s.filler_y);
      l.point2_x = uint8_t(l.wheel_x[0] - 1), l.point2_y = uint8_t(s.h - 19);
      l.point3_x = uint8_t(l.wheel_x[1] - 1), l.point3_y = uint8_t(s.h - 19);
      const int rear_arch = int(s.rear_cx + ARCH_RX), front_arch = int(s.front_cx - ARCH_RX);
      l.places[0] = {uint8_t(rear_arch), uint8_t(s.sill - 4), uint8_t(front_arch - rear_arch), 5};
      l.places[1] = {uint8_t(s.roof_x), 0, uint8_t(s.roof_w), uint8_t(s.chop_limit)};
      const int mid = int((s.rear_cx + s.front_cx) / 2);
      l.places[2] = {uint8_t(mid - 16), uint8_t(s.sill + 1), 32, uint8_t(s.h - 1 - int(s.sill))};
      const int hx = std::max(int(s.cowl_x) + 1, s.roof_x + s.roof_w), ht = int(hood_top(s, hx + 8)) - 4;
      l.places[3] = {uint8_t(hx), uint8_t(ht), uint8_t(s.w - 2 - hx), uint8_t(int(s.belt) + 4 - ht)};
      if (body == Body::wagon)
        l.places[4] = {0, uint8_t(int(s.belt) + 1), 9, 10};
      else if (body == Body::pickup)
        l.places[4] = {8, 0, uint8_t(s.roof_x - 8), uint8_t(int(s.belt))};
      else {
        // The rear deck where the wing stands, from its end plate's top down into the deck.
        const WingBox w = wing_box(s);
        l.places[4] = {0, uint8_t(w.top - 1), uint8_t(w.x1 + 3), uint8_t(w.deck + 4 - (w.top - 1))};
      }
      for (int o = 0; o < BODY_OPTIONS; ++o) l.option_pictures[o] = option_picture(body, BodyOption(o));
    }
    return out;
  }();
  return layouts[size_t(b)];
}

std::array<uint8_t, 12> BodyLayout::layout_bytes() const {
  return {wheel_x[0], wheel_x[1], figure_x, figure_y, roof_x,  blower_x,
          blower_y,   pipes_y,    wing_x,   wing_y,   panel_x, panel_y};
}
std::array<uint8_t, 6> BodyLayout::point_bytes() const {
  return {filler_x, filler_y, point2_x, point2_y, point3_x, point3_y};
}
std::array<uint8_t, 20> BodyLayout::place_bytes() const {
  std::array<uint8_t, 20> out{};
  for (int k = 0; k < 5; ++k) {
    out[size_t(4 * k)] = places[k].x, out[size_t(4 * k + 1)] = places[k].y;
    out[size_t(4 * k + 2)] = places[k].w, out[size_t(4 * k + 3)] = places[k].h;
  }
  return out;
}

}  // namespace kxgen
