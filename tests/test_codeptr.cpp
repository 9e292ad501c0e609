// The code pointer table, the driver dispatch through it, and the module hooks.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include <cstdlib>

#include "machine/codeptr.h"
#include "app/hooks.h"
#include "platform/diag.h"
#include "machine/modules.h"
#include "support/sample.h"
#include "video/drv_ega.h"

namespace {
// Counters that show which of the two registered functions a lookup actually returned.
int calls_a = 0, calls_b = 0;
void fa() { ++calls_a; }
void fb() { ++calls_b; }

farptr last_src, last_dst;
// Records its arguments and returns 42, so the driver test can check that arguments and the return
// value pass through the dispatch unchanged.
int16_t copy_page_probe(farptr src, farptr dst) {
  last_src = src;
  last_dst = dst;
  return 42;
}
}  // namespace

using Codeptr = KxTest;

// Registering a key twice keeps a single entry holding the later function. The lookup through
// 31A0:1862 finds the key built from 21A0:1862: in these tests a pointer's segment sits 0x1000
// above the segment the key is built from.
TEST_F(Codeptr, SecondRegistrationReplacesTheFirst) {
  codeptr_clear();
  codeptr_register(codeptr_key(0x21A0, 0x1862), fa);
  codeptr_register(codeptr_key(0x21A0, 0x1862), fb);
  EXPECT_EQ(codeptr_count(), 1);
  calls_a = calls_b = 0;
  codeptr_lookup(fp_make(0x31A0, 0x1862))();
  EXPECT_EQ(calls_a, 0);
  EXPECT_EQ(calls_b, 1);
  EXPECT_EQ(codeptr_lookup(0), nullptr) << "a null far pointer has no function";
}

using CodeptrDeathTest = KxTest;

// With the threadsafe death test style, each EXPECT_EXIT runs in a child process, which re-runs
// the test's earlier steps. The table is filled to CODEPTR_MAX keys first, so the next new key is
// fatal.
TEST_F(CodeptrDeathTest, FullTableAndUnregisteredPointersAreFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  codeptr_clear();
  for (uint32_t i = 0; i < CODEPTR_MAX; ++i) codeptr_register(codeptr_key(0x2000, uint16_t(i)), fa);
  EXPECT_EQ(codeptr_count(), CODEPTR_MAX) << "the 512th key is accepted";
  codeptr_register(codeptr_key(0x2000, 0), fb);  // a known key still replaces
  EXPECT_EXIT(codeptr_register(codeptr_key(0x2001, 0), fa), testing::ExitedWithCode(3), "codeptr table full");
  // The message shows the pointer moved down by 0x1000 segments, 31A0 becoming 21A0, the same
  // mapping used by the lookup.
  EXPECT_EXIT(codeptr_lookup(fp_make(0x31A0, 0x0010)), testing::ExitedWithCode(3),
              "call through unregistered code pointer 21A0:0010");
  EXPECT_EXIT(codeptr_lookup_as<int(int)>(fp_make(0x3000, 0x0001)), testing::ExitedWithCode(3),
              "bound to a function of another kind");
}

// video_register_codeptrs registers one key per driver slot. drv_copy_page reads DRV_COPY_PAGE
// from ds_drv_vectors on every call, so the probe registered after the vectors are installed is
// the function that runs.
TEST_F(Codeptr, DriverOperationsCallThroughTheirVectorEveryTime) {
  load_sample_game();
  codeptr_clear();
  video_register_codeptrs();
  EXPECT_EQ(codeptr_count(), DRV_SLOTS);
  ega_install_vectors();
  EXPECT_EQ(ds_drv_vectors.get(DRV_COPY_PAGE), fp_make(0x31A0, 0x16DC)) << "the relocated vector";
  codeptr_register(codeptr_key(0x21A0, 0x16DC), copy_page_probe);
  EXPECT_EQ(drv_copy_page(fp_make(0xA000, 0), fp_make(0xA200, 0)), 42);
  EXPECT_EQ(last_src, fp_make(0xA000, 0));
  EXPECT_EQ(last_dst, fp_make(0xA200, 0));
  // With the vector cleared, the call returns 0 without looking up anything.
  ds_drv_vectors.set(DRV_COPY_PAGE, 0);
  EXPECT_EQ(drv_copy_page(0, 0), 0) << "a null vector does nothing";
}

using ModulesInit = KxTest;

TEST_F(ModulesInit, InitInstallsTheGameModulesHooks) {
  // Clearing modules first proves that modules_init itself set each checked hook.
  modules = {};
  modules_init();
  EXPECT_NE(modules.race_step, nullptr);
  EXPECT_NE(modules.demo_step, nullptr);
  EXPECT_NE(modules.anim_tick, nullptr);
  EXPECT_NE(modules.hotspot_at, nullptr);
  EXPECT_NE(modules.fatal_message, nullptr);
}

using RaceDebug = KxTest;

// Each environment change is followed by diag_read_env before race_debug_main runs. The final
// unset and re-read leave the environment clean for later tests.
TEST_F(RaceDebug, UnsetOrEmptyStartsTheGameNormally) {
  unsetenv("KX_DEBUG_RACE");
  diag_read_env();
  EXPECT_EQ(race_debug_main(), 0);
  setenv("KX_DEBUG_RACE", "", 1);
  diag_read_env();
  EXPECT_EQ(race_debug_main(), 0);
  unsetenv("KX_DEBUG_RACE");
  diag_read_env();
}

using RaceDebugDeathTest = KxTest;

// Each case runs in a child process. Out-of-range numbers and text such as "5x" or "king" both end
// with exit code 3 and the range message. The model range is 0..24 and the opponent range is
// 0..21.
TEST_F(RaceDebugDeathTest, ModelAndOpponentAreRangeChecked) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char *race, *var, *value, *message;
  };
  for (Case c : {Case{"drag", "KX_DEBUG_MODEL", "25", "KX_DEBUG_MODEL must be a number from 0 to 24"},
                 Case{"road", "KX_DEBUG_MODEL", "-1", "KX_DEBUG_MODEL must be a number from 0 to 24"},
                 Case{"town", "KX_DEBUG_MODEL", "5x", "KX_DEBUG_MODEL must be a number from 0 to 24"},
                 Case{"drag", "KX_DEBUG_OPP", "22", "KX_DEBUG_OPP must be a number from 0 to 21"},
                 Case{"road", "KX_DEBUG_OPP", "king", "KX_DEBUG_OPP must be a number from 0 to 21"}}) {
    EXPECT_EXIT(
        {
          setenv("KX_DEBUG_RACE", c.race, 1);
          setenv(c.var, c.value, 1);
          diag_read_env();
          race_debug_main();
        },
        testing::ExitedWithCode(3), c.message)
        << c.var << "=" << c.value;
  }
}
