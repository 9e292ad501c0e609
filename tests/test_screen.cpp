// Screen, status line and cursor: the cursor's pre-shifted shapes, drawing
// and saving at the screen's edges, hiding and showing, saved areas, full
// pictures, the status line and the money; the animation rectangles.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ds/ds_flow.h"
#include "gen/kxgen.h"
#include "gen/sample_parts.h"
#include "pc/kbd.h"
#include "machine/memory.h"
#include "sound/sound.h"
#include "support/ui.h"
#include "support/video.h"
#include "video/anim_rect.h"
#include "video/blit.h"
#include "video/drv_ega.h"
#include "video/gfx.h"
#include "video/screen.h"

namespace {

const kxgen::Picture& sample_picture(uint16_t n) {
  static kxgen::Pictures pics = [] {
    kxgen::Pictures p;
    kxgen::sample_pictures(p);
    return p;
  }();
  return *pics.get(n);
}

// Every pixel of the page set from a pattern (so that each differs from its neighbours).
void pattern(farptr page) {
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) set_pixel(page, x, y, (x * 7 + y * 3) % 16);
}
int pattern_at(int x, int y) { return (x * 7 + y * 3) % 16; }

// Where the cursor's shape has a pixel at (x, y) when drawn at (cx, cy), within
// what was saved; -1 where the page shows through.
int cursor_pixel(int cx, int cy, int x, int y) {
  const kxgen::Picture& p = sample_picture(CURSOR_PICTURE);
  const int j = x - cx, r = y - cy, sx = cx & ~7, w = sx > 295 ? 320 - sx : 24;
  if (j < 0 || r < 0 || r >= 16 || y >= 200 || x >= sx + w || j >= 24) return -1;
  const int c = p.at(j, 16 * int(ds_cursor_shape.get()) + r);
  return c == 0 ? -1 : c;
}

void expect_cursor_drawn(farptr page, int cx, int cy) {
  int drawn = 0;
  for (int y = std::max(cy - 2, 0); y < std::min(cy + 18, 200); ++y)
    for (int x = std::max(cx - 10, 0); x < std::min(cx + 26, 320); ++x) {
      const int c = cursor_pixel(cx, cy, x, y);
      ASSERT_EQ(pixel(page, x, y), c < 0 ? pattern_at(x, y) : c) << "at " << x << "," << y;
      drawn += c >= 0;
    }
  EXPECT_GT(drawn, 0);
}

void expect_pattern(farptr page, int x0, int y0, int x1, int y1) {
  for (int y = std::max(y0, 0); y <= std::min(y1, 199); ++y)
    for (int x = std::max(x0, 0); x <= std::min(x1, 319); ++x)
      ASSERT_EQ(pixel(page, x, y), pattern_at(x, y)) << "at " << x << "," << y;
}

}  // namespace

// ---- The cursor -------------------------------------------------------------------------

TEST_F(Ui, CursorSheetHoldsEveryShapeShiftedAndItsMaskInverted) {
  EXPECT_EQ(ds_cursor_state.get(), 2);
  EXPECT_EQ(ds_cursor_shape.get(), 1);
  EXPECT_EQ(ds_cursor_shape_off.get(), 384);
  EXPECT_EQ(ds_pointer_x.get(), 158);
  EXPECT_EQ(ds_pointer_y.get(), 128);
  EXPECT_EQ(ds_cursor_drawn_x1.get(), -1);
  const farptr sheet = fp_add(ds_cursor_planes.get(), uint32_t(-int(BITMAP_HEADER)));
  ASSERT_EQ(far_rw(sheet, BM_WIDTH), 192);
  const kxgen::Picture& p = sample_picture(CURSOR_PICTURE);
  for (int i = 0; i < 8; ++i)
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 24; ++x) {
        const int want = x >= i ? p.at(x - i, y) : 0;
        ASSERT_EQ(pixel(sheet, 24 * i + x, y), want) << "block " << i << " at " << x << "," << y;
        // The driver draws where the mask is set: the shape's own pixels.
        ASSERT_EQ(transparent(sheet, 24 * i + x, y), want != 0) << "block " << i << " at " << x << "," << y;
      }
  EXPECT_EQ(cursor_shape_offset(3), 3 * 384);
}

TEST_F(Ui, CursorSavesAndDrawsWithinTheScreensEdges) {
  struct Case {
    int x, y;
    uint16_t saved_x, saved_w, rows;
  } cases[] = {
      {10, 20, 8, 24, 16},     // an ordinary place
      {300, 50, 296, 24, 16},  // 296..319: still 24 pixels
      {305, 50, 304, 16, 16},  // 304..319
      {100, 190, 96, 24, 10},  // ten rows left
  };
  for (const Case& c : cases) {
    pattern(drawing_page());
    ds_pointer_x.set(int16_t(c.x));
    ds_pointer_y.set(int16_t(c.y));
    ds_cursor_drawn_x1.set(-1);
    cursor_ctl(CURSOR_SHOW);
    EXPECT_EQ(ds_pointer_shown.get(), 1);
    EXPECT_EQ(ds_cursor_mode.get(), CURSOR_MODE_SHOWN);
    EXPECT_EQ(ds_cursor_saved_x.get(), c.saved_x) << c.x;
    EXPECT_EQ(ds_cursor_saved_w.get(), c.saved_w) << c.x;
    EXPECT_EQ(ds_cursor_saved_rows.get(), c.rows) << c.y;
    EXPECT_EQ(ds_cursor_drawn_x1.get(), c.x + 15);
    expect_cursor_drawn(drawing_page(), c.x, c.y);
    cursor_ctl(CURSOR_HIDE);
    EXPECT_EQ(ds_pointer_shown.get(), 0);
    EXPECT_EQ(ds_cursor_saved_w.get(), 0);
    expect_pattern(drawing_page(), c.x - 10, c.y - 2, c.x + 26, c.y + 18);
  }
}

TEST_F(Ui, HidingTwiceAndShowingOnceLeavesTheCursorHidden) {
  pattern(drawing_page());
  cursor_ctl(CURSOR_SHOW);
  cursor_ctl(CURSOR_HIDE);
  cursor_ctl(CURSOR_HIDE);
  cursor_ctl(CURSOR_SHOW);
  EXPECT_EQ(ds_pointer_shown.get(), -0);
  expect_pattern(drawing_page(), 140, 120, 190, 150);
  cursor_ctl(CURSOR_SHOW);
  expect_cursor_drawn(drawing_page(), 158, 128);
}

TEST_F(Ui, AMovedCursorPutsBackWhatItCoveredAndCopiesBothPlaces) {
  pattern(drawing_page());
  pattern(shown_page());
  ds_pointer_x.set(50);
  ds_pointer_y.set(50);
  cursor_ctl(CURSOR_SHOW_COPY);
  expect_cursor_drawn(shown_page(), 50, 50);
  cursor_redraw(120, 60);
  for (farptr page : {drawing_page(), shown_page()}) {
    expect_pattern(page, 40, 40, 90, 70);
    expect_cursor_drawn(page, 120, 60);
  }
  // Selecting another shape redraws the shown cursor with it.
  cursor_ctl(0);
  EXPECT_EQ(ds_cursor_shape_off.get(), 0);
  expect_cursor_drawn(shown_page(), 120, 60);
  // Hiding with a copy takes it off the shown page as well.
  cursor_ctl(CURSOR_HIDE_COPY);
  expect_pattern(shown_page(), 110, 50, 150, 80);
}

TEST_F(Ui, DrawingTakesTheCursorOffAndPutsItBack) {
  pattern(drawing_page());
  ds_pointer_x.set(60);
  ds_pointer_y.set(60);
  cursor_ctl(CURSOR_SHOW_COPY);
  screen_fill_rect(56, 56, 30, 30, 2);
  // The cursor lies over the new rectangle, and the shown page has both.
  for (farptr page : {drawing_page(), shown_page()})
    for (int y = 56; y < 86; ++y)
      for (int x = 56; x < 86; ++x) {
        const int c = cursor_pixel(60, 60, x, y);
        ASSERT_EQ(pixel(page, x, y), c < 0 ? 2 : c) << x << "," << y;
      }
  cursor_ctl(CURSOR_HIDE_COPY);
  EXPECT_EQ(count_colour(shown_page(), 56, 56, 30, 30, 2), 900);
}

// ---- Saved areas and pictures --------------------------------------------------------------

TEST_F(Ui, SavedAreasAreWholeBytes) {
  pattern(drawing_page());
  const uint16_t depth = ds_arena_high_index.get();
  const farptr saved = screen_save_rect(5, 0, 10, 10, 0);
  EXPECT_EQ(ds_arena_high_index.get(), depth - 1);
  EXPECT_EQ(far_rw(saved, BM_WIDTH), 16);
  EXPECT_EQ(far_rw(saved, BM_HEIGHT), 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(pixel(saved, x, y), pattern_at(x, y));
  // Back at x 101: at 96, the byte's start, on both pages.
  screen_put_bitmap_mirror(saved, 101, 150);
  for (farptr page : {drawing_page(), shown_page()})
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 16; ++x) ASSERT_EQ(pixel(page, 96 + x, 150 + y), pattern_at(x, y));
  arena_pop(1);

  // Into a given bitmap, cut at the screen's right and bottom edges.
  const farptr into = new_bitmap(8, 8, true);
  EXPECT_EQ(screen_save_rect(300, 190, 40, 40, into), into);
  EXPECT_EQ(far_rw(into, BM_WIDTH), 24);
  EXPECT_EQ(far_rw(into, BM_HEIGHT), 10);
  EXPECT_NE(far_rd(into, BM_MASK), 0u) << "it keeps its mask plane";
  EXPECT_EQ(pixel(into, 23, 9), pattern_at(319, 199));
}

TEST_F(Ui, FullPicturesFillTheirRowsAndResetThePlacement) {
  pattern(drawing_page());
  const uint16_t depth = ds_arena_high_index.get();
  show_picture_at(kxgen::SAMPLE_BADGE, 8, 20, 2);
  const kxgen::Picture& badge = sample_picture(kxgen::SAMPLE_BADGE);
  for (farptr page : {drawing_page(), shown_page()}) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) ASSERT_EQ(pixel(page, 8 + x, 20 + y), badge.at(x, y));
    EXPECT_EQ(pixel(page, 0, 0), 2);
    EXPECT_EQ(pixel(page, 319, 189), 2);
  }
  EXPECT_EQ(pixel(drawing_page(), 5, 190), pattern_at(5, 190)) << "the status line's rows are not filled";
  EXPECT_EQ(ds_picture_x.get(), 0);
  EXPECT_EQ(ds_picture_y.get(), 0);
  EXPECT_EQ(ds_arena_high_index.get(), depth);

  // A full-screen picture is cut at the picture rows.
  ds_picture_rows.set(100);
  show_picture(kxgen::SAMPLE_TEST_PATTERN, -1);
  const kxgen::Picture& test = sample_picture(kxgen::SAMPLE_TEST_PATTERN);
  EXPECT_EQ(pixel(drawing_page(), 10, 99), test.at(10, 99));
  EXPECT_EQ(pixel(drawing_page(), 10, 100), 2);
}

// ---- The status line -----------------------------------------------------------------------

TEST_F(Ui, StatusLineLabelFieldsAndMoney) {
  status_init(190);
  EXPECT_EQ(ds_status_label_w.get(), 88);
  EXPECT_EQ(ds_status_field_w.get(), 160);
  EXPECT_EQ(ds_status_text_row.get(), 191);
  // The status colours (scheme 11) are left loaded.
  const Colours status = colours_save();
  for (uint16_t i = 0; i < SCHEME_BYTES; ++i)
    EXPECT_EQ(status.b[i], ds_rb(uint16_t(ds_settings_block.get() + SCHEME_BYTES * STATUS_SCHEME + i))) << i;
  const int fg = ds_text_fg.get(), fill = ds_fill_colour.get();
  scheme_load(1);
  for (farptr page : {drawing_page(), shown_page()}) EXPECT_EQ(count_colour(page, 0, 190, 320, 10, fill), 3200);

  ds_money.set(3);
  const uint16_t label = scratch_text("CASH");
  const Colours before = colours_save();
  status_label(label);
  const int money_x = (font_string_width(ds_ptr(label)) + 7) & ~7;
  EXPECT_EQ(ds_money_x.get(), money_x);
  EXPECT_TRUE(shows_text(shown_page(), 0, 191, money_x, "CASH", fg));
  EXPECT_TRUE(shows_text(shown_page(), money_x, 191, 48, "3", fg));
  money_add(-5);
  EXPECT_EQ(ds_money.get(), -2);
  EXPECT_TRUE(shows_text(shown_page(), money_x, 191, 48, "-2", fg)) << "the old amount is cleared";
  EXPECT_EQ(ds_money_end_x.get(), ds_text_end_x.get());
  const Colours after = colours_save();
  EXPECT_TRUE(std::equal(before.b, before.b + 5, after.b)) << "the colours come back";

  // A label whose second character is 'G' or a space shows no money.
  ds_money.set(777);
  status_label(scratch_text("AGE"));
  EXPECT_EQ(mem_string(ds_money_text.ptr()), "-2");

  // A centred field: (88 + (160 - width) / 2) aligned down to a byte.
  const uint16_t hello = scratch_text("HELLO");
  const int at = (88 + (160 - font_string_width(ds_ptr(hello))) / 2) & ~7;
  status_print(-1, hello, 0);
  EXPECT_TRUE(shows_text(shown_page(), at, 191, 60, "HELLO", fg));
  // An empty text leaves the field blank, and the next print does not clear.
  status_print(-1, scratch_text(""), 0);
  EXPECT_EQ(count_colour(shown_page(), 88, 191, 232, 8, fg), 0);
  EXPECT_EQ(ds_status_not_empty.get(), 0);
  set_pixel(drawing_page(), 300, 192, 3);
  status_print(-1, scratch_text("AB"), 0);
  EXPECT_EQ(pixel(drawing_page(), 300, 192), 3);
  status_print(-1, scratch_text("CD"), 0);
  EXPECT_EQ(pixel(drawing_page(), 300, 192), fill);
}

// ---- Animation rectangles -------------------------------------------------------------------

using AnimRects = KxTest;

TEST_F(AnimRects, ClipMakeIntersectAndSubtract) {
  struct Clip {
    int16_t w, h, x, y;
    AnimRect want;
  } clips[] = {
      {32, 20, 100, 50, {96, 50, 127, 69}},  // x aligned down, width kept
      {32, 20, -12, 50, {0, 50, 15, 69}},    // 16 left of the page's edge go
      {32, 20, 300, 190, {296, 190, 319, 199}}, {32, 20, 10, -5, {8, 0, 39, 14}},
      {32, 20, 10, 250, {8, 250, 39, 249}},  // below the page: no rows
  };
  for (const Clip& c : clips) EXPECT_EQ(rect_clip_make(c.w, c.h, c.x, c.y, 320, 200), c.want) << c.x << "," << c.y;

  AnimRect out;
  EXPECT_TRUE(rect_intersect({10, 10, 50, 50}, {30, 20, 99, 40}, &out));
  EXPECT_EQ(out, (AnimRect{24, 20, 56, 40}));
  EXPECT_TRUE(rect_intersect({0, 0, 15, 9}, {8, 0, 16, 9}, &out));
  EXPECT_EQ(out, (AnimRect{8, 0, 16, 9})) << "a multiple of 8 stays";
  EXPECT_FALSE(rect_intersect({0, 0, 9, 9}, {10, 0, 20, 9}, &out));

  struct Edge {
    AnimRect now, old;
    bool along_x, any;
    AnimRect want;
  } edges[] = {
      {{40, 0, 79, 9}, {32, 0, 71, 9}, true, true, {32, 0, 39, 9}},    // moved right: the left strip
      {{24, 0, 63, 9}, {32, 0, 71, 9}, true, true, {64, 0, 71, 9}},    // moved left: the right strip
      {{32, 0, 71, 9}, {32, 0, 71, 9}, true, false, ANIM_RECT_EMPTY},  // no move
      {{0, 5, 9, 14}, {0, 0, 9, 9}, false, true, {0, 0, 9, 4}},
      {{0, 0, 9, 9}, ANIM_RECT_EMPTY, false, false, ANIM_RECT_EMPTY},  // nothing was there
      {ANIM_RECT_EMPTY, {0, 0, 9, 9}, true, true, {0, 0, 9, 9}},       // the sprite left
  };
  for (const Edge& e : edges) {
    EXPECT_EQ(rect_subtract_edge(e.now, e.old, &out, e.along_x), e.any);
    EXPECT_EQ(out, e.want);
  }

  SpanClip span;
  EXPECT_TRUE(sprite_hspan_clip(100, 50, 93, 32, &span));  // the sprite covers 88..119
  EXPECT_EQ(span.width, 20);
  EXPECT_EQ(span.src_x, 12);
  EXPECT_EQ(span.dst_x, 100);
  EXPECT_FALSE(sprite_hspan_clip(200, 10, 93, 32, &span));
}

TEST_F(Video, AnimationRectanglesWithinTheViewAndOneStepOfAMove) {
  // The view: a 64 x 40 bitmap placed at (100, 50).
  ds_view_bitmap.set(new_bitmap(64, 40, false));
  ds_view_x.set(100);
  ds_view_y.set(50);
  ds_view_height.set(40);
  AnimRect out;
  EXPECT_TRUE(rect_clip_to_view(90, 60, 30, 10, &out));
  EXPECT_EQ(out, (AnimRect{96, 60, 120, 69}));
  EXPECT_TRUE(rect_clip_to_view(150, 85, 40, 40, &out));
  EXPECT_EQ(out, (AnimRect{144, 85, 168, 89}));
  EXPECT_FALSE(rect_clip_to_view(10, 10, 20, 20, &out));
  EXPECT_FALSE(rect_clip_to_view(100, 90, 20, 20, &out));

  // A record at DS:0xF100: frame slots at 0xF200 (+6: the slot per speed),
  // steps at 0xF300: 1 x (+5, -1), then 2 x (+9, 0), then the end.
  const uint16_t rec = 0xF100, slot = 0xF200, slot2 = 0xF220, steps = 0xF300;
  ds_ww(rec, slot);
  ds_ww(rec + 14, 40);
  ds_ww(rec + 16, 30);
  ds_ww(rec + 18, steps);
  ds_wd(slot, 0x12345678);
  ds_ww(slot + 6 + 2 * (9 >> 2), slot2);
  ds_wd(slot2, 0x9ABCDEF0);
  ds_ww(slot2 + 6 + 2 * (9 >> 2), slot);
  const uint8_t list[] = {1, 0, 5, 0xFF, 2, 0, 9, 0, 0xFF, 0xFF, 0, 0};
  mem_write(ds_ptr(steps), list, sizeof list);

  sprite_anim_advance(rec);  // the first entry runs out: the second one's move
  EXPECT_EQ(ds_anim_car_x.get(), 40);
  EXPECT_EQ(ds_anim_frame.get(), 0x12345678u);
  EXPECT_EQ(ds_rw(rec + 18), steps + 4);
  EXPECT_EQ(int16_t(ds_rw(rec + 14)), 49);
  EXPECT_EQ(int16_t(ds_rw(rec + 16)), 30);
  EXPECT_EQ(ds_rw(rec), slot2) << "dx 9 turns to the slot at +6 + 2 x (9 >> 2)";
  sprite_anim_advance(rec);
  EXPECT_EQ(ds_anim_car_x.get(), 49);
  EXPECT_EQ(ds_anim_frame.get(), 0x9ABCDEF0u);
  EXPECT_EQ(ds_rw(rec + 18), steps + 4);
  EXPECT_EQ(int16_t(ds_rw(rec + 14)), 58);
  EXPECT_EQ(ds_rw(rec), slot);
  sprite_anim_advance(rec);  // the end entry: no move
  EXPECT_EQ(ds_anim_car_x.get(), 58);
  EXPECT_EQ(ds_rw(rec + 18), steps + 8);
  EXPECT_EQ(int16_t(ds_rw(rec + 14)), 58);
  EXPECT_EQ(ds_rw(rec), slot);
}
