// The game clock, the calendar and the end of the summer.
#include "flow/flow_clock.h"

#include <algorithm>
#include <string>

#include "data/lib.h"
#include "ds/ds_flow.h"
#include "ds/ds_timer.h"
#include "ds/ds_video.h"
#include "flow/flow_state.h"
#include "machine/memory.h"
#include "pc/input.h"
#include "video/blit.h"
#include "video/drv_ega.h"
#include "video/gfx.h"
#include "video/screen.h"

namespace {

constexpr int16_t DATE_SCHEME = 13;
constexpr uint16_t CALENDAR_WAIT = 500, SUMMER_OVER_WAIT = 300;
constexpr int16_t SUMMER_OVER_MESSAGE = 0x17BB;
// After the summer the calendar marks this week row and column of the last month.
constexpr int16_t LAST_WEEK_ROW = 16, LAST_MONTH = 3;
constexpr int16_t COLUMN_W = 18, ROW_H = 7, WEEK_SHIFT = 21;

struct MonthStart {
  int16_t first_day, date_offset;
};
// Day d of month m is d - offset; the first month starts on its 16th.
constexpr MonthStart kMonths[4] = {{0, -16}, {15, 14}, {46, 45}, {77, 76}};

}  // namespace

int32_t clock_now() {
  const uint32_t t = uint32_t(ds_time_spent.get()) + ds_slow_ticks.get() - uint32_t(ds_game_ticks0.get());
  return std::clamp<int32_t>(int32_t(t), 0, SUMMER_END);
}

void clock_add(int32_t units) {
  const int64_t sum = int64_t(ds_time_spent.get()) + units;
  ds_time_spent.set(int32_t(std::clamp<int64_t>(sum, INT32_MIN, SUMMER_END)));
}

int16_t day_index() { return int16_t(std::min<int32_t>(clock_now() / CLOCK_DAY, SUMMER_DAYS)); }

void clock_hm(int16_t* hour, int16_t* minute) {
  const int32_t t = clock_now();
  const int32_t r = t - CLOCK_DAY * (t / CLOCK_DAY);
  const int32_t h = r / CLOCK_HOUR;
  if (hour) *hour = int16_t(h);
  if (minute) *minute = int16_t((r - CLOCK_HOUR * h) * 60 / CLOCK_HOUR);
}

int16_t month_of_day(int16_t d, int16_t* date) {
  if (d >= SUMMER_DAYS) {
    if (date) *date = 15;
    return LAST_MONTH;
  }
  int16_t m = 0;
  while (m < LAST_MONTH && d >= kMonths[m + 1].first_day) ++m;
  if (date) *date = int16_t(d - kMonths[m].date_offset);
  return m;
}

void summer_over_check() {
  if (clock_now() / CLOCK_DAY > SUMMER_DAYS - 1) ds_game_end.set(uint16_t(ds_game_end.get() | END_SUMMER));
}

void calendar_show(int16_t stay) {
  const int32_t d = clock_now() / CLOCK_DAY;
  int16_t row = 0, column = 0, month = 0;
  if (d > SUMMER_DAYS - 1) {
    ds_game_end.set(uint16_t(ds_game_end.get() | END_SUMMER));
    if (stay == 0) return;
    row = LAST_WEEK_ROW;
    column = 0;
    month = LAST_MONTH;
  } else {
    if (stay == 0 && ds_game_end.get() != 0) return;
    row = int16_t((d + WEEK_SHIFT) / 7);
    column = int16_t((d + WEEK_SHIFT) % 7);
    month = month_of_day(int16_t(d), nullptr);
  }
  const uint8_t x = uint8_t(ds_calendar_x.get() + COLUMN_W * column);
  const uint8_t y =
      uint8_t(ds_calendar_month_y.get(uint32_t(month)) + ROW_H * (row - ds_calendar_first_row.get(uint32_t(month))));
  const uint16_t picture = month <= 1 ? CALENDAR_EARLY : CALENDAR_LATE;

  ds_two_pages.set(1);
  cursor_ctl(CURSOR_HIDE);
  // What lies under the calendar is saved before the calendar is taken, so
  // that releasing the calendar leaves the saved area on the arena while the
  // calendar is up.
  uint16_t w = 0, h = 0;
  uint8_t planes = 0;
  pic_info(picture, &w, &h, &planes);
  const farptr under = screen_save_rect(CALENDAR_X, CALENDAR_Y, int16_t(w), int16_t(h), 0);
  const farptr calendar = pic_get(picture, ARENA_HIGH_STACK);
  pic_draw_masked(calendar, CALENDAR_MARK, x, y, 0);
  screen_put_bitmap_mirror(calendar, CALENDAR_X, CALENDAR_Y);
  arena_pop(1);
  cursor_ctl(CURSOR_SHOW);
  if (stay) {
    arena_pop(1);
    return;
  }
  status_print(-1, ds_text_calendar.off, 0);
  wait_ticks_or_input(CALENDAR_WAIT);
  screen_put_bitmap_mirror(under, CALENDAR_X, CALENDAR_Y);
  arena_pop(1);
}

void date_print(int16_t y) {
  int16_t date = 0;
  const int16_t month = month_of_day(day_index(), &date);
  // The format comes with the game's data: only %s (the month's name) and %d
  // (the day) are filled in, and the text is cut to its buffer.
  std::string out;
  const std::string format = mem_string(ds_date_format.ptr(), ds_date_format.size);
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd')) {
      out += format[i + 1] == 's' ? mem_string(ds_ptr(ds_month_names.get(uint32_t(month))), ds_date_text.size)
                                  : std::to_string(date);
      ++i;
    } else {
      out += format[i];
    }
  }
  out.resize(std::min<size_t>(out.size(), ds_date_text.size - 1));
  mem_put_string(ds_date_text.ptr(), out);
  const Colours colours = colours_save();
  scheme_load(DATE_SCHEME);
  drv_draw_text(ds_draw_page.get(), DATE_X, y, ds_date_text.ptr());
  colours_restore(colours);
}

void summer_over_screen() {
  msg_box(SUMMER_OVER_MESSAGE);
  drv_pal_black();
  cursor_ctl(CURSOR_HIDE_COPY);
  ds_two_pages.set(1);
  screen_fill_rect(0, 0, 320, 200, 0);
  calendar_show(1);
  pal_reg12_5();
  drv_pal_normal();
  wait_ticks_or_input(SUMMER_OVER_WAIT);
}
