// The game program's command line.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include <initializer_list>

#include "platform/keymap.h"
#include "app/startup.h"

namespace {

// Holds the result of one cmdline_parse run: its return code, the options it filled in, and all
// the text it wrote to standard error.
struct Parsed {
  int rc;
  Options o;
  std::string err;
};

// Puts the program name first, as a real argv has it, and appends the given words. Standard error
// is captured around the call, so tests can compare the printed text exactly. For example,
// parse({"--fps", "60"}) passes an argc of 3.
Parsed parse(std::initializer_list<const char*> args) {
  std::vector<const char*> argv{"korvex-enhanced"};
  argv.insert(argv.end(), args);
  Parsed p;
  testing::internal::CaptureStderr();
  p.rc = cmdline_parse(int(argv.size()), argv.data(), p.o);
  p.err = testing::internal::GetCapturedStderr();
  return p;
}

// Tests compare the whole captured standard error against this line, trailing newline included.
// Any change to the usage text that cmdline_parse prints must be made here too.
const std::string kUsage =
    "usage: korvex-enhanced [--game-dir DIR] [--scale N] [--fullscreen] [--check] [--music-volume N] "
    "[--sfx-volume N] [--fps N|auto] [--vsync on|off] [--keys NAME=CODE,...] [--classic] [--res-scale N] "
    "[--aa N] [--motion-delay N] [--town on|off] [1] [nomouse] [demo] [auto] [nouemem]\n";

}  // namespace

using Cmdline = KxTest;

// With only the program name, every field keeps its default. An fps of -1 is the same value that
// "--fps auto" gives. dos_args holds just the program name.
TEST_F(Cmdline, NoArgumentsGiveTheDefaults) {
  Parsed p = parse({});
  ASSERT_EQ(p.rc, 0);
  EXPECT_EQ(p.o.game_dir, "Game");
  EXPECT_EQ(p.o.scale, 3);
  EXPECT_FALSE(p.o.fullscreen);
  EXPECT_FALSE(p.o.check);
  EXPECT_TRUE(p.o.vsync);
  EXPECT_EQ(p.o.fps, -1);
  EXPECT_EQ(p.o.music_volume, 100);
  EXPECT_EQ(p.o.sfx_volume, 100);
  EXPECT_FALSE(p.o.classic);
  EXPECT_EQ(p.o.res_scale, -1);
  EXPECT_EQ(p.o.aa, 2);
  EXPECT_EQ(p.o.motion_delay, 100);
  EXPECT_TRUE(p.o.town);
  EXPECT_EQ(p.o.dos_args, std::vector<std::string>{"korvex-enhanced"});
}

// The words include an option name used as a value. "--game-dir" takes "--scale" as its directory,
// and parsing then goes on at the second "--scale", which takes "2".
TEST_F(Cmdline, ValuesAreTakenAsGiven) {
  Parsed p = parse({"--game-dir", "--scale", "--scale", "2", "--fullscreen", "--music-volume", "40", "--sfx-volume",
                    "x", "--classic", "--res-scale", "3", "--aa", "4", "--motion-delay", "50", "--check"});
  ASSERT_EQ(p.rc, 0);
  EXPECT_EQ(p.o.game_dir, "--scale") << "a value option takes the next argument whatever it is";
  EXPECT_EQ(p.o.scale, 2);
  EXPECT_TRUE(p.o.fullscreen);
  EXPECT_EQ(p.o.music_volume, 40);
  EXPECT_EQ(p.o.sfx_volume, 0) << "text that is not a number reads as 0";
  EXPECT_TRUE(p.o.classic);
  EXPECT_EQ(p.o.res_scale, 3);
  EXPECT_EQ(p.o.aa, 4);
  EXPECT_EQ(p.o.motion_delay, 50);
  EXPECT_TRUE(p.o.check);
}

TEST_F(Cmdline, RepeatedOptionTakesItsLastValue) { EXPECT_EQ(parse({"--scale", "2", "--scale", "5"}).o.scale, 5); }

// Very large input is capped at 16, while zero and negative values pass through unchanged.
TEST_F(Cmdline, ScaleIsBoundedAbove) {
  EXPECT_EQ(parse({"--scale", "99999999999"}).o.scale, 16);
  EXPECT_EQ(parse({"--scale", "0"}).o.scale, 0) << "0 or less is left to the window's default size";
  EXPECT_EQ(parse({"--scale", "-4"}).o.scale, -4);
}

// "auto" gives -1, the same as the default. Numbers are clamped into 0..1000, so 2000 becomes 1000
// and -5 becomes 0. Trailing text, an empty value and the uppercase "AUTO" are rejected with code
// 2.
TEST_F(Cmdline, FpsValues) {
  struct Case {
    const char* value;
    int rc, fps;
  };
  for (Case c : {Case{"auto", 0, -1}, Case{"60", 0, 60}, Case{"2000", 0, 1000}, Case{"-5", 0, 0}, Case{"0", 0, 0},
                 Case{"60fps", 2, -1}, Case{"", 2, -1}, Case{"AUTO", 2, -1}}) {
    Parsed p = parse({"--fps", c.value});
    EXPECT_EQ(p.rc, c.rc) << c.value;
    if (c.rc == 0)
      EXPECT_EQ(p.o.fps, c.fps) << c.value;
    else
      EXPECT_EQ(p.err, kUsage) << "a bad --fps number prints only the usage line";
  }
}

// Only the exact lowercase "off", or "0" for vsync, turns a setting off. Any other text, including
// "OFF", leaves it on.
TEST_F(Cmdline, VsyncAndTownValues) {
  EXPECT_FALSE(parse({"--vsync", "off"}).o.vsync);
  EXPECT_FALSE(parse({"--vsync", "0"}).o.vsync);
  EXPECT_TRUE(parse({"--vsync", "OFF"}).o.vsync);
  EXPECT_TRUE(parse({"--vsync", "ON"}).o.vsync);
  EXPECT_FALSE(parse({"--town", "off"}).o.town);
  EXPECT_TRUE(parse({"--town", "OFF"}).o.town) << "the comparison is exact";
  EXPECT_TRUE(parse({"--town", "on"}).o.town);
}

// The cases are an unknown option, a value option given as the last word with nothing after it,
// and "--help". Each returns EXIT_USAGE and prints only the usage line. args.back() labels which
// case failed.
TEST_F(Cmdline, UsageErrors) {
  for (auto args : {std::vector<const char*>{"--bogus"},
                    {"--fps"},
                    {"--game-dir"},
                    {"--scale", "2", "--keys"},
                    {"--check", "--help"}}) {
    std::vector<const char*> argv{"korvex-enhanced"};
    argv.insert(argv.end(), args.begin(), args.end());
    Options o;
    testing::internal::CaptureStderr();
    EXPECT_EQ(cmdline_parse(int(argv.size()), argv.data(), o), EXIT_USAGE) << args.back();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kUsage) << args.back();
  }
}

// The key map is global state that "--keys" changes, so it is reset before each parse and once
// more at the end, keeping other tests unaffected. A rejected list is echoed in full before the
// usage line.
TEST_F(Cmdline, BadKeysListPrintsItThenTheUsage) {
  keymap_reset();
  Parsed p = parse({"--keys", "gas=0x39,Brake=0x148"});
  EXPECT_EQ(p.rc, EXIT_USAGE);
  EXPECT_EQ(p.err, "bad --keys list: gas=0x39,Brake=0x148\n" + kUsage);
  keymap_reset();
  p = parse({"--keys", "gas=0x39"});
  EXPECT_EQ(p.rc, 0);
  EXPECT_TRUE(p.o.keys_given);
  keymap_reset();
}

// Any word that is not a recognised "--" option, even "-bogus", is passed on to dos_args unchanged
// and in order, after the program name.
TEST_F(Cmdline, OtherArgumentsAreDosSwitches) {
  Parsed p = parse({"-bogus", "bogus", "nomouse", "1"});
  ASSERT_EQ(p.rc, 0);
  EXPECT_EQ(p.o.dos_args, (std::vector<std::string>{"korvex-enhanced", "-bogus", "bogus", "nomouse", "1"}));
}

// dos_args is capped at 16 entries counting the program name. Of the switches s1..s16, s15 is the
// last one kept and s16 is silently dropped, with return code 0.
TEST_F(Cmdline, SixteenthDosSwitchIsDropped) {
  std::vector<std::string> words;
  // The strings live in words, so the c_str pointers put into argv stay valid for the whole call.
  for (int i = 1; i <= 16; ++i) words.push_back("s" + std::to_string(i));
  std::vector<const char*> argv{"korvex-enhanced"};
  for (auto& w : words) argv.push_back(w.c_str());
  Options o;
  ASSERT_EQ(cmdline_parse(int(argv.size()), argv.data(), o), 0);
  ASSERT_EQ(o.dos_args.size(), 16u);
  EXPECT_EQ(o.dos_args.back(), "s15");
}
