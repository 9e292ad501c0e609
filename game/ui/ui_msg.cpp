// The message and alarm dialogs and the speech balloons.
#include "ui/ui_msg.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host.h"
#include "pc/input.h"
#include "pc/kbd.h"
#include "machine/memory.h"
#include "ui/ui_menu.h"
#include "video/blit.h"
#include "video/drv_ega.h"
#include "video/gfx.h"
#include "video/screen.h"

namespace {

// The place a balloon's background was taken from, kept in its bitmap header's
// spare bytes, so that it goes back there even after msg_draw_at moved the style.
constexpr uint16_t BG_X = 6, BG_Y = 8;

// Copies the text with its terminator into a field of `room` bytes, cut to fit.
void copy_into(farptr text, farptr field, uint16_t room) {
  const std::string s = mem_string(text, uint32_t(room - 1));
  mem_put_string(field, s);
}

void move_alarm(int16_t rows) {
  for (int16_t k = ALARM_FIRST_RECORD; k < ALARM_FIRST_RECORD + ALARM_RECORDS; ++k) {
    const uint16_t rec = ui_record(k);
    UiRec{rec}.top().set(int16_t(UiRec{rec}.top().get() + rows));
    UiRec{rec}.bottom().set(int16_t(UiRec{rec}.bottom().get() + rows));
  }
}

void balloon_put_back() {
  const farptr bg = ds_balloon_bg.get();
  if (fp_null(bg)) return;
  screen_put_bitmap_mirror(bg, int16_t(far_rw(bg, BG_X)), int16_t(far_rw(bg, BG_Y)));
  arena_pop(1);
  ds_balloon_bg.set(0);
}

// The balloon style of message n (its style byte).
MsgStyle style_of(int16_t n) {
  const uint16_t m = uint16_t(std::abs(int(n)));
  return ds_msg_styles[ds_rb(uint16_t(MSG_BASE - 1 + m))];
}

}  // namespace

int16_t dialog_msg(uint16_t text) {
  copy_into(ds_ptr(text), ds_message_text.ptr(), ds_message_text.size);
  return ui_dialog(MESSAGE_SCREEN);
}

uint16_t fatal_message(farptr text) {
  copy_into(text, ds_alarm_text.ptr(), ds_alarm_text.size);
  for (uint16_t i = 0; i < ds_alarm_line2.size; ++i)
    ds_wb(uint16_t(ds_alarm_line2.off + i), ds_rb(uint16_t(ds_alarm_line2_source.off + i)));

  if (ds_cursor_state.get() == 0) {
    // No graphics yet: the error stream, then a key.
    std::fprintf(stderr, "%s%s\n%s\n", mem_string(ds_alarm_prefix.ptr(), 256).c_str(), mem_string(text, 4096).c_str(),
                 mem_string(ds_alarm_line2.ptr(), 256).c_str());
    return kbd_wait_key();
  }
  // The dialog shows on the screen; the error stream says it too, for runs
  // that nobody watches.
  std::fprintf(stderr, "message: %s\n", mem_string(text, 4096).c_str());

  if (ds_alarm_clear.get()) {
    screen_fill_rect(0, 0, 320, 200, 0);
    ds_alarm_clear.set(uint16_t(ds_alarm_clear.get() + 1));
  }
  const uint8_t palette_normal = ds_palette_normal.get();
  if (!palette_normal) drv_pal_normal();
  const int16_t rows = ds_alarm_near.get() ? 5 : 80;
  move_alarm(rows);
  if (ds_alarm_clear.get()) ega_set_palette(ds_alarm_palette.off);

  const uint16_t two_pages = ds_two_pages.get();
  const farptr drawing = ds_draw_page.get();
  ds_two_pages.set(1);
  input_reset();
  ds_draw_page.set(ds_shown_page.get());
  const int16_t answer = ui_dialog(ALARM_SCREEN);

  move_alarm(int16_t(-rows));
  ds_draw_page.set(drawing);
  ds_two_pages.set(two_pages);
  ds_palette_normal.set(palette_normal);
  if (!palette_normal) drv_pal_black();
  return uint16_t(answer);
}

int16_t msg_draw(int16_t n) {
  screen_hide();
  balloon_put_back();
  const MsgStyle style = style_of(n);
  ds_balloon_style.set(style.off);
  const int16_t x = style.x().get(), y = style.y().get();
  const int16_t w = style.w().get(), h = style.h().get();
  const farptr bg = screen_save_rect(x, y, w, h, 0);
  far_ww(bg, BG_X, uint16_t(x));
  far_ww(bg, BG_Y, uint16_t(y));
  ds_balloon_bg.set(bg);
  pic_draw_masked(ds_draw_page.get(), uint16_t(style.picture().get()), x, y, 0);

  const Colours colours = colours_save();
  scheme_load(BALLOON_SCHEME);
  uint16_t line = uint16_t(MSG_BASE + std::abs(int(n)));
  const int16_t lines = style.lines().get();
  const int16_t tx = int16_t(x + style.text_x().get()), ty = int16_t(y + style.text_y().get());
  for (int16_t i = 0; i < lines; ++i) {
    const int16_t width = font_string_width(ds_ptr(line));
    drv_draw_text(ds_draw_page.get(), int16_t(tx + (w - width) / 2), int16_t(ty + BALLOON_LINE_STEP * i), ds_ptr(line));
    line = uint16_t(line + mem_strlen(DGROUP_SEG, line) + 1);
  }
  colours_restore(colours);
  screen_show();
  screen_mirror(x, y, int16_t(x + w - 1), int16_t(y + h - 1));
  if (n < 0) {
    arena_pop(1);
    ds_balloon_bg.set(0);
  }
  ds_balloon_up.set(1);
  return 1;
}

int16_t msg_draw_at(int16_t n, int16_t x, int16_t y) {
  const MsgStyle style = style_of(n);
  const int16_t sx = style.x().get(), sy = style.y().get();
  if (x >= 0) style.x().set(x);
  if (y >= 0) style.y().set(y);
  msg_draw(n);
  style.x().set(sx);
  style.y().set(sy);
  ds_balloon_up.set(0);
  return 1;
}

void msg_erase() {
  balloon_put_back();
  ds_balloon_up.set(0);
}
