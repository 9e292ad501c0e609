// Menus, dialogs and hotspots: drawing screens of UI records, the screen
// stack, the hit test and its cache, sorting, modal menus and dialogs, the
// message and alarm dialogs, speech balloons, and record chains that do not end.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "pc/input.h"
#include "pc/kbd.h"
#include "machine/memory.h"
#include "machine/modules.h"
#include "support/ui.h"
#include "support/video.h"
#include "ui/ui_menu.h"
#include "ui/ui_msg.h"
#include "video/drv_ega.h"
#include "pc/ega.h"
#include "video/gfx.h"
#include "video/screen.h"

namespace {

// Test screens 40 and 41 use records from 300 on (the sample's end at 282).
constexpr uint16_t SCREEN_A = 40, SCREEN_B = 41;

struct R {
  int16_t type, scheme;
  std::string text;
  int16_t id, l, t, r, b, next;
};

// Writes record k; a text goes into the scratch area (slot k % 8).
void rec(int16_t k, const R& r) {
  const uint16_t at = ui_record(k);
  const int16_t text = r.text.empty() ? 0 : int16_t(scratch_text(r.text, uint16_t(k % 8)) - UI_TEXT_POOL);
  const int16_t w[9] = {r.type, r.scheme, text, r.id, r.l, r.t, r.r, r.b, r.next};
  for (int i = 0; i < 9; ++i) ds_ww(uint16_t(at + 2 * i), uint16_t(w[i]));
}

// Screen A: a titled box, a text, a centred text, an item line, two counted
// rows, a box of scheme 0, a button and a hotspot that is never hit.
void screen_a() {
  ds_ui_screens.set(SCREEN_A, 300);
  rec(300, {1, 0, "", 0, 0, 0, 0, 0, 303});
  rec(301, {10, 3, "GO", 5, 40, 100, 100, 112, 302});
  rec(302, {14, 0, "", 9, 0, 0, 320, 200, 0});
  rec(303, {4, 2, "TITLE", 0, 20, 20, 200, 150, 304});
  rec(304, {5, 6, "LEFT", 0, 30, 40, 70, 48, 305});
  rec(305, {6, 6, "MID", 0, 110, 40, 190, 56, 306});
  rec(306, {8, 7, "ITEM", 0, 30, 60, 190, 68, 307});
  rec(307, {13, 7, "", 1, 30, 75, 190, 83, 308});
  rec(308, {13, 7, "", 2, 30, 85, 190, 93, 309});
  rec(309, {4, 0, "", 0, 250, 10, 260, 20, 301});
}

// Screen B, for the hit test: hotspots sorted by left x, with a group.
void screen_b() {
  ds_ui_screens.set(SCREEN_B, 320);
  rec(320, {1, 0, "", 0, 0, 0, 0, 0, 327});
  rec(321, {10, 3, "A", 1, 10, 20, 60, 30, 0});
  rec(322, {12, 0, "", 326, 70, 20, 200, 100, 0});  // the group; 326 follows it
  rec(323, {10, 3, "B", 2, 80, 30, 120, 40, 0});
  rec(324, {14, 0, "", 7, 80, 50, 200, 60, 0});
  rec(325, {10, 3, "C", 3, 130, 70, 190, 80, 0});
  rec(326, {10, 3, "D", 4, 210, 20, 300, 40, 0});
  rec(327, {4, 2, "", 0, 5, 15, 305, 105, 0});
}

void fill_page(farptr page, int colour) {
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) set_pixel(page, x, y, colour);
}

std::vector<uint8_t> pixels(farptr page) { return page_pixels(page); }

Colours scheme_colours(int16_t n) {
  const Colours before = colours_save();
  scheme_load(n);
  const Colours c = colours_save();
  colours_restore(before);
  return c;
}
enum { FG = 0, BG = 1, FILL = 2, LINE = 3 };

}  // namespace

// ---- Drawing ---------------------------------------------------------------------------------

TEST_F(Ui, AScreenIsDrawnFromItsRecordChain) {
  screen_a();
  fill_page(drawing_page(), 1);
  fill_page(shown_page(), 9);
  ui_push(SCREEN_A);

  EXPECT_EQ(ds_ui_depth.get(), 1);
  EXPECT_EQ(ds_ui_stack.get(0), SCREEN_A);
  EXPECT_EQ(ds_ui_open.get(), SCREEN_A);
  EXPECT_EQ(ds_first_hotspot.get(), ui_record(301));
  EXPECT_EQ(ds_ui_edit_line.get(), ui_record(306));
  EXPECT_EQ(ds_ui_edit_left.get(), 0);
  EXPECT_EQ(ds_ui_counted.get(), 2);
  EXPECT_EQ(ds_ui_counted_first.get(), ui_record(307));
  EXPECT_EQ(ds_ui_whole.get(), 0);
  EXPECT_EQ(ds_ui_no_selection.get(), 0);
  // The box of what was drawn reaches the scheme-0 box, which draws nothing.
  EXPECT_EQ(ds_ui_drawn_box.get(0), 20);
  EXPECT_EQ(ds_ui_drawn_box.get(1), 10);
  EXPECT_EQ(ds_ui_drawn_box.get(2), 260);
  EXPECT_EQ(ds_ui_drawn_box.get(3), 150);
  EXPECT_EQ(ds_hotspot_right.get(), int16_t(0xFFFF)) << "the hotspot cache is empty";

  const farptr page = drawing_page();
  const Colours box = scheme_colours(2), white = scheme_colours(6), green = scheme_colours(7), red = scheme_colours(3);
  // The box: filled, its style-2 frame (bars in the fill colour, two outlines), its title and the line under it.
  EXPECT_EQ(pixel(page, 190, 140), box.b[FILL]);
  EXPECT_EQ(pixel(page, 17, 80), box.b[FILL]);
  EXPECT_EQ(pixel(page, 18, 80), box.b[LINE]);
  EXPECT_EQ(pixel(page, 19, 80), box.b[LINE]);
  EXPECT_EQ(pixel(page, 100, 29), box.b[LINE]);
  const int title_x = 20 + (180 - font_string_width(ds_ptr(scratch_text("TITLE", 7)))) / 2;
  EXPECT_TRUE(shows_text(page, title_x, 20, 60, "TITLE", box.b[FG]));
  // Texts at their place, and centred both ways.
  EXPECT_TRUE(shows_text(page, 30, 40, 40, "LEFT", white.b[FG]));
  const int mid_x = 110 + (80 - font_string_width(ds_ptr(scratch_text("MID", 7)))) / 2;
  EXPECT_TRUE(shows_text(page, mid_x, 44, 40, "MID", white.b[FG]));
  // The item line: 8 rows filled, the text centred.
  EXPECT_EQ(pixel(page, 31, 67), green.b[FILL]);
  EXPECT_EQ(pixel(page, 31, 68), box.b[FILL]);
  const int item_x = 30 + (160 - font_string_width(ds_ptr(scratch_text("ITEM", 7)))) / 2;
  EXPECT_TRUE(shows_text(page, item_x, 60, 40, "ITEM", green.b[FG]));
  // Counted rows draw nothing; a box of scheme 0 neither.
  EXPECT_EQ(pixel(page, 31, 80), box.b[FILL]);
  EXPECT_EQ(pixel(page, 255, 15), 1);
  // The button: filled, a style-3 frame in the line colour, the text centred.
  EXPECT_EQ(pixel(page, 45, 110), red.b[FILL]);
  EXPECT_EQ(pixel(page, 38, 105), red.b[LINE]);
  const int go_x = 40 + (60 - font_string_width(ds_ptr(scratch_text("GO", 7)))) / 2;
  EXPECT_TRUE(shows_text(page, go_x, 102, 20, "GO", red.b[FG]));

  // The drawn area (with its margin, in whole bytes) reaches the shown page, nothing else.
  for (int y = 0; y < 200; y += 3)
    for (int x = 0; x < 320; x += 3) {
      const bool inside = x >= 16 && x < 272 && y >= 7 && y <= 156;
      ASSERT_EQ(pixel(shown_page(), x, y), inside ? pixel(page, x, y) : 9) << x << "," << y;
    }
  EXPECT_EQ(ds_screen.get(), SCREEN_A) << "the key map follows the screen";
}

TEST_F(Ui, ARecordDrawnAloneIsCopiedWithItsMargin) {
  screen_a();
  fill_page(drawing_page(), 1);
  fill_page(shown_page(), 9);
  ui_draw_records(ui_record(304));  // the chain is not followed outside a whole screen
  EXPECT_EQ(count_colour(drawing_page(), 100, 40, 100, 30, 1), 3000);
  EXPECT_TRUE(shows_text(shown_page(), 30, 40, 40, "LEFT", scheme_colours(6).b[FG]));
  EXPECT_EQ(pixel(shown_page(), 80, 60), 9);
}

// ---- The screen stack -----------------------------------------------------------------------

TEST_F(Ui, TheStackHoldsFourScreensAndPopsWithOrWithoutRedrawing) {
  screen_a();
  screen_b();
  ui_push(SCREEN_A);
  ui_push(SCREEN_B);
  ui_push(SCREEN_A);
  ui_push(SCREEN_B);
  const std::vector<uint8_t> before = pixels(drawing_page());
  ui_push(SCREEN_A);  // a fifth is ignored
  EXPECT_EQ(ds_ui_depth.get(), 4);
  EXPECT_EQ(ds_ui_open.get(), SCREEN_B);
  EXPECT_TRUE(pixels(drawing_page()) == before);

  ui_pop(0);
  ui_pop(0);
  EXPECT_EQ(ds_ui_depth.get(), 2);
  EXPECT_EQ(ds_ui_open.get(), 0);
  EXPECT_EQ(ds_first_hotspot.get(), 0);
  EXPECT_EQ(ds_hotspot_id.get(), 0xFFFF);
  // With the flag the screen below comes back, drawn anew.
  fill_page(drawing_page(), 5);
  ui_pop(1);
  EXPECT_EQ(ds_ui_depth.get(), 1);
  EXPECT_EQ(ds_ui_open.get(), SCREEN_A);
  EXPECT_EQ(ds_first_hotspot.get(), ui_record(301));
  EXPECT_EQ(pixel(drawing_page(), 190, 140), scheme_colours(2).b[FILL]);
  ui_pop(1);  // the last one: nothing to redraw
  EXPECT_EQ(ds_ui_depth.get(), 0);
  ui_pop(1);
  EXPECT_EQ(ds_ui_depth.get(), 0);
}

TEST_F(Ui, AScreensKeyListAppliesWhileItIsOpen) {
  const uint8_t up = ds_key_table.get(0x48);
  ui_push(3);  // the sample's list: the arrows scroll
  EXPECT_EQ(ds_key_table.get(0x48), uint8_t(-7 - 50));
  ui_pop(0);
  EXPECT_EQ(ds_key_table.get(0x48), up);
}

TEST_F(Ui, SortingExchangesOnlyWhenALaterRecordLiesFurtherLeft) {
  const int16_t lefts[] = {50, 10, 50, 30, 10};
  for (int16_t i = 0; i < 5; ++i) rec(int16_t(330 + i), {10, 3, "", int16_t(i + 1), lefts[i], 0, 0, 0, 0});
  ui_sort_records(330, 5);
  const int16_t ids[] = {2, 5, 4, 1, 3};
  for (int16_t i = 0; i < 5; ++i) EXPECT_EQ(UiRec{ui_record(int16_t(330 + i))}.id().get(), ids[i]) << i;
}

// ---- The hit test ----------------------------------------------------------------------------

TEST_F(Ui, HitTestAndTheRegionItsAnswerHolds) {
  screen_b();
  ui_push(SCREEN_B);
  struct Case {
    int16_t x, y;
    uint16_t id;
    int16_t x0, x1, y0, y1;  // the cache afterwards
  } cases[] = {
      {30, 25, 1, 10, 60, 20, 30},     {30, 17, 1, 10, 60, 20, 30},  // three pixels generous at the top
      {30, 30, 0, 0, 70, 30, 199},                                   // the bottom row is outside
      {100, 35, 2, 80, 120, 30, 40},                                 // inside the group
      {100, 55, 0, 60, 130, 40, 199},                                // the hotspot that is never hit
      {150, 75, 3, 130, 190, 70, 80},  {250, 30, 4, 210, 300, 20, 40},
      {5, 50, 0, 0, 10, 0, 199},                                          // left of everything
      {65, 50, 0, 60, 70, 0, 199},     {205, 50, 0, 200, 210, 0, 199},    // right of the group, which is skipped
      {150, 90, 0, 120, 210, 80, 199}, {150, 110, 0, 60, 210, 100, 199},  // below the group: skipped
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hotspot_at(c.x, c.y), c.id) << c.x << "," << c.y;
    EXPECT_EQ(ds_hotspot_id.get(), c.id);
    if (c.id == 0) {
      EXPECT_EQ(ds_hotspot_record.get(), 0);
    }
    EXPECT_EQ(ds_hotspot_left.get(), c.x0) << c.x << "," << c.y;
    EXPECT_EQ(ds_hotspot_right.get(), c.x1) << c.x << "," << c.y;
    EXPECT_EQ(ds_hotspot_top.get(), c.y0) << c.x << "," << c.y;
    EXPECT_EQ(ds_hotspot_bottom.get(), c.y1) << c.x << "," << c.y;
  }
  EXPECT_EQ(hotspot_at(100, 35), 2);
  EXPECT_EQ(ds_hotspot_record.get(), ui_record(323));

  // A screen without hotspots answers 0 everywhere, for the whole plane.
  ui_pop(0);
  ds_ui_screens.set(SCREEN_A, 327);
  rec(327, {1, 0, "", 0, 0, 0, 0, 0, 0});
  rec(328, {4, 2, "", 0, 0, 0, 10, 10, 0});
  ui_push(SCREEN_A);
  EXPECT_EQ(ds_first_hotspot.get(), 0);
  EXPECT_EQ(hotspot_at(5, 5), 0);
  EXPECT_EQ(ds_hotspot_left.get(), -1);
  EXPECT_EQ(ds_hotspot_right.get(), 1000);
  EXPECT_EQ(ds_hotspot_top.get(), -1);
  EXPECT_EQ(ds_hotspot_bottom.get(), 1000);
}

TEST_F(Ui, TheHintShowsAgainOnceTheLastHitIsForgotten) {
  // The sample's menu (screen 1): the MESSAGE button at (108, 56) .. (212, 66);
  // its hint is its label, centred in the status line's field.
  status_init(190);
  cursor_ctl(CURSOR_SHOW_COPY);
  ui_push(1);
  const int fg = scheme_colours(STATUS_SCHEME).b[FG], marker = fg == 13 ? 12 : 13;
  const int width = font_string_width(ds_ptr(scratch_text("MESSAGE"))), at = (88 + (160 - width) / 2) & ~7;
  auto point_at = [](const char* where) {
    script({where});
    for (int i = 0; i < 1000 && !input_script_done(); ++i) ui_wait(1);
    ui_wait(2);
  };
  point_at("m160.61");
  ASSERT_TRUE(shows_text(drawing_page(), at, 191, width, "MESSAGE", fg));
  struct Case {
    const char* what;
    std::function<void()> between;
    const char* where;
    bool shown;
  } cases[] = {
      {"the pointer moved within the button", [] {}, "m170.62", false},
      {"the screen opened again",
       [] {
         ui_pop(0);
         ui_push(1);
       },
       "m171.62", true},
      {"pending clicks cleared", [] { click_clear(); }, "m170.62", true},
      {"the same screen, pointer still", [] {}, "m170.62", false},
  };
  for (const Case& c : cases) {
    for (int y = 191; y < 199; ++y)
      for (int x = 88; x < 318; ++x) set_pixel(drawing_page(), x, y, marker);
    c.between();
    point_at(c.where);
    EXPECT_EQ(count_colour(drawing_page(), 88, 191, 230, 8, marker) == 0, c.shown) << c.what;
    if (c.shown) {
      EXPECT_TRUE(shows_text(drawing_page(), at, 191, width, "MESSAGE", fg)) << c.what;
    }
  }
  ui_pop(0);
}

// ---- Modal menus and dialogs ---------------------------------------------------------------

TEST_F(Ui, MenusAnswerClicksAndKeys) {
  screen_b();
  script({"c100.35"});
  EXPECT_EQ(ui_menu(SCREEN_B), 2);
  EXPECT_EQ(ds_ui_depth.get(), 0);
  // The message dialog of the sample takes Return.
  script({"1C"});
  EXPECT_EQ(ui_menu(MESSAGE_SCREEN), -21);
}

TEST_F(Ui, DialogsPutBackWhatTheyCoveredAndMessagesKeepToTheirField) {
  const std::vector<uint8_t> drawing = pixels(drawing_page()), shown = pixels(shown_page());
  const uint16_t depth = ds_arena_high_index.get();
  // A text longer than the dialog's field stops at its end.
  ds_wb(ds_alarm_text.off, 0x5A);
  script({"1C"});
  EXPECT_EQ(dialog_msg(scratch_text(std::string(60, 'W'))), -21);
  EXPECT_EQ(mem_string(ds_message_text.ptr()), std::string(30, 'W'));
  EXPECT_EQ(ds_rb(ds_alarm_text.off), 0x5A) << "the next field is untouched";
  EXPECT_TRUE(pixels(drawing_page()) == drawing);
  EXPECT_TRUE(pixels(shown_page()) == shown);
  EXPECT_EQ(ds_arena_high_index.get(), depth);
}

TEST_F(Ui, TheAlarmDialogShowsOnTheShownPageBelowTheMiddle) {
  const std::vector<uint8_t> drawing = pixels(drawing_page()), shown = pixels(shown_page());
  const int16_t top = UiRec{ui_record(279)}.top().get();
  // Look at the screen while the dialog waits: a click beside its button asks the hit test.
  int16_t seen_top = 0;
  int seen_fill = -1;
  static std::function<void()> look;
  look = [&] {
    seen_top = UiRec{ui_record(279)}.top().get();
    seen_fill = pixel(shown_page(), 40, top + 80 + 40);
  };
  modules.hotspot_at = [](int16_t x, int16_t y) -> uint16_t {
    look();
    return hotspot_at(x, y);
  };
  script({"c50.50", "1C"});
  const std::string text(60, 'Q');
  EXPECT_EQ(fatal_message(ds_ptr(scratch_text(text))), uint16_t(-21));
  EXPECT_EQ(mem_string(ds_alarm_text.ptr()), std::string(40, 'Q'));
  EXPECT_EQ(mem_string(ds_alarm_line2.ptr()), "PRESS RETURN OR CLICK OK.");
  EXPECT_EQ(seen_top, top + 80);
  EXPECT_EQ(seen_fill, scheme_colours(3).b[FILL]);
  EXPECT_EQ(UiRec{ui_record(279)}.top().get(), top) << "the records move back";
  EXPECT_TRUE(pixels(drawing_page()) == drawing) << "it draws on the shown page only";
  EXPECT_TRUE(pixels(shown_page()) == shown);

  // Near the top, over a cleared screen, with the dark palette loaded before.
  ds_alarm_near.set(1);
  ds_alarm_clear.set(1);
  drv_pal_black();
  script({"c60.60", "1C"});
  fatal_message(ds_ptr(scratch_text("DARK")));
  EXPECT_EQ(seen_top, top + 5);
  EXPECT_EQ(ds_alarm_clear.get(), 2);
  EXPECT_EQ(count_colour(shown_page(), 0, 0, 320, 8, 0), 320 * 8);
  EXPECT_EQ(ds_palette_normal.get(), 0);
  EXPECT_EQ(ega_get_palette_reg(1), pal_value(ds_rb(ds_palette_dark.off + 1)));
}

TEST_F(Ui, TheAlarmWithoutGraphicsGoesToTheErrorStream) {
  ds_cursor_state.set(0);
  ds_key_value.set(0x0D);
  testing::internal::CaptureStderr();
  const uint16_t key = fatal_message(ds_ptr(scratch_text("NO SCREEN YET")));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "NO SCREEN YET\nPRESS RETURN OR CLICK OK.\n");
  EXPECT_EQ(key, 0x0D);
}

// ---- Speech balloons -------------------------------------------------------------------------

TEST_F(Ui, BalloonsAndWhatTheyCover) {
  fill_page(drawing_page(), 2);
  fill_page(shown_page(), 2);
  const std::vector<uint8_t> before = pixels(shown_page());
  const uint16_t depth = ds_arena_high_index.get();
  const Colours balloon = scheme_colours(14);

  EXPECT_EQ(msg_draw(0x0010), 1);
  EXPECT_EQ(ds_balloon_up.get(), 1);
  EXPECT_EQ(ds_balloon_style.get(), ds_msg_styles[1].off);
  EXPECT_EQ(ds_arena_high_index.get(), depth - 1) << "the background stays on the high stack";
  // Style 1: at (184, 8), 128 x 40, lines from y + 10, 9 apart, centred.
  const int w1 = font_string_width(ds_ptr(scratch_text("HELLO THERE!", 7)));
  const int w2 = font_string_width(ds_ptr(scratch_text("A BALLOON SPEAKS.", 7)));
  EXPECT_TRUE(shows_text(shown_page(), 184 + (128 - w1) / 2, 18, w1, "HELLO THERE!", balloon.b[FG]));
  EXPECT_TRUE(shows_text(shown_page(), 184 + (128 - w2) / 2, 27, w2, "A BALLOON SPEAKS.", balloon.b[FG]));
  EXPECT_EQ(pixel(shown_page(), 184, 8), 2) << "the balloon's corner is transparent";

  msg_erase();
  EXPECT_EQ(ds_balloon_up.get(), 0);
  EXPECT_EQ(ds_balloon_bg.get(), 0u);
  EXPECT_EQ(ds_arena_high_index.get(), depth);
  EXPECT_TRUE(pixels(shown_page()) == before);

  // Not kept: nothing to put back afterwards.
  msg_draw(-0x0010);
  EXPECT_EQ(ds_balloon_bg.get(), 0u);
  EXPECT_EQ(ds_arena_high_index.get(), depth);
  const std::vector<uint8_t> shown = pixels(shown_page());
  msg_erase();
  EXPECT_TRUE(pixels(shown_page()) == shown);

  // Elsewhere for one call: the style keeps its place, and the erasure
  // restores where the balloon was drawn.
  fill_page(drawing_page(), 2);
  fill_page(shown_page(), 2);
  msg_draw_at(0x0010, 16, 100);
  EXPECT_EQ(ds_balloon_up.get(), 0);
  EXPECT_EQ(ds_msg_styles[1].x().get(), 184);
  EXPECT_NE(count_colour(shown_page(), 16, 100, 128, 40, 2), 128 * 40);
  msg_erase();
  EXPECT_TRUE(pixels(shown_page()) == before);
  EXPECT_EQ(ds_arena_high_index.get(), depth);

  // A second balloon first puts back what the first one covered.
  msg_draw(0x0010);
  msg_draw_at(0x0010, 16, 100);
  EXPECT_EQ(count_colour(shown_page(), 184, 8, 128, 40, 2), 128 * 40);
  msg_erase();
  EXPECT_TRUE(pixels(shown_page()) == before);
}

// ---- Records that do not end --------------------------------------------------------------

TEST_F(Ui, EndlessRecordChainsStopTheGameWithAMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ds_ui_screens.set(SCREEN_A, 340);
        rec(340, {1, 0, "", 0, 0, 0, 0, 0, 341});
        rec(341, {4, 2, "", 0, 0, 0, 10, 10, 342});
        rec(342, {5, 2, "", 0, 0, 0, 10, 10, 341});
        ui_push(SCREEN_A);
      },
      testing::ExitedWithCode(3), "fatal: UI records: the chain from record 341 does not end");
  EXPECT_EXIT(
      {
        ds_ui_screens.set(SCREEN_A, 340);
        rec(340, {1, 0, "", 0, 0, 0, 0, 0, 0});
        rec(341, {12, 0, "", 341, 0, 0, 100, 50, 0});  // a group that names itself as what follows it
        ui_push(SCREEN_A);
        hotspot_at(10, 80);
      },
      testing::ExitedWithCode(3), "fatal: UI records: the hotspot list from record 341 does not end");
}
