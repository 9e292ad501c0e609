// The saved games' screens in process on the sample game: the slot scan, the
// load screen's exits (nothing saved, a refused file, a good one), the save
// screen's exits and its name line, each keeping the pointer's level.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "ds/ds_input.h"
#include "ds/ds_race.h"
#include "ds/ds_timer.h"
#include "ds/ds_ui.h"
#include "flow/flow_clock.h"
#include "flow/flow_save.h"
#include "flow/flow_state.h"
#include "gen/kxgen.h"
#include "machine/memory.h"
#include "pc/input.h"
#include "platform/host.h"
#include "support/flow.h"

namespace {

using kxgen::Bytes;

// The screens opened while the game waited, each once, in order.
std::vector<uint16_t> opened;
// The scripted input is stepped before the open screen is read, so each key is noted against the
// screen it lands on. A zero screen is skipped, and a screen equal to the last noted one is not
// added again. A screen reopened after another one is noted again, which is how the broken-chain
// case gets 5, 6, 5.
void note_screen() {
  input_script_step();
  const uint16_t s = ds_ui_open.get();
  if (s != 0 && (opened.empty() || opened.back() != s)) opened.push_back(s);
}

Bytes ds_bytes(uint16_t off, uint32_t n) {
  Bytes b(n);
  mem_read(ds_ptr(off), b.data(), n);
  return b;
}

// Everything a load replaces: the game-state block, the pools, the race
// record, the opponents, the clock and the course.
Bytes game_state() {
  Bytes b;
  // The regions are read one after another at fixed sizes: 16 x 40 bytes of car records and 140 x
  // 8 of part records. Comparing two results finds any byte that a load which stopped early still
  // changed.
  for (auto [off, n] : {std::pair<uint16_t, uint32_t>{ds_player_name.off, 36},
                        {ds_car_records.off, 16 * 40},
                        {ds_part_records.off, 140 * 8},
                        {ds_race_record.off, 8},
                        {ds_opponents.off, 396},
                        {ds_time_spent.off, 4},
                        {ds_game_ticks0.off, 4},
                        {ds_road_race_variant.off, 2}}) {
    const Bytes part = ds_bytes(off, n);
    b.insert(b.end(), part.begin(), part.end());
  }
  return b;
}

}  // namespace

class SaveScreens : public Flow {
 protected:
  // Each test starts from a fresh game whose player is named ACE.
  void SetUp() override {
    Flow::SetUp();
    opened.clear();
    new_game();
    mem_put_string(ds_player_name.ptr(), "ACE");
  }
  // Slot n is the file DODAVO<n>.SAV in the test directory.
  void put(int slot, const Bytes& b) {
    ASSERT_TRUE(kxgen::write_file(dir.file("DODAVO" + std::to_string(slot) + ".SAV"), b));
  }
  // Plays the keys and notes the screens opened meanwhile.
  void keys(const std::vector<std::string>& items) {
    // The script is set before `opened` is cleared and the hook is installed. Only screens opened
    // during the next screen call are noted.
    script(items);
    opened.clear();
    host_set_script_step(note_screen);
  }
  std::set<std::string> files() const {
    std::set<std::string> names;
    // rfind with position 0 is a prefix test. Any DODAVO file counts, including temporaries, so a
    // save that stops must leave nothing behind.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename().string().rfind("DODAVO", 0) == 0) names.insert(e.path().filename().string());
    return names;
  }
};

TEST_F(SaveScreens, TheScanListsReadableSlotsOnlyAndNeverATemporaryFile) {
  // Slot 1's name is cut to its first fifteen characters in the list. Slot 4 is too short to be
  // read, and DODAVO3.$$$ must be ignored.
  put(1, kxgen::save_file(kxgen::sample_save_game("A NAME LONGER THAN FIFTEEN")));
  put(4, Bytes(35, 'x'));  // a header cut short
  ASSERT_TRUE(kxgen::write_file(dir.file("DODAVO3.$$$"), kxgen::save_file(kxgen::sample_save_game("KILLED"))));
  put(15, kxgen::save_file(kxgen::sample_save_game("LAST")));
  save_slots_scan();
  const std::string empty(15, '_');
  for (int n = 1; n <= 15; ++n) {
    const bool used = n == 1 || n == 15;
    // A used slot holds its own number and an unused one holds 0.
    EXPECT_EQ(ds_save_slots.get(uint32_t(n)), used ? n : 0) << n;
    // Slot texts are kept as offsets from MSG_BASE.
    const uint16_t text = uint16_t(MSG_BASE + ds_slot_texts.get(uint32_t(n)));
    const std::string want = n == 1 ? "A NAME LONGER T" : n == 15 ? "LAST" : empty;
    EXPECT_EQ(mem_string(ds_ptr(text), 16), want) << n;
    // All fifteen slots enter the list model, empty ones with their underscore line. Entry 0 holds
    // the count, 15.
    EXPECT_EQ(ds_list_model.get(uint32_t(n)), int16_t(ds_slot_texts.get(uint32_t(n)))) << "every slot is listed";
  }
  EXPECT_EQ(ds_list_model.get(0), 15);
}

TEST_F(SaveScreens, TheLoadScreensExitsKeepTheGameOrLoadAndThePointersLevel) {
  const Bytes good = kxgen::save_file(kxgen::sample_save_game_with_cars("BETTY"));
  const struct {
    const char* what;
    std::vector<int> slots;  // files written: 1 good, 2 cut in the opponents
    std::vector<std::string> keys;
    int16_t result;
    std::vector<uint16_t> screens;
    bool loaded;
  } cases[] = {
      {"no saved game", {}, {"1C"}, -1, {15}, false},
      {"cancelled", {1}, {"01"}, -1, {3}, false},
      {"refused", {2}, {"1C", "1C"}, -1, {3, 31}, false},
      {"the second used slot", {1, 2}, {"c100.63", "1C", "1C"}, -1, {3, 31}, false},
      {"loaded", {2, 1}, {"1C"}, 0, {3}, true},
  };
  for (const auto& c : cases) {
    // Files from the previous case are removed, so each case sees only its own slots.
    std::filesystem::remove(dir.file("DODAVO1.SAV"));
    std::filesystem::remove(dir.file("DODAVO2.SAV"));
    for (int s : c.slots) put(s, s == 1 ? good : kxgen::faulty_save(kxgen::SaveFault::cut_opponents));
    new_game();
    mem_put_string(ds_player_name.ptr(), "ACE");
    const Bytes before = game_state();
    // Whichever exit is taken, the screen must return the pointer to this level.
    const int8_t level = ds_pointer_shown.get();
    keys(c.keys);
    EXPECT_EQ(load_game_screen(), c.result) << c.what;
    EXPECT_EQ(opened, c.screens) << c.what;
    EXPECT_EQ(ds_pointer_shown.get(), level) << c.what;
    if (!c.loaded) {
      EXPECT_TRUE(game_state() == before) << c.what << ": the game in progress stays";
      continue;
    }
    // These values come from the generated save, so they show that the good file was applied.
    EXPECT_EQ(mem_string(ds_player_name.ptr()), "BETTY");
    EXPECT_EQ(ds_money.get(), 1234);
    EXPECT_NE(ds_current_car.get(), 0);
  }
}

TEST_F(SaveScreens, TheSaveScreensExitsKeepThePointersLevel) {
  const struct {
    const char* what;
    std::vector<std::string> keys;
    bool broken;  // the other-cars chain runs in a loop
    std::vector<uint16_t> screens;
    std::set<std::string> files;
  } cases[] = {
      {"Escape", {"01"}, false, {5}, {}},
      {"saved into the first empty slot", {"1C"}, false, {5}, {"DODAVO1.SAV"}},
      {"a broken chain: dialog 6, then Escape", {"1C", "1C", "01"}, true, {5, 6, 5}, {}},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir.file("DODAVO1.SAV"));
    pools_reset(1);
    if (c.broken) {
      // Two cars are linked to each other and the list head points at one of them, so following
      // the next links never ends.
      const uint16_t a = car_alloc(), b = car_alloc();
      CarRec{a}.model().set(1);
      CarRec{b}.model().set(2);
      CarRec{a}.next().set(b);
      CarRec{b}.next().set(a);
      ds_other_cars.set(a);
    }
    const int8_t level = ds_pointer_shown.get();
    keys(c.keys);
    save_game_screen();
    EXPECT_EQ(opened, c.screens) << c.what;
    EXPECT_EQ(ds_pointer_shown.get(), level) << c.what;
    EXPECT_EQ(files(), c.files) << c.what;
  }
}

TEST_F(SaveScreens, ANameLineShowingAnEmptySlotIsEmptiedBeforeTyping) {
  mem_put_string(ds_player_name.ptr(), std::string(15, '_'));
  keys({"12", "2C", "12", "20", "1C", "1C"});  // E, then Z E D and Return; Return saves
  save_game_screen();
  const Bytes b = kxgen::read_file(dir.file("DODAVO1.SAV"));
  // The file begins with the name as a NUL-terminated string, which the std::string constructor
  // reads up to the NUL.
  ASSERT_EQ(b.size(), 450u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data())), "ZED");
  EXPECT_EQ(mem_string(ds_player_name.ptr()), "ZED");
}

TEST_F(SaveScreens, TheClockGoesOnFromWhereItWasSavedAcrossTheCountersWrap) {
  for (uint32_t ticks : {1000u, 0xFFFFFF00u}) {
    ds_slow_ticks.set(ticks);
    // Both passes put the game 500 ticks in. The time spent is 3 x 6552 + 77 = 19733.
    ds_game_ticks0.set(int32_t(ticks - 500));  // 500 ticks into the game
    ds_time_spent.set(3 * 6552 + 77);
    const int32_t t = clock_now();
    SaveWriter w;
    // Unsigned subtraction gives 500 in both passes, for example 0xFFFFFF00 - 0xFFFFFD0C.
    ds_save_ticks.set(ds_slow_ticks.get() - uint32_t(ds_game_ticks0.get()));
    ASSERT_TRUE(save_collect(w));
    const Bytes file = save_bytes(w);
    // In the second pass 0xFFFFFF00 + 0x200 wraps to 0x100. Clearing the time spent means only the
    // load can restore it.
    ds_slow_ticks.set(ticks + 0x200);  // later, past the wrap for the second
    ds_time_spent.set(0);
    ASSERT_EQ(save_check(file), SaveCheck::ok);
    save_load(file);
    EXPECT_EQ(clock_now(), t) << ticks;
  }
}
