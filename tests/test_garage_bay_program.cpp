// End to end: the engine bay of a twin-carburettor car in the real program
// (KX_DEBUG_GARAGE, KX_KEYS on the virtual clock): the timing light, the
// engine stripped bolt by bolt into the spare parts the junk dealer lists,
// built up again until the ignition takes it, the gearbox out and back in.
// Checked on the screenshots, the WAV copy and the image left at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "garage/garage_bay.h"
#include "garage/garage_data.h"
#include "support/garage_run.h"
#include "support/video.h"

namespace {

constexpr int TWO_CARB_MODEL = 3;  // a stock small-block V8 with a twin-carburettor intake
constexpr int FASTENINGS = 7;      // the engine's, the intake's two and two on each carburettor

// Keys and clicks, each at its own time.
struct Script {
  double t = 6;
  std::string text;
  Script& at(double when, const std::string& item) {
    t = when;
    text += (text.empty() ? "" : ",") + std::to_string(t) + ":" + item;
    return *this;
  }
  Script& then(const std::string& item, double gap = 1) { return at(t + gap, item); }
};

// Where fastening k of the stock engine's bay is clicked, and where its head shows.
std::pair<int, int> fastening_at(int k) {
  const BayPos p = bay_bolt_pos(BAY_FIRST_ENGINE_PICTURE, k);
  return {p.x + BAY_X, p.y + 3};
}
std::string click_at(std::pair<int, int> p) { return click(p.first, p.second); }
std::string fastening(int k) { return click_at(fastening_at(k)); }
// A click on the ignition's plug, shown pulled off or on.
std::string plug(bool off) {
  const BayPos p = bay_fitting_pos(BAY_FIRST_ENGINE_PICTURE, off);
  return click_at({p.x + BAY_X, p.y + 9});
}

// The timing light's pointer (lit yellow, dark red) seen at its base
// column: its top row, five rows above the beam's line through it.
int pointer_top(const Shot& s) {
  auto lit = [&](int y) {
    const uint32_t c = at(s, TUNE_POINTER_X + 1, y);
    return c == rgb(14) || c == rgb(4);
  };
  for (int y = TUNE_POINTER_Y - 16 + 5; y <= TUNE_POINTER_Y + 8 + 5; ++y)
    if (!lit(y) && lit(y - 1) && lit(y + 1) && lit(y - 4) && lit(y + 4)) return y - 5;
  return -1;
}

// The median length of the speaker's half waves between two times of the WAV copy.
int half_wave(const std::vector<int16_t>& sound, double from, double to) {
  std::vector<int> runs;
  const size_t a = size_t(from * 44100), b = std::min(sound.size(), size_t(to * 44100));
  int n = 1;
  for (size_t i = a + 1; i < b; ++i) {
    if ((sound[i] > 0) == (sound[i - 1] > 0)) {
      ++n;
    } else {
      runs.push_back(n);
      n = 1;
    }
  }
  if (runs.size() < 3) return 0;
  std::nth_element(runs.begin(), runs.begin() + long(runs.size() / 2), runs.end());
  return runs[runs.size() / 2];
}

}  // namespace

using BayProgram = Video;  // rgb() and the strips need the sample in process

TEST_F(BayProgram, AnEngineStrippedAndRebuiltTheTimingLightAndTheGearbox) {
  Script s;
  // E opens the bay, T the timing light: advance to the stop at 4, retard twice.
  s.at(6, "12").then("14", 2);
  for (int i = 0; i < 13; ++i) s.then("1E", i == 0 ? 1 : 0.3);
  const double at_4 = s.t;
  s.then("13", 1.5);
  const double at_3 = s.t;
  s.then("13");
  const double at_2 = s.t;
  s.then("1C");  // DONE
  // Strip: each bolt off at its second click, outermost first; the plug off;
  // the engine's bolt; T refused (a message, ended by a key); leave.
  for (int k : {6, 7, 4, 5, 2, 3, 1}) {
    if (k == 1) s.then(plug(false));
    s.then(fastening(k)).then(fastening(k));
  }
  s.then("14").then("1C").then("01");
  // S: the junk dealer's list of the spare parts; BACK.
  s.then("1F").then("01", 2);
  // E again: A and TAKE four times, every bolt tightened, the plug on, T and DONE.
  s.then("12", 2);
  for (int i = 0; i < 4; ++i) s.then("1E").then("1C");
  for (int k = 1; k <= FASTENINGS; ++k) s.then(fastening(k)).then(fastening(k));
  s.then(plug(true)).then("14").then("1C").then("01");
  // R, the gearbox: both bolts off, it comes out; F and TAKE, both bolts tightened.
  s.then("13", 2).then("02").then("02").then("03").then("03").then("21", 2).then("1C");
  s.then("02", 2).then("02").then("03").then("03").then("01").then("quit", 2);

  const ProgramRun r =
      run_sample_program({"KX_DEBUG_GARAGE=" + std::to_string(TWO_CARB_MODEL)}, s.text, 100);
  ASSERT_EQ(r.result.exit_code, 0) << r.result.err;
  ASSERT_TRUE(r.has_image());

  // The car as it came, every bolt tight and the plug on; nothing left over.
  const uint16_t car = r.word(ds_current_car.off);
  ASSERT_NE(car, 0);
  for (uint16_t slot : {SLOT_TRANSMISSION, SLOT_ENGINE, SLOT_10, SLOT_12, SLOT_14})
    EXPECT_NE(r.word(uint16_t(car + slot)), 0) << "slot " << slot;
  EXPECT_EQ(r.word(uint16_t(car + SLOT_16)), 0);
  for (int k = 0; k < FASTENINGS; ++k) EXPECT_EQ(r.byte(uint16_t(car + 22 + k)), 3) << "fastening " << k + 1;
  EXPECT_EQ(r.byte(uint16_t(car + 20)), 3);
  EXPECT_EQ(r.byte(uint16_t(car + 21)), 3);
  EXPECT_EQ(int8_t(r.byte(uint16_t(car + 31))), 1) << "the plug on";
  EXPECT_EQ(r.word(ds_spare_parts.off), 0) << "every part back in the car";

  // The shots in order: the bay full with every bolt head tight (yellow),
  // then open and stripped with no head left, then full and tight again.
  auto heads = [&](const Shot& shot) {
    int n = 0;
    for (int k = 1; k <= FASTENINGS; ++k)  // the tight head's yellow beside the slot
      n += at(shot, fastening_at(k).first, fastening_at(k).second - 1) == rgb(14);
    return n;
  };
  auto bay_open = [&](const Shot& shot) { return count(shot, BAY_X + 24, BAY_Y + 3, 160, 1, rgb(11)) > 100; };
  size_t i = 0;
  auto find = [&](auto pred) {
    while (i < r.shots.size() && !pred(r.shots[i])) ++i;
    return i < r.shots.size();
  };
  EXPECT_TRUE(find([&](const Shot& x) { return bay_open(x) && heads(x) == FASTENINGS; })) << "a new car's bay";
  const size_t full = i;
  // The timing light, then the bay again as it was: nothing of the light is
  // left behind where the pointer stood (the pointer's own arrow may differ).
  EXPECT_TRUE(find([&](const Shot& x) { return !bay_open(x); })) << "the timing light";
  EXPECT_TRUE(find([&](const Shot& x) { return bay_open(x); })) << "back in the bay";
  if (i < r.shots.size()) {
    int changed = 0, x0 = 999, y0 = 999, x1 = 0, y1 = 0;
    for (int y = BAY_Y; y < BAY_Y + BAY_H; ++y)
      for (int x = BAY_X; x < BAY_X + BAY_W; ++x)
        if (at(r.shots[i], x, y) != at(r.shots[full], x, y)) {
          ++changed;
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    EXPECT_LE(changed, 64) << "pixels changed in the bay by the timing light, in " << x0 << "," << y0 << " - " << x1
                           << "," << y1;
  }
  EXPECT_TRUE(find([&](const Shot& x) { return bay_open(x) && heads(x) == 0; })) << "stripped";
  // On the way a bolt taken off falls: its picture (a white head, 6 x 4) below its place.
  auto falling = [&](const Shot& x) {
    for (int k = 1; k <= FASTENINGS; ++k) {
      const auto [fx, fy] = fastening_at(k);
      for (int y = fy + 4; y + 4 <= BAY_Y + BAY_H; ++y)
        if (count(x, fx - 3, y, 6, 4, rgb(15)) == 24) return true;
    }
    return false;
  };
  EXPECT_TRUE(std::any_of(r.shots.begin() + long(full), r.shots.begin() + long(i), falling)) << "a falling bolt";
  // The dealer lists the four parts: four of the eight rows filled.
  auto rows = [&](const Shot& x) {
    const uint32_t box = at(x, 56, 38 + 10 * 7 + 4);
    int n = 0;
    for (int row = 0; row < 8; ++row) n += count(x, 52, 38 + 10 * row, 168, 8, box) < 200;
    return n;
  };
  EXPECT_TRUE(find([&](const Shot& x) { return rows(x) == 4; })) << "the dealer's list";
  EXPECT_TRUE(find([&](const Shot& x) { return bay_open(x) && heads(x) == FASTENINGS; })) << "built up again";

  // The pointer moves 2 rows a step: seen at 4 and at 2.
  std::set<int> tops;
  for (const Shot& x : r.shots) tops.insert(pointer_top(x));
  EXPECT_TRUE(tops.count(TUNE_POINTER_Y + 8) && tops.count(TUNE_POINTER_Y + 4)) << "pointer rows seen: " << tops.size();
  // The tone follows the tune: divisor 30000 + 1024 |b| (half waves of 630 and 592 samples).
  const int w4 = half_wave(r.sound, at_4 + 0.2, at_3 - 0.1), w2 = half_wave(r.sound, at_2 + 0.1, at_2 + 0.9);
  EXPECT_NEAR(w4, 630, 4);
  EXPECT_NEAR(w2, 592, 4);
}
