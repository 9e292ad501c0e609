// The timer interrupt and its race variant, the platform's install and exit,
// and the timer queue, over the sample game on the virtual clock.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include <SDL3/SDL.h>

#include <vector>

#include "ds/ds_race.h"
#include "ds/ds_ui.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "pc/input.h"
#include "pc/kbd.h"
#include "platform/keymap.h"
#include "pc/timer.h"
#include "machine/memory.h"
#include "app/hooks.h"
#include "machine/modules.h"
#include "support/sample.h"

namespace {

// Each recorder stores ds_ticks at the moment the timer code calls it, so the tests can check on
// which tick a step ran; anim_calls and anim_ticks grow in step, one entry per call.
std::vector<uint32_t> demo_steps, race_steps, anim_ticks;
std::vector<int16_t> anim_calls;
void record_demo_step() { demo_steps.push_back(ds_ticks.get()); }
void record_race_step() { race_steps.push_back(ds_ticks.get()); }
void record_anim(int16_t a) {
  anim_calls.push_back(a);
  anim_ticks.push_back(ds_ticks.get());
}

// Runs the sample game on the virtual clock with the demo, race and animation hooks swapped for
// the recorders; each test starts with the platform installed and TearDown undoes the install
// before the real clock comes back.
class Timer : public KxTest {
 protected:
  void SetUp() override {
    KxTest::SetUp();
    load_sample_game();
    modules_init();
    // Assigned after modules_init, so timer ticks call the recorders in place of the game's steps.
    modules.demo_step = record_demo_step;
    modules.race_step = record_race_step;
    modules.anim_tick = record_anim;
    demo_steps.clear();
    race_steps.clear();
    anim_calls.clear();
    anim_ticks.clear();
    // The virtual clock makes the ticks that host_pump delivers depend only on elapsed virtual
    // time, which the rate test below counts.
    host_clock_set_virtual(true);
    host_restart_clock();
    keymap_reset();
    ds_mouse_allowed.set(1);
    // Installed last: install reads ds_mouse_allowed, and its input reset waits for ticks, so the
    // clock must already be set.
    platform_install();
  }
  void TearDown() override {
    timer_restore();
    host_clock_set_virtual(false);
    host_restart_clock();
  }
  // Calls the handler directly, without the clock, so a test controls exactly how many ticks pass.
  static void ticks(int n) {
    for (int i = 0; i < n; ++i) timer_isr();
  }
};

}  // namespace

TEST_F(Timer, InstallSetsTheGameRateAndResetsInput) {
  EXPECT_EQ(ds_timer_installed.get(), 1);
  EXPECT_EQ(ds_input_installed.get(), 1);
  EXPECT_EQ(ds_saved_timer_vector.get(), fp_make(0xF000, 0xFEA5));
  EXPECT_EQ(ds_saved_kbd_vector.get(), fp_make(0xF000, 0xE987));
  EXPECT_EQ(ds_mouse_present.get(), 1);
  EXPECT_EQ(ds_mickey_shift_x.get(), 1);
  EXPECT_EQ(ds_mickey_shift_y.get(), 1);
  EXPECT_EQ(ds_joy_enabled.get(), 0) << "no gamepad here";
  EXPECT_EQ(ds_pointer_drawn_x.get(), -1);
  EXPECT_EQ(ds_anim_call_key.get(), 10);
  EXPECT_EQ(ds_tq_head.get(), -1);
  EXPECT_EQ(ds_tq_head_due.get(), 0x7FFFFFFF);
  EXPECT_GE(ds_ticks.get(), 10u) << "input_reset waited for ten quiet ticks";
  // About 73 ticks a second at divisor 0x4000.
  uint32_t before = ds_ticks.get();
  // One second of virtual time pumped through the host: 1193182 / 16384 gives about 72.8 ticks.
  for (uint64_t end = host_now_ns() + 1'000'000'000; host_now_ns() < end;) host_pump();
  EXPECT_NEAR(double(ds_ticks.get() - before), 72.8, 1.0);
}

TEST_F(Timer, NoMouseWhenItIsNotAllowedOrInDemoMode) {
  // Restore before each re-install so the second install starts from the saved vectors, not from
  // its own handler.
  for (auto [allowed, demo] : {std::pair{0, 0}, {1, 1}}) {
    timer_restore();
    ds_mouse_allowed.set(uint16_t(allowed));
    ds_demo_mode.set(uint16_t(demo));
    platform_install();
    EXPECT_EQ(ds_mouse_present.get(), 0) << allowed << demo;
  }
  ds_demo_mode.set(0);
}

// The prescaler counts down each tick; the tick that finds it at 0 reloads 3 and advances both the
// slow counter and the BIOS tick word. From 3, ticks 1 to 3 reach 0 and tick 4 gives slow 1; 400
// more ticks give 100 more, so 101.
TEST_F(Timer, CountersAndThePrescaler) {
  ds_ticks.set(0);
  ds_slow_ticks.set(0);
  far_wd(BIOS_TICKS, 0, 0);
  ds_prescaler.set(3);
  ticks(3);
  EXPECT_EQ(ds_slow_ticks.get(), 0u);
  EXPECT_EQ(ds_prescaler.get(), 0);
  ticks(1);
  EXPECT_EQ(ds_ticks.get(), 4u);
  EXPECT_EQ(ds_slow_ticks.get(), 1u);
  EXPECT_EQ(far_rd(BIOS_TICKS), 1u);
  EXPECT_EQ(ds_prescaler.get(), 3);
  ticks(400);
  EXPECT_EQ(ds_slow_ticks.get(), 101u);
  EXPECT_EQ(far_rd(BIOS_TICKS), 101u);
}

// ds_ticks is recorded after the tick's own increment: pace 0 steps every 128 ticks and pace 1
// every 16, so 300 ticks from 0 give 128 and 256, or 16 up to 288.
TEST_F(Timer, DemoStepsByPace) {
  struct Case {
    uint8_t pace;
    std::vector<uint32_t> at;
  } cases[] = {{0, {128, 256}},
               {1, {16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 240, 256, 272, 288}}};
  for (const Case& c : cases) {
    demo_steps.clear();
    ds_ticks.set(0);
    ds_demo_mode.set(1);
    ds_demo_pace.set(c.pace);
    ticks(300);
    EXPECT_EQ(demo_steps, c.at) << int(c.pace);
  }
  ds_demo_mode.set(0);
  demo_steps.clear();
  ticks(300);
  EXPECT_TRUE(demo_steps.empty()) << "no demo steps outside demo mode";
}

// Each axis moves at most one pixel a tick: x needs three ticks to go from 100 to 103, y reaches
// 49 on the first, and the fourth tick changes nothing.
TEST_F(Timer, TheDemoPointerMovesAPixelATickTowardsItsTarget) {
  ds_demo_mode.set(1);
  ds_pointer_x.set(100);
  ds_pointer_y.set(50);
  ds_demo_target_x.set(103);
  ds_demo_target_y.set(49);
  const int16_t want[][2] = {{101, 49}, {102, 49}, {103, 49}, {103, 49}};
  for (const auto& w : want) {
    ds_pointer_moved.set(0);
    ticks(1);
    EXPECT_EQ(ds_pointer_x.get(), w[0]);
    EXPECT_EQ(ds_pointer_y.get(), w[1]);
  }
  EXPECT_EQ(ds_pointer_moved.get(), 0) << "nothing moved on the fourth tick";
  ds_demo_mode.set(0);
}

// The scan codes are the keypad's make codes; E0 marks the arrow key, which must act like keypad
// 8. A hidden pointer or an update in progress (ds_kbd_updating nonzero) blocks the move.
TEST_F(Timer, DirectionKeysMoveAVisiblePointerByTheSpeedWords) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;  // sent to the keyboard handler before the tick
    int8_t shown;
    uint16_t updating;
    int16_t dx, dy;
  } cases[] = {
      {"left", {0x4B}, 1, 0, -3, 0},
      {"up and right", {0x48, 0x4D}, 1, 0, 3, -3},
      {"up right (keypad 9)", {0x49}, 1, 0, 3, -3},
      {"left and right cancel", {0x4B, 0x4D}, 1, 0, 0, 0},
      {"the Up arrow is keypad 8", {0xE0, 0x48}, 1, 0, 0, -3},
      {"hidden pointer", {0x4B}, 0, 0, 0, 0},
      {"keyboard in the middle of an update", {0x4B}, 1, 0xFFFF, 0, 0},
  };
  for (const Case& c : cases) {
    // Clears the keys held by the previous case.
    input_reset();
    ds_pointer_x.set(100);
    ds_pointer_y.set(100);
    for (uint8_t b : c.bytes) kbd_isr(b);
    ds_pointer_shown.set(c.shown);
    ds_kbd_updating.set(c.updating);
    ds_pointer_moved.set(0);
    ticks(1);
    EXPECT_EQ(ds_pointer_x.get(), 100 + c.dx) << c.what;
    EXPECT_EQ(ds_pointer_y.get(), 100 + c.dy) << c.what;
    EXPECT_EQ(ds_pointer_moved.get(), c.dx || c.dy ? 1 : 0) << c.what;
    EXPECT_EQ(ds_pointer_guard.get(), 0) << c.what;
  }
  ds_kbd_updating.set(0);
}

// Twenty race ticks always bring five slow ticks, but the race step runs only while the race is
// running and not held.
TEST_F(Timer, RaceTicksRunTheRaceStepEveryFourthTick) {
  struct Case {
    uint8_t running;
    uint16_t hold;
    size_t steps;
  } cases[] = {{1, 0, 5}, {0, 0, 0}, {1, 1, 0}};
  for (const Case& c : cases) {
    race_steps.clear();
    ds_race_running.set(c.running);
    ds_race_hold.set(c.hold);
    ds_prescaler.set(3);
    ds_slow_ticks.set(0);
    race_isr_enter();
    for (int i = 0; i < 20; ++i) race_isr();
    EXPECT_EQ(race_steps.size(), c.steps) << int(c.running) << c.hold;
    EXPECT_EQ(ds_slow_ticks.get(), 5u);
    race_isr_leave();
  }
  ds_race_running.set(0);
  ds_race_hold.set(0);
}

// During a race the vertical mouse shift goes from 1 to 6, pending clicks, buttons and key steps
// are cleared, and the keymap from keymap_parse applies, so 0x39 comes out as 0x148.
TEST_F(Timer, RaceEnterAndLeaveSwitchMouseDampingAndRebinding) {
  ASSERT_TRUE(keymap_parse("gas=0x39"));
  ds_race_running.set(1);
  ds_click.set(0x1F);
  ds_buttons.set(5);
  ds_key_steps.set(0x0101);
  race_isr_enter();
  EXPECT_EQ(ds_mickey_shift_x.get(), 1);
  EXPECT_EQ(ds_mickey_shift_y.get(), 6);
  EXPECT_EQ(ds_click.get(), 0);
  EXPECT_EQ(ds_buttons.get(), 0);
  EXPECT_EQ(ds_key_steps.get(), 0);
  keycode out = 0;
  EXPECT_EQ(keymap_map(0x39, true, &out), 1) << "rebinding is on during a race";
  EXPECT_EQ(out, 0x148);
  // The release is sent too, so the rebound key is not left held.
  keymap_map(0x39, false, &out);
  // Ticks now run the race handler: the race step comes with the pump.
  uint32_t t = ds_ticks.get();
  // Pumping the clock now reaches race_isr, whose fourth ticks call the race step.
  for (uint64_t end = host_now_ns() + 200'000'000; host_now_ns() < end;) host_pump();
  EXPECT_FALSE(race_steps.empty());
  EXPECT_GT(ds_ticks.get(), t);
  race_isr_leave();
  EXPECT_EQ(ds_mickey_shift_y.get(), 1);
  EXPECT_EQ(keymap_map(0x39, true, &out), -1) << "rebinding is off again";
  keymap_map(0x39, false, &out);
  race_steps.clear();
  for (uint64_t end = host_now_ns() + 200'000'000; host_now_ns() < end;) host_pump();
  EXPECT_TRUE(race_steps.empty()) << "the normal handler runs again";
  ds_race_running.set(0);
  keymap_reset();
}

using TimerSign = KxTest;

// Only the sign survives, at both ends of the range as well.
TEST_F(TimerSign, OfSignedWords) {
  const int16_t in[] = {-32768, -1, 0, 1, 32767};
  const int16_t out[] = {-1, -1, 0, 1, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sign(in[i]), out[i]) << in[i];
}

// ---- The timer queue ----------------------------------------------------------------

namespace {
// Walks the list from the head by the next links; stopping at six entries, one more than the queue
// holds, keeps a broken link from looping for ever.
std::vector<int16_t> queue_order() {
  std::vector<int16_t> order;
  for (int16_t i = ds_tq_head.get(); i >= 0 && order.size() < 6; i = ds_tq_entries[uint32_t(i)].next().get())
    order.push_back(ds_tq_entries[uint32_t(i)].arg().get());
  return order;
}
}  // namespace

// The key in force is read from ds_anim_call_key when a call is scheduled. Delay 0 goes behind the
// last entry however late that is due, and the sixth call is dropped because five entries fill the
// queue.
TEST_F(Timer, QueueOrdersByDueTickThenDescendingKey) {
  struct Call {
    int16_t animation, delay, key;
  };
  struct Case {
    const char* what;
    std::vector<Call> calls;
    std::vector<int16_t> order;  // animations from the head
  } cases[] = {
      {"by due tick", {{1, 30, 10}, {2, 10, 10}, {3, 20, 10}}, {2, 3, 1}},
      {"same tick: higher keys first", {{1, 10, 5}, {2, 10, 9}, {3, 10, 7}}, {2, 3, 1}},
      {"same tick and key: in the order scheduled", {{1, 10, 10}, {2, 10, 10}, {3, 10, 10}}, {1, 2, 3}},
      {"delay 0 goes behind the tail", {{1, 10, 10}, {2, 0, 10}}, {1, 2}},
      {"a sixth call is dropped",
       {{1, 1, 10}, {2, 2, 10}, {3, 3, 10}, {4, 4, 10}, {5, 5, 10}, {6, 0, 10}},
       {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    tq_clear();
    for (const Call& call : c.calls) {
      ds_anim_call_key.set(uint16_t(call.key));
      tq_schedule_call(call.animation, call.delay);
    }
    EXPECT_EQ(queue_order(), c.order) << c.what;
    int16_t head = ds_tq_head.get();
    // The head's due tick is kept in ds_tq_head_due, so the tick handler compares one word instead
    // of walking the list.
    EXPECT_EQ(ds_tq_head_due.get(), ds_tq_entries[uint32_t(head)].due().get()) << c.what;
    EXPECT_EQ(ds_tq_inserting.get(), 0) << c.what;
  }
  // The last case leaves all five entries taken.
  EXPECT_EQ(tq_insert(1, 1), -1) << "full";
}

// The calls come due at start+3 and start+5 and the cancelled one at start+4; when it comes due it
// is removed without a call. ui_wait(10) returns 0.
TEST_F(Timer, UiWaitServesDueCallsAndSkipsCancelledOnes) {
  tq_clear();
  uint32_t start = ds_ticks.get();
  tq_schedule_call(7, 5);
  tq_schedule_call(8, 3);
  tq_schedule_call(9, 4);
  tq_cancel_call(9);  // queued behind another entry
  EXPECT_EQ(ui_wait(10), 0);
  EXPECT_EQ(anim_calls, (std::vector<int16_t>{8, 7}));
  EXPECT_EQ(anim_ticks, (std::vector<uint32_t>{start + 3, start + 5}));
  EXPECT_EQ(ds_tq_head.get(), -1) << "the cancelled entry was dropped when due";
  EXPECT_EQ(ds_tq_head_due.get(), 0x7FFFFFFF);
  // The entries are free again: five fit.
  for (int i = 0; i < 5; ++i) EXPECT_GE(tq_insert(int16_t(i + 1), 1), 0);
}

// ---- The end of the program ------------------------------------------------------------

TEST_F(Timer, ExitCodesOfTheNormalEndAndOfErrorEnds) {
  // In the threadsafe style each death statement runs in a fresh run of the test binary.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(platform_exit(), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(platform_exit_failure(), testing::ExitedWithCode(3), "");
  // A key value set beforehand answers the message's wait at once; the error end exits with code
  // 3, and the message goes to the error stream.
  EXPECT_EXIT(
      {
        ds_key_value.set(0x0D);  // the message is answered
        out_of_memory();
      },
      testing::ExitedWithCode(3), "Out of memory. The garage is full.\n");
  // A demo's end shows its text first; M answers it.
  EXPECT_EXIT(
      {
        ds_demo_mode.set(99);
        ds_key_value.set('M');
        platform_exit();
      },
      testing::ExitedWithCode(0), "The demo is over. Press M.\n");
}

// ---- The joystick, through a virtual gamepad ------------------------------------------

namespace {
// Opens the host with a window and attaches a virtual gamepad with every axis and button; the pump
// lets the host open the new pad, and host_joy_read confirms it did. TearDown closes the pad
// before the host shuts down.
class Joystick : public KxTest {
 protected:
  void SetUp() override {
    KxTest::SetUp();
    load_sample_game();
    modules_init();
    host_clock_set_virtual(true);
    ASSERT_TRUE(host_init(".", 1, false));
    SDL_VirtualJoystickDesc d;
    SDL_INIT_INTERFACE(&d);
    d.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    d.naxes = SDL_GAMEPAD_AXIS_COUNT;
    d.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
    d.name = "test pad";
    id = SDL_AttachVirtualJoystick(&d);
    ASSERT_NE(id, 0u) << SDL_GetError();
    stick = SDL_OpenJoystick(id);
    ASSERT_NE(stick, nullptr);
    host_pump();  // the host opens the new gamepad
    ASSERT_TRUE(host_joy_read(nullptr, nullptr, nullptr));
  }
  void TearDown() override {
    timer_restore();
    SDL_CloseJoystick(stick);
    SDL_DetachVirtualJoystick(id);
    host_shutdown();
    host_clock_set_virtual(false);
    host_restart_clock();
  }
  // SDL_UpdateJoysticks makes the new axis and button state visible to the next read.
  void set(int axis_x, bool south) {
    SDL_SetJoystickVirtualAxis(stick, SDL_GAMEPAD_AXIS_LEFTX, int16_t(axis_x));
    SDL_SetJoystickVirtualButton(stick, SDL_GAMEPAD_BUTTON_SOUTH, south);
    SDL_UpdateJoysticks();
  }
  SDL_JoystickID id = 0;
  SDL_Joystick* stick = nullptr;
};
}  // namespace

// Calibration at install takes the centred stick as 256 with a range of 128 each way. A stick
// pushed fully right reads 255 and moves the pointer +3 even with the left key held; centred, the
// key's -3 takes over again.
TEST_F(Joystick, CalibratedAtInstallAndOverridingTheKeys) {
  ds_mouse_allowed.set(1);
  platform_install();
  EXPECT_EQ(ds_joy_enabled.get(), 1);
  EXPECT_EQ(ds_joy_centre_x.get(), 256);
  EXPECT_EQ(ds_joy_centre_y.get(), 256);
  EXPECT_EQ(ds_joy_right.get(), 128);
  EXPECT_EQ(ds_joy_left.get(), -128);
  EXPECT_EQ(ds_joy_down.get(), 128);
  EXPECT_EQ(ds_joy_up.get(), -128);

  ds_pointer_shown.set(1);
  ds_pointer_x.set(100);
  kbd_isr(0x4B);  // left held
  set(32767, false);
  timer_isr();
  EXPECT_EQ(ds_joy_x.get(), 255);
  EXPECT_EQ(ds_pointer_x.get(), 103) << "the stick pushed right wins over the left key";
  set(0, false);
  timer_isr();
  EXPECT_EQ(ds_pointer_x.get(), 100) << "a centred stick leaves the key's direction";
  // The break code of the left key releases it.
  kbd_isr(0xCB);

  // A button clicks where the pointer is.
  ds_pointer_x.set(40);
  ds_pointer_y.set(60);
  set(0, true);
  // Pressing the south button clicks at the pointer's current place, 40,60.
  joy_read();
  EXPECT_EQ(ds_joy_buttons.get(), 1);
  EXPECT_EQ(ds_click.get(), 1);
  EXPECT_EQ(ds_click_x.get(), 40);
  EXPECT_EQ(ds_click_y.get(), 60);
  EXPECT_EQ(ds_buttons.get(), 2);
  set(0, false);
  joy_read();
  EXPECT_EQ(ds_buttons.get(), 0);
  ds_pointer_shown.set(0);
}

// A button held while install calibrates leaves the joystick off.
TEST_F(Joystick, NotEnabledWhileAButtonIsHeldAtInstall) {
  set(0, true);
  platform_install();
  EXPECT_EQ(ds_joy_enabled.get(), 0);
}
