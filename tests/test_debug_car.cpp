// End to end: KX_DEBUG_CAR on the sample game, driven by KX_KEYS on the
// virtual clock and checked on its screenshots: the car arriving in the
// garage as the art composes it, its tyres changed, the garage empty again,
// the drive-in, the gas station and the jail with the car behind the bars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gen/art.h"
#include "gen/kxgen.h"
#include "gen/sample_parts.h"
#include "support/fixture.h"
#include "support/run.h"
#include "support/shots.h"

namespace {

struct CarRun {
  RunResult result;
  std::vector<Shot> shots;
  std::vector<int16_t> sound;
};

CarRun run_debug_car(const std::string& car, const std::string& keys) {
  TempDir game, snaps;
  EXPECT_TRUE(kxgen::write_sample_folder(game.path(), {}));
  CarRun r;
  const std::string wav = game.file("car.wav");
  r.result = run_program(KX_PROGRAM, {"--game-dir", game.path()},
                         {"KX_VIRTUAL_CLOCK=1", "KX_DEBUG_CAR=" + car, "KX_SNAPSHOT_DIR=" + snaps.path(),
                          "KX_SNAPSHOT_MS=1", "KX_AUDIO_DUMP=" + wav, "KX_KEYS=" + keys});
  r.shots = load_shots(snaps.path());
  r.sound = wav_samples(wav);
  return r;
}

// A colour of the pictures as the screen shows it: the car's paint in
// entries 6 and 7, entry 12 set to 5 in the garage and to 13 elsewhere.
struct Palette {
  int paint, reg12;
  uint32_t operator()(int c) const {
    const kxgen::PaintPair& p = kxgen::paint_pairs()[size_t(paint)];
    if (c == 6) return rgb(p.light);
    if (c == 7) return rgb(p.dark);
    return rgb(c == 12 ? reg12 : c);
  }
};

// The car's opaque pixels at (x, top) that the shot shows differently.
int car_differences(const Shot& s, const kxgen::Picture& car, int x, int top, const Palette& pal) {
  int bad = 0;
  for (int r = 0; r < car.height; ++r)
    for (int c = 0; c < car.width; ++c)
      if (car.at(c, r) != 0 && at(s, x + c, top + r) != pal(car.at(c, r))) ++bad;
  return bad;
}

// Pixels of rows top..bottom that differ from the scene's picture, but for
// the opaque pixels of a car at (x, car_top): through its windows and round
// it the scene shows.
int scene_differences(const Shot& s, const kxgen::Picture& scene, int top, int bottom, const Palette& pal,
                      const kxgen::Picture* car = nullptr, int x = 0, int car_top = 0) {
  int bad = 0;
  for (int y = top; y <= bottom; ++y)
    for (int c = 0; c < 320; ++c) {
      const bool on_car = car && c >= x && c < x + car->width && y >= car_top && y < car_top + car->height &&
                          car->at(c - x, y - car_top) != 0;
      if (!on_car && at(s, c, y) != pal(scene.at(c, y))) ++bad;
    }
  return bad;
}

// The index of the first shot from `from` on that passes, or shots.size().
template <typename F>
size_t first(const std::vector<Shot>& shots, size_t from, F seen) {
  while (from < shots.size() && !seen(shots[from])) ++from;
  return from;
}

// Body options 1, 2, 4 that the sample's model takes (its option words).
unsigned model_options(int model) {
  kxgen::GameImage img;
  kxgen::sample_game(img);
  const kxgen::Bytes& up = img.ds_upper();
  auto word = [&](int at) { return up[size_t(0x8DF0 + 10 * model + at)] | up[size_t(0x8DF0 + 10 * model + at + 1)]; };
  return (word(8) ? 1u : 0u) | (word(6) ? 2u : 0u) | (word(2) ? 4u : 0u);
}

constexpr int ROW = kxgen::GARAGE_CAR_ROW, BAND = 70;

// A picture of the sample's libraries.
kxgen::Picture sample_picture(uint16_t n) {
  kxgen::Pictures pics;
  kxgen::sample_pictures(pics);
  return *pics.get(n);
}

}  // namespace

using DebugCarRun = KxTest;

TEST_F(DebugCarRun, ArrivesChangesTyresLeavesAndDrivesToTheDriveIn) {
  // Model 3, body options 7, sticker 2, paint 4; T, L, D, F10.
  const CarRun r = run_debug_car("3,7,2,4", "3:14,12:26,15:20,25:44");
  ASSERT_EQ(r.result.exit_code, 0) << r.result.err;
  ASSERT_FALSE(r.shots.empty());
  kxgen::CarLook look;
  look.body = kxgen::sample_model_body(3);
  look.options = 7 & model_options(3);
  look.sticker = 2;
  const kxgen::Picture hubcaps = kxgen::compose_car(look);
  look.tyre_class = 1;
  const kxgen::Picture mags = kxgen::compose_car(look);
  const int x = kxgen::car_left(hubcaps.width), top = ROW - hubcaps.height + 1;
  const Palette pal{4, 5};
  const kxgen::Picture garage = sample_picture(kxgen::PIC_GARAGE);
  auto resting = [&](const kxgen::Picture& car) {
    return [&, car](const Shot& s) {
      return car_differences(s, car, x, top, pal) == 0 &&
             scene_differences(s, garage, ROW - BAND + 1, ROW, pal, &car, x, top) == 0;
    };
  };
  const size_t arrived = first(r.shots, 0, resting(hubcaps));
  ASSERT_LT(arrived, r.shots.size()) << "the car resting at " << x << " with nothing left behind it";
  const size_t changed = first(r.shots, arrived, resting(mags));
  ASSERT_LT(changed, r.shots.size()) << "the car on the next class's wheels";
  // While it arrived, the band round it never kept a trail of it.
  for (size_t i = 0; i < arrived; ++i) {
    const Shot& s = r.shots[i];
    if (scene_differences(s, garage, 0, 80, pal) != 0) continue;  // not the garage yet
    int drawn_right_of_car = 0;
    for (int y = ROW - BAND + 1; y <= ROW; ++y)
      for (int c = x + hubcaps.width + 8; c < 320; ++c) drawn_right_of_car += at(s, c, y) != pal(garage.at(c, y));
    EXPECT_EQ(drawn_right_of_car, 0) << "shot " << i;
  }
  const size_t empty = first(r.shots, changed, [&](const Shot& s) {
    return scene_differences(s, garage, ROW - BAND + 1, ROW, pal) == 0;
  });
  EXPECT_LT(empty, r.shots.size()) << "the garage empty after the car left";
  const kxgen::Picture drive_in = sample_picture(kxgen::PIC_DRIVE_IN);
  const size_t there = first(r.shots, empty, [&](const Shot& s) {
    return scene_differences(s, drive_in, 0, 40, Palette{4, 13}) == 0;
  });
  EXPECT_LT(there, r.shots.size()) << "the drive-in";
  // The speaker sounded: the tune and the engine.
  int loud = 0;
  for (int16_t v : r.sound) loud += v > 1000 || v < -1000;
  EXPECT_GT(loud, 1000);
}

TEST_F(DebugCarRun, TheJailShowsThePassingCarOnlyBetweenItsBars) {
  // A, R, 3, 7, 8, P, G, J, F10.
  const CarRun r = run_debug_car("6,7,5,1", "3:1E,8:13,11:04,12:08,13:09,14:19,20:22,28:24,40:44");
  ASSERT_EQ(r.result.exit_code, 0) << r.result.err;
  const kxgen::JailBar& bar = kxgen::jail_bars()[0];
  const kxgen::Picture bar_art = kxgen::jail_art(0);
  const Palette pal{1, 13};
  auto jail = [&](const Shot& s) {
    for (int y = 40; y < 150; ++y)  // below the top rail, above the status line
      for (int c = 0; c < bar.w; ++c) {
        const int want = bar_art.at(bar.sx + c, bar.sy + y);
        if (want != 0 && at(s, bar.dx + c, bar.dy + y) != pal(want)) return false;
      }
    return true;
  };
  const size_t start = first(r.shots, 0, jail);
  ASSERT_LT(start, r.shots.size()) << "the jail's bars";
  const Shot& clean = r.shots[start];
  auto in_span = [](int x) {
    for (const kxgen::Span& sp : kxgen::jail_spans())
      if (x >= sp.x && x < sp.x + sp.w) return true;
    return false;
  };
  const int row = kxgen::DRIVE_IN_CAR_ROW;
  int with_car = 0;
  for (size_t i = start; i < r.shots.size() && jail(r.shots[i]); ++i) {
    int outside = 0, inside = 0;
    for (int y = row - BAND + 1; y <= row; ++y)
      for (int x = 0; x < 320; ++x)
        (in_span(x) ? inside : outside) += at(r.shots[i], x, y) != at(clean, x, y);
    EXPECT_EQ(outside, 0) << "shot " << i << ": the bars stay in front";
    with_car += inside > 200;
  }
  EXPECT_GT(with_car, 5) << "the car passes between the bars";
}

TEST_F(DebugCarRun, BadArgumentsStopWithAMessage) {
  for (const char* bad : {"26", "3,16", "3,0,9", "3,0,0,6", "3,,1", "x", "1,2,3,4,5", "-1"}) {
    TempDir game;
    ASSERT_TRUE(kxgen::write_sample_folder(game.path(), {}));
    const RunResult r =
        run_program(KX_PROGRAM, {"--game-dir", game.path()}, {"KX_VIRTUAL_CLOCK=1", std::string("KX_DEBUG_CAR=") + bad});
    EXPECT_NE(r.exit_code, 0) << bad;
    EXPECT_NE(r.err.find("KX_DEBUG_CAR=MODEL"), std::string::npos) << bad << ": " << r.err;
  }
}
