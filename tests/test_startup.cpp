// Finding the executable, --check, and the DOS program's switches.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include "data/lib.h"
#include "ds/ds_flow.h"
#include "pc/timer.h"
#include "app/startup.h"
#include "ds/ds_race.h"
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
