// End to end: the toolkit's sample screen (KX_DEBUG_UI) driven by KX_KEYS
// clicks and keys on the virtual clock, checked on the program's screenshots
// against texts drawn in-process with the sample's font.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gen/kxgen.h"
#include "machine/memory.h"
#include "support/run.h"
#include "support/shots.h"
#include "support/video.h"
#include "video/drv_ega.h"
#include "pc/ega.h"
#include "video/gfx.h"

TEST_F(Video, TheToolkitsSampleScreenDrivenByKeysAndClicks) {
  TempDir game, snaps;
  ASSERT_TRUE(kxgen::write_sample_folder(game.path(), {}));
  // The menu's buttons are 104 x 10 at x 108, from y 40 every 16 rows:
  // MUSIC, MESSAGE, LIST, NAME, NUMBER, BALLOON, ANIMATE, QUIT.
  const std::string keys =
      "1:c160.61,2:1C,"                         // the message dialog, closed by Return
      "3:c160.77,4:50,4.5:c100.65,5:1C,"        // the list: down one, the second row, Return takes it
      "6:c160.93,6.5:1E,6.7:2E,6.9:12,7.5:1C,"  // the name: A, C, E, Return
      "8:c160.109,8.5:03,8.7:06,9:1C,"          // the number: 2, 5, Return
      "10:c160.125,11:c10.10,"                  // the balloon, gone with a click
      "12:c160.141,13.5:c160.157";              // the lamp blinks; QUIT
  RunResult r = run_program(KX_PROGRAM, {"--game-dir", game.path()},
                            {"KX_DEBUG_UI=1", "KX_VIRTUAL_CLOCK=1", "KX_SNAPSHOT_DIR=" + snaps.path(),
                             "KX_SNAPSHOT_MS=1", "KX_KEYS=" + keys});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<Shot> shots = load_shots(snaps.path());
  ASSERT_GT(shots.size(), 10u);

  // What the screens must show, in this order.
  const Strip dialog = centred(64, 80, 192, 15, 0, "HELLO FROM A DIALOG.");
  const Strip taken = centred(104, 168, 112, 15, 0, "STRATA GT");
  const Strip name = centred(104, 168, 112, 15, 0, "ACE");
  const int money_x = (text_width("SAMPLE") + 7) & ~7;
  const Strip money = strip(0, 191, 86, 8, 15, {{0, "SAMPLE"}, {money_x, "1025"}});
  const Strip menu_title = centred(96, 24, 128, 11, 0, "UI SAMPLE");
  struct Step {
    const char* what;
    std::function<bool(const Shot&)> seen;
  } steps[] = {
      {"the menu", [&](const Shot& s) { return menu_title.in(s) && at(s, 110, 42) == rgb(4); }},
      {"the message dialog", [&](const Shot& s) { return dialog.in(s) && at(s, 140, 104) == rgb(4); }},
      {"the list", [&](const Shot& s) { return at(s, 68, 160) == rgb(1) && at(s, 75, 59) == rgb(2); }},
      {"the entry taken from the list", [&](const Shot& s) { return taken.in(s); }},
      {"the name entry", [&](const Shot& s) { return at(s, 85, 105) == rgb(8) && at(s, 180, 89) == rgb(15); }},
      {"the typed name", [&](const Shot& s) { return name.in(s); }},
      {"the money after 25 were added", [&](const Shot& s) { return money.in(s); }},
      // The balloon's right part, beside the menu: white.
      {"the balloon", [&](const Shot& s) { return count(s, 232, 8, 80, 40, rgb(15)) > 1000; }},
      {"the balloon gone", [&](const Shot& s) { return count(s, 232, 8, 80, 40, rgb(15)) < 50; }},
      {"the lamp lit", [&](const Shot& s) { return at(s, 304, 12) == rgb(14); }},
      {"the lamp unlit", [&](const Shot& s) { return at(s, 304, 12) == rgb(6); }},
      {"the lamp lit again", [&](const Shot& s) { return at(s, 304, 12) == rgb(14); }},
  };
  size_t i = 0;
  for (const Step& step : steps) {
    while (i < shots.size() && !step.seen(shots[i])) ++i;
    ASSERT_LT(i, shots.size()) << "no screenshot shows " << step.what;
  }
}

TEST_F(Video, TheHintUnderThePointerShowsAgainWhenTheMenuComesBack) {
  // The list's first row (id 1) lies over the menu's MESSAGE button (id 1) at
  // (150, 57). The hovered row's hint (no text) empties the status line's
  // field; once the list is gone, the button under the pointer is a hotspot
  // other than the last one hit, and its hint shows again.
  TempDir game, snaps;
  ASSERT_TRUE(kxgen::write_sample_folder(game.path(), {}));
  const std::string keys =
      "1:c160.77,"             // LIST
      "2:m150.57,3:01,"        // onto the first row; Escape leaves the list
      "4:m151.57,5:c160.157";  // a nudge on MESSAGE; QUIT
  RunResult r = run_program(KX_PROGRAM, {"--game-dir", game.path()},
                            {"KX_DEBUG_UI=1", "KX_VIRTUAL_CLOCK=1", "KX_SNAPSHOT_DIR=" + snaps.path(),
                             "KX_SNAPSHOT_MS=1", "KX_KEYS=" + keys});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::vector<Shot> shots = load_shots(snaps.path());
  ASSERT_GT(shots.size(), 5u);

  const int width = text_width("MESSAGE");
  const Strip hint = strip(88, 191, 230, 8, 15, {{(88 + (160 - width) / 2) & ~7, "MESSAGE"}});
  const Strip empty = strip(88, 191, 230, 8, 15, {});
  struct Step {
    const char* what;
    std::function<bool(const Shot&)> seen;
  } steps[] = {
      {"the list with an empty hint", [&](const Shot& s) { return at(s, 68, 160) == rgb(1) && empty.in(s); }},
      {"the menu again", [&](const Shot& s) { return at(s, 68, 160) != rgb(1) && at(s, 110, 58) == rgb(4); }},
      {"the button's hint", [&](const Shot& s) { return hint.in(s); }},
  };
  size_t i = 0;
  for (const Step& step : steps) {
    while (i < shots.size() && !step.seen(shots[i])) ++i;
    ASSERT_LT(i, shots.size()) << "no screenshot shows " << step.what;
  }
}
