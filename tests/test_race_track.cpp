// The course: the town, the drag strip, the road-race pieces and ramps, the
// variants and rebuilds, the sample's courses and the course a real run builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "common/sample_start.h"
#include "data/lib.h"
#include "ds/ds_data.h"
#include "ds/ds_video.h"
#include "gen/kxgen.h"
#include "race/race_track.h"
#include "support/fixture.h"
#include "support/run.h"
#include "video/gfx.h"

namespace {

// l, r, k, s and h read one segment's word from the left roadside, right roadside, curve, surface
// and height arrays.
int l(int i) { return course_left.get(uint32_t(i)); }
int r(int i) { return course_right.get(uint32_t(i)); }
int k(int i) { return course_curve.get(uint32_t(i)); }
int s(int i) { return course_surface.get(uint32_t(i)); }
int h(int i) { return course_height.get(uint32_t(i)); }

// Segments 3, 7, 11 and so on carry the stripe bit 0x08; segment 4 gives 5 % 4 = 1 and no stripe.
int stripe(int i) { return (i + 1) % 4 == 0 ? 0x08 : 0; }

using Words = std::array<std::vector<uint16_t>, 5>;
// All five arrays.
Words course() {
  // Copies every word of each array in the order l, r, k, s, h, so two builds can be compared with
  // ==.
  Words w;
  for (int i = 0; i < COURSE_SEGMENTS; ++i) {
    w[0].push_back(uint16_t(l(i)));
    w[1].push_back(uint16_t(r(i)));
    w[2].push_back(uint16_t(k(i)));
    w[3].push_back(uint16_t(s(i)));
    w[4].push_back(uint16_t(h(i)));
  }
  return w;
}

using RndState = std::tuple<int16_t, int16_t, int16_t>;
RndState rnd_state() { return {ds_rnd_x.get(), ds_rnd_y.get(), ds_rnd_z.get()}; }
// The generator's state after n more draws from the current one (which it keeps).
RndState after_draws(int n) {
  // Takes the state after n rnd(1) calls and then restores the saved one, so a build's end state
  // can be checked against n draws.
  const RndState now = rnd_state();
  for (int i = 0; i < n; ++i) rnd(1);
  const RndState then = rnd_state();
  ds_rnd_x.set(std::get<0>(now));
  ds_rnd_y.set(std::get<1>(now));
  ds_rnd_z.set(std::get<2>(now));
  return then;
}

// Small course tables: every profile word distinct, the drag hill 1..17.
class Track : public KxTest {
 protected:
  void SetUp() override {
    KxTest::SetUp();
    // Hill words are 100 + n and long-hill words 200 + n, so a height of 100..121 or 200..237 in a
    // piece case shows which table and word it came from.
    for (uint16_t n = 0; n < ds_hill_profile.size; ++n) ds_hill_profile.set(n, int16_t(100 + n));
    for (uint16_t n = 0; n < ds_long_hill_profile.size; ++n) ds_long_hill_profile.set(n, int16_t(200 + n));
    for (uint16_t n = 0; n < 8; ++n) {
      ds_drag_hill_front.set(n, int16_t(1 + n));
      ds_drag_hill_back.set(n, int16_t(9 + n));
    }
    ds_drag_hill_end.set(17);
  }
  // One list (variant 0) of the given pieces.
  static void pieces(const std::vector<uint16_t>& codes) {
    // Only list 0 is written and the variant set to 0, so track_build_course(0) builds just these
    // codes.
    for (uint16_t n = 0; n < codes.size(); ++n) ds_piece_lists.set(n, codes[n]);
    ds_piece_count.set(uint16_t(codes.size()));
    ds_road_race_variant.set(0);
  }
};

// One expected word: which array, which segment and what value.
struct Spot {
  int (*array)(int);
  int seg, value;
};

// ---- The whole course ----------------------------------------------------------------------

// Segments 15, 16 and 17 of each block of 16 after a crossing belong to it.
bool crossing_tail(int i) { return i >= 15 && (i % 16 == 15 || i % 16 <= 1); }
// A street segment is any outside a crossing's four, the one with i % 16 == 14 and, from 15 on,
// the three after it; so 0 and 1 are street, 16 and 17 are not.
bool street(int i) { return !crossing_tail(i) && i % 16 != 14; }
bool in(int m, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), m) != set.end(); }
// Side streets open at 4, 8 and 12 of each block of 16 on the left, and at 4, 7 and 11 on the
// right.
bool left_street(int i) { return in(i % 16, {4, 8, 12}); }
bool right_street(int i) { return in(i % 16, {4, 7, 11}); }
// This segment and the one before both hold 0x04, and 0x10 is here, or on the previous segment
// when 0x04 also reaches two back.
bool side_street(int (*side)(int), int i) {
  return (side(i) & 4) && (side(i - 1) & 4) && ((side(i) & 0x10) || ((side(i - 1) & 0x10) && (side(i - 2) & 4)));
}

// A rule names what it checks, its inclusive segment range, which segments in that range it
// covers, and the test each covered segment must pass.
struct Rule {
  const char* what;
  int first, last;
  std::function<bool(int)> applies, holds;
};
// The table is built once; the 0..179 ranges check the town and the 180..1119 ranges the rest of
// the course.
const std::vector<Rule>& rules() {
  auto all = [](int) { return true; };
  static const std::vector<Rule> table = {
      {"the town is level and straight", 0, 179, all, [](int i) { return k(i) == 0 && h(i) == 0; }},
      {"a crossing", 0, 179, [](int i) { return i % 16 == 14; },
       [](int i) {
         // A crossing at i takes surface bit 0x04, bits 0x01 and 0x04 on the next two segments and
         // 0x01 on the third, with 0x40 on the right roadside just before i and on the left
         // roadside at i + 3.
         return (s(i) & 4) && (s(i + 1) & 5) == 5 && (s(i + 2) & 5) == 5 && (s(i + 3) & 1) && (r(i - 1) & 0x40) &&
                (l(i + 3) & 0x40);
       }},
      {"a street's sidewalks and stripe", 0, 179, street, [](int i) { return (s(i) & 0x0FFF) == (1 | stripe(i)); }},
      {"houses on the left", 0, 179, [](int i) { return street(i) && !left_street(i); },
       [](int i) { return l(i) & 0x80; }},
      {"houses on the right", 0, 179, [](int i) { return street(i) && !right_street(i); },
       [](int i) { return r(i) & 0x80; }},
      {"a side street on the left", 0, 179, left_street, [](int i) { return side_street(l, i); }},
      {"a side street on the right", 0, 179, right_street, [](int i) { return side_street(r, i); }},
      {"a corner on its own segment takes no 0x20 or 0x100", 0, 179, all,
       [](int i) {
         // On a side-street segment holding 0x10, that side may hold neither 0x20 nor 0x100.
         bool left = !left_street(i) || !(l(i) & 0x10) || !(l(i) & 0x120);
         bool right = !right_street(i) || !(r(i) & 0x10) || !(r(i) & 0x120);
         return left && right;
       }},
      {"bit 8 only on side streets", 0, 179, all,
       [](int i) { return (!(l(i) & 8) || (l(i) & 4)) && (!(r(i) & 8) || (r(i) & 4)); }},
      {"posts on every fourth segment", 180, 1119, all,
       [](int i) { return bool(l(i) & 1) == (i % 4 == 0) && bool(r(i) & 1) == (i % 4 == 0); }},
      {"stripe and marks", 180, 1119, all,
       [](int i) { return (s(i) & 0x0F) == (stripe(i) | ((i + 2) % 8 == 0 ? 2 : 0)); }},
      {"0x40 takes the place of 0x20", 178, 1119, all,
       [](int i) { return (l(i) & 0x60) != 0x60 && (r(i) & 0x60) != 0x60; }},
      {"0x08 never with 0x04", 180, 1119, all, [](int i) { return (l(i) & 0x0C) != 0x0C && (r(i) & 0x0C) != 0x0C; }},
      {"0x200 only with 0x100", 180, 1119, all,
       [](int i) { return (l(i) & 0x300) != 0x200 && (r(i) & 0x300) != 0x200; }},
      {"the drag hill", 220, 236, all, [](int i) { return h(i) == i - 219; }},
      {"the drag dip", 257, 273, all, [](int i) { return h(i) == 256 - i; }},
      {"level elsewhere", 180, 1119, [](int i) { return !(i >= 220 && i <= 236) && !(i >= 257 && i <= 273); },
       [](int i) { return h(i) == 0 && k(i) == 0; }},
  };
  return table;
}

// Counts segments in first..last that hold every bit of bits, so 0xC000 counts only segments
// carrying both signs.
int count_bits(int (*a)(int), int first, int last, int bits) {
  int n = 0;
  for (int i = first; i <= last; ++i) n += (a(i) & bits) == bits;
  return n;
}

TEST_F(Track, WholeCourseProperties) {
  pieces({});
  // Seeds run from 977 to 24 × 977 = 23448, inside int16.
  for (int16_t seed = 1; seed <= 24; ++seed) {
    rnd_seed(int16_t(seed * 977));
    track_build_all();
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (const Rule& rule : rules())
      for (int i = rule.first; i <= rule.last; ++i)
        if (rule.applies(i)) {
          // ASSERT ends the test at the first failing segment, so a broken rule is reported once,
          // with its seed in the trace.
          ASSERT_TRUE(rule.holds(i)) << rule.what << " at segment " << i;
        }
    // The town drives' ends.
    const Spot ends[] = {{r, 44, 0x01},  {l, 29, 0x1000}, {l, 24, 0x800},   {l, 108, 0x01}, {l, 87, 0x1000},
                         {l, 82, 0x800}, {l, 156, 0x01},  {l, 135, 0x1000}, {l, 130, 0x800}};
    // Each of the three town drives has 0x01 at one end, and 0x1000 and 0x800 five segments apart
    // at the other (29 and 24, 87 and 82, 135 and 130).
    for (const Spot& e : ends) EXPECT_TRUE(e.array(e.seg) & e.value) << e.seg;
    // The town's signs, one of each kind in each drive's stretch.
    for (auto [first, last] : {std::pair{10, 54}, {65, 119}, {115, 169}}) {
      EXPECT_GE(count_bits(s, first, last, 0x4000), 1) << first;
      EXPECT_GE(count_bits(s, first, last, 0x8000), 1) << first;
    }
    // The count over the whole town equals the count over 10..169, so no sign stands outside the
    // drives' stretches.
    EXPECT_EQ(count_bits(s, 0, 179, 0x4000) + count_bits(s, 0, 179, 0x8000),
              count_bits(s, 10, 169, 0x4000) + count_bits(s, 10, 169, 0x8000));
    // The finish lines, and one route sign on the drag strip and two on the road race.
    for (int seg : {379, 1019}) EXPECT_EQ((l(seg) | r(seg)) & ~0x1801, 0) << seg;
    EXPECT_EQ(s(379) & 0x1010, 0x1010);
    EXPECT_EQ(s(1019) & 0x2010, 0x2010);
    EXPECT_TRUE(s(385) & 0x100);
    // The drag strip has one 0x8000 sign, inside 219..359; the road race has one of each kind
    // inside 389..989.
    EXPECT_EQ(count_bits(s, 180, 379, 0x8000), 1);
    EXPECT_EQ(count_bits(s, 219, 359, 0x8000), 1);
    EXPECT_EQ(count_bits(s, 389, 989, 0x8000), 1);
    EXPECT_EQ(count_bits(s, 389, 989, 0x4000), 1);
    EXPECT_EQ(count_bits(s, 380, 1119, 0xC000), 0) << "the two signs are on different segments or the same one";
    EXPECT_LT(ds_road_race_variant.get(), 10);
  }
}

// route_sign draws 505 + rnd(10), and reseeding with 7 makes it draw the same value as drawn. At
// the sign it sets the surface to 0x8000 and cuts both roadsides to their 0x1801 bits: 0xFFFF
// becomes 0x1801, and 0x0004 or 0x0002 becomes 0.
TEST_F(Track, RouteSignGoesOneBackWhenTheRightRoadsideHasBit2) {
  for (uint16_t right : {0x0000, 0x0002, 0x0004, 0xFFFF}) {
    for (int i = 500; i < 520; ++i) {
      course_left.set(uint32_t(i), 0xFFFF);
      course_right.set(uint32_t(i), right);
      course_surface.set(uint32_t(i), 0);
    }
    rnd_seed(7);
    const int drawn = 505 + rnd(10);
    rnd_seed(7);
    route_sign(10, 505, 0x8000);
    // Right roadsides 0x0002 and 0xFFFF hold bit 0x02, which moves the sign to drawn − 1; 0x0000
    // and 0x0004 leave it at drawn.
    const int at = (right & 2) ? drawn - 1 : drawn;
    for (int i = 500; i < 520; ++i) {
      EXPECT_EQ(s(i), i == at ? 0x8000 : 0) << right << " " << i;
      EXPECT_EQ(l(i), i == at ? 0x1801 : 0xFFFF) << right << " " << i;
      EXPECT_EQ(r(i), i == at ? (right & 0x1801) : right) << right << " " << i;
    }
  }
}

TEST_F(Track, TownDrawsDoNotDependOnItsBits) {
  // Every segment draws the same number of times, whatever it holds.
  int draws = 0;
  // Crossings count no draws: i += 3 and the loop's ++i skip i % 16 of 14, 15, 0 and 1. Other
  // segments draw 4, plus 2 for each side with a side street, so segment 4 draws 8, 7 draws 6 and
  // 5 draws 4.
  for (int i = 0; i < TOWN_END; ++i) {
    if (i % 16 == 14) {
      i += 3;
      continue;
    }
    draws += 4 + (left_street(i) ? 2 : 0) + (right_street(i) ? 2 : 0);
  }
  for (uint16_t before : {0x0000, 0xFFFF})
    for (int16_t seed = 1; seed <= 40; ++seed) {
      for (int i = 0; i < TOWN_END; ++i) {
        course_left.set(uint32_t(i), before);
        course_right.set(uint32_t(i), before);
        course_surface.set(uint32_t(i), before);
      }
      rnd_seed(int16_t(seed * 331));
      const RndState want = after_draws(draws);
      track_build_town();
      ASSERT_EQ(rnd_state(), want) << "seed " << seed;
    }
}

// Before ds_video_mode is set, the dash page is the shown page, the road back page the draw page
// and the road page PAGE2_HEADER; with mode 0xFFFE all three take fixed pointers, two of them in
// DGROUP.
TEST_F(Track, PagesFollowTheVideoMode) {
  pieces({});
  ds_shown_page.set(fp_make(0x3E3E, 0x0030));
  ds_draw_page.set(fp_make(0x3E3E, 0x0000));
  track_build_all();
  EXPECT_EQ(ds_dash_page.get(), fp_make(0x3E3E, 0x0030));
  EXPECT_EQ(ds_road_back_page.get(), fp_make(0x3E3E, 0x0000));
  EXPECT_EQ(ds_road_page.get(), PAGE2_HEADER);
  ds_video_mode.set(0xFFFE);
  track_build_all();
  EXPECT_EQ(ds_dash_page.get(), fp_make(0x3FA3, 0x0000));
  EXPECT_EQ(ds_road_back_page.get(), fp_make(DGROUP_SEG, 0x5DAC));
  EXPECT_EQ(ds_road_page.get(), fp_make(DGROUP_SEG, 0x5DDC));
}

// ---- The road-race pieces -------------------------------------------------------------------

struct PieceCase {
  uint16_t code;
  int x;  // the curve value after the piece
  std::vector<Spot> spots;
};

// Built from segment 390 over roadsides 0x00FF and a surface of 0xF000.
const std::vector<PieceCase> kPieceCases = {
    {0, 0, {{s, 390, 0xF000}, {l, 395, 0xFF}, {k, 500, 0}, {h, 420, 0}}},
    {1,
     120,
     {{s, 390, 0xF200},
      {l, 395, 1},
      {r, 395, 1},
      {s, 395, 0xF208},
      {k, 400, 0},
      {k, 401, 0},
      {k, 402, 3},
      {k, 440, 117},
      {k, 441, 120},
      {k, 1119, 120},
      {s, 401, 0xF008},
      {s, 441, 0xF000},
      {l, 390, 0xFF}}},
    {2,
     -135,
     {{l, 390, 1},
      {r, 390, 1},
      {s, 390, 0xF400},
      {s, 393, 0xF400},
      {k, 396, 0},
      {k, 397, -3},
      {k, 440, -132},
      {k, 441, -135},
      {s, 396, 0xF008},
      {s, 441, 0xF000}}},
    {3, 0, {{h, 409, 0}, {h, 410, 100}, {h, 431, 121}, {h, 432, 0}, {k, 439, 0}}},
    {4, 0, {{h, 399, 0}, {h, 400, -100}, {h, 421, -121}, {h, 422, 0}}},
    {5, 0, {{h, 395, 0}, {h, 396, 200}, {h, 433, 237}, {h, 434, 0}}},
    {6, 0, {{h, 397, 0}, {h, 398, -200}, {h, 435, -237}, {h, 436, 0}}},
    {7,
     0,
     {{r, 393, 0x8FF},
      {r, 398, 0x10FF},
      {l, 393, 0xFF},
      {s, 396, 0xF000},
      {s, 397, 0},
      {s, 398, 0xF000},
      {s, 399, 0x40},
      {s, 408, 0x40},
      {s, 409, 0},
      {s, 410, 0xF000}}},
    {8,
     0,
     {{l, 394, 0x8FF},
      {l, 399, 0x10FF},
      {r, 394, 0xFF},
      {s, 398, 0},
      {s, 399, 0xF008},
      {s, 400, 0x20},
      {s, 409, 0x20},
      {s, 410, 0},
      {s, 411, 0xF008}}},
    {9,
     0,
     {{s, 390, 0xF800},
      {l, 394, 1},
      {r, 394, 1},
      {s, 394, 0xF800},
      {s, 399, 0xF008},
      {s, 400, 0x80},
      {s, 419, 0x80},
      {s, 420, 0},
      {s, 421, 0xF000},
      {k, 419, 0}}},
    {10,
     -9,
     {{l, 391, 1},
      {r, 391, 0x2001},
      {r, 397, 0x20FF},
      {k, 396, 0},
      {k, 397, 0},
      {k, 436, 117},
      {k, 437, 120},
      {k, 479, -6},
      {k, 480, -9},
      {s, 437, 0xF008},
      {s, 480, 0xF000}}},
    {11,
     39,
     {{l, 391, 1},
      {r, 391, 0x4001},
      {r, 397, 0x40FF},
      {k, 397, 0},
      {k, 431, -102},
      {k, 432, -105},
      {k, 479, 36},
      {k, 480, 39}}},
    {12, 0, {{s, 390, 0xF000}, {l, 395, 0xFF}, {k, 500, 0}, {h, 420, 0}}},
};

// Each case starts from 0x00FF roadsides, a 0xF000 surface and 77 in curve and height, so a spot
// of 0 shows that the build wrote that word; code 12 is held to the same spots as code 0.
TEST_F(Track, EachPieceCode) {
  for (const PieceCase& c : kPieceCases) {
    for (int i = DRAG_END; i < COURSE_SEGMENTS; ++i) {
      course_left.set(uint32_t(i), 0x00FF);
      course_right.set(uint32_t(i), 0x00FF);
      course_surface.set(uint32_t(i), 0xF000);
      course_curve.set(uint32_t(i), 77);
      course_height.set(uint32_t(i), 77);
    }
    pieces({c.code});
    track_build_course(0);
    EXPECT_EQ(ds_course_x.get(), c.x) << "code " << c.code;
    EXPECT_EQ(ds_course_cursor.get(), COURSE_SEGMENTS);
    EXPECT_EQ(k(DRAG_END), 0) << "code " << c.code;
    // For code 1 the curve rises by 3 from 402 (3), reaches 120 at 441 after 40 steps and holds
    // 120 to 1119, which is also its final x.
    for (const Spot& p : c.spots) EXPECT_EQ(p.array(p.seg), p.value) << "code " << c.code << ", segment " << p.seg;
  }
}

// Start x, start cursor, segments asked for and direction, then what the ramp must leave.
struct RampCase {
  int16_t x;
  uint16_t cursor, n;
  bool down;
  int16_t first, last;  // the curve at the first and last segment written
  uint16_t end;         // the cursor after it
  int16_t x_after;
};

// A ramp starts from x cut toward zero to a multiple of the step: −134 gives −132 and 134 gives
// 132. Forty steps up from −132 write −132..−15 (−132 + 39 × 3) and leave x at −132 + 40 × 3 =
// −12. Writing stops before 1090: from 1080 only 10 segments are written, for an x of 30, and from
// 1095 nothing is written and x stays.
TEST_F(Track, Ramps) {
  const RampCase cases[] = {
      {-134, 500, 40, false, -132, -15, 540, -12},  // the step from -134 is -44 steps of 3, not -45
      {-134, 500, 10, true, -132, -159, 510, -162},
      {134, 500, 3, false, 132, 138, 503, 141},
      {0, 1080, 40, false, 0, 27, 1090, 30},  // cut before 1090
      {30, 1089, 5, true, 30, 30, 1090, 27},
      {30, 1095, 5, false, 0, 0, 1095, 30},  // nothing written beyond the fills
  };
  for (const RampCase& c : cases) {
    process_reset();
    ds_course_step.set(3);
    ds_course_x.set(c.x);
    ds_course_cursor.set(c.cursor);
    c.down ? ramp_down(c.n) : ramp(c.n);
    const int written = c.end - c.cursor;
    SCOPED_TRACE("ramp from " + std::to_string(c.x) + " at " + std::to_string(c.cursor));
    EXPECT_EQ(ds_course_cursor.get(), c.end);
    EXPECT_EQ(ds_course_x.get(), c.x_after);
    if (written > 0) {
      EXPECT_EQ(k(c.cursor), c.first);
      EXPECT_EQ(k(c.end - 1), c.last);
    }
    // Surface bit 0x08 marks exactly the written segments, neither the one before them nor the
    // end.
    for (int i = c.cursor - 1; i <= c.end; ++i) EXPECT_EQ(bool(s(i) & 8), i >= c.cursor && i < c.end) << i;
    // Every curve from the end on stays 0, so a ramp writes nothing past its own segments.
    for (int i = c.end; i < COURSE_SEGMENTS; ++i) ASSERT_EQ(k(i), 0) << i;
  }
}

TEST_F(Track, ACursorPassing1100WritesNothingOutsideTheCourse) {
  // Seven bends reach 1020; then a narrow section, a hill cut at 1089, and
  // three pieces that start beyond 1100.
  pieces({10, 10, 10, 10, 10, 10, 10, 9, 3, 6, 1, 2});
  // Every array gets 0x5A5A and the 256 bytes after the height array get 0xA5, so any write
  // outside the road race shows as a changed word or byte.
  for (int i = 0; i < COURSE_SEGMENTS; ++i) {
    course_left.set(uint32_t(i), 0x5A5A);
    course_right.set(uint32_t(i), 0x5A5A);
    course_curve.set(uint32_t(i), 0x5A5A);
    course_surface.set(uint32_t(i), 0x5A5A);
    course_height.set(uint32_t(i), 0x5A5A);
  }
  // The first byte past the height array's last word.
  const farptr past = course_height.ptr(COURSE_SEGMENTS);
  mem_fill(past, 0xA5, 256);
  const Words before = course();
  track_build_course(0);
  const Words after = course();
  for (int a = 0; a < 5; ++a)
    for (int i = 0; i < DRAG_END; ++i) ASSERT_EQ(after[a][i], before[a][i]) << "array " << a << ", segment " << i;
  for (uint16_t d = 0; d < 256; ++d) ASSERT_EQ(far_rb(past, d), 0xA5) << d;
  // Each code-10 bend spans 90 segments (390 + 7 × 90 = 1020) and the narrow piece 30. The hill
  // from 1050 starts its profile 20 segments in, at 1070, as code 3 does at 410 from 390, and
  // stopped at 1089 it reaches word 19, 119.
  EXPECT_EQ(h(1070), 100);
  EXPECT_EQ(h(1089), 119) << "the hill runs to 1089";
  EXPECT_EQ(s(1049) & 0xE0, 0x80) << "the narrow section's last segment";
  EXPECT_EQ(k(1089), k(1050)) << "the hill's curve fill runs to 1089";
  for (int i = 1090; i < COURSE_SEGMENTS; ++i) {
    EXPECT_EQ(k(i), 0) << i;
    EXPECT_EQ(h(i), 0) << i;
  }
  EXPECT_EQ(ds_course_cursor.get(), COURSE_SEGMENTS);
}

// ---- Variants ---------------------------------------------------------------------------

TEST_F(Track, VariantsOutsideTheListsAreDrawnAnew) {
  struct Case {
    uint16_t stored, argument;
    bool drawn;
  };
  // In these cases a variant is drawn anew with one rnd(10) when the stored variant or the
  // argument is 10, 100 or 0xFFFF; with both below 10 the stored one stays, even when the argument
  // differs (5 and 7).
  for (Case c : {Case{3, 100, true}, Case{0xFFFF, 100, true}, Case{10, 10, true}, Case{0xFFFF, 0xFFFF, true},
                 Case{10, 4, true}, Case{0, 0, false}, Case{9, 9, false}, Case{5, 7, false}}) {
    pieces({});
    ds_road_race_variant.set(c.stored);
    rnd_seed(1234);
    const RndState one = after_draws(1);
    // want is the first rnd(10) from seed 1234, taken after after_draws has restored the state.
    const uint16_t want = c.drawn ? uint16_t(rnd(10)) : c.stored;
    rnd_seed(1234);
    const RndState none = rnd_state();
    track_build_course(c.argument);
    EXPECT_EQ(ds_road_race_variant.get(), want) << c.stored << " " << c.argument;
    // A drawn variant costs exactly one draw and a kept one costs none.
    EXPECT_EQ(rnd_state(), c.drawn ? one : none) << c.stored << " " << c.argument;
  }
}

TEST_F(Track, AtMostTwelvePieces) {
  // A thirteenth word after the last list's twelve: a bend that must not be built.
  for (uint16_t count : {13, 0x8000, 0xFFFF}) {
    ds_piece_lists.set(PIECE_LISTS * PIECES_PER_LIST, 10);
    ds_piece_count.set(count);
    ds_road_race_variant.set(PIECE_LISTS - 1);
    track_build_course(PIECE_LISTS - 1);
    // A built code 10 would leave x at −9, so an x of 0 and a flat curve show the count was held
    // to twelve for 13, 0x8000 and 0xFFFF alike.
    EXPECT_EQ(ds_course_x.get(), 0) << count;
    for (int i = DRAG_END; i < COURSE_SEGMENTS; ++i) ASSERT_EQ(k(i), 0) << i;
  }
}

// ---- The sample's courses ---------------------------------------------------------------------

using SampleTrack = KxTest;

// After the whole build picks variant a, building any other variant b and then a again must give
// back the same five arrays; at least one b must change the course.
TEST_F(SampleTrack, RebuildsGiveTheSameCourseEveryTime) {
  sample_load_game();
  for (int16_t seed : {11, 2024, -300}) {
    rnd_seed(seed);
    track_build_all();
    const uint16_t a = ds_road_race_variant.get();
    const Words built = course();
    bool others_differ = false;
    for (uint16_t b = 0; b < PIECE_LISTS; ++b) {
      if (b == a) continue;
      ds_road_race_variant.set(b);
      track_build_course(b);
      others_differ = others_differ || course() != built;
      ds_road_race_variant.set(a);
      track_build_course(a);
      ASSERT_EQ(course(), built) << "A = " << a << ", B = " << b << ", seed " << seed;
    }
    EXPECT_TRUE(others_differ);
  }
}

// For every variant built from seed 5, the finish banner at 1019 stays and the curve from 1019 on
// is flat at the final x; across all variants there must be some hill, bend and narrow section.
TEST_F(SampleTrack, EveryCourseEndsBeforeTheFinish) {
  sample_load_game();
  rnd_seed(5);
  track_build_all();
  const Words whole = course();
  int hills = 0, bends = 0, narrow = 0;
  for (uint16_t v = 0; v < PIECE_LISTS; ++v) {
    ds_road_race_variant.set(v);
    track_build_course(v);
    EXPECT_EQ(s(1019), whole[3][1019]) << "the finish banner of variant " << v << " stays";
    for (int i = 1019; i < COURSE_SEGMENTS; ++i) ASSERT_EQ(k(i), ds_course_x.get()) << "straight to the end, " << v;
    for (int i = DRAG_END; i < 1019; ++i) {
      hills += h(i) != 0;
      // Counts each place where the curve changes between neighbours.
      bends += k(i) != k(i + 1);
      // 0xE0 covers the narrow marks 0x20, 0x40 and 0x80 that pieces 8, 7 and 9 write.
      narrow += (s(i) & 0xE0) != 0;
    }
  }
  EXPECT_GT(hills, 0);
  EXPECT_GT(bends, 0);
  EXPECT_GT(narrow, 0);
  // The drag strip's hill and dip, level at both ends.
  EXPECT_EQ(h(220), 0);
  // With the sample's tables, the drag hill is level at 220 and 236; 228 = 220 + 8 takes the first
  // back word, and 265, the same place in the dip from 257, takes that word negated.
  EXPECT_EQ(h(236), 0);
  EXPECT_GT(h(228), 0);
  EXPECT_EQ(h(265), -h(228));
}

// ---- The real program -------------------------------------------------------------------------

using RaceDebugRun = KxTest;

// For each debug race, writes the sample folder, runs the program on the virtual clock and reads
// the 0x110000-byte image it dumps; word reads that image little-endian at a handle's linear
// address.
TEST_F(RaceDebugRun, BuildsTheCourseAndEnds) {
  TempDir dir;
  ASSERT_TRUE(kxgen::write_sample_folder(dir.path(), {}));
  for (const char* race : {"drag", "road"}) {
    const std::string dump = dir.file(std::string("image-") + race + ".bin");
    RunResult run = run_program(KX_PROGRAM, {"--game-dir", dir.path()},
                                {"KX_VIRTUAL_CLOCK=1", std::string("KX_DEBUG_RACE=") + race, "KX_IMAGE_DUMP=" + dump});
    ASSERT_EQ(run.exit_code, 0) << race << ": " << run.err;
    std::ifstream f(dump, std::ios::binary);
    std::vector<uint8_t> image{std::istreambuf_iterator<char>(f), {}};
    ASSERT_EQ(image.size(), 0x110000u);
    auto word = [&](farptr p) { return int16_t(image[fp_lin(p)] | image[fp_lin(p) + 1] << 8); };
    EXPECT_LT(uint16_t(word(ds_road_race_variant.ptr())), 10) << race;
    EXPECT_EQ(word(course_surface.ptr(379)) & 0x1010, 0x1010) << race;
    EXPECT_EQ(word(course_surface.ptr(1019)) & 0x2010, 0x2010) << race;
    for (uint16_t n = 0; n < 8; ++n) {
      // Segment 228 + n holds back word n on the drag hill, and 265 + n holds its negation in the
      // dip.
      EXPECT_EQ(word(course_height.ptr(228 + n)), word(ds_drag_hill_back.ptr(n))) << race;
      EXPECT_EQ(word(course_height.ptr(265 + n)), -word(ds_drag_hill_back.ptr(n))) << race;
    }
    EXPECT_GT(word(course_height.ptr(228)), 0) << race;
  }
}

}  // namespace
