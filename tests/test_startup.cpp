// Finding the executable, --check, and the DOS program's switches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL3/SDL.h>

#include <cstdlib>

#include "support/fixture.h"

#include "data/lib.h"
#include "ds/ds_flow.h"
#include "pc/timer.h"
#include "app/startup.h"
#include "ds/ds_race.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "pc/input.h"
#include "machine/dos.h"
#include "machine/memory.h"
#include "app/hooks.h"
#include "machine/modules.h"
#include "support/run.h"
#include "support/sample.h"

using namespace kxgen;

namespace {
const std::string kReport = " ok: image 284048 bytes at 1000:0000, DGROUP 4E96\n";

RunResult check(const TempDir& dir, std::vector<std::string> extra = {}) {
  std::vector<std::string> args{"--check", "--game-dir", dir.path()};
  args.insert(args.end(), extra.begin(), extra.end());
  return run_program(KX_PROGRAM, args);
}
}  // namespace

using Check = KxTest;

TEST_F(Check, ReportsPackedAndUnpackedExecutables) {
  for (Packing p : {Packing::none, Packing::exepack16, Packing::exepack18}) {
    TempDir dir;
    ASSERT_TRUE(write_sample_folder(dir.path(), {false, false, {p, 1}}));
    RunResult r = check(dir);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "KX.EXE" + kReport);
  }
}

TEST_F(Check, FindsTheExecutableInAnyCaseAndPrefersKx) {
  TempDir lower;
  ASSERT_TRUE(write_sample_folder(lower.path(), {false, true, {}}));
  EXPECT_EQ(check(lower).out, "KX.EXE" + kReport) << "the report spells the name in capitals";
  EXPECT_EQ(startup_find_exe(lower.path()).path, lower.file("kx.exe"));

  TempDir se;
  ASSERT_TRUE(write_sample_folder(se.path(), {true, false, {}}));
  EXPECT_EQ(check(se).out, "KXSE.EXE" + kReport);

  TempDir both;
  ASSERT_TRUE(write_sample_folder(both.path(), {true, true, {}}));
  ASSERT_TRUE(write_sample_folder(both.path(), {false, false, {}}));
  EXPECT_EQ(startup_find_exe(both.path()).path, both.file("KX.EXE"));
  EXPECT_EQ(check(both).out, "KX.EXE" + kReport);
}

TEST_F(Check, ReportsAnAcceptedKeysList) {
  TempDir dir;
  ASSERT_TRUE(write_sample_folder(dir.path(), {}));
  EXPECT_EQ(check(dir, {"--keys", "gas=0x39,shift=0x148"}).out, "KX.EXE" + kReport + "--keys ok\n");
  RunResult bad = check(dir, {"--keys", "gas=0x200"});
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_EQ(bad.out, "");
}

TEST_F(Check, CommandLineErrorsComeBeforeLoading) {
  TempDir empty;  // no executable: a usage error must win
  RunResult r = check(empty, {"--frobnicate"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err.rfind("usage: ", 0), 0u);
}

TEST_F(Check, LongFolderNamesAreNotCut) {
  TempDir dir;
  std::string deep = dir.path();
  while (deep.size() < 1100) deep += "/a-rather-long-folder-name-for-a-game";
  ASSERT_TRUE(write_sample_folder(deep, {}));
  RunResult r = check(dir, {"--game-dir", deep});
  EXPECT_EQ(r.exit_code, 0) << r.err;
}

// The switches as the DOS-side start-up sees them, over the sample's texts.
class DosSwitches : public KxTest {
 protected:
  void SetUp() override {
    KxTest::SetUp();
    load_sample_game();
    ds_mouse_allowed.set(1);
    ds_demo_requested.set(0);
    ds_auto_drive.set(0);
    ds_no_parking.set(0);
  }
};

TEST_F(DosSwitches, AreRecognisedIgnoringCase) {
  startup_apply_switch("NoMouse");
  startup_apply_switch("DEMO");
  startup_apply_switch("auto");
  startup_apply_switch("nouEMEM");
  EXPECT_EQ(ds_mouse_allowed.get(), 0);
  EXPECT_EQ(ds_demo_requested.get(), 1);
  EXPECT_EQ(ds_auto_drive.get(), 1);
  EXPECT_EQ(ds_no_parking.get(), 1);
}

TEST_F(DosSwitches, WholeWordsOnly) {
  for (const char* s : {"1x", "", "nomousex", "demo ", "-demo", "autos", "nouemem1", "1"}) startup_apply_switch(s);
  EXPECT_EQ(ds_mouse_allowed.get(), 1);
  EXPECT_EQ(ds_demo_requested.get(), 0);
  EXPECT_EQ(ds_auto_drive.get(), 0);
  EXPECT_EQ(ds_no_parking.get(), 0);
}

// Out of memory while the work arena is set up: the game's message goes to the
// error stream before the keyboard handler exists, so no key value can come.
// A key or click that the host sees (here scripted, on the virtual clock, with
// or without a window) ends the wait and the run with the error end's code;
// closing the window ends it as a window closing does.
namespace {
[[noreturn]] void run_out_of_memory_at_start(const char* keys, bool window, bool close) {
  alarm(30);  // a wait that never ends fails the test instead of holding it up
  setenv("SDL_VIDEO_DRIVER", "dummy", 0);
  setenv("SDL_AUDIO_DRIVER", "dummy", 0);
  host_clock_set_virtual(true);
  host_restart_clock();
  load_sample_game();
  modules_init();
  host_set_kbd_handler(nullptr);
  input_script_set(keys);
  TempDir dir;
  if (window) {
    if (!host_init(dir.path().c_str(), 1, false)) std::_Exit(7);
  }
  if (close) {
    SDL_Event quit{};
    quit.type = SDL_EVENT_QUIT;
    SDL_PushEvent(&quit);
  }
  dos_init();
  for (farptr p; (p = crt_fmalloc(4000)) != 0 && fp_seg(p) != DGROUP_SEG;) {
  }  // the conventional memory is taken
  mem_pools_init();
  arena_init();
  std::_Exit(9);
}
}  // namespace

using StartUpDeathTest = KxTest;

TEST_F(StartUpDeathTest, OutOfMemoryBeforeTheKeyboardEndsOnAKeyOrClickOfTheHost) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    const char* keys;
    bool window, close;
    int code;
  } cases[] = {
      {"a key", "1:1C", false, false, EXIT_FATAL},  {"an extended key", "1:148", false, false, EXIT_FATAL},
      {"a click", "1:l", false, false, EXIT_FATAL}, {"a key, with a window", "1:39", true, false, EXIT_FATAL},
      {"the window closing", "", true, true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(run_out_of_memory_at_start(c.keys, c.window, c.close), testing::ExitedWithCode(c.code),
                "Out of memory. The garage is full.")
        << c.what;
  }
}
