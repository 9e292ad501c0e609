// Course building: the town, the drag strip and the road-race course.
#include "race/race_track.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "data/lib.h"
#include "ds/ds_video.h"
#include "video/gfx.h"

namespace {

constexpr int LAST = COURSE_SEGMENTS - 1;
// Curve fills, hills and ramps of the road-race pieces end here.
constexpr int FILL_LAST = 1089;
constexpr int RACE_START = 390;  // the first piece starts here
constexpr uint16_t ROADSIDE_KEEP = 0x1801;
// The dashboard page's header in the load image, used in EGA mode -2.
constexpr farptr DASH_PAGE_HEADER = fp_make(0x3FA3, 0x0000);

// A course array as the builder writes it: writes to segments outside the
// course are dropped (a piece that starts near the end reaches past it).
template <typename T>
struct Track {
  FarArray<T, COURSE_SEGMENTS> a;
  static bool on(int i) { return i >= 0 && i <= LAST; }
  T get(int i) const { return on(i) ? a.get(uint32_t(i)) : T(0); }
  void set(int i, T v) const {
    if (on(i)) a.set(uint32_t(i), v);
  }
  void with(int i, uint16_t bits) const { set(i, T(get(i) | bits)); }
  void keep(int i, uint16_t mask) const { set(i, T(get(i) & mask)); }
};
constexpr Track<uint16_t> L{course_left}, R{course_right}, S{course_surface};
constexpr Track<int16_t> K{course_curve}, H{course_height};

void clear_roadside(int i) {
  L.keep(i, ROADSIDE_KEEP);
  R.keep(i, ROADSIDE_KEEP);
}

uint16_t stripe(int i) { return (i + 1) % 4 == 0 ? 0x08 : 0; }

// The road-race part's roadsides and surface right after the whole course
// was built: every rebuild starts from them, so that nothing a variant
// changed stays behind for the next one.
struct Snapshot {
  bool taken = false;
  std::array<uint16_t, COURSE_SEGMENTS - DRAG_END> l, r, s;
};
Snapshot snapshot;

void take_snapshot() {
  for (int i = DRAG_END; i <= LAST; ++i) {
    snapshot.l[i - DRAG_END] = L.get(i);
    snapshot.r[i - DRAG_END] = R.get(i);
    snapshot.s[i - DRAG_END] = S.get(i);
  }
  snapshot.taken = true;
}

void restore_snapshot() {
  if (!snapshot.taken) return;
  for (int i = DRAG_END; i <= LAST; ++i) {
    L.set(i, snapshot.l[i - DRAG_END]);
    R.set(i, snapshot.r[i - DRAG_END]);
    S.set(i, snapshot.s[i - DRAG_END]);
  }
}

// ---- The whole course ---------------------------------------------------------

void set_pages() {
  if (ds_video_mode.get() == 0xFFFE) {
    ds_dash_page.set(DASH_PAGE_HEADER);
    ds_road_back_page.set(ds_road_back_header.ptr());
    ds_road_page.set(ds_road_page_header.ptr());
  } else {
    ds_dash_page.set(ds_shown_page.get());
    ds_road_back_page.set(ds_draw_page.get());
    ds_road_page.set(PAGE2_HEADER);
  }
}

// A side street on one side of the town: bit 4 on its segments (i - 1 and i,
// and i - 2 when it is wide), bit 8 as well when tall, and 0x10 on its corner.
void side_street(const Track<uint16_t>& side, int i, bool wide, bool tall) {
  const uint16_t bits = tall ? 0x0C : 0x04;
  if (wide) side.with(i - 2, bits);
  side.with(i - 1, bits);
  side.with(i, bits);
  side.with(wide ? i - 1 : i, 0x10);
}

void town_signs() {
  for (int base : {10, 65, 115}) {
    const int range = base == 10 ? 45 : 55;
    S.with(base + rnd(int16_t(range)), 0x4000);
    S.with(base + rnd(int16_t(range)), 0x8000);
  }
}

// Where the three town drives end: the end marker, and two signs before it.
void drive_ends() {
  R.with(44, 0x01);
  L.with(29, 0x1000);
  L.with(24, 0x0800);
  L.with(108, 0x01);
  L.with(87, 0x1000);
  L.with(82, 0x0800);
  L.with(156, 0x01);
  L.with(135, 0x1000);
  L.with(130, 0x0800);
}

// Bit 0x40 takes the place of 0x20.
void mark_0x40(const Track<uint16_t>& side, int i) { side.set(i, uint16_t((side.get(i) & ~0x20) | 0x40)); }

void strip_and_race_roadsides() {
  for (int j = TOWN_END; j <= LAST; ++j) {
    L.set(j, 0);
    R.set(j, 0);
    K.set(j, 0);
    H.set(j, 0);
    S.set(j, stripe(j));
    if (j % 4 == 0) {
      L.set(j, 1);
      R.set(j, 1);
    }
    if ((j + 2) % 8 == 0) S.with(j, 0x02);
    if (rnd(7) == 0) L.with(j, 0x20);
    if (rnd(9) == 0) R.with(j, 0x20);
    if (rnd(35) == 0)
      for (int k : {j, j - 2, j - 1}) mark_0x40(L, k);
    if (rnd(25) == 0)
      for (int k : {j, j - 2}) mark_0x40(R, k);
    if (rnd(7) == 0) L.with(j, 0x80);
    if (rnd(9) == 0) R.with(j, 0x80);
    if (rnd(21) == 0) L.with(j, 0x04);
    if (rnd(25) == 0) R.with(j, 0x04);
    if (rnd(23) == 0 && !(L.get(j) & 0x04)) L.with(j, 0x08);
    if (rnd(30) == 0 && !(R.get(j) & 0x04)) R.with(j, 0x08);
    for (const Track<uint16_t>* side : {&L, &R}) {
      if (rnd(4) != 0) continue;
      side->with(j, 0x100);
      if (rnd(2) == 0) side->with(j, 0x200);
    }
  }
}

void finish_lines() {
  clear_roadside(DRAG_END - 1);
  clear_roadside(1019);
  S.with(DRAG_END - 1, 0x1010);
  S.with(1019, 0x2010);
}

// The drag strip's hill at 220..236 and the same shape as a dip at 257..273.
void drag_hill() {
  for (int n = 0; n < 8; ++n) {
    H.set(220 + n, ds_drag_hill_front.get(n));
    H.set(228 + n, ds_drag_hill_back.get(n));
    H.set(257 + n, int16_t(-ds_drag_hill_front.get(n)));
    H.set(265 + n, int16_t(-ds_drag_hill_back.get(n)));
  }
  H.set(236, ds_drag_hill_end.get());
  H.set(273, int16_t(-ds_drag_hill_end.get()));
}

// ---- The road-race pieces -----------------------------------------------------------

int cursor() { return ds_course_cursor.get(); }
void move_cursor(int seg) { ds_course_cursor.set(uint16_t(seg)); }

// K[a..b] = X, never past segment 1089.
void fill_curve(int a, int b) {
  const int16_t x = ds_course_x.get();
  for (int i = a; i <= std::min(b, FILL_LAST); ++i) K.set(i, x);
}

template <uint16_t N>
void hill(int at, DsArray<int16_t, N> profile, int sign) {
  for (int n = 0; n < N && at + n <= FILL_LAST; ++n) H.set(at + n, int16_t(sign * profile.get(n)));
}

void width_class(int a, int b, uint16_t bits) {
  for (int i = a; i <= b; ++i) S.set(i, uint16_t((S.get(i) & 0x0FF7) | bits));
}

// A narrowing of the road on one side, from its first sign at s.
void narrowing(const Track<uint16_t>& side, int s, uint16_t width) {
  side.with(s, 0x0800);
  S.keep(s + 4, 0x0FF7);
  side.with(s + 5, 0x1000);
  width_class(s + 6, s + 15, width);
  S.keep(s + 16, 0x0FF7);
}

// A bend and back: the curve set along the whole bend, the warning sign
// `bit` at c + 1 (its roadside cleared) and at c + 7, then the two ramps.
void bend(int c, uint16_t bit, bool right) {
  fill_curve(c, c + 89);
  clear_roadside(c + 1);
  R.with(c + 1, bit);
  R.with(c + 7, bit);
  move_cursor(c + 7);
  if (right) {
    ramp(40);
    ramp_down(43);
  } else {
    ramp_down(35);
    ramp(48);
  }
}

void piece(uint16_t code) {
  const int c = cursor();
  switch (code) {
    case 1:  // a ramp into a bend to the right
      fill_curve(c, c + 49);
      S.with(c, 0x200);
      clear_roadside(c + 5);
      S.with(c + 5, 0x200);
      move_cursor(c + 11);
      ramp(40);
      break;
    case 2:  // a bend to the left
      fill_curve(c, c + 49);
      clear_roadside(c);
      S.with(c, 0x400);
      S.with(c + 3, 0x400);
      move_cursor(c + 6);
      ramp_down(45);
      break;
    case 3:
    case 4:
    case 5:
    case 6:  // hill, dip, long hill, long dip
      if (code == 3) hill(c + 20, ds_hill_profile, 1);
      if (code == 4) hill(c + 10, ds_hill_profile, -1);
      if (code == 5) hill(c + 6, ds_long_hill_profile, 1);
      if (code == 6) hill(c + 8, ds_long_hill_profile, -1);
      move_cursor(c + 50);
      fill_curve(c, c + 49);
      break;
    case 7:
    case 8:  // the road narrows on the right (0x40) or on the left (0x20)
      if (code == 7)
        narrowing(R, c + 3, 0x40);
      else
        narrowing(L, c + 4, 0x20);
      move_cursor(c + 23);
      fill_curve(c, c + 22);
      break;
    case 9:  // a narrow section
      S.with(c, 0x800);
      clear_roadside(c + 4);
      S.with(c + 4, 0x800);
      width_class(c + 10, c + 29, 0x80);
      S.keep(c + 30, 0x0FFF);
      move_cursor(c + 30);
      fill_curve(c, c + 29);
      break;
    case 10:
      bend(c, 0x2000, true);
      break;
    case 11:
      bend(c, 0x4000, false);
      break;
    default:  // no piece
      break;
  }
}

void ramp_by(int dir, uint16_t n) {
  const int16_t st = ds_course_step.get();
  if (st == 0) div_error();
  const int c = cursor();
  const int a = ds_course_x.get() / st;
  int k = 0;
  for (; k < n && c + k <= FILL_LAST; ++k) {
    S.with(c + k, 0x08);
    K.set(c + k, int16_t(st * a + dir * st * k));
  }
  move_cursor(c + k);
  ds_course_x.set(int16_t(st * (a + dir * k)));
}

}  // namespace

void ramp(uint16_t n) { ramp_by(1, n); }
void ramp_down(uint16_t n) { ramp_by(-1, n); }

void route_sign(int16_t range, uint16_t base, uint16_t bit) {
  const int k = base + rnd(range);
  const int at = k - ((R.get(k) >> 1) & 1);
  clear_roadside(at);
  S.with(at, bit);
}

void track_build_town() {
  for (int i = 0; i < TOWN_END; ++i) {
    L.set(i, 0);
    R.set(i, 0);
    K.set(i, 0);
    H.set(i, 0);
    S.set(i, uint16_t(1 | stripe(i)));
    const int m = i % 16;
    if (m == 14) {  // a crossing: the next three segments are its own
      for (int k : {2, 1, 0}) S.with(i + k, 0x04);
      R.with(i - 1, 0x40);
      L.with(i + 3, 0x40);
      for (int k = 1; k <= 3; ++k) {
        S.with(i + k, 0x01);
        H.set(i + k, 0);
        K.set(i + k, 0);
      }
      i += 3;
      continue;
    }
    if (m == 4 || m == 8 || m == 12) {
      const bool wide = rnd(2) != 0;
      side_street(L, i, wide, rnd(3) == 0);
    } else {
      L.with(i, 0x80);
    }
    if (m == 4 || m == 7 || m == 11) {
      const bool wide = rnd(3) == 0;
      side_street(R, i, wide, rnd(wide ? 4 : 2) == 0);
    } else {
      R.with(i, 0x80);
    }
    // Each chance is drawn whatever the segment holds.
    if (rnd(6) == 0 && !(L.get(i) & 0x10)) L.with(i, 0x20);
    if (rnd(7) == 0 && !(R.get(i) & 0x10)) R.with(i, 0x20);
    if (rnd(3) == 0 && !(L.get(i) & 0x10)) L.with(i, 0x100);
    if (rnd(4) == 0 && !(R.get(i) & 0x10)) R.with(i, 0x100);
  }
}

void track_build_all() {
  set_pages();
  track_build_town();
  town_signs();
  drive_ends();
  strip_and_race_roadsides();
  finish_lines();
  route_sign(140, 220, 0x8000);
  route_sign(600, 390, 0x8000);
  route_sign(600, 390, 0x4000);
  S.with(385, 0x100);
  drag_hill();
  take_snapshot();
  track_build_course(VARIANT_DRAW);
}

void track_build_course(uint16_t variant) {
  restore_snapshot();
  ds_course_x.set(0);
  move_cursor(RACE_START);
  ds_course_step.set(3);
  for (int i = DRAG_END; i <= LAST; ++i) {
    K.set(i, 0);
    H.set(i, 0);
    L.keep(i, 0x87FF);
    R.keep(i, 0xE7FF);
    S.set(i, uint16_t((S.get(i) & 0xF117) | stripe(i)));
  }
  // A variant that is none of the ten lists (from a saved game) is drawn anew.
  if (variant == VARIANT_DRAW || ds_road_race_variant.get() >= PIECE_LISTS)
    ds_road_race_variant.set(uint16_t(rnd(PIECE_LISTS)));
  const uint16_t list = ds_road_race_variant.get();
  const uint16_t count = std::min<uint16_t>(ds_piece_count.get(), PIECES_PER_LIST);
  for (uint16_t n = 0; n < count; ++n) piece(ds_piece_lists.get(uint32_t(list) * PIECES_PER_LIST + n));
  const int16_t x = ds_course_x.get();
  for (int i = cursor(); i <= LAST; ++i) {
    H.set(i, 0);
    K.set(i, x);
  }
  move_cursor(COURSE_SEGMENTS);
}

void track_forget_snapshot() { snapshot.taken = false; }
