// Screen animations on the virtual clock: the sample's blinking lamp and
// countdown, the index after a wait, five slots at most, stopping, the other
// commands, and an animation that jumps without ever waiting.
#include <gtest/gtest.h>

#include <vector>

#include "gen/kxgen.h"
#include "pc/input.h"
#include "pc/kbd.h"
#include "pc/timer.h"
#include "machine/memory.h"
#include "sound/sound.h"
#include "support/ui.h"
#include "support/video.h"
#include "ui/ui_anim.h"
#include "video/anim_rect.h"
#include "video/gfx.h"

namespace {

struct Cmd {
  uint8_t op, mode;
  int16_t a1, a2;
};

// Commands from index `at` on, and animation n starting there.
void commands(int16_t n, int16_t at, const std::vector<Cmd>& cmds) {
  for (size_t i = 0; i < cmds.size(); ++i) {
    const AnimCommand c = ds_anim_commands[uint32_t(at + int(i))];
    c.opcode().set(cmds[i].op);
    c.mode().set(cmds[i].mode);
    c.arg1().set(cmds[i].a1);
    c.arg2().set(cmds[i].a2);
  }
  ds_anim_starts.set(uint32_t(n), at);
}

AnimSlot slot(int16_t s) { return ds_anim_slots[uint32_t(s)]; }

// Waits about n ticks in the input loop, which serves the timer queue.
void wait_ticks(uint16_t n) { ui_wait(n); }

// The lamp at (296, 4): lit (colour 14) or unlit (6) in its middle.
int lamp(farptr page) { return pixel(page, 304, 12); }

}  // namespace

TEST_F(Ui, TheLampBlinksFromTheTimerQueueUntilStopped) {
  EXPECT_EQ(anim_active(1), 0);
  EXPECT_EQ(anim_start(1), 0);
  EXPECT_EQ(anim_active(1), 1);
  EXPECT_EQ(slot(0).animation().get(), 1);
  // Six commands ran up to the wait, which names no index: the next is 1 + 6.
  EXPECT_EQ(slot(0).next().get(), 7);
  EXPECT_EQ(slot(0).pending().get(), 1);
  EXPECT_NE(slot(0).picture().get(), 0u);
  EXPECT_EQ(lamp(drawing_page()), 14);
  EXPECT_EQ(lamp(shown_page()), 14) << "the wait's mode 4 copies the lamp to the shown page";
  EXPECT_EQ(pixel(shown_page(), 296, 4), 8);

  wait_ticks(20);
  EXPECT_EQ(lamp(shown_page()), 6);
  EXPECT_EQ(slot(0).next().get(), 5) << "the second wait names index 5";
  EXPECT_EQ(slot(0).pending().get(), 1);
  wait_ticks(20);
  EXPECT_EQ(lamp(shown_page()), 14);
  EXPECT_EQ(slot(0).next().get(), 7);

  anim_stop(1);
  EXPECT_EQ(anim_active(1), 0);
  EXPECT_EQ(slot(0).animation().get(), -1);
  EXPECT_EQ(slot(0).picture().get(), 0u);
  wait_ticks(40);
  EXPECT_EQ(lamp(shown_page()), 14) << "the pending call was cancelled";
}

TEST_F(Ui, FiveAnimationsRunAtMost) {
  for (int16_t s = 0; s < 5; ++s) EXPECT_EQ(anim_start(1), s);
  std::vector<uint8_t> slots(5 * AnimSlot::size);
  mem_read(ds_ptr(anim_slot(0)), slots.data(), uint32_t(slots.size()));
  EXPECT_EQ(anim_start(2), 5);
  std::vector<uint8_t> after(slots.size());
  mem_read(ds_ptr(anim_slot(0)), after.data(), uint32_t(after.size()));
  EXPECT_TRUE(after == slots);
  EXPECT_EQ(anim_active(2), 0);
  EXPECT_EQ(ds_anim_countdown.get(), 0) << "the sixth did not run";
}

TEST_F(Ui, TheCountdownTicksWithItsNoiseAndEnds) {
  EXPECT_EQ(anim_start(ANIM_COUNTDOWN), 0);
  EXPECT_EQ(ds_anim_countdown.get(), 12);
  EXPECT_EQ(ds_speaker_owner.get(), OWNER_EFFECT) << "the tick noise plays";
  wait_ticks(5);
  EXPECT_EQ(ds_anim_countdown.get(), 11);
  // 11 is odd: the mark at (51, 111) in colour 4; not a multiple of 4: no second mark.
  EXPECT_EQ(pixel(drawing_page(), 51, 111), 4);
  EXPECT_EQ(pixel(drawing_page(), 52, 111), 4);
  EXPECT_NE(pixel(drawing_page(), 48, 111), 4);
  for (int i = 0; i < 20 && anim_active(ANIM_COUNTDOWN); ++i) wait_ticks(4);
  EXPECT_EQ(anim_active(ANIM_COUNTDOWN), 0);
  EXPECT_EQ(ds_anim_countdown.get(), -1);
  EXPECT_EQ(ds_speaker_owner.get(), OWNER_MUSIC) << "the noise stopped";
  EXPECT_EQ(pixel(drawing_page(), 51, 111), 0);
  EXPECT_EQ(pixel(drawing_page(), 48, 111), 0);
}

TEST_F(Ui, CommandsOfTheInterpreter) {
  // Animation 0 and the unused ones start at command 0, which stops them.
  EXPECT_EQ(anim_start(0), 0);
  EXPECT_EQ(anim_active(0), 0);
  EXPECT_EQ(slot(0).animation().get(), -1);

  // Animation 4: the badge (picture 4) masked onto the screen, then into the
  // view, then a stop; the countdown command stops an animation other than 0 and 2.
  const farptr view = new_bitmap(64, 40, false);
  ds_view_bitmap.set(view);
  ds_view_x.set(200);
  ds_view_y.set(100);
  ds_view_height.set(40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) set_pixel(view, x, y, 3);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) set_pixel(drawing_page(), 40 + x, 40 + y, 3);
  commands(4, 20,
           {{0, 0, -1, 0},
            {8, 0, 4, 0},
            {10, 0, 16, 16},
            {9, 1, 0, 0},
            {4, 2, 40, 40},
            {9, 2, 208, 104},
            {13, 0, 0, 0},
            {1, 0, 0, 0},
            {3, 0, 0, 0},
            {200, 0, 0, 0},
            {5, 0, 0, 0},
            {12, 0, 0, 0}});
  kxgen::Pictures pics;
  kxgen::sample_pictures(pics);
  const kxgen::Picture& badge = *pics.get(4);
  EXPECT_EQ(anim_start(4), 0);
  EXPECT_EQ(anim_active(4), 0) << "command 5 stops it";
  EXPECT_EQ(ds_pointer_shown.get(), 0) << "the cursor is back where it was";
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int c = badge.at(x, y);
      ASSERT_EQ(pixel(drawing_page(), 40 + x, 40 + y), c ? c : 3) << x << "," << y;
      ASSERT_EQ(pixel(view, 8 + x, 4 + y), c ? c : 3) << x << "," << y;
    }
}

TEST_F(Ui, AnAnimationThatNeverWaitsStopsTheGame) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        commands(3, 30, {{0, 0, -1, 0}, {9, 2, 0, 0}, {7, 0, 31, 0}});
        anim_start(3);
      },
      testing::ExitedWithCode(3), "fatal: screen animation 3 ran 4096 commands without waiting");
}

TEST_F(Ui, TilingIntoTheViewSkipsAViewThatIsGone) {
  // The car drawing lets the view go with the arena's stacks: command 13 then
  // draws nowhere, not even through what lies at 0000:0000 (here a header of
  // a bitmap in use).
  const farptr other = new_bitmap(64, 40, false);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) set_pixel(other, x, y, 3);
  for (uint16_t i = 0; i < BITMAP_HEADER; ++i) mem_wb(0, i, far_rb(other, i));
  ds_view_bitmap.set(0);
  ds_view_x.set(200);
  ds_view_y.set(100);
  ds_view_height.set(40);
  commands(4, 20, {{0, 0, -1, 0}, {8, 0, 4, 0}, {10, 0, 16, 16}, {9, 2, 208, 104}, {13, 0, 0, 0}, {5, 0, 0, 0}});
  anim_start(4);
  EXPECT_EQ(anim_active(4), 0);
  int changed = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) changed += pixel(other, x, y) != 3;
  EXPECT_EQ(changed, 0);
}
