// The garage loop's commands and trips through the stand-ins, the newspaper,
// the calendar, the name entry and the end of a game, in process on the
// sample game.
#include <gtest/gtest.h>

#include "support/flow.h"
#include "support/video.h"

#include <string>
#include <vector>

#include "app/pending.h"
#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "ds/ds_input.h"
#include "ds/ds_machine.h"
#include "ds/ds_sound.h"
#include "ds/ds_timer.h"
#include "flow/flow_clock.h"
#include "flow/flow_main.h"
#include "flow/flow_state.h"
#include "garage/garage_main.h"
#include "garage/garage_data.h"
#include "gen/sample_parts.h"
#include "machine/memory.h"
#include "machine/modules.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "pc/input.h"
#include "video/gfx.h"
#include "video/screen.h"

namespace {

// A game with a car in the bay (or none) and perhaps one more car.
uint16_t game(bool car, bool other, uint16_t fuel, int32_t money) {
  // Each call resets the pools, money, clock and pending log, so the table's cases do not see each
  // other's state. It returns 0 when there is no bay car.
  pools_reset(1);
  ds_money.set(money);
  uint16_t c = 0;
  if (car) {
    c = car_new(3, 0, 0);
    CarRec{c}.fuel().set(fuel);
  }
  if (other) {
    const uint16_t o = car_alloc();
    CarRec{o}.model().set(4);
    ds_other_cars.set(o);
  }
  ds_time_spent.set(0);
  pending_log().clear();
  return c;
}

// The car's number is known only after game() runs, so the expected calls name it as CAR and this
// puts the number in, once per call string.
std::vector<std::string> with_car(std::vector<std::string> calls, uint16_t car) {
  for (std::string& s : calls) {
    const size_t at = s.find("CAR");
    if (at != std::string::npos) s.replace(at, 3, std::to_string(car));
  }
  return calls;
}

// The calendar region of the shown page against a picture with the day's mark on it.
bool calendar_shows(uint16_t picture, int mark_x, int mark_y, bool report = false) {
  kxgen::Pictures pics;
  kxgen::sample_pictures(pics);
  const kxgen::Picture& cal = *pics.get(picture);
  const kxgen::Picture& mark = *pics.get(CALENDAR_MARK);
  for (int y = 0; y < cal.height; ++y)
    for (int x = 0; x < cal.width; ++x) {
      int want = cal.at(x, y);
      const int mx = x - mark_x, my = y - mark_y;
      if (mx >= 0 && my >= 0 && mx < mark.width && my < mark.height && mark.at(mx, my)) want = mark.at(mx, my);
      if (pixel(shown_page(), CALENDAR_X + x, CALENDAR_Y + y) != want) {
        if (report)
          ADD_FAILURE() << "at " << x << "," << y << ": " << pixel(shown_page(), CALENDAR_X + x, CALENDAR_Y + y)
                        << " not " << want;
        return false;
      }
    }
  return true;
}

}  // namespace

using FlowLoop = Flow;

TEST_F(FlowLoop, CommandsGoToTheirServicesWithTheirTimeAndMode) {
  // One hour of the game clock. In the cases a trip costs 2 * H and returns mode 1, while a
  // refused command leaves the clock at 0.
  const int16_t H = 546;
  struct Case {
    const char* what;
    int16_t command;
    bool car, other;
    uint16_t fuel;
    int32_t money;
    int16_t mode;
    int32_t clock;
    std::vector<int16_t> messages;
    std::vector<std::string> calls;
  } cases[] = {
      {"drive-in, 9 fuel", 2, true, false, 9, 100, 1, 2 * H, {}, {"car_setup(CAR)", "drive_to()", "vez_drive_in()"}},
      {"drive-in, 8 fuel", 2, true, false, 8, 100, 0, 0, {0x172E}, {"car_setup(CAR)"}},
      {"drive-in, no car", 2, false, false, 0, 100, 0, 0, {0x0EFA}, {}},
      {"drive-in, a car elsewhere", 2, false, true, 0, 100, 0, 0, {0x0F16}, {}},
      {"gas, 139 fuel", 15, true, false, 139, 100, 1, 2 * H, {}, {"car_setup(CAR)", "drive_to()", "gas_station()"}},
      {"gas, 140 fuel", 15, true, false, 140, 100, 0, 0, {0x19B1}, {"car_setup(CAR)"}},
      {"gas, no money", 15, true, false, 50, 0, 0, 0, {0x199F}, {"car_setup(CAR)"}},
      {"gas, no car", 15, false, false, 0, 100, 0, 0, {0x0EFA}, {}},
      {"sell parts, none", 5, true, false, 0, 0, 0, 0, {}, {}},
      {"paint, no car", 7, false, false, 0, 0, 0, 0, {0x0EFA}, {}},
      {"tyres, no car", 8, false, false, 0, 0, 0, 0, {0x0EFA}, {}},
      {"gearbox, no car", 9, false, false, 0, 0, 2, 0, {0x0EFA}, {}},
      {"engine bay, no car", 10, false, false, 0, 0, 2, 0, {0x0EFA}, {}},
      {"option 2, no car", 11, false, false, 0, 0, 0, 0, {0x0EFA}, {}},
      {"option 1, no car", 12, false, false, 0, 0, 0, 0, {0x0EFA}, {}},
      {"option 4, no car", 13, false, false, 0, 0, 0, 0, {0x0EFA}, {}},
      {"stickers, no car", 14, false, false, 0, 0, 0, 0, {0x0EFA}, {}},
      {"car info, no car", 16, false, false, 0, 0, 0, 0, {0x0EFA}, {}},
      {"the board", 17, true, false, 0, 0, 0, 0, {0x18F6}, {}},
  };
  // Each case starts a fresh game and checks the next screen, the clock, the messages and the
  // pending calls. The drive-in needs 9 fuel (8 is refused after car_setup). The gas station takes
  // 139 but refuses 140 or no money. A missing car gives the same message for every car command.
  for (const Case& c : cases) {
    const uint16_t car = game(c.car, c.other, c.fuel, c.money);
    watch_messages(flow_messages());
    const GarageNext next = garage_command(c.command);
    EXPECT_EQ(next.kind, GarageNext::garage) << c.what;
    EXPECT_EQ(next.value, c.mode) << c.what;
    EXPECT_EQ(ds_time_spent.get(), c.clock) << c.what;
    EXPECT_EQ(messages_seen(), c.messages) << c.what;
    EXPECT_EQ(pending_log(), with_car(c.calls, car)) << c.what;
  }
  // A car that will not run goes nowhere either.
  for (const int16_t command : {CMD_DRIVE_IN, CMD_GAS_STATION}) {
    // A car with fitting 0 but with fuel and money still gets 0x0E7F and no pending call, for both
    // trips.
    CarRec{game(true, false, 100, 100)}.fitting().set(0);
    watch_messages(flow_messages());
    EXPECT_EQ(garage_command(command).value, 0);
    EXPECT_EQ(messages_seen(), std::vector<int16_t>{0x0E7F});
    EXPECT_TRUE(pending_log().empty());
  }
  // A full garage goes nowhere.
  game(true, false, 100, 100);
  // With 16 cars counted in use, the drive-in is refused before car_setup.
  ds_car_pool_used.set(16);
  watch_messages(flow_messages());
  EXPECT_EQ(garage_command(2).value, 0);
  EXPECT_EQ(messages_seen(), std::vector<int16_t>{0x0E27});
  EXPECT_TRUE(pending_log().empty());
}

// CMD_MUSIC flips ds_music_on on each call and stays in the garage. A code that no command uses
// comes back as a start with that code as its value.
TEST_F(FlowLoop, MusicOnAndOffAndCodesThatAreNoCommand) {
  game(false, false, 0, 0);
  ds_music_on.set(1);
  EXPECT_EQ(garage_command(CMD_MUSIC).value, 0);
  EXPECT_EQ(ds_music_on.get(), 0);
  garage_command(CMD_MUSIC);
  EXPECT_EQ(ds_music_on.get(), 1);
  const GarageNext other = garage_command(99);
  EXPECT_EQ(other.kind, GarageNext::start);
  EXPECT_EQ(other.value, 99) << "taken as a load request";
}

TEST_F(FlowLoop, TheQuitMenusCodes) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    GarageNext::Kind kind;
    int16_t value;
    bool area_back;  // false: the save screen has drawn over the garage
  } cases[] = {
      {"Escape: back", {"01"}, GarageNext::garage, 0, true},
      {"QUIT", {"c160.122"}, GarageNext::quit, 0, true},
      {"SAVE, then Escape on the save screen", {"c160.68", "01"}, GarageNext::garage, 2, false},
      {"NEW GAME", {"c160.104"}, GarageNext::start, -1, true},
      {"LOAD", {"c160.86"}, GarageNext::start, -2, true},
  };
  for (const Case& c : cases) {
    game(false, false, 0, 0);
    // Takes the shown page's square from x 100 to 219 and y 40 to 159 before the menu opens. It is
    // compared after the menu for the cases whose area comes back.
    const std::vector<uint8_t> before = [] {
      std::vector<uint8_t> v;
      for (int y = 40; y < 160; ++y)
        for (int x = 100; x < 220; ++x) v.push_back(uint8_t(pixel(shown_page(), x, y)));
      return v;
    }();
    script(c.keys);
    const GarageNext next = garage_command(CMD_MENU);
    EXPECT_EQ(next.kind, c.kind) << c.what;
    EXPECT_EQ(next.value, c.value) << c.what;
    EXPECT_TRUE(pending_log().empty()) << c.what;
    // The save screen draws over the garage, so its case skips the comparison.
    if (!c.area_back) continue;
    std::vector<uint8_t> after;
    for (int y = 40; y < 160; ++y)
      for (int x = 100; x < 220; ++x) after.push_back(uint8_t(pixel(shown_page(), x, y)));
    EXPECT_TRUE(before == after) << c.what << ": the menu's area is put back";
  }
}

TEST_F(FlowLoop, TheNewspaperOnceADayAndItsDate) {
  game(false, false, 0, 0);
  // The newspaper costs one hour of the clock and picks a page k from 0 to 4 on day 0. Its
  // headline is picture 1022 + k.
  gfx_screen_mode(1);
  ds_two_pages.set(1);
  script({"1C"});
  EXPECT_EQ(garage_command(CMD_NEWSPAPER).value, 2) << "no car: the garage is drawn anew";
  EXPECT_EQ(ds_time_spent.get(), CLOCK_HOUR);
  const uint16_t k = ds_front_page.get();
  ASSERT_LT(k, 5);
  EXPECT_EQ(ds_front_page_day.get(), 0);
  kxgen::Pictures pics;
  kxgen::sample_pictures(pics);
  const kxgen::Picture& head = *pics.get(uint16_t(1022 + k));
  int same = 0;
  for (int y = 0; y < head.height; ++y)
    for (int x = 0; x < head.width; ++x) same += pixel(shown_page(), x, HEADLINE_Y + y) == head.at(x, y);
  // Only 99% of the pixels must match, since the pointer can cover part of the headline.
  EXPECT_GT(same, head.width * head.height * 99 / 100) << "the headline at row 136 (the pointer may cover a little)";
  EXPECT_TRUE(shows_text(shown_page(), DATE_X, DATE_Y, 60, "JUNE 16", 0));

  // The same day: the same page, whatever the generator says.
  for (int i = 0; i < 5; ++i) {
    // ds_front_page_day still holds today's day, so newspaper_front keeps k.
    script({"1C"});
    newspaper_front();
    EXPECT_EQ(ds_front_page.get(), k);
  }
  // An index that is none of the five pages counts as no page chosen.
  ds_front_page.set(7);
  // 7 is outside 0 to 4, so it counts as no choice and a new page below 5 is picked.
  script({"1C"});
  newspaper_front();
  EXPECT_LT(ds_front_page.get(), 5);
  // With a car in the bay the garage is drawn with it; a car bought into an
  // empty bay too; a car elsewhere leaves the bay empty.
  game(true, false, 0, 0);
  script({"1C"});
  EXPECT_EQ(garage_command(CMD_NEWSPAPER).value, 2);
  // A car in the bay gives 2, and a car elsewhere gives 1.
  game(false, true, 0, 0);
  script({"1C"});
  EXPECT_EQ(garage_command(CMD_NEWSPAPER).value, 1);
}

TEST_F(FlowLoop, TheCalendarMarksTheDay) {
  struct Case {
    int32_t day;
    uint16_t picture;
    int x, y;  // the mark inside the calendar picture
  } cases[] = {{0, 1219, 9, 43},    {14, 1219, 9, 57}, {15, 1219, 27, 78},  {45, 1219, 63, 106}, {46, 1221, 81, 22},
               {76, 1221, 117, 50}, {77, 1221, 9, 78}, {90, 1221, 117, 85}, {91, 1221, 9, 92},   {500, 1221, 9, 92}};
  for (const Case& c : cases) {
    // Setting ds_game_ticks0 to the current ticks cancels the tick term, so the time equals
    // ds_time_spent. In the cases, days 0 to 45 use picture 1219 and days from 46 use 1221. The
    // mark's columns lie 18 pixels apart (9, 27, 63, 81, 117). Days past 90 set END_SUMMER, and
    // day 500 shows as day 91.
    ds_time_spent.set(c.day * CLOCK_DAY);
    ds_game_ticks0.set(int32_t(ds_slow_ticks.get()));
    ds_game_end.set(0);
    calendar_show(1);
    EXPECT_TRUE(calendar_shows(c.picture, c.x, c.y, true)) << "day " << c.day;
    EXPECT_EQ(ds_game_end.get(), c.day > 90 ? END_SUMMER : 0) << "day " << c.day;
  }
  // After the summer a short look shows nothing.
  screen_fill_rect(0, 0, 320, 190, 2);
  calendar_show(0);
  EXPECT_EQ(pixel(shown_page(), CALENDAR_X + 5, CALENDAR_Y + 5), 2);
}

namespace {
// While the calendar waits, an animation takes a picture onto the arena's
// high stack and paints it.
bool animated = false;
// Hooked in as the script step. It advances the key script, then, once and only while the calendar
// waits for input, takes 30000 bytes from the arena's high stack and fills them with 0xAA.
void animation_during_the_wait() {
  input_script_step();
  if (animated || ds_wait_for_input.get() == 0) return;
  animated = true;
  const farptr p = arena_alloc(30000, ARENA_HIGH_STACK);
  far_memset(p, 0xAA, 30000);
}
}  // namespace

TEST_F(FlowLoop, TheCalendarPutsBackWhatItCoveredAfterAKey) {
  game(false, false, 0, 0);
  gfx_screen_mode(1);
  // Both pages get the same stripes, so whatever the calendar covers has a known value to return
  // to.
  for (farptr page : {drawing_page(), shown_page()})
    for (int y = 0; y < 190; ++y)
      for (int x = 0; x < 320; ++x) set_pixel(page, x, y, (x / 8 + y / 4) % 15 + 1);
  std::vector<int> before;
  for (int y = 0; y < 190; ++y)
    for (int x = 0; x < 320; ++x) before.push_back(pixel(shown_page(), x, y));
  // The high stack's depth before the command. After the animation's block is popped the depth
  // must be back to this, so the calendar freed all it took.
  const uint16_t depth = ds_arena_high_index.get();
  script({"1C"});
  animated = false;
  host_set_script_step(animation_during_the_wait);
  EXPECT_EQ(garage_command(CMD_CALENDAR).value, 0);
  EXPECT_TRUE(animated);
  arena_pop(1);  // the animation's picture
  EXPECT_EQ(ds_arena_high_index.get(), depth);
  int differ = 0;
  for (int y = 0, i = 0; y < 190; ++y)
    for (int x = 0; x < 320; ++x, ++i) differ += pixel(shown_page(), x, y) != before[size_t(i)];
  // Fewer than 200 of the 60800 pixels may differ, left for the pointer.
  EXPECT_LT(differ, 200) << "only the pointer may differ";
}

TEST_F(FlowLoop, TheEndOfTheSummer) {
  // The time is set to SUMMER_DAYS * CLOCK_DAY with the ticks cancelled, so garage_screen returns
  // CMD_GAME_OVER with END_SUMMER.
  ds_time_spent.set(SUMMER_DAYS * CLOCK_DAY);
  ds_game_ticks0.set(int32_t(ds_slow_ticks.get()));
  ds_game_end.set(0);
  EXPECT_EQ(garage_screen(1), CMD_GAME_OVER);
  EXPECT_EQ(ds_game_end.get(), END_SUMMER);

  watch_messages(flow_messages());
  summer_over_screen();
  EXPECT_EQ(messages_seen(), std::vector<int16_t>{0x17BB});
  EXPECT_TRUE(calendar_shows(1221, 9, 92)) << "September with row 16, column 0 marked";
  // Points outside the calendar stay black on the summer's screen.
  for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {10, 150}, {300, 180}, {79, 50}})
    EXPECT_EQ(pixel(shown_page(), x, y), 0) << x << "," << y;

  // The end: the summer's screen again (Return ends its message, Return its
  // wait), then the game-over menu answers NEW GAME; the front-page memory stays.
  ds_front_page.set(2);
  ds_front_page_day.set(5);
  pending_log().clear();
  script_later(1, {"1C", "1C", "c160.86"});
  watch_messages(flow_messages());
  // game_end clears ds_game_end but leaves the front page and its day as they were.
  EXPECT_EQ(game_end(), START_NEW);
  EXPECT_EQ(messages_seen(), std::vector<int16_t>{0x17BB});
  EXPECT_EQ(pending_log(), (std::vector<std::string>{"hall_of_fame_screen(0)", "game_over_menu()"}));
  EXPECT_EQ(ds_game_end.get(), 0);
  EXPECT_EQ(ds_front_page.get(), 2);
  EXPECT_EQ(ds_front_page_day.get(), 5);

  // A king beaten: the hall of fame, no summer screen.
  ds_game_end.set(END_KING | END_SUMMER);
  pending_log().clear();
  script({"c160.122"});
  watch_messages(flow_messages());
  EXPECT_EQ(game_end(), GAME_OVER_QUIT);
  EXPECT_TRUE(messages_seen().empty());
  EXPECT_EQ(pending_log(), (std::vector<std::string>{"hall_of_fame_screen(2)", "game_over_menu()"}));
}

TEST_F(FlowLoop, BrokeEndsTheGameAtTheGarage) {
  // 399 dollars ends the game at the garage with END_BROKE, while 400 keeps it going.
  game(false, false, 0, 399);
  watch_messages(flow_messages());
  EXPECT_EQ(garage_screen(1), CMD_GAME_OVER);
  EXPECT_EQ(messages_seen(), std::vector<int16_t>{0x17FF});
  EXPECT_EQ(ds_game_end.get(), END_BROKE);
  // With 400 dollars the garage's menu answers: the key N reads the paper.
  game(false, false, 0, 400);
  ds_game_end.set(0);
  script_later(1, {"31"});  // after the garage has dropped the keys typed ahead
  EXPECT_EQ(garage_screen(1), CMD_NEWSPAPER);
  EXPECT_EQ(ds_scene.get(), 1);
}

TEST_F(FlowLoop, ANameEntryLeftWithoutAGameKeepsTheGamesName) {
  // X and then LOAD leave the prompt with -2, and neither the name nor the money changes. With an
  // empty name, A and Return give the name "A", a result of 0 and NEW_GAME_MONEY.
  mem_put_string(ds_player_name.ptr(), "ZED");
  ds_money.set(1234);
  script({"2D", "c256.162"});  // X, then LOAD
  EXPECT_EQ(new_game_prompt(), -2);
  EXPECT_EQ(mem_string(ds_player_name.ptr()), "ZED");
  EXPECT_EQ(ds_money.get(), 1234) << "no game begun";
  mem_fill(ds_player_name.ptr(), 0, 16);
  script({"1E", "1C"});
  EXPECT_EQ(new_game_prompt(), 0);
  EXPECT_EQ(mem_string(ds_player_name.ptr()), "A");
  EXPECT_EQ(ds_money.get(), NEW_GAME_MONEY);
}
