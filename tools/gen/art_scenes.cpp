// The scenes: the garage, the drive-in with its carhop, the gas station and
// the jail's bars. Scenes avoid colours 6 and 7 (the cars' paint) and 12 (the
// paint preview), so that no paint change touches them.
#include <algorithm>
#include <cmath>

#include "gen/art.h"
#include "gen/art_draw.h"

namespace kxgen {

using draw::Pt;

namespace {

constexpr uint8_t BLACK = 0, NAVY = 1, GREEN = 2, TEAL = 3, RED = 4, PURPLE = 5, GREY = 8, BLUE = 9, LIME = 10,
                  CYAN = 11, PINK = 13, YELLOW = 14, WHITE = 15;

// ---- The garage ---------------------------------------------------------------
constexpr int WALL_BOTTOM = 79;  // the back wall meets the floor here

void block_wall(Picture& p, int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const int row = (y - y0) / 8, off = (row & 1) ? 8 : 0;
      const bool mortar = (y - y0) % 8 == 7 || (x + off) % 16 == 15;
      uint8_t c = mortar ? BLACK : GREY;
      if (!mortar && (y - y0) % 8 == 0 && (x + off) % 16 < 14 && (x * 7 + y * 3) % 5 == 0) c = NAVY;
      draw::put(p, x, y, c);
    }
}

void beam(Picture& p, int y) {
  draw::rect(p, 0, y, 320, 5, RED);
  draw::hline(p, 0, 319, y, YELLOW);
  draw::hline(p, 0, 319, y + 4, BLACK);
  for (int x = 12; x < 320; x += 37) draw::put(p, x, y + 2, BLACK);
}

// A speck pattern that does not line up: a small hash of the position.
bool speck(int x, int y, int per_mille) {
  return ((unsigned(x) * 73856093u) ^ (unsigned(y) * 19349663u)) % 1000u < unsigned(per_mille);
}

void floor(Picture& p) {
  draw::rect(p, 0, WALL_BOTTOM + 1, 320, 200 - WALL_BOTTOM - 1, BLACK);
  for (int y = WALL_BOTTOM + 1; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (speck(x, y, 30)) draw::put(p, x, y, GREY);
  // Expansion joints, dotted: rows further apart towards the viewer, lines to a vanishing point.
  for (int y : {96, 124, 170})
    for (int x = (y & 1); x < 320; x += 2) draw::put(p, x, y, GREY);
  for (int k = -3; k <= 3; ++k) {
    const double xa = 160 + k * 64.0, xb = 160 + k * 180.0;
    for (int y = WALL_BOTTOM + 1; y < 200; y += 2) {
      const double t = double(y - WALL_BOTTOM - 1) / (199 - WALL_BOTTOM - 1);
      draw::put(p, int(xa + (xb - xa) * t), y, GREY);
    }
  }
  // The bay's painted lines, dashed, running towards the viewer.
  for (auto [xa, xb] : {std::pair{60.0, 20.0}, {260.0, 300.0}})
    for (int y = WALL_BOTTOM + 4; y < 200; ++y) {
      const double t = double(y - WALL_BOTTOM - 4) / (199 - WALL_BOTTOM - 4);
      const int x = int(xa + (xb - xa) * t);
      if ((y / 5) % 2 == 0) draw::hline(p, x, x + 1 + int(t * 2), y, YELLOW);
    }
  // Oil stains and a drain.
  for (auto [cx, cy, rx, ry] :
       {std::array{64.0, 172.0, 10.0, 3.0}, {222.0, 100.0, 7.0, 2.0}, {150.0, 186.0, 14.0, 3.0}})
    for (int y = int(cy - ry); y <= int(cy + ry); ++y)
      for (int x = int(cx - rx); x <= int(cx + rx); ++x)
        if (draw::in_ellipse(x + 0.5, y + 0.5, cx, cy, rx, ry) && ((x + y) & 1)) draw::put(p, x, y, NAVY);
  draw::rect(p, 190, 176, 10, 3, GREY);
  for (int x = 191; x < 200; x += 2) draw::put(p, x, 177, BLACK);
  // The baseboard.
  draw::rect(p, 0, WALL_BOTTOM - 2, 320, 3, NAVY);
  draw::hline(p, 0, 319, WALL_BOTTOM - 2, BLUE);
}

void side_walls(Picture& p) {
  // Left: the wall turns towards the viewer; right: the wall with the door.
  draw::polygon(p, {{0, 0}, {24, 5}, {24, WALL_BOTTOM + 1}, {0, 112}}, GREY);
  for (int y = 8; y < 110; y += 9) draw::line(p, 0, y, 23, y - 2 + (y * 3) / 100, BLACK);
  draw::polygon(p, {{296, 5}, {320, 0}, {320, 112}, {296, WALL_BOTTOM + 1}}, GREY);
  for (int y = 8; y < 110; y += 9) draw::line(p, 296, y - 1, 319, y + 2, BLACK);
  draw::vline(p, 24, 5, WALL_BOTTOM, BLACK);
  draw::vline(p, 295, 5, WALL_BOTTOM, BLACK);
}

void pegboard(Picture& p, int x0, int y0, int w, int h) {
  draw::rect(p, x0, y0, w, h, RED);
  draw::rect(p, x0, y0, w, 1, YELLOW);
  draw::rect(p, x0, y0 + h - 1, w, 1, BLACK);
  draw::vline(p, x0, y0, y0 + h - 1, YELLOW);
  draw::vline(p, x0 + w - 1, y0, y0 + h - 1, BLACK);
  for (int y = y0 + 3; y < y0 + h - 2; y += 4)
    for (int x = x0 + 3; x < x0 + w - 2; x += 4) draw::put(p, x, y, BLACK);
}

// Tools hanging on the board: outlines traced in white, the tools themselves in grey and red.
void tools(Picture& p, int x0, int y0) {
  // clang-format off
  const Picture wrenches = draw::from_rows({
      "F.F..F.F...F.F",
      "FFF..FFF...FFF",
      ".F....F.....F.",
      ".F....F.....F.",
      ".F....F.....F.",
      ".F....F.....F.",
      ".F....F.....F.",
      ".F....F....FFF",
      "FFF...F....F.F",
      "F.F..FFF.......",
      ".....F.F.......",
  });
  // clang-format on
  draw::over(p, wrenches, x0 + 4, y0 + 5);
  // clang-format off
  const Picture hammer = draw::from_rows({
      "8888888",
      "888888.",
      "...4...",
      "...4...",
      "...4...",
      "...4...",
      "...4...",
      "...4...",
      "...4...",
  });
  // clang-format on
  draw::over(p, hammer, x0 + 22, y0 + 4);
  // A saw.
  draw::polygon(p, {{x0 + 32.0, y0 + 6.0}, {x0 + 48.0, y0 + 6.0}, {x0 + 48.0, y0 + 9.0}, {x0 + 34.0, y0 + 12.0}}, GREY);
  for (int x = x0 + 35; x < x0 + 48; x += 2) draw::put(p, x, y0 + 11 - (x - x0 - 35) / 5, WHITE);
  draw::rect(p, x0 + 48, y0 + 5, 5, 5, RED);
  draw::rect(p, x0 + 49, y0 + 6, 3, 3, BLACK);
  // Screwdrivers in a row.
  for (int k = 0; k < 4; ++k) {
    const uint8_t handle = k % 2 ? YELLOW : TEAL;
    draw::rect(p, x0 + 34 + 4 * k, y0 + 17, 2, 4, handle);
    draw::vline(p, x0 + 34 + 4 * k, y0 + 21, y0 + 27, WHITE);
  }
  // A coil of hose on a hook.
  draw::ellipse(p, x0 + 14.5, y0 + 26.5, 7, 5, GREEN);
  draw::ellipse(p, x0 + 14.5, y0 + 26.5, 5, 3.4, RED);
  draw::ellipse(p, x0 + 14.5, y0 + 26.5, 4, 2.4, GREEN);
  draw::ellipse(p, x0 + 14.5, y0 + 26.5, 2.6, 1.4, RED);
}

void spray_gun(Picture& p, int x, int y) {
  // clang-format off
  const Picture gun = draw::from_rows({
      "......FFFFF.......",
      ".....F33333F......",
      ".....F3BBB3F......",
      ".....F33333F......",
      "......FFFFF.......",
      "........8.........",
      "..8888888888888FF.",
      ".8FFFFFFFFFFFFF8FF",
      "..88888888F888888.",
      "......88..F.......",
      "......88..8.......",
      ".....888..........",
      ".....888..........",
      "....8888..........",
      "....888...........",
      "....888...........",
      "...........1......",
      "...........1......",
      "..........1.......",
      ".........1........",
  });
  // clang-format on
  draw::over(p, gun, x, y);
}

void bench(Picture& p, int x0, int y0, int w) {
  // Top, apron and legs, a shelf below with cans.
  draw::rect(p, x0, y0, w, 3, YELLOW);
  draw::hline(p, x0, x0 + w - 1, y0, WHITE);
  draw::rect(p, x0, y0 + 3, w, 3, RED);
  draw::hline(p, x0, x0 + w - 1, y0 + 5, BLACK);
  for (int x : {x0 + 2, x0 + w - 6}) {
    draw::rect(p, x, y0 + 6, 4, WALL_BOTTOM - y0 - 6, RED);
    draw::vline(p, x + 3, y0 + 6, WALL_BOTTOM - 1, BLACK);
  }
  draw::rect(p, x0 + 6, WALL_BOTTOM - 8, w - 12, 2, RED);
  draw::hline(p, x0 + 6, x0 + w - 7, WALL_BOTTOM - 8, YELLOW);
  for (int k = 0; k < 5; ++k) {
    const int cx = x0 + 10 + 9 * k;
    const uint8_t label = (k % 3 == 0) ? RED : (k % 3 == 1) ? BLUE : GREEN;
    draw::rect(p, cx, WALL_BOTTOM - 16, 6, 8, GREY);
    draw::rect(p, cx, WALL_BOTTOM - 13, 6, 3, label);
    draw::hline(p, cx, cx + 5, WALL_BOTTOM - 16, WHITE);
  }
  // A vise at the right end.
  // clang-format off
  const Picture vise = draw::from_rows({
      "..8888.....",
      ".8FFFF8....",
      ".8F88F8FFFF",
      "88FFFF88..8",
      "8888888888.",
      "..8888.....",
  });
  // clang-format on
  draw::over(p, vise, x0 + w - 14, y0 - 6);
}

void newspaper(Picture& p, int x, int y) {
  // A folded paper propped on the bench: headline, columns, a photo.
  draw::rect(p, x, y, 22, 12, WHITE);
  draw::vline(p, x + 21, y, y + 11, GREY);
  draw::hline(p, x, x + 21, y + 11, GREY);
  draw::hline(p, x + 2, x + 18, y + 2, BLACK);
  draw::hline(p, x + 2, x + 14, y + 3, BLACK);
  draw::rect(p, x + 2, y + 5, 7, 5, GREY);
  for (int r = 0; r < 3; ++r) draw::hline(p, x + 11, x + 19, y + 5 + 2 * r, GREY);
  draw::line(p, x + 10, y, x + 12, y + 11, CYAN);
}

void window(Picture& p, int x0, int y0, int w, int h) {
  // A night window: sky, a crescent moon, the town's roofs and lit windows.
  draw::rect(p, x0 - 2, y0 - 2, w + 4, h + 5, WHITE);
  draw::rect(p, x0, y0, w, h, NAVY);
  // clang-format off
  const Picture moon = draw::from_rows({
      ".FFF.",
      "FF...",
      "F....",
      "FF...",
      ".FFF.",
  });
  // clang-format on
  draw::over(p, moon, x0 + w - 14, y0 + 4);
  for (auto [sx, sy] : {std::pair{5, 6}, {17, 3}, {30, 9}, {44, 4}, {58, 7}, {23, 14}})
    if (sx < w && sy < h) draw::put(p, x0 + sx, y0 + sy, sx % 2 ? WHITE : CYAN);
  int x = x0;
  const int heights[] = {14, 20, 11, 17, 24, 13, 19, 9, 16};
  for (int k = 0; x < x0 + w; ++k) {
    const int bw = 8 + (k * 5) % 7, bh = heights[k % 9];
    draw::rect(p, x, y0 + h - bh, std::min(bw, x0 + w - x), bh, BLACK);
    for (int wy = y0 + h - bh + 3; wy < y0 + h - 2; wy += 4)
      for (int wx = x + 2; wx < std::min(x + bw - 1, x0 + w); wx += 3)
        if ((wx * 13 + wy * 7) % 5 < 2) draw::put(p, wx, wy, YELLOW);
    x += bw;
  }
  // Frame bars and the sill.
  draw::vline(p, x0 + w / 2, y0, y0 + h - 1, WHITE);
  draw::hline(p, x0, x0 + w - 1, y0 + h / 2, WHITE);
  draw::rect(p, x0 - 4, y0 + h + 1, w + 8, 2, WHITE);
  draw::hline(p, x0 - 4, x0 + w + 3, y0 + h + 3, GREY);
}

void radio(Picture& p, int x, int y) {
  // clang-format off
  const Picture r = draw::from_rows({
      "......F.............",
      ".......F............",
      "........F...........",
      ".44444444444444444..",
      "4DDDDDDDDDDDDDDDDD4.",
      "4D8F8F8F8DEEEEEEED4.",
      "4D8F8F8F8DE4E4E4ED4.",
      "4D8F8F8F8DEEEEEEED4.",
      "4D8F8F8F8DDDDDDDDD4.",
      "4DDDDDDDDDDFFDDFFD4.",
      "4DDDDDDDDDDFFDDFFD4.",
      ".44444444444444444..",
      ".88...........88....",
  });
  // clang-format on
  draw::over(p, r, x, y);
}

void calendar(Picture& p, int x, int y) {
  // A pin-up calendar: a hot rod on top, the month's grid below.
  draw::rect(p, x, y, 26, 32, WHITE);
  draw::vline(p, x + 25, y, y + 31, GREY);
  draw::hline(p, x, x + 25, y + 31, GREY);
  draw::rect(p, x + 2, y + 2, 22, 12, BLUE);
  draw::rect(p, x + 2, y + 10, 22, 4, GREEN);
  // clang-format off
  const Picture rod = draw::from_rows({
      "...444....",
      ".4444444..",
      "4444444444",
      ".8.....8..",
  });
  // clang-format on
  draw::over(p, rod, x + 8, y + 6);
  draw::rect(p, x + 2, y + 15, 22, 2, RED);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 7; ++c) draw::put(p, x + 3 + 3 * c, y + 19 + 2 * r, (r == 2 && c == 4) ? RED : BLACK);
  draw::put(p, x + 12, y, RED);
}

void key_board(Picture& p, int x, int y) {
  // A little board with hooks and three keys on rings.
  draw::rect(p, x, y, 20, 16, RED);
  draw::hline(p, x, x + 19, y, YELLOW);
  draw::vline(p, x + 19, y, y + 15, BLACK);
  draw::hline(p, x, x + 19, y + 15, BLACK);
  for (int k = 0; k < 3; ++k) {
    const int kx = x + 3 + 6 * k;
    draw::put(p, kx + 1, y + 3, WHITE);
    draw::ellipse(p, kx + 1.5, y + 5.5, 1.6, 1.6, YELLOW);
    draw::put(p, kx + 1, y + 5, RED);
    draw::vline(p, kx + 1, y + 7, y + 12, k == 1 ? WHITE : YELLOW);
    draw::put(p, kx + 2, y + 10, k == 1 ? WHITE : YELLOW);
    draw::put(p, kx + 2, y + 12, k == 1 ? WHITE : YELLOW);
  }
}

void sticker_sheet_pinned(Picture& p, int x, int y) {
  // The sticker sheet pinned to the wall: little stars, flames and stripes.
  draw::rect(p, x, y, 28, 20, WHITE);
  draw::hline(p, x, x + 27, y + 19, GREY);
  draw::vline(p, x + 27, y, y + 19, GREY);
  // clang-format off
  const Picture st = draw::from_rows({
      "..E..",
      ".EEE.",
      "EEEEE",
      ".E.E.",
  });
  // clang-format on
  draw::over(p, st, x + 2, y + 2);
  // clang-format off
  const Picture fl = draw::from_rows({
      ".....44",
      "..444E4",
      "44EEEE.",
      "..444E4",
      ".....44",
  });
  // clang-format on
  draw::over(p, fl, x + 10, y + 2);
  draw::rect(p, x + 19, y + 3, 6, 4, BLUE);
  draw::ellipse(p, x + 5, y + 13, 3, 3, RED);
  draw::put(p, x + 4, y + 12, WHITE);
  for (int k = 0; k < 3; ++k) draw::hline(p, x + 10, x + 24, y + 10 + 2 * k, k == 1 ? NAVY : RED);
  draw::put(p, x + 13, y, RED);
}

void clipboard(Picture& p, int x, int y) {
  draw::rect(p, x, y + 2, 16, 22, RED);
  draw::rect(p, x + 2, y + 4, 12, 18, WHITE);
  draw::rect(p, x + 5, y, 6, 4, GREY);
  draw::hline(p, x + 5, x + 10, y, WHITE);
  for (int r = 0; r < 6; ++r) draw::hline(p, x + 4, x + 4 + (r % 3 == 2 ? 6 : 9), y + 7 + 2 * r, NAVY);
  draw::put(p, x + 11, y + 9, RED);
  draw::put(p, x + 12, y + 8, RED);
}

void door(Picture& p) {
  // A door in the right wall, seen at an angle: frame, panel, window, knob.
  const std::vector<Pt> frame = {{283, 14}, {316, 8}, {316, 148}, {283, 132}};
  draw::polygon(p, frame, WHITE);
  const std::vector<Pt> leaf = {{285, 17}, {314, 11}, {314, 145}, {285, 130}};
  draw::polygon(p, leaf, TEAL);
  draw::polygon(p, {{288, 22}, {311, 18}, {311, 58}, {288, 60}}, NAVY);
  draw::polygon(p, {{289, 23}, {310, 19}, {310, 38}, {289, 41}}, BLUE);
  draw::line(p, 292, 36, 300, 24, CYAN);
  draw::line(p, 295, 37, 303, 25, CYAN);
  draw::polygon(p, {{288, 66}, {311, 64}, {311, 132}, {288, 124}}, BLACK);
  draw::polygon(p, {{289, 67}, {310, 65}, {310, 131}, {289, 123}}, TEAL);
  draw::line(p, 285, 130, 314, 145, BLACK);
  draw::rect(p, 308, 78, 3, 3, YELLOW);
  draw::put(p, 308, 78, WHITE);
  draw::vline(p, 286, 30, 36, GREY);
  draw::vline(p, 286, 100, 106, GREY);
  // A doormat in front.
  draw::polygon(p, {{274, 150}, {306, 148}, {316, 156}, {282, 159}}, RED);
}

void tyre_rack(Picture& p) {
  // A steel rack against the left wall with four tyres on two shelves.
  for (int x : {2, 35}) draw::rect(p, x, 66, 2, 88, GREY);
  for (int y : {106, 150}) {
    draw::rect(p, 1, y, 37, 2, WHITE);
    draw::hline(p, 1, 37, y + 2, BLACK);
  }
  auto tyre = [&](double cx, double cy) {
    draw::ellipse(p, cx, cy, 8, 18, GREY);
    draw::ellipse(p, cx, cy, 7, 17, BLACK);
    for (int k = -14; k <= 14; k += 4) draw::hline(p, int(cx - 6), int(cx - 5), int(cy + k), GREY);
    draw::ellipse(p, cx + 1.5, cy, 3.2, 8, GREY);
    draw::ellipse(p, cx + 1.5, cy, 2.2, 6.5, NAVY);
  };
  tyre(11, 88), tyre(26, 88);
  tyre(11, 132), tyre(26, 132);
  draw::rect(p, 1, 64, 37, 2, WHITE);
}

void gas_can(Picture& p, int x, int y) {
  // clang-format off
  const Picture can = draw::from_rows({
      "........FF....",
      "...444444F....",
      "..4FFFF44F....",
      ".44F44444F....",
      "44444444444...",
      "4FFFFFFFFF4...",
      "4F44444444F4..",
      "4F4EEEEE44F4..",
      "4F4E444E44F4..",
      "4F4EEEEE44F4..",
      "4F4E44444F44..",
      "4F4E444444F4..",
      "4F44444444F4..",
      "4FFFFFFFFFF4..",
      "4444444444444.",
      "44444444444444",
      "4F44444444F444",
      "4F44444444F44.",
      "4FFFFFFFFFF4..",
      "44444444444...",
  });
  // clang-format on
  draw::over(p, can, x, y);
  draw::line(p, x + 2, y + 20, x + 14, y + 20, NAVY);
}

void junk_pile(Picture& p, int x, int y) {
  // Spare parts heaped in the corner: a block, pipes, a hubcap, a spring, a box.
  draw::polygon(
      p, {{x + 0.0, y + 30.0}, {x + 14.0, y + 14.0}, {x + 36.0, y + 6.0}, {x + 56.0, y + 16.0}, {x + 64.0, y + 30.0}},
      GREY);
  for (int k = 0; k < 60; ++k) {
    const int px = x + 4 + (k * 37) % 56, py = y + 16 + (k * 11) % 14;
    if (draw::get(p, px, py) == GREY) draw::put(p, px, py, k % 3 ? BLACK : NAVY);
  }
  draw::rect(p, x + 20, y + 10, 16, 10, TEAL);  // an engine block
  draw::rect(p, x + 22, y + 8, 12, 2, CYAN);
  for (int k = 0; k < 4; ++k) draw::ellipse(p, x + 23.5 + 3 * k, y + 13.5, 1.2, 1.2, BLACK);
  draw::ellipse(p, x + 48.5, y + 21.5, 6, 5, WHITE);  // a hubcap
  draw::ellipse(p, x + 48.5, y + 21.5, 3.5, 3, CYAN);
  draw::line(p, x + 4, y + 24, x + 26, y + 4, WHITE);  // a pipe
  draw::line(p, x + 5, y + 25, x + 27, y + 5, GREY);
  for (int k = 0; k < 5; ++k) draw::ellipse(p, x + 10.5 + 2.5 * k, y + 27.5, 1.5, 2, RED);  // a spring
  draw::rect(p, x + 36, y + 22, 10, 8, RED);                                                // a crate
  draw::hline(p, x + 36, x + 45, y + 22, YELLOW);
  draw::line(p, x + 36, y + 22, x + 45, y + 29, YELLOW);
}

void lamp(Picture& p, int x) {
  // A shop lamp hanging low on its cord over the car's place.
  draw::vline(p, x, 5, 44, BLACK);
  draw::polygon(p, {{x - 8.0, 51.0}, {x - 3.0, 45.0}, {x + 4.0, 45.0}, {x + 9.0, 51.0}}, GREEN);
  draw::hline(p, x - 3, x + 3, 45, LIME);
  draw::line(p, x - 6, 50, x - 3, 46, LIME);
  draw::hline(p, x - 8, x + 8, 51, BLACK);
  draw::ellipse(p, x + 0.5, 52.5, 3, 1.6, YELLOW);
  draw::put(p, x, 52, WHITE);
}

void notice_board(Picture& p, int x, int y) {
  // A cork board with notes and a race flyer pinned to it.
  draw::rect(p, x, y, 30, 17, BLACK);
  draw::rect(p, x + 1, y + 1, 28, 15, RED);
  draw::dither(p, x + 2, y + 2, 26, 13, RED, PURPLE);
  draw::rect(p, x + 3, y + 3, 9, 7, WHITE);
  for (int r = 0; r < 3; ++r) draw::hline(p, x + 4, x + 10, y + 4 + 2 * r, NAVY);
  draw::rect(p, x + 14, y + 4, 12, 10, YELLOW);
  draw::rect(p, x + 15, y + 5, 4, 4, BLACK);
  draw::rect(p, x + 19, y + 9, 4, 4, BLACK);
  draw::rect(p, x + 4, y + 11, 7, 4, CYAN);
  for (int px : {x + 7, x + 20}) draw::put(p, px, y + 3, LIME);
}

void time_clock(Picture& p, int x, int y) {
  // The punch clock by the rack of time cards: clocking out is the way to the office.
  draw::rect(p, x, y, 22, 26, NAVY);
  draw::rect(p, x + 1, y + 1, 20, 24, GREY);
  draw::ellipse(p, x + 11, y + 9, 7, 7, WHITE);
  draw::put(p, x + 11, y + 3, BLACK);
  draw::put(p, x + 11, y + 15, BLACK);
  draw::put(p, x + 5, y + 9, BLACK);
  draw::put(p, x + 17, y + 9, BLACK);
  draw::line(p, x + 11, y + 9, x + 11, y + 5, BLACK);
  draw::line(p, x + 11, y + 9, x + 14, y + 10, RED);
  draw::rect(p, x + 4, y + 19, 14, 3, BLACK);
  draw::rect(p, x + 7, y + 17, 8, 2, YELLOW);
}

void name_sign(Picture& p) {
  const Rect r = GARAGE_NAME_SIGN;
  draw::rect(p, r.x - 2, r.y - 2, r.w + 4, r.h + 4, NAVY);
  draw::rect(p, r.x - 1, r.y - 1, r.w + 2, r.h + 2, WHITE);
  draw::rect(p, r.x, r.y, r.w, r.h, YELLOW);
  for (int x : {r.x + 1, r.x + r.w - 2}) draw::put(p, x, r.y + r.h / 2, GREY);
}

}  // namespace

const std::vector<GarageObject>& garage_objects() {
  static const std::vector<GarageObject> objects = {
      {1, "newspaper on the bench", {44, 36, 22, 12}},
      {2, "door", {283, 8, 34, 141}},
      {3, "calendar", {252, 8, 26, 32}},
      {5, "junk pile", {236, 156, 64, 31}},
      {6, "key board", {226, 44, 20, 16}},
      {7, "spray gun", {106, 12, 18, 20}},
      {8, "tyre rack", {1, 64, 37, 90}},
      {14, "sticker sheet", {250, 46, 28, 20}},
      {15, "gas can", {14, 160, 14, 21}},
      {16, "clipboard", {230, 14, 16, 24}},
      {-40, "radio", {194, 40, 20, 13}},
      {4, "punch clock", {196, 10, 22, 26}},
      {17, "notice board", {104, 38, 30, 17}},
  };
  return objects;
}

Picture garage_art() {
  Picture p = picture(320, 200);
  block_wall(p, 0, 0, 319, WALL_BOTTOM);
  // The lower wall painted blue, a stripe along its top.
  draw::rect(p, 0, 56, 320, WALL_BOTTOM - 56, NAVY);
  for (int y = 58; y < WALL_BOTTOM - 2; y += 5)
    for (int x = (y / 5) % 2 * 8; x < 320; x += 16) draw::vline(p, x, y, y + 3, BLACK);
  draw::hline(p, 0, 319, 55, BLUE);
  draw::hline(p, 0, 319, 56, BLUE);
  side_walls(p);
  floor(p);
  beam(p, 0);
  pegboard(p, 30, 8, 96, 32);
  tools(p, 32, 8);
  spray_gun(p, 106, 12);
  bench(p, 28, 48, 72);
  newspaper(p, 44, 36);
  window(p, 138, 10, 44, 24);
  radio(p, 194, 40);
  // A shelf under the radio with oil cans.
  draw::rect(p, 190, 53, 30, 2, WHITE);
  draw::hline(p, 190, 219, 55, BLACK);
  calendar(p, 252, 8);
  key_board(p, 226, 44);
  sticker_sheet_pinned(p, 250, 46);
  clipboard(p, 230, 14);
  notice_board(p, 104, 38);
  time_clock(p, 196, 10);
  name_sign(p);
  lamp(p, 160);
  door(p);
  tyre_rack(p);
  gas_can(p, 14, 160);
  junk_pile(p, 236, 156);
  return p;
}

const std::array<PaintPair, 6>& paint_pairs() {
  static const std::array<PaintPair, 6> pairs = {{{12, 4}, {9, 1}, {14, 6}, {10, 2}, {15, 7}, {13, 5}}};
  return pairs;
}

}  // namespace kxgen

// ---- The drive-in ---------------------------------------------------------------
namespace kxgen {
namespace {
constexpr uint8_t D_BLACK = 0, D_NAVY = 1, D_TEAL = 3, D_RED = 4, D_PURPLE = 5, D_GREY = 8, D_BLUE = 9, D_CYAN = 11,
                  D_PINK = 13, D_YELLOW = 14, D_WHITE = 15;
constexpr int SIDEWALK_TOP = 104, CURB_ROW = 112;

void stars(Picture& p, int y0, int y1, int seed) {
  for (int k = 0; k < 60; ++k) {
    const int x = (k * 97 + seed * 31) % 320, y = y0 + (k * 53 + seed * 7) % (y1 - y0);
    if (draw::get(p, x, y) == D_NAVY) draw::put(p, x, y, k % 5 ? D_WHITE : D_CYAN);
  }
}

// Neon letters: a bright core in one colour with a darker glow around it.
void neon_text(Picture& p, int x, int y, std::string_view s, uint8_t core, uint8_t glow, int scale) {
  Picture t = picture(320, 24, 1);
  draw::text(t, 1, 1, s, core, scale);
  Picture g = t;
  draw::outline_outside(g, glow);
  draw::over(p, g, x - 1, y - 1);
}
}  // namespace

Picture drive_in_art() {
  Picture p = picture(320, 200);
  // The night sky with a band of dusk at the horizon.
  draw::rect(p, 0, 0, 320, 70, D_NAVY);
  draw::dither(p, 0, 62, 320, 8, D_NAVY, D_PURPLE);
  stars(p, 0, 60, 3);
  // Far trees along the horizon.
  for (int x = 0; x < 320; ++x) {
    const int h = 4 + int(3 * std::sin(x * 0.21) + 2 * std::sin(x * 0.07 + 1.0));
    draw::vline(p, x, 70 - h, 69, D_BLACK);
  }
  // The lot: asphalt with specks, the sidewalk, the curb.
  draw::rect(p, 0, 70, 320, 130, D_BLACK);
  for (int k = 0; k < 400; ++k) {
    const int x = int((unsigned(k) * 2654435761u >> 7) % 320u),
              y = CURB_ROW + 1 + int((unsigned(k) * 40503u * 2246822519u >> 9) % unsigned(199 - CURB_ROW));
    const Rect& g = GIRL_CELL;
    if (x >= g.x && x < g.x + g.w && y < g.y + g.h) continue;  // her cell stays flat
    draw::put(p, x, y, D_GREY);
  }
  // The restaurant: a canopy with neon, a white wall, windows lit from inside.
  draw::rect(p, 96, 56, 224, 48, D_WHITE);
  for (int x = 96; x < 320; x += 8) draw::vline(p, x, 56, 103, D_CYAN);
  // Windows with people at the counter.
  for (int wx : {104, 140, 256, 292}) {
    if (wx + 28 > 320) continue;
    draw::rect(p, wx, 64, 28, 26, D_YELLOW);
    draw::rect(p, wx - 1, 63, 30, 1, D_GREY);
    draw::rect(p, wx - 1, 90, 30, 2, D_GREY);
    draw::rect(p, wx, 80, 28, 3, D_RED);  // the counter
    for (int k = 0; k < 2; ++k) {
      const int hx = wx + 6 + 14 * k;
      draw::ellipse(p, hx + 0.5, 73.5, 2.5, 3, D_GREY);
      draw::rect(p, hx - 3, 76, 7, 4, k ? D_BLUE : D_PINK);
    }
  }
  // The doorway where the carhop comes out and the girl dances: one flat colour.
  draw::rect(p, 184, 62, 64, SIDEWALK_TOP - 62, D_YELLOW);
  draw::rect(p, 182, 60, 2, SIDEWALK_TOP - 60, D_RED);
  draw::rect(p, 248, 60, 2, SIDEWALK_TOP - 60, D_RED);
  draw::rect(p, 182, 59, 68, 2, D_RED);
  // The canopy: red and white stripes, a neon edge.
  draw::polygon(p, {{88, 40}, {320, 40}, {320, 56}, {96, 56}}, D_RED);
  for (int x = 90; x < 320; x += 12)
    draw::polygon(p, {{x + 0.0, 40}, {x + 6.0, 40}, {x + 7.5, 56}, {x + 1.5, 56}}, D_WHITE);
  draw::hline(p, 88, 319, 40, D_PINK);
  draw::hline(p, 96, 319, 56, D_PINK);
  draw::hline(p, 96, 319, 57, D_PURPLE);
  neon_text(p, 196, 44, "BURGERS", D_CYAN, D_TEAL, 1);
  // A rooftop sign.
  neon_text(p, 120, 24, "SHAKES", D_YELLOW, D_RED, 2);
  for (int x : {124, 200}) draw::vline(p, x, 38, 40, D_GREY);
  // Bushes along the lot's edge under the big sign.
  for (int k = 0; k < 6; ++k) {
    const double cx = 6 + 16 * k, cy = SIDEWALK_TOP - 6 - (k % 2) * 2;
    draw::ellipse(p, cx, cy, 10, 7, 2);
    draw::ellipse(p, cx - 2, cy - 2, 4, 3, 10);
    draw::put(p, int(cx) + 3, int(cy), 14);
  }
  // The sidewalk and the curb.
  draw::rect(p, 0, SIDEWALK_TOP, 320, CURB_ROW - SIDEWALK_TOP, D_GREY);
  draw::hline(p, 0, 319, CURB_ROW, D_WHITE);
  // The tall sign on its pole: DRIVE-IN in neon, an arrow of bulbs.
  draw::rect(p, 44, 60, 4, SIDEWALK_TOP - 60, D_GREY);
  draw::rect(p, 4, 6, 84, 54, D_BLACK);
  draw::rect(p, 4, 6, 84, 1, D_CYAN);
  draw::rect(p, 4, 59, 84, 1, D_CYAN);
  draw::rect(p, 4, 6, 1, 54, D_CYAN);
  draw::rect(p, 87, 6, 1, 54, D_CYAN);
  neon_text(p, 10, 10, "DRIVE", D_PINK, D_PURPLE, 2);
  neon_text(p, 22, 30, "IN", D_PINK, D_PURPLE, 2);
  for (int k = 0; k < 7; ++k) draw::put(p, 52 + 4 * k, 48, k % 2 ? D_YELLOW : D_WHITE);
  draw::polygon(p, {{78, 44}, {86, 48.5}, {78, 53}}, D_YELLOW);
  // Parking stripes and the menu posts between the bays.
  for (int x : {8, 96, 232, 312}) draw::line(p, x, CURB_ROW + 2, x - 20, 199, D_YELLOW);
  for (int x : {64, 262}) {
    draw::rect(p, x, 126, 3, 40, D_GREY);
    draw::rect(p, x - 5, 114, 13, 14, D_RED);
    draw::rect(p, x - 4, 115, 11, 9, D_WHITE);
    for (int r = 0; r < 4; ++r) draw::hline(p, x - 3, x + 4, 116 + 2 * r, D_GREY);
    draw::rect(p, x - 2, 125, 7, 2, D_BLACK);
  }
  return p;
}

Picture carhop_band_art() { return draw::crop(drive_in_art(), 0, CARHOP_AREA.y, 248, CARHOP_AREA.h); }

// ---- The jail ------------------------------------------------------------------
namespace {
constexpr int JAIL_BAR_W = 16, JAIL_H = 190, RAIL_H = 12;
constexpr int JAIL_BAR_X[5] = {40, 96, 152, 208, 264};
}  // namespace

Picture jail_art(int i) {
  if (i == 0) {
    // A round steel bar: every column opaque, lit from the left.
    Picture p = picture(JAIL_BAR_W, JAIL_H, 1);
    const uint8_t shade[JAIL_BAR_W] = {8, 8, 11, 15, 15, 11, 8, 8, 8, 8, 8, 8, 1, 1, 1, 1};
    for (int y = 0; y < JAIL_H; ++y)
      for (int x = 0; x < JAIL_BAR_W; ++x) draw::put(p, x, y, shade[x]);
    for (int y = 30; y < JAIL_H; y += 56) draw::rect(p, 0, y, JAIL_BAR_W, 2, 8);  // welds
    return p;
  }
  // The rails: a flat strap with rivets.
  Picture p = picture(320, RAIL_H, 1);
  draw::rect(p, 0, 0, 320, RAIL_H, 8);
  draw::hline(p, 0, 319, 1, 15);
  draw::hline(p, 0, 319, 2, 11);
  draw::hline(p, 0, 319, RAIL_H - 2, 1);
  for (int x = 6; x < 320; x += 14) {
    draw::put(p, x, RAIL_H / 2, 15);
    draw::put(p, x + 1, RAIL_H / 2 + 1, 1);
  }
  if (i == 2) draw::rect(p, 150, 1, 20, RAIL_H - 2, 1), draw::rect(p, 156, 4, 8, 4, 14);  // the lock
  return p;
}

const std::array<JailBar, 6>& jail_bars() {
  static const std::array<JailBar, 6> bars = [] {
    std::array<JailBar, 6> b{};
    for (int k = 0; k < 5; ++k) b[size_t(k)] = {PIC_JAIL_BAR, JAIL_BAR_W, JAIL_H, 0, 0, int16_t(JAIL_BAR_X[k]), 0};
    b[5] = {PIC_JAIL_TOP_RAIL, 320, RAIL_H, 0, 0, 0, 0};
    return b;
  }();
  return bars;
}

const std::array<Span, 6>& jail_spans() {
  static const std::array<Span, 6> spans = [] {
    std::array<Span, 6> s{};
    int x = 0;
    for (int k = 0; k < 5; ++k) {
      s[size_t(k)] = {int16_t(x), int16_t(JAIL_BAR_X[k] - x)};
      x = JAIL_BAR_X[k] + JAIL_BAR_W;
    }
    s[5] = {int16_t(x), int16_t(320 - x)};
    return s;
  }();
  return spans;
}

// ---- The gas station -------------------------------------------------------------
namespace {
constexpr int APRON_TOP = 128, STRIP_TOP = GAS_CAR_ROW - 69;

void clouds(Picture& p) {
  for (auto [cx, cy, w] : {std::array{40, 14, 30}, {150, 22, 40}, {262, 10, 34}, {210, 34, 22}})
    for (int k = 0; k < 4; ++k)
      draw::ellipse(p, cx + (k - 1.5) * w / 4.0, cy - (k == 1 || k == 2 ? 2 : 0), w / 4.0, 4, D_WHITE);
}

// The pump: red body, white face with the meter, the globe on top, the holster.
void pump(Picture& p, bool front_only) {
  if (!front_only) {
    draw::ellipse(p, 60.5, 64.5, 9, 8, D_WHITE);
    draw::ellipse(p, 60.5, 64.5, 7, 6, D_RED);
    draw::text(p, 54, 61, "GAS", D_WHITE);
    draw::rect(p, 56, 72, 10, 3, D_GREY);
  }
  const int top = front_only ? STRIP_TOP : 75;
  draw::rect(p, 46, top, 30, 152 - top, D_RED);
  draw::vline(p, 46, top, 151, 13);
  draw::vline(p, 75, top, 151, D_PURPLE);
  if (!front_only) {
    draw::rect(p, 50, 80, 22, 18, D_WHITE);  // the meter face
    draw::rect(p, 52, 82, 18, 5, D_BLACK);
    for (int k = 0; k < 4; ++k) draw::rect(p, 53 + 4 * k, 83, 3, 3, k == 3 ? D_YELLOW : D_WHITE);
    draw::rect(p, 52, 89, 18, 5, D_BLACK);
    for (int k = 0; k < 4; ++k) draw::put(p, 54 + 4 * k, 91, D_CYAN);
  }
  draw::rect(p, 50, std::max(top, 126), 22, 14, D_WHITE);  // the brand plate
  draw::ellipse(p, 61, std::max(top, 126) + 7, 6, 5, D_RED);
  draw::rect(p, 44, 148, 34, 4, D_GREY);  // the base
}

// The island under the pump: a curb the car passes behind.
void island(Picture& p) {
  draw::rect(p, 16, 150, 92, 14, D_WHITE);
  draw::rect(p, 16, 160, 92, 4, D_GREY);
  for (int x = 16; x < 108; x += 6) draw::vline(p, x, 150, 159, D_YELLOW);
  draw::hline(p, 16, 107, 150, D_YELLOW);
}

// The air hose reel by the island.
void air_reel(Picture& p) {
  draw::ellipse(p, 99, 175, 12, 7, D_GREY);
  draw::ellipse(p, 99, 175, 9, 5, D_NAVY);
  draw::ellipse(p, 99, 175, 6, 3, D_GREY);
  draw::ellipse(p, 99, 175, 2, 1.2, D_WHITE);
  draw::rect(p, 87, 180, 24, 2, D_RED);
  draw::text(p, 86, 184, "AIR", D_RED);
}
}  // namespace

Picture pump_overlay_art() {
  // The nozzle in its holster on the pump's side and the hose hanging in a loop.
  Picture p = picture(32, 60, 1);
  const int ox = PUMP_OVERLAY_X, oy = PUMP_OVERLAY_Y;
  auto at = [&](int x, int y, uint8_t c) { draw::put(p, x - ox, y - oy, c); };
  for (int y = 100; y < 104; ++y)
    for (int x = 72; x < 77; ++x) at(x, y, D_GREY);                       // the holster
  for (int y = 103; y < 121; ++y) at(70, y, D_WHITE), at(71, y, D_GREY);  // the spout down
  for (int x = 64; x < 72; ++x) at(x, 108, D_WHITE), at(x, 109, D_GREY);  // the handle
  for (int y = 108; y < 116; ++y) at(64, y, D_GREY);
  at(65, 112, D_WHITE);
  // The hose from the handle down past the island and back up to the pump.
  for (int k = 0; k <= 40; ++k) {
    const double t = k / 40.0;
    const int x = int(64 + 14 * std::sin(t * 3.14159) + 0.5), y = int(114 + t * 34);
    at(x, y, D_NAVY), at(x + 1, y, D_GREY);
  }
  return p;
}

Picture gas_station_art() {
  Picture p = picture(320, 200);
  draw::rect(p, 0, 0, 320, 100, D_BLUE);
  clouds(p);
  // Hills and a line of poplars on the horizon.
  for (int x = 0; x < 320; ++x) {
    const int h = 10 + int(6 * std::sin(x * 0.03) + 3 * std::sin(x * 0.11 + 2));
    draw::vline(p, x, 96 - h, 99, 2);
  }
  for (int k = 0; k < 9; ++k) {  // round trees on the hills
    const double cx = 14 + 37 * k + (k % 3) * 5, h = 10 + 6 * std::sin(cx * 0.03) + 3 * std::sin(cx * 0.11 + 2);
    draw::ellipse(p, cx, 96 - h - 3, 6, 5, 2);
    draw::ellipse(p, cx - 1.5, 96 - h - 4.5, 3, 2.5, 10);
  }
  draw::rect(p, 0, 100, 320, APRON_TOP - 100, 2);
  draw::dither(p, 0, 100, 320, 4, 2, 10);
  // The station: white walls, a red roof band, the office window, the service bay.
  draw::rect(p, 140, 44, 180, 86, D_WHITE);
  draw::rect(p, 136, 36, 184, 12, D_RED);
  draw::hline(p, 136, 319, 36, 13);
  draw::text(p, 176, 38, "SERVICE  OIL  LUBE", D_WHITE);
  draw::rect(p, 160, 70, 62, 38, D_CYAN);  // the office window
  draw::rect(p, 158, 68, 66, 2, D_GREY);
  draw::rect(p, 158, 108, 66, 3, D_GREY);
  draw::vline(p, 190, 70, 107, D_GREY);
  draw::line(p, 166, 100, 178, 76, D_WHITE);
  draw::line(p, 170, 100, 182, 76, D_WHITE);
  // Oil cans stacked in the window (the place the player can ask about).
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k <= r; ++k) {
      const int cx = 203 - 3 * r + 6 * k - 6 + 3, cy = 90 + 4 * r;
      draw::rect(p, cx, cy, 5, 4, r == 2 ? D_RED : D_YELLOW);
      draw::hline(p, cx, cx + 4, cy, D_WHITE);
    }
  // The service bay door, half open, a car's shadow inside.
  draw::rect(p, 236, 60, 76, 70, D_BLACK);
  for (int y = 60; y < 96; y += 4) {
    draw::rect(p, 236, y, 76, 3, D_TEAL);
    draw::hline(p, 236, 311, y, D_CYAN);
  }
  draw::rect(p, 232, 56, 84, 4, D_GREY);
  // The tall sign with the price.
  draw::rect(p, 122, 24, 4, APRON_TOP - 24, D_GREY);
  draw::ellipse(p, 124, 20, 20, 17, D_WHITE);
  draw::ellipse(p, 124, 20, 17, 14, D_RED);
  draw::text(p, 107, 13, "GAS", D_WHITE, 2);
  draw::rect(p, 106, 38, 36, 10, D_WHITE);
  draw::text(p, 109, 39, "25c", D_RED);
  // The apron: pale concrete slabs with joints.
  draw::rect(p, 0, APRON_TOP, 320, 200 - APRON_TOP, D_WHITE);
  draw::dither(p, 0, APRON_TOP, 320, 3, D_WHITE, D_GREY);
  for (int y : {146, 176})
    for (int x = y & 1; x < 320; x += 2) draw::put(p, x, y, D_GREY);
  for (int x0 = 20; x0 < 340; x0 += 60)
    for (int y = APRON_TOP + 3; y < 200; y += 2) draw::put(p, x0 - (y - APRON_TOP) * 12 / 70, y, D_GREY);
  for (auto [cx, cy] : {std::pair{190, 186}, {270, 160}})
    for (int y = cy - 2; y <= cy + 2; ++y)
      for (int x = cx - 9; x <= cx + 9; ++x)
        if (draw::in_ellipse(x + 0.5, y + 0.5, cx, cy, 9, 2.5) && ((x + y) & 1)) draw::put(p, x, y, D_GREY);
  // Along the station's front: a stack of tyres for sale and a rack of oil cans.
  for (int k = 0; k < 3; ++k) {
    const double cy = 140 - 9 * k;
    draw::ellipse(p, 160, cy, 14, 5, D_BLACK);
    draw::ellipse(p, 160, cy - 1, 14, 4, D_GREY);
    draw::ellipse(p, 160, cy - 1, 7, 2, D_BLACK);
    draw::hline(p, 150, 170, int(cy) + 3, D_BLACK);
  }
  draw::rect(p, 178, 116, 46, 30, D_GREY);
  for (int r = 0; r < 3; ++r) {
    draw::hline(p, 178, 223, 124 + 9 * r, D_WHITE);
    for (int k = 0; k < 7; ++k) {
      const uint8_t c = (k + r) % 3 == 0 ? D_RED : (k + r) % 3 == 1 ? D_YELLOW : D_BLUE;
      draw::rect(p, 180 + 6 * k, 118 + 9 * r, 5, 6, c);
      draw::hline(p, 180 + 6 * k, 184 + 6 * k, 118 + 9 * r, D_WHITE);
    }
  }
  draw::text(p, 184, 108, "OIL", D_RED);
  // Foreground: the pump on its island, the hose, the air reel.
  pump(p, false);
  island(p);
  draw::over(p, pump_overlay_art(), PUMP_OVERLAY_X, PUMP_OVERLAY_Y);
  air_reel(p);
  return p;
}

Picture gas_strip_art() {
  // What stands in front of the arriving car: the pump's lower part and the island.
  Picture fg = picture(320, 200, 1);
  pump(fg, true);
  island(fg);
  draw::over(fg, pump_overlay_art(), PUMP_OVERLAY_X, PUMP_OVERLAY_Y);
  return draw::crop(fg, 0, STRIP_TOP, 320, 70);
}

}  // namespace kxgen
