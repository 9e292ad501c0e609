// End to end: the sample game from its title into the garage and out again,
// driven by KX_KEYS on the virtual clock and checked on its screenshots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gen/kxgen.h"
#include "gen/sample_parts.h"
#include "support/run.h"
#include "support/shots.h"
#include "support/video.h"

namespace {

struct GameRun {
  RunResult result;
  std::vector<Shot> shots;
  std::vector<int16_t> sound;  // the WAV copy's samples
};

GameRun run_sample(const std::string& keys) {
  TempDir game, snaps;
  EXPECT_TRUE(kxgen::write_sample_folder(game.path(), {}));
  GameRun r;
  const std::string wav = game.file("run.wav");
  r.result = run_program(KX_PROGRAM, {"--game-dir", game.path()},
                         {"KX_VIRTUAL_CLOCK=1", "KX_SNAPSHOT_DIR=" + snaps.path(), "KX_SNAPSHOT_MS=1",
                          "KX_AUDIO_DUMP=" + wav, "KX_KEYS=" + keys});
  r.shots = load_shots(snaps.path());
  r.sound = wav_samples(wav);
  return r;
}

// Colours of the sample's pictures under the normal palette, and the
// title palette's yellow for the credits' letters (colour 4 there).
constexpr int RED = 4, YELLOW = 14, BLUE = 1, WHITE = 15;

bool all_black(const Shot& s) { return count(s, 0, 0, 320, 190, rgb(0)) == 320 * 190; }

// The headline picture shown at row 136, or -1: its black and white pixels
// (the palette of the other colours changes after the name entry).
int headline_shown(const Shot& s) {
  kxgen::Pictures pics;
  kxgen::sample_pictures(pics);
  for (int k = 0; k < 5; ++k) {
    const kxgen::Picture& p = *pics.get(uint16_t(1022 + k));
    int same = 0, total = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (p.at(x, y) == 0 || p.at(x, y) == 15) {
          ++total;
          same += at(s, x, 136 + y) == rgb(p.at(x, y));
        }
    if (same > total * 99 / 100) return k;
  }
  return -1;
}

}  // namespace

TEST_F(Video, ANewGameFromTheTitleToTheQuitMenu) {
  // Into the garage, then the menu key M, and QUIT.
  const GameRun r = run_sample(KEYS_TO_THE_GARAGE + "," + key_at(GARAGE_READY_S, "32") + "," +
                               key_at(GARAGE_READY_S + 2, "c160.122"));
  EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
  EXPECT_EQ(r.result.err, "");
  ASSERT_GT(r.shots.size(), 10u);

  const Strip name = strip(96, 88, text_width("ACE"), WHITE, 0, {{96, "ACE"}});  // the caret follows
  const Strip date = strip(97, 121, 64, WHITE, 0, {{97, "JUNE 16"}});
  const int money_x = (text_width("CASH:") + 7) & ~7;
  // The status line's background, colour 8, shows as 3 once the name entry patched the palette.
  const Strip label = strip(0, 191, 86, 3, 15, {{0, "CASH:"}, {money_x, "750"}});

  expect_in_order(
      r.shots,
      {
          {"the logo", [](const Shot& s) { return at(s, 160, 140) == rgb(RED) && at(s, 44, 100) == rgb(YELLOW); }},
          {"the title", [](const Shot& s) { return at(s, 100, 50) == rgb(YELLOW) && at(s, 160, 150) == rgb(8); }},
          {"the credits in the title's colours",
           [](const Shot& s) { return count(s, 100, 24, 120, 22, rgb(YELLOW)) > 150 && at(s, 5, 5) == rgb(BLUE); }},
          {"black", all_black},
          {"the licence form with ACE", [&](const Shot& s) { return name.in(s) && at(s, 20, 20) == rgb(BLUE); }},
          {"the newspaper's date", [&](const Shot& s) { return date.in(s); }},
          {"a headline at row 136", [](const Shot& s) { return headline_shown(s) >= 0; }},
          {"the garage's label with 750", [&](const Shot& s) { return label.in(s); }},
          {"the quit menu", [&](const Shot& s) { return label.in(s) && count(s, 120, 116, 80, 12, rgb(YELLOW)) > 20; }},
      });
  // The title tune from the start: sound in the first two seconds.
  ASSERT_GT(r.sound.size(), 2u * 44'100u);
  int loud = 0;
  for (size_t i = 0; i < 2 * 44'100; ++i) loud += r.sound[i] != 0;
  EXPECT_GT(loud, 44'100) << "the title tune plays";
}

TEST_F(Video, TheGaragesCalendarDriveInAndPaper) {
  const int g = GARAGE_READY_S;
  // C: the calendar, Return puts it away; D: the drive-in without a car;
  // N: the paper again, Return closes it; F10 ends the run.
  const GameRun r =
      run_sample(KEYS_TO_THE_GARAGE + "," + key_at(g, "2E") + "," + key_at(g + 2, "1C") + "," + key_at(g + 4, "20") +
                 "," + key_at(g + 9, "31") + "," + key_at(g + 11, "1C") + "," + key_at(g + 13, "44"));
  EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
  EXPECT_EQ(r.result.err, "");
  // The calendar at (80, 4): white paper, the mark of June 16 (row 3, column
  // 0 of June) in red.
  auto calendar = [](const Shot& s) {
    return at(s, 81, 5) == rgb(15) && at(s, 80 + 9, 4 + 43) == rgb(RED) && at(s, 80 + 9 + 17, 4 + 49) == rgb(RED);
  };
  // The balloon of style 1: 128 wide from (184, 8), its first line 10 rows down, centred.
  const int w = text_width("YOU NEED A CAR");
  const Strip no_car = strip(184 + (128 - w) / 2, 18, w, 15, 0, {{184 + (128 - w) / 2, "YOU NEED A CAR"}});
  int first_headline = -1;
  // The garage: points of its picture away from the calendar, in colours the
  // palette keeps after the name entry.
  kxgen::Pictures pics;
  kxgen::sample_pictures(pics);
  const kxgen::Picture& garage = *pics.get(1032);
  std::vector<std::pair<int, int>> points;
  for (int y = 0; y < 80; y += 7)
    for (int x = 180; x < 320; x += 13)
      if (const int c = garage.at(x, y); c < 6 || (c > 8 && c != 12)) points.push_back({x, y});
  ASSERT_GE(points.size(), 20u);
  auto garage_shown = [&](const Shot& s) {
    for (auto [x, y] : points)
      if (at(s, x, y) != rgb(garage.at(x, y))) return false;
    return true;
  };
  std::vector<Step> steps = {
      {"the garage", [&](const Shot& s) { return headline_shown(s) < 0 && garage_shown(s); }},
      {"the calendar", calendar},
      {"the garage again", [&](const Shot& s) { return !calendar(s) && garage_shown(s); }},
      {"no car for the drive-in", [&](const Shot& s) { return no_car.in(s); }},
      {"the message gone", [&](const Shot& s) { return !no_car.in(s); }},
      {"the paper", [&](const Shot& s) { return (first_headline = headline_shown(s)) >= 0; }},
  };
  const std::vector<size_t> at_step = expect_in_order(r.shots, steps);
  ASSERT_EQ(at_step.size(), steps.size());
  // The garage is exactly back after the calendar.
  EXPECT_TRUE(r.shots[at_step[0]] == r.shots[at_step[2]]) << "the garage after the calendar";
  // The first paper of the game showed the same headline on the same day.
  int earlier = -1;
  for (size_t i = 0; i < at_step[0] && earlier < 0; ++i) earlier = headline_shown(r.shots[i]);
  EXPECT_EQ(first_headline, earlier);
  EXPECT_GE(earlier, 0);
}

TEST_F(Video, LoadOnTheNameEntryFindsNoSavedGame) {
  // Through the title, LOAD on the licence form, Return on "no saved game".
  const GameRun r = run_sample("1:1C,3:1C,5:1C,8:c256.162,10:1C,12:quit");
  EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
  const Strip none = centred(76, 92, 168, BLUE, 11, "THERE IS NO SAVED GAME.");
  auto form = [](const Shot& s) { return at(s, 20, 20) == rgb(BLUE) && at(s, 24, 40) == rgb(WHITE); };
  expect_in_order(r.shots, {
                               {"the licence form", form},
                               {"no saved game", [&](const Shot& s) { return none.in(s); }},
                               {"the licence form again", [&](const Shot& s) { return form(s) && !none.in(s); }},
                           });
}
