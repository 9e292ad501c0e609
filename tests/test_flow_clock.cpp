// The game clock, days, hours and dates, and the end of the summer.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include <climits>

#include "ds/ds_flow.h"
#include "ds/ds_timer.h"
#include "flow/flow_clock.h"
#include "pc/timer.h"
#include "platform/clock.h"
#include "platform/host.h"

namespace {

// Sets the three words that clock_now combines. With the defaults, set_clock(t) makes the time
// exactly t.
void set_clock(int32_t spent, uint32_t ticks = 0, int32_t start = 0) {
  ds_time_spent.set(spent);
  ds_slow_ticks.set(ticks);
  ds_game_ticks0.set(start);
}

}  // namespace

using FlowClock = KxTest;

// The cases fix 546 units to the hour (545 is still 0:59) and 6552 = 12 * 546 to a day, so 6551 is
// day 0, 11:59. Times below 0 read as day 0, 0:00. Times from SUMMER_END up, INT32_MAX included,
// read as day 91, 0:00.
TEST_F(FlowClock, DaysHoursAndMinutes) {
  struct Case {
    int32_t t;
    int16_t day, hour, minute;
  } cases[] = {
      {0, 0, 0, 0},           {545, 0, 0, 59}, {546, 0, 1, 0},
      {6551, 0, 11, 59},      {6552, 1, 0, 0}, {SUMMER_END - 1, 90, 11, 59},
      {SUMMER_END, 91, 0, 0}, {-1, 0, 0, 0},   {INT32_MAX, 91, 0, 0},
  };
  for (const Case& c : cases) {
    set_clock(c.t);
    int16_t h = -1, m = -1;
    clock_hm(&h, &m);
    EXPECT_EQ(day_index(), c.day) << c.t;
    EXPECT_EQ(h, c.hour) << c.t;
    EXPECT_EQ(m, c.minute) << c.t;
  }
}

TEST_F(FlowClock, TheThreeWordsWrapAndTheSumIsKeptInTheSummer) {
  // t = spent + ticks - start in 32 bits: a start above the ticks, and a sum
  // past INT32_MAX, still come out as a time of the summer.
  set_clock(100, 5, 50);
  EXPECT_EQ(clock_now(), 55);
  // INT32_MAX + 10 overflows to a negative sum, which is held at 0.
  set_clock(INT32_MAX, 10, 0);
  EXPECT_EQ(clock_now(), 0) << "wrapped below 0";
  // 10 + 0 - 20 = -10, which is held at 0 as well.
  set_clock(10, 0, 20);
  EXPECT_EQ(clock_now(), 0);
  set_clock(SUMMER_END - 10);
  // SUMMER_END - 10 + 546 passes the end, so the stored time stops at SUMMER_END.
  clock_add(546);
  EXPECT_EQ(ds_time_spent.get(), SUMMER_END) << "an addition stops at the summer's end";
  // The same holds from INT32_MAX, where the plain sum would overflow.
  set_clock(INT32_MAX);
  clock_add(546);
  EXPECT_EQ(ds_time_spent.get(), SUMMER_END);
}

TEST_F(FlowClock, FourTimerInterruptsMakeOneTick) {
  set_clock(0);
  // On the virtual clock, timer_isr calls are the only thing that moves the ticks.
  host_clock_set_virtual(true);
  for (int i = 0; i < 4 * CLOCK_HOUR; ++i) timer_isr();
  EXPECT_EQ(clock_now(), CLOCK_HOUR);
}

// Day 0 is June 16 in month 0. Day 15 starts month 1, day 46 month 2 and day 77 month 3, and day
// 91 and every later day read as month 3, date 15.
TEST_F(FlowClock, DatesOfTheSummer) {
  struct Case {
    int16_t d, month, date;
  } cases[] = {{0, 0, 16},  {14, 0, 30}, {15, 1, 1},  {45, 1, 31}, {46, 2, 1},
               {76, 2, 31}, {77, 3, 1},  {90, 3, 14}, {91, 3, 15}, {500, 3, 15}};
  for (const Case& c : cases) {
    int16_t date = 0;
    EXPECT_EQ(month_of_day(c.d, &date), c.month) << c.d;
    EXPECT_EQ(date, c.date) << c.d;
  }
}

TEST_F(FlowClock, TheSummerEndsOnDay91) {
  set_clock(SUMMER_END - 1);
  ds_game_end.set(END_KING);
  // One unit before SUMMER_END nothing changes. At SUMMER_END, END_SUMMER is ORed in beside
  // END_KING.
  summer_over_check();
  EXPECT_EQ(ds_game_end.get(), END_KING);
  set_clock(SUMMER_END);
  summer_over_check();
  EXPECT_EQ(ds_game_end.get(), END_KING | END_SUMMER) << "the other flags stay";
}
