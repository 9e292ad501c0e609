// People of the scenes: the driver figures seen through a car's side
// window, the mechanic of the tyre change, and the drive-in's carhop.
#include <algorithm>
#include <cmath>

#include "gen/art.h"
#include "gen/art_draw.h"

namespace kxgen {

namespace {
// Skin, hair and clothes use colours that no paint pair changes.
Picture greaser() {
  // Greased pompadour, white face in profile, a dark jacket over a blue shirt.
  // clang-format off
  return draw::from_rows({
      "....888F.......",
      "..88888888.....",
      ".8888888888....",
      ".88888888888...",
      ".8888888FFF....",
      ".888888FFFFF...",
      ".88888FF1FFFF..",
      ".88888FFFFFF...",
      "..8888DFFFFF...",
      "...888FFFF4F...",
      "....88FFFFF....",
      "......FFFF.....",
      "....1199991....",
      "..11119999111..",
      ".1111119911111.",
      "111111119111111",
      "111111111111111",
      "111111111111111",
  });
  // clang-format on
}

Picture girl() {
  // A blonde ponytail, a pink blouse.
  // clang-format off
  return draw::from_rows({
      "....EEEEE......",
      "..EEEEEEEEE....",
      ".EEEEEEEEEEE...",
      "EEEEEEEEEEEE...",
      "EEE.EEEEFFFF...",
      "EE..EEEFFFFFF..",
      "E...EEEF1FFFF..",
      "E...EEEFFFFFFF.",
      "....EEEDFFFFF..",
      "....EEEEFF4F...",
      ".....EEFFFF....",
      "......FFFF.....",
      "....DDFFFFDD...",
      "..DDDDDFFDDDD..",
      ".DDDDDDDDDDDDD.",
      "DDDDDDDDDDDDDDD",
      "DDDDDDDDDDDDDDD",
      "DDDDDDDDDDDDDDD",
  });
  // clang-format on
}
}  // namespace

Picture driver_art(int i) { return i == 1 ? girl() : greaser(); }

namespace {
constexpr double PI = 3.14159265358979323846;

void limb(Picture& p, double x0, double y0, double len, double angle, uint8_t c, int thick = 2) {
  // angle 0 points straight down, positive swings forward (to the right).
  const double x1 = x0 + len * std::sin(angle), y1 = y0 + len * std::cos(angle);
  for (int t = 0; t < thick; ++t) draw::line(p, int(x0) + t, int(y0), int(x1) + t, int(y1), c);
}

// One frame of the carhop on roller skates, facing right. Frames 0-7 skate,
// 8 stands with the tray up, 9 stands with her order pad.
Picture carhop_frame(int f) {
  Picture p = picture(32, 40, 1);
  const bool standing = f >= 8;
  const double ph = standing ? 0.0 : f * 2 * PI / 8;
  const double swing = standing ? 0.0 : std::sin(ph) * 0.45;
  const int bob = standing ? 0 : int(std::lround(std::abs(std::cos(ph)) * 1.0));
  const int top = 1 + bob;
  // Legs and skates.
  const double hip_x = 15, hip_y = top + 25;
  for (int k = 0; k < 2; ++k) {
    const double a = k ? swing : -swing;
    const double fx = hip_x + 10 * std::sin(a), fy = hip_y + 10 * std::cos(a);
    limb(p, hip_x, hip_y, 10, a, 13);
    const int sx = int(fx) - 2, sy = std::min(int(fy), 36);
    draw::rect(p, sx, sy, 5, 2, 15);
    draw::put(p, sx + 4, sy, 4);
    draw::put(p, sx, sy + 2, 8), draw::put(p, sx + 3, sy + 2, 8);
  }
  // The back arm swings behind her.
  limb(p, 12, top + 12, 9, -swing * 0.8 - 0.15, 15, 1);
  // Skirt, blouse and apron.
  draw::polygon(p, {{10, top + 18.0}, {20, top + 18.0}, {23, top + 27.0}, {7, top + 27.0}}, 4);
  draw::rect(p, 11, top + 11, 9, 8, 4);
  draw::rect(p, 16, top + 17, 5, 9, 15);
  draw::hline(p, 11, 19, top + 18, 15);
  draw::hline(p, 7, 23, top + 27, 13);
  // Head, cap and ponytail.
  draw::ellipse(p, 16.5, top + 6.5, 3.6, 4.2, 15);
  draw::put(p, 18, top + 6, 1);
  draw::put(p, 19, top + 9, 4);
  draw::put(p, 15, top + 8, 13);
  draw::rect(p, 13, top + 2, 7, 2, 14);
  draw::rect(p, 12, top + 4, 3, 4, 14);
  draw::rect(p, 14, top + 0, 6, 2, 4);
  draw::hline(p, 14, 21, top + 2, 15);
  const int tail = standing ? 0 : int(std::lround(std::cos(ph) * 1.5));
  draw::line(p, 12, top + 5, 9 - tail, top + 10, 14);
  draw::line(p, 11, top + 5, 8 - tail, top + 11, 14);
  draw::rect(p, 15, top + 10, 3, 1, 15);  // neck
  // The front arm holds the tray up (or the pad).
  if (f == 9) {
    limb(p, 19, top + 12, 6, 0.6, 15, 1);
    draw::rect(p, 22, top + 15, 4, 5, 15);
    draw::hline(p, 22, 25, top + 16, 1);
    draw::hline(p, 22, 24, top + 18, 1);
  } else {
    draw::line(p, 19, top + 12, 23, top + 5, 15);
    draw::line(p, 20, top + 12, 24, top + 5, 15);
    draw::hline(p, 19, 30, top + 4, 11);
    draw::hline(p, 19, 30, top + 5, 3);
    draw::rect(p, 20, top + 1, 4, 3, 14);  // a burger
    draw::hline(p, 20, 23, top + 2, 4);
    draw::rect(p, 26, top + 0, 3, 4, 15);  // a shake with a straw
    draw::put(p, 27, top - 1 < 0 ? 0 : top - 1, 4);
  }
  return p;
}
}  // namespace

Picture carhop_sheet_art(int direction) {
  // Ten frames of 32 x 40 in two rows of five.
  Picture sheet = picture(160, 80, 1);
  for (int f = 0; f < 10; ++f) {
    Picture fr = carhop_frame(f);
    if (direction) fr = draw::flip_h(fr);
    draw::copy(sheet, fr, (f % 5) * 32, (f / 5) * 40);
  }
  return sheet;
}

CarhopSheet carhop_sheet(int direction) { return {direction ? PIC_CARHOP_OUT : PIC_CARHOP_IN, 5, 10}; }

const std::array<uint8_t, CARHOP_STEPS>& carhop_frames() {
  static const std::array<uint8_t, CARHOP_STEPS> frames = [] {
    std::array<uint8_t, CARHOP_STEPS> f{};
    for (int i = 0; i < CARHOP_STEPS; ++i) f[size_t(i)] = uint8_t(i < 80 ? (i / 2) % 8 : 8);
    return f;
  }();
  return frames;
}

std::array<Step, 4> carhop_steps(int direction) {
  // In: from x -40 to 200 and a stop; out: from 200 back off the left edge.
  if (direction == 0) return {{{80, 3, 0}, {4, 0, 0}, {-1, 0, 0}, {-1, 0, 0}}};
  return {{{4, 0, 0}, {80, -3, 0}, {-1, 0, 0}, {-1, 0, 0}}};
}

// The mechanic: 0 standing with a lug wrench (he rises into view), 1 and 2
// crouched at the jack, its crank up and down.
Picture mechanic_art(int i) {
  Picture p = picture(24, 40, 1);
  const bool crouch = i != 0;
  const int top = crouch ? 8 : 0;
  // Cap, face in profile, overalls with a badge.
  draw::rect(p, 8, top + 0, 8, 3, 4);
  draw::hline(p, 14, 18, top + 2, 4);
  draw::hline(p, 9, 14, top + 0, 15);
  draw::ellipse(p, 12.5, top + 6.5, 3.8, 4.0, 15);
  draw::put(p, 14, top + 5, 1);
  draw::put(p, 16, top + 7, 15);
  draw::put(p, 9, top + 6, 13);
  draw::hline(p, 13, 15, top + 9, 4);
  draw::rect(p, 6, top + 11, 12, crouch ? 13 : 17, 1);
  draw::vline(p, 16, top + 11, top + (crouch ? 23 : 27), 9);
  draw::rect(p, 8, top + 14, 3, 2, 15);
  draw::put(p, 9, top + 14, 4);
  draw::hline(p, 6, 17, top + 11, 9);
  if (crouch) {
    // Knees bent forward, boots on the floor.
    draw::polygon(p, {{6, 32}, {18, 30}, {22, 34}, {20, 37}, {6, 36}}, 1);
    draw::line(p, 7, 33, 19, 31, 9);
    draw::rect(p, 4, 37, 6, 3, 8);
    draw::rect(p, 16, 37, 7, 3, 8);
    draw::hline(p, 4, 9, 37, 15);
    // The crank: a handle turned by both hands.
    const int hy = i == 1 ? 14 : 26;
    draw::line(p, 16, top + 13, 21, hy, 15);
    draw::line(p, 15, top + 14, 20, hy + 1, 15);
    draw::rect(p, 20, hy - 1, 3, 3, 14);
    draw::line(p, 22, hy + 1, 23, 30, 8);
  } else {
    draw::rect(p, 7, 28, 4, 9, 1);
    draw::rect(p, 13, 28, 4, 9, 1);
    draw::vline(p, 16, 28, 36, 9);
    draw::rect(p, 5, 37, 7, 3, 8);
    draw::rect(p, 12, 37, 8, 3, 8);
    draw::hline(p, 5, 11, 37, 15);
    // An arm down with the lug wrench.
    draw::line(p, 17, 12, 20, 22, 1);
    draw::line(p, 18, 12, 21, 22, 9);
    draw::rect(p, 19, 22, 3, 2, 15);
    draw::line(p, 20, 24, 20, 33, 8);
    draw::hline(p, 17, 23, 33, 8);
  }
  return p;
}

Picture filler_open_art() {
  // The filler door swung open on its hinge, the neck dark and capless.
  // clang-format off
  return draw::from_rows({
      "77777...........",
      "76667...........",
      "76667..88888....",
      "76F67.8111118...",
      "76667..88888....",
      "76667...........",
      "77777...........",
  });
  // clang-format on
}

}  // namespace kxgen
