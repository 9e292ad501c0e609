// The game clock and the calendar: day numbers, hours and minutes, dates,
// the calendar picture with the day marked, the printed date and the end of
// the summer.
//
// The clock t counts units of 546 an hour and 6552 a day (twelve playable
// hours): the time spent on actions (DS:0x05FC), plus the timer's slow tick
// count (DS:0x0600), less the tick count when the game began (DS:0x0604).
#pragma once

#include <cstdint>

inline constexpr int32_t CLOCK_HOUR = 546, CLOCK_DAY = 6552;
inline constexpr int16_t SUMMER_DAYS = 91;                      // days 0..90 are played
inline constexpr int32_t SUMMER_END = SUMMER_DAYS * CLOCK_DAY;  // the first unit of day 91
inline constexpr uint16_t CALENDAR_EARLY = 1219, CALENDAR_LATE = 1221, CALENDAR_MARK = 1220;
inline constexpr int16_t CALENDAR_X = 80, CALENDAR_Y = 4, DATE_X = 97;

// t, worked out in wrapping 32-bit arithmetic and kept within 0..SUMMER_END:
// a clock run past the summer's end or below 0 stays there.
int32_t clock_now();
// Adds clock units to the time spent; the sum stops at SUMMER_END.
void clock_add(int32_t units);
// The day number t / 6552, at most 91.
int16_t day_index();
// Hour 0..11 and minute 0..59 of the day (0:00 of day 91 once the summer is over).
void clock_hm(int16_t* hour, int16_t* minute);
// The month 0..3 of day d, and the day of the month.
int16_t month_of_day(int16_t d, int16_t* date);
// Sets the summer-over flag once day 91 is reached.
void summer_over_check();
// The calendar with today marked: stay 0 shows it until a key or 500 ticks
// and puts the screen back, stay 1 leaves it on the screen.
void calendar_show(int16_t stay);
// Prints the date at (97, y) on the drawing page.
void date_print(int16_t y);
// The end of the summer: a message, then the calendar on a black screen.
void summer_over_screen();
