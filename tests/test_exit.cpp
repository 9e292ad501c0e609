// The one way out: every end of the program runs the exit steps once, in
// order, and exits with its code.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ds/ds_input.h"
#include "ds/ds_sound.h"
#include "ds/ds_timer.h"
#include "ds/ds_video.h"
#include "gen/kxgen.h"
#include "machine/fatal.h"
#include "pc/input.h"
#include "pc/timer.h"
#include "platform/audio.h"
#include "platform/host.h"
#include "sound/sound.h"
#include "support/fixture.h"
#include "support/run.h"
#include "support/ui.h"

namespace {

// The exit function of the tests: the code comes back as an exception.
struct Exited {
  int code;
};
// Installed as the exit function: the throw unwinds an end path back to the test instead of ending
// the test process, and the thrown value carries the code the path chose.
void throw_exit(int code) { throw Exited{code}; }

// Runs one end path with throw_exit installed and returns the code it tried to exit with. The exit
// function is cleared on both the caught path and the returned path, so later code in the test
// does not throw. An end path that returns counts as a test failure and yields -1.
int exit_code_of(void (*end)()) {
  host_set_exit_function(throw_exit);
  try {
    end();
  } catch (const Exited& e) {
    host_set_exit_function(nullptr);
    return e.code;
  }
  host_set_exit_function(nullptr);
  ADD_FAILURE() << "the end returned";
  return -1;
}

// Names of the exit steps in the order they ran. It lives across tests, so each test clears it
// before registering steps.
std::vector<std::string> ran;
void step_a() { ran.push_back("a"); }
void step_b() { ran.push_back("b"); }
void step_c() { ran.push_back("c"); }
// Calls fatal_error from inside an exit step, so a second end begins while the first is still
// running its steps.
void step_fatal() {
  ran.push_back("fatal");
  fatal_error("while ending");
}

}  // namespace

using ExitPath = KxTest;

// The steps are registered out of order yet run as a, b, c, so the run order follows the
// EXIT_STEP_ slot and not the order of registration. step_b is registered twice and the count
// stays 3: the second registration moves it to the PALETTE slot instead of adding a copy.
TEST_F(ExitPath, StepsRunOnceInTheirOrderThenTheCodeGoesOut) {
  ran.clear();
  host_add_exit_step(EXIT_STEP_SPEAKER, step_c);
  host_add_exit_step(EXIT_STEP_TIMER, step_a);
  host_add_exit_step(EXIT_STEP_GAME, step_b);
  host_add_exit_step(EXIT_STEP_PALETTE, step_b);  // added again: only moves
  EXPECT_EQ(host_exit_step_count(), 3);
  // Captureless lambdas convert to the plain function pointer that exit_code_of takes.
  EXPECT_EQ(exit_code_of([] { host_exit(7); }), 7);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
  // Running the steps empties the list. The second host_exit below therefore runs none of them,
  // and ran keeps its three entries.
  EXPECT_EQ(host_exit_step_count(), 0);
  EXPECT_EQ(exit_code_of([] { host_exit(0); }), 0);
  EXPECT_EQ(ran.size(), 3u) << "a step runs once";
}

// step_fatal sits in the TIMER slot and step_c in the SPEAKER slot. The fatal error's end still
// runs step_c, and the code seen is the 0 of the outer host_exit.
TEST_F(ExitPath, AFatalErrorWhileEndingRunsTheRestAndKeepsTheFirstCode) {
  ran.clear();
  host_add_exit_step(EXIT_STEP_TIMER, step_fatal);
  host_add_exit_step(EXIT_STEP_SPEAKER, step_c);
  // The nested end throws first; the outer end never gets to its exit.
  EXPECT_EQ(exit_code_of([] { host_exit(0); }), 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"fatal", "c"}));
}

TEST_F(Ui, TheGamesEndPutsTheTimerKeyboardPaletteAndSpeakerBack) {
  tune_start(2, 10);
  ui_wait(20);
  ASSERT_EQ(ds_timer_installed.get(), 1);
  // Bits 0 and 1 of port 61 are the PC speaker's gate and data bits, so a value of 3 means the
  // tune is sounding.
  ASSERT_EQ(host_port61_get() & 3, 3) << "the tune plays";
  // Cleared first, so that reading 1 after platform_exit shows an exit step restored it.
  ds_palette_normal.set(0);
  EXPECT_EQ(exit_code_of([] { platform_exit(); }), 0);
  EXPECT_EQ(ds_timer_installed.get(), 0);
  EXPECT_EQ(ds_input_installed.get(), 0);
  EXPECT_EQ(host_kbd_handler(), nullptr);
  EXPECT_EQ(host_port61_get() & 3, 0) << "the speaker is off";
  EXPECT_EQ(ds_speaker_gate.get(), 0);
  EXPECT_EQ(ds_palette_normal.get(), 1);
}

TEST_F(Ui, AnErrorEndAfterTheGamesMessageEndsWithCodeThree) {
  EXPECT_EQ(exit_code_of([] { fatal_end(); }), EXIT_FATAL);
  EXPECT_EQ(ds_timer_installed.get(), 0);
}

using ExitProgram = KxTest;

// The window closed (the script's quit) while the title tune plays: exit code
// 0, and the image written at the end shows the timer, keyboard and speaker
// put back.
TEST_F(ExitProgram, TheWindowClosedMidRunEndsAsTheGameDoes) {
  TempDir dir;
  ASSERT_TRUE(kxgen::write_sample_folder(dir.path(), {}));
  const std::string dump = dir.file("image.bin"), wav = dir.file("run.wav");
  RunResult r =
      run_program(KX_PROGRAM, {"--game-dir", dir.path()},
                  {"KX_VIRTUAL_CLOCK=1", "KX_KEYS=1.5:quit", "KX_IMAGE_DUMP=" + dump, "KX_AUDIO_DUMP=" + wav});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::ifstream f(dump, std::ios::binary);
  std::vector<uint8_t> image{std::istreambuf_iterator<char>(f), {}};
  ASSERT_EQ(image.size(), 0x110000u);
  // Reads a word, low byte first, at a ds_ field's offset past 0x4E960 in the dumped image.
  auto ds_word = [&](uint16_t off) { return image[0x4E960 + off] | image[0x4E960 + off + 1] << 8; };
  EXPECT_EQ(ds_word(ds_timer_installed.off), 0);
  EXPECT_EQ(ds_word(ds_input_installed.off), 0);
  // The speaker gate is read as a single byte, unlike the word fields around it.
  EXPECT_EQ(image[0x4E960 + ds_speaker_gate.off], 0);
  EXPECT_EQ(ds_word(ds_music_on.off), 1) << "the music was on until the end";
  EXPECT_GT(ds_word(ds_ticks.off), 72) << "about 1.5 seconds of the game's clock ran";
  std::ifstream w(wav, std::ios::binary);
  std::vector<uint8_t> sound{std::istreambuf_iterator<char>(w), {}};
  // The file must exceed 88244 bytes: a 44-byte header plus 2 * 44100 bytes, so it holds more than
  // its header.
  EXPECT_GT(sound.size(), 44u + 2 * 44100u) << "the WAV copy is finished and holds the tune";
}

TEST_F(ExitProgram, AFatalErrorWritesTheImageToo) {
  TempDir dir;
  ASSERT_TRUE(kxgen::write_sample_folder(dir.path(), {}));
  const std::string dump = dir.file("image.bin");
  RunResult r = run_program(KX_PROGRAM, {"--game-dir", dir.path()},
                            {"KX_VIRTUAL_CLOCK=1", "KX_DEBUG_RACE=drag", "KX_DEBUG_MODEL=99", "KX_IMAGE_DUMP=" + dump});
  // 99 is outside 0 to 24, so the program stops with EXIT_FATAL and names the rule on stderr. The
  // image is still dumped at its full size.
  EXPECT_EQ(r.exit_code, EXIT_FATAL) << r.err;
  EXPECT_NE(r.err.find("fatal: KX_DEBUG_MODEL must be a number from 0 to 24"), std::string::npos) << r.err;
  std::ifstream f(dump, std::ios::binary);
  std::vector<uint8_t> image{std::istreambuf_iterator<char>(f), {}};
  EXPECT_EQ(image.size(), 0x110000u);
}
