// Keyboard, key map and pointer input: host keys as PC bytes, --keys and
// rebinding, the keyboard handler over the sample's translation table, key
// overrides and text entry, the waiting loops and scripted input.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gen/sample_parts.h"
#include "platform/audio.h"
#include "ds/ds_race.h"
#include "ds/ds_ui.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/keys.h"
#include "pc/input.h"
#include "pc/kbd.h"
#include "platform/keymap.h"
#include "pc/timer.h"
#include "app/hooks.h"
#include "machine/modules.h"
#include "support/run.h"
#include "sound/sound.h"
#include "support/sample.h"
#include "video/gfx.h"

namespace {

// Every byte that reaches the keyboard handler while capture is installed is appended here; each
// user clears it first so that bytes from an earlier case do not count.
std::vector<uint8_t> sent;
void capture(uint8_t b) { sent.push_back(b); }

// The bytes that host keys send to the keyboard handler.
std::vector<uint8_t> bytes_of(std::initializer_list<std::pair<int, bool>> keys) {
  // Cleared so the result holds only the bytes of this call's keys.
  sent.clear();
  // The previous handler is saved and put back afterwards, so a test that has another handler
  // installed keeps it once the bytes are read.
  HostKbdHandler before = host_kbd_handler();
  host_set_kbd_handler(capture);
  // Each pair is a host scancode and whether it went down; two downs in a row are a key repeat,
  // not a press and a release.
  for (auto [sc, down] : keys) key_event_scancode(sc, down);
  host_set_kbd_handler(before);
  return sent;
}

using Bytes = std::vector<uint8_t>;

}  // namespace

// ---- Host keys and the key map --------------------------------------------------------

using HostKeys = KxTest;

// Codes above 0xFF mark the extended keys: Up is 0x148, which the next test shows going out as E0
// 48. Scancodes outside SDL's range, such as -1 and 100000, give 0 like the keys the DOS keyboard
// lacked.
TEST_F(HostKeys, PcKeyCodes) {
  struct Case {
    int sc;
    keycode code;
  } cases[] = {
      {SDL_SCANCODE_A, 0x1E},
      {SDL_SCANCODE_Q, 0x10},
      {SDL_SCANCODE_Z, 0x2C},
      {SDL_SCANCODE_M, 0x32},
      {SDL_SCANCODE_1, 0x02},
      {SDL_SCANCODE_0, 0x0B},
      {SDL_SCANCODE_F1, 0x3B},
      {SDL_SCANCODE_F10, 0x44},
      {SDL_SCANCODE_F11, 0x57},
      {SDL_SCANCODE_F12, 0x58},
      {SDL_SCANCODE_RETURN, 0x1C},
      {SDL_SCANCODE_ESCAPE, 0x01},
      {SDL_SCANCODE_SPACE, 0x39},
      {SDL_SCANCODE_GRAVE, 0x29},
      {SDL_SCANCODE_SLASH, 0x35},
      {SDL_SCANCODE_UP, 0x148},
      {SDL_SCANCODE_DOWN, 0x150},
      {SDL_SCANCODE_LEFT, 0x14B},
      {SDL_SCANCODE_RIGHT, 0x14D},
      {SDL_SCANCODE_INSERT, 0x152},
      {SDL_SCANCODE_PAGEDOWN, 0x151},
      {SDL_SCANCODE_KP_8, 0x48},
      {SDL_SCANCODE_KP_0, 0x52},
      {SDL_SCANCODE_KP_PERIOD, 0x53},
      {SDL_SCANCODE_KP_ENTER, 0x11C},
      {SDL_SCANCODE_KP_DIVIDE, 0x135},
      {SDL_SCANCODE_KP_MULTIPLY, 0x37},
      {SDL_SCANCODE_LCTRL, 0x1D},
      {SDL_SCANCODE_RCTRL, 0x11D},
      {SDL_SCANCODE_RALT, 0x138},
      {SDL_SCANCODE_RSHIFT, 0x36},
      {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
      // Keys the DOS keyboard did not have are not passed on.
      {SDL_SCANCODE_LGUI, 0},
      {SDL_SCANCODE_NONUSBACKSLASH, 0},
      {SDL_SCANCODE_F13, 0},
      {-1, 0},
      {100000, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(pc_key_code(c.sc), c.code) << c.sc;
}

// Reset first, because a rebinding left active by another test would change the bytes that these
// keys send.
TEST_F(HostKeys, BytesSentToTheKeyboardHandler) {
  keymap_reset();
  struct Case {
    const char* what;
    std::initializer_list<std::pair<int, bool>> keys;
    Bytes bytes;
  } cases[] = {
      {"A", {{SDL_SCANCODE_A, true}, {SDL_SCANCODE_A, false}}, {0x1E, 0x9E}},
      {"Up arrow", {{SDL_SCANCODE_UP, true}, {SDL_SCANCODE_UP, false}}, {0xE0, 0x48, 0xE0, 0xC8}},
      {"a held key repeats",
       {{SDL_SCANCODE_A, true}, {SDL_SCANCODE_A, true}, {SDL_SCANCODE_A, false}},
       {0x1E, 0x1E, 0x9E}},
      {"Print Screen",
       {{SDL_SCANCODE_PRINTSCREEN, true}, {SDL_SCANCODE_PRINTSCREEN, false}},
       {0xE0, 0x2A, 0xE0, 0x37, 0xE0, 0xB7, 0xE0, 0xAA}},
      {"Pause: on press only",
       {{SDL_SCANCODE_PAUSE, true}, {SDL_SCANCODE_PAUSE, false}},
       {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
      {"a key the DOS keyboard lacks", {{SDL_SCANCODE_LGUI, true}, {SDL_SCANCODE_LGUI, false}}, {}},
  };
  // A release is the make code with bit 7 set: A's 0x1E goes out as 0x9E, and Up's 0x148 as E0
  // then 0x48 | 0x80 = 0xC8. Pause sends its whole sequence on the press and nothing on the
  // release.
  for (const Case& c : cases) EXPECT_EQ(bytes_of(c.keys), c.bytes) << c.what;
}

using KeyMap = KxTest;

// Slot 0 is gas and slot 4 is shift, with the defaults 0x148 and 0x39. The cases accept codes 0 to
// 0x7F, with or without the 0x100 bit, and refuse 0x80, 0x180 and 0x200. Numbers read in decimal,
// octal or hex by their prefix (327 is 0x147, 0571 is 0x179); names are matched exactly, and any
// trailing character or an empty side refuses the item.
TEST_F(KeyMap, ParsesKeysLists) {
  struct Case {
    std::string list;
    bool ok;
    keycode gas, shift;  // afterwards
  } cases[] = {
      {"", true, 0x148, 0x39},
      {"gas=0x39,shift=0x148", true, 0x39, 0x148},
      {"gas=327", true, 0x147, 0x39},
      {"gas=0571", true, 0x179, 0x39},  // octal
      {"gas=0", true, 0, 0x39},         // no key
      {"gas=0x7F", true, 0x7F, 0x39},
      {"gas=0x100", true, 0x100, 0x39},
      {"gas=0x80", false, 0x148, 0x39},
      {"gas=0x200", false, 0x148, 0x39},
      {"gas=0x180", false, 0x148, 0x39},
      {"Gas=0x39", false, 0x148, 0x39},
      {"gas=-1", false, 0x148, 0x39},
      {"gas=0x39 ", false, 0x148, 0x39},
      {"gas=", false, 0x148, 0x39},
      {"gas", false, 0x148, 0x39},
      {"=0x39", false, 0x148, 0x39},
      {"gas=0x39,", false, 0x39, 0x39},  // items before the bad one stay
      {"gas=0x39,nitro=0x11", false, 0x39, 0x39},
      {"gas=99999999999999999999", false, 0x148, 0x39},
      // 1024 characters, which cut at 1023 would end in "gas=0x14": refused whole.
      {"shift=" + std::string(1008, '0') + ",gas=0x148", false, 0x148, 0x39},
      {"gas=" + std::string(1019, '0'), true, 0, 0x39},  // 1023 characters
  };
  // Each case starts from the defaults, so what it expects after a refused list shows which of its
  // items were applied.
  for (const Case& c : cases) {
    keymap_reset();
    // The long cases are 6 + 1008 + 10 = 1024 characters, one past the limit, and 4 + 1019 = 1023,
    // which is accepted and parses as the value 0.
    EXPECT_EQ(keymap_parse(c.list.c_str()), c.ok) << c.list.size() << ": " << c.list.substr(0, 40);
    EXPECT_EQ(keymap_current(0), c.gas) << c.list.substr(0, 40);
    EXPECT_EQ(keymap_current(4), c.shift) << c.list.substr(0, 40);
  }
  // Reset again so that later tests see the default keys.
  keymap_reset();
}

// While rebinding is active, the key named in the list sends the action's default code: with
// gas=0x39, Space sends Up's E0 48. The key that had the action by default is swallowed, and a
// release follows whatever its press did, even if the switch changes in between.
TEST_F(KeyMap, RebindingDuringRaces) {
  // Each step: set the switch (0 off, 1 on, -1 unchanged), then a key.
  struct Step {
    int active;
    int sc;
    bool down;
  };
  struct Case {
    const char* what;
    const char* list;
    std::vector<Step> steps;
    Bytes bytes;
  } cases[] = {
      {"a swap: Space drives, Up shifts",
       "gas=0x39,shift=0x148",
       {{1, SDL_SCANCODE_SPACE, true},
        {-1, SDL_SCANCODE_SPACE, false},
        {-1, SDL_SCANCODE_UP, true},
        {-1, SDL_SCANCODE_UP, false}},
       {0xE0, 0x48, 0xE0, 0xC8, 0x39, 0xB9}},
      {"outside races the keys are the DOS program's",
       "gas=0x39,shift=0x148",
       {{0, SDL_SCANCODE_SPACE, true},
        {-1, SDL_SCANCODE_SPACE, false},
        {-1, SDL_SCANCODE_UP, true},
        {-1, SDL_SCANCODE_UP, false}},
       {0x39, 0xB9, 0xE0, 0x48, 0xE0, 0xC8}},
      {"gas on W: Up does nothing",
       "gas=0x11",
       {{1, SDL_SCANCODE_UP, true},
        {-1, SDL_SCANCODE_UP, false},
        {-1, SDL_SCANCODE_W, true},
        {-1, SDL_SCANCODE_W, false}},
       {0xE0, 0x48, 0xE0, 0xC8}},
      {"a mapped key held past the race sends its mapped release",
       "gas=0x11",
       {{1, SDL_SCANCODE_W, true}, {0, SDL_SCANCODE_W, false}, {-1, SDL_SCANCODE_W, true}},
       {0xE0, 0x48, 0xE0, 0xC8, 0x11}},
      {"a key held into the race is released as it was pressed",
       "gas=0x11",
       {{0, SDL_SCANCODE_UP, true}, {1, SDL_SCANCODE_UP, false}, {0, SDL_SCANCODE_W, true}, {1, SDL_SCANCODE_W, false}},
       {0xE0, 0x48, 0xE0, 0xC8, 0x11, 0x91}},
      {"a swallowed press swallows its release",
       "gas=0x11",
       {{1, SDL_SCANCODE_UP, true}, {0, SDL_SCANCODE_UP, false}},
       {}},
      {"a mapped key repeats its mapped code",
       "gas=0x11",
       {{1, SDL_SCANCODE_W, true}, {-1, SDL_SCANCODE_W, true}, {-1, SDL_SCANCODE_W, false}},
       {0xE0, 0x48, 0xE0, 0x48, 0xE0, 0xC8}},
      {"a release without its press, rebinding on: as a press would map",
       "gas=0x39",
       {{1, SDL_SCANCODE_SPACE, false}, {-1, SDL_SCANCODE_UP, false}, {-1, SDL_SCANCODE_A, false}},
       {0xE0, 0xC8, 0x9E}},
      {"a release without its press, rebinding off: passed on", "gas=0x39", {{0, SDL_SCANCODE_SPACE, false}}, {0xB9}},
      {"an action without a key", "gas=0", {{1, SDL_SCANCODE_UP, true}, {-1, SDL_SCANCODE_UP, false}}, {}},
  };
  // The key map is reset before each list is applied, so one case's bindings never carry into the
  // next.
  for (const Case& c : cases) {
    keymap_reset();
    // ASSERT, because with a refused list the expected bytes would no longer describe a rebinding.
    ASSERT_TRUE(keymap_parse(c.list));
    sent.clear();
    host_set_kbd_handler(capture);
    for (const Step& s : c.steps) {
      // The switch is set before the key event of the same step, so a step's active value applies
      // to that event.
      if (s.active >= 0) keymap_set_active(s.active != 0);
      key_event_scancode(s.sc, s.down);
    }
    host_set_kbd_handler(nullptr);
    EXPECT_EQ(sent, c.bytes) << c.what;
  }
  keymap_reset();
}

// ---- The keyboard handler over the sample's table ------------------------------------------

namespace {

// Looks up the sample's own table entry for a make code, and gives 0 when the sample lists no
// entry for it.
uint8_t table_entry(uint8_t make) {
  for (const kxgen::SampleKey& k : kxgen::sample_keys())
    if (k.make == make) return k.entry;
  return 0;
}

// Each test starts with the sample game loaded, the modules in place, a virtual clock restarted at
// zero, the default key map and the pointer at (158, 128).
class Keyboard : public KxTest {
 protected:
  void SetUp() override {
    KxTest::SetUp();
    load_sample_game();
    modules_init();
    host_clock_set_virtual(true);
    host_restart_clock();
    keymap_reset();
    ds_mouse_allowed.set(1);
    platform_install();
    // The pointer position is what a Space click records: the tests expect click x 158 and y 128,
    // and the second button packs them as 158 | 128 << 16.
    ds_pointer_x.set(158);
    ds_pointer_y.set(128);
  }
  // The demo and race flags are cleared here, so that a case that fails midway does not leave
  // later tests in a demo or a race.
  void TearDown() override {
    timer_restore();
    ds_demo_mode.set(0);
    ds_race_running.set(0);
    host_clock_set_virtual(false);
    host_restart_clock();
  }
  // The bytes go straight to kbd_isr, so neither host keys nor the key map are involved.
  static void send(const Bytes& bytes) {
    for (uint8_t b : bytes) kbd_isr(b);
  }
};

}  // namespace

TEST_F(Keyboard, TheTranslationTable) {
  struct Case {
    const char* what;
    Bytes bytes;
    int8_t dir_x, dir_y;
    uint16_t steps;
    uint8_t buttons, click, click2, key, sound;
  } cases[] = {
      {"up", {0x48}, 0, -1, 0xFF00, 0, 0, 0, 0, 1},
      {"the Up arrow is keypad 8", {0xE0, 0x48}, 0, -1, 0xFF00, 0, 0, 0, 0, 1},
      {"a repeat does not add again", {0x48, 0x48}, 0, -1, 0xFF00, 0, 0, 0, 0, 1},
      {"up released", {0x48, 0xC8}, 0, 0, 0xFF00, 0, 0, 0, 0, 1},
      {"left and down right", {0x4B, 0x51}, 0, 1, 0x0101, 0, 0, 0, 0, 1},
      {"a release of a key not held", {0xCB}, 0, 0, 0, 0, 0, 0, 0, 1},
      {"Space: the pointer button", {0x39}, 0, 0, 0, 1, 0x1F, 0, 0, 1},
      {"Space released", {0x39, 0xB9}, 0, 0, 0, 0, 0x1F, 0, 0, 1},
      {"Tab: the second button", {0x0F}, 0, 0, 0, 0, 0, 0x1E, 0, 1},
      {"Tab while a button is held", {0x39, 0x0F}, 0, 0, 0, 1, 0x1F, 0, 0, 1},
      {"Ctrl toggles the sound", {0x1D}, 0, 0, 0, 0, 0, 0, 0, 0},
      {"Ctrl twice", {0x1D, 0x9D, 0x1D}, 0, 0, 0, 0, 0, 0, 0, 1},
      {"M is a key value", {0x32, 0xB2}, 0, 0, 0, 0, 0, 0, 'M', 1},
      {"F10 is 0x7F", {0x44}, 0, 0, 0, 0, 0, 0, 0x7F, 1},
      {"Return", {0x1C}, 0, 0, 0, 0, 0, 0, 0x0D, 1},
      {"F11 (above 0x55) is ignored", {0x57, 0xD7}, 0, 0, 0, 0, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    // Each case starts with no keys held, the sound on and the race click flag clear, so the
    // toggles and the click flags are checked from known values.
    input_reset();
    // input_reset leaves the second button's click in place, so it is cleared here.
    ds_click2.set(0);  // input_reset leaves the second button's click
    ds_sound_on.set(1);
    ds_key_click_race.set(0);
    send(c.bytes);
    EXPECT_EQ(ds_key_dir_x.get(), c.dir_x) << c.what;
    EXPECT_EQ(ds_key_dir_y.get(), c.dir_y) << c.what;
    EXPECT_EQ(ds_key_steps.get(), c.steps) << c.what;
    EXPECT_EQ(ds_buttons.get(), c.buttons) << c.what;
    EXPECT_EQ(ds_click.get(), c.click) << c.what;
    EXPECT_EQ(ds_click2.get(), c.click2) << c.what;
    EXPECT_EQ(ds_key_value.get(), c.key) << c.what;
    EXPECT_EQ(ds_sound_on.get(), c.sound) << c.what;
    EXPECT_EQ(ds_kbd_updating.get(), 0) << c.what;
    // A Space click records the pointer position and sets both the race and the drive click flags.
    if (c.click == 0x1F) {
      EXPECT_EQ(ds_click_x.get(), 158) << c.what;
      EXPECT_EQ(ds_click_y.get(), 128) << c.what;
      EXPECT_EQ(ds_key_click_race.get(), 1) << c.what;
      EXPECT_EQ(ds_key_click_drive.get(), 1) << c.what;
    }
    if (c.click2) {
      // x sits in the low 16 bits and y in the high 16: 158 | 128 << 16 is 0x0080009E.
      EXPECT_EQ(ds_click2_pos.get(), 158u | 128u << 16) << c.what;
    }
  }
  // The one entry for make codes above 0x55 counts every byte as a press.
  ds_key_table.set(KEY_TABLE_LAST, 'Q');
  input_reset();
  // 0xD7 is F11's release (0x57 | 0x80), which did nothing while that entry was 0; with 'Q' in the
  // entry, even this release sets the key value.
  send({0xD7});
  EXPECT_EQ(ds_key_value.get(), 'Q');
  EXPECT_EQ(key_read(), 'Q');
  EXPECT_EQ(key_read(), 0) << "cleared when read";
}

TEST_F(Keyboard, DemoModeAndRaces) {
  struct Case {
    const char* what;
    uint16_t demo;
    uint8_t race;
    Bytes bytes;
    uint16_t demo_after;
    uint8_t key, sound;
    int shift;
  } cases[] = {
      {"demo: letters and the button are ignored", 1, 0, {0x1E, 0x39, 0x48}, 1, 0, 1, 0},
      {"demo: M and Ctrl work", 1, 0, {0x32, 0x1D}, 1, 'M', 0, 0},
      {"demo: Escape ends it", 1, 0, {0x01}, 99, 0, 1, 0},
      {"demo: Escape's release does not", 1, 0, {0x81}, 1, 0, 1, 0},
      {"race: A shifts up", 0, 1, {0x1E, 0x9E}, 0, 0, 1, 1},
      {"race: Z shifts down", 0, 1, {0x2C}, 0, 0, 1, -1},
      {"race: other keys go through the table", 0, 1, {0x32}, 0, 'M', 1, 0},
      {"no race: A is a letter", 0, 0, {0x1E}, 0, 'A', 1, 0},
  };
  for (const Case& c : cases) {
    input_reset();
    // Reading the shift direction clears it, so this call drops whatever an earlier case left
    // before the case is sent.
    kbd_take_shift_dir();
    ds_sound_on.set(1);
    ds_demo_mode.set(c.demo);
    ds_race_running.set(c.race);
    send(c.bytes);
    EXPECT_EQ(ds_demo_mode.get(), c.demo_after) << c.what;
    EXPECT_EQ(ds_key_value.get(), c.key) << c.what;
    EXPECT_EQ(ds_sound_on.get(), c.sound) << c.what;
    EXPECT_EQ(ds_buttons.get(), 0) << c.what;
    EXPECT_EQ(ds_key_dir_y.get(), 0) << c.what;
    EXPECT_EQ(kbd_take_shift_dir(), c.shift) << c.what;
    // A second read gives 0, which shows that the first read consumed the value.
    EXPECT_EQ(kbd_take_shift_dir(), 0) << c.what << ": cleared when read";
    ds_demo_mode.set(0);
    ds_race_running.set(0);
  }
}

TEST_F(Keyboard, LosingTheFocusReleasesEverything) {
  // The speaker bits are set first, so the test can show that releasing the keys leaves port
  // 0x61's low bits as they were.
  host_port61(3);
  send({0x48, 0x4B, 0x39});
  ASSERT_EQ(ds_key_dir_x.get(), -1);
  ASSERT_EQ(ds_buttons.get(), 1);
  kbd_focus_lost();
  EXPECT_EQ(ds_key_dir_x.get(), 0);
  EXPECT_EQ(ds_key_dir_y.get(), 0);
  EXPECT_EQ(ds_buttons.get(), 0);
  // All 16 held-key entries are checked, not only the three keys that were sent.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(ds_key_held.get(i), 0) << i;
  EXPECT_EQ(host_port61_get(), 3) << "the acknowledge pulses leave the speaker bits";
  host_port61(0);
  // The pointer stops.
  ds_pointer_shown.set(1);
  // With the pointer shown, a timer tick would move it if Left still counted as held; x staying at
  // 158 shows the direction was cleared.
  timer_isr();
  EXPECT_EQ(ds_pointer_x.get(), 158);
  ds_pointer_shown.set(0);
}

// A key value is the command minus 50, stored in a byte: G's command 15 gives 15 - 50 = -35, which
// is 0xDD.
TEST_F(Keyboard, ScreenOverridesAndTheirRestore) {
  const uint8_t G = 0x22, C = 0x2E, F1 = 0x3B, ESC = 0x01;
  kbd_remap_screen(10);
  EXPECT_EQ(ds_screen.get(), 10);
  EXPECT_EQ(ds_override_screen.get(), 10);
  // The garage's letters answer its commands (the key value is the command - 50).
  for (const kxgen::GarageKey& k : kxgen::sample_garage_keys())
    EXPECT_EQ(ds_key_table.get(k.make), uint8_t(k.command - 50)) << k.label;
  EXPECT_EQ(ds_key_table.get(G), uint8_t(15 - 50)) << "G: the gas station";
  EXPECT_EQ(ds_key_table.get(F1), 0xA0) << "the global override";
  // Another screen puts the first one's entries back before applying its own.
  kbd_remap_screen(0x16);
  EXPECT_EQ(ds_key_table.get(G), 'G');
  EXPECT_EQ(ds_key_table.get(ESC), 0xB8);
  // The restore returns the screen whose overrides it undid (0x16 here) and resets the override
  // screen to 0.
  EXPECT_EQ(kbd_remap_restore(false), 0x16);
  EXPECT_EQ(ds_key_table.get(ESC), 0x1B);
  EXPECT_EQ(ds_key_table.get(F1), 0) << "F1 has no entry of its own";
  EXPECT_EQ(ds_override_screen.get(), 0);
  // A partial restore puts back only entries above 0x1F: the letters, not F1's 0.
  kbd_remap_screen(10);
  EXPECT_EQ(kbd_remap_restore(true), 10);
  EXPECT_EQ(ds_key_table.get(G), 'G');
  EXPECT_EQ(ds_key_table.get(C), 'C');
  EXPECT_EQ(ds_key_table.get(F1), 0xA0);
  EXPECT_EQ(ds_override_screen.get(), 10);
  // A full restore after a partial one still undoes the rest, F1's 0xA0 included; a second full
  // restore then finds nothing to undo and returns 0.
  EXPECT_EQ(kbd_remap_restore(false), 10);
  EXPECT_EQ(ds_key_table.get(F1), 0);
  EXPECT_EQ(kbd_remap_restore(false), 0) << "nothing applied";
  // After the restores the whole table matches the sample's own entries again.
  for (const kxgen::SampleKey& k : kxgen::sample_keys()) EXPECT_EQ(ds_key_table.get(k.make), k.entry) << k.what;
}

TEST_F(Keyboard, AFullSaveListKeepsTheTextAfterIt) {
  // 29 pairs on one screen and the global pair on one of the same keys: the
  // save list is full, and the restore gives every key its own entry back.
  std::string list;
  // The pairs are make codes 0x10 to 0x2C, each with the entry 0x90, written as raw bytes.
  for (uint8_t make = 0x10; make < 0x10 + 29; ++make) list += {char(make), char(0x90)};
  uint16_t at = 0x9000;  // free space above the executable's part
  mem_put_string(ds_ptr(at), list);
  ds_override_lists.set(5, at);
  // The global pair sits 100 bytes after the screen list, on make code 0x10, which the screen list
  // also sets.
  mem_put_string(ds_ptr(uint16_t(at + 100)), std::string{char(0x10), char(0x91)});
  ds_override_global.set(uint16_t(at + 100));
  // These two bytes of text follow the save list in memory. They are read before the remap and
  // compared afterwards to show that 30 saved pairs write nothing beyond the list.
  std::string blanks = mem_string(ds_text_wait_16a.ptr(), 2);
  kbd_remap_screen(5);
  // 0x91 shows the global pair is applied after the screen's own pair for the same key.
  EXPECT_EQ(ds_key_table.get(0x10), 0x91);
  EXPECT_EQ(ds_key_table.get(0x10 + 28), 0x90);
  EXPECT_EQ(mem_string(ds_text_wait_16a.ptr(), 2), blanks) << "nothing written past the 30 pairs";
  kbd_remap_restore(false);
  // Key 0x10 was saved twice, once for the screen and once for the global pair, yet the restore
  // gives it the sample's entry and not 0x90.
  for (uint8_t make = 0x10; make < 0x10 + 29; ++make) EXPECT_EQ(ds_key_table.get(make), table_entry(make)) << int(make);
}

TEST_F(Keyboard, TextEntryKeys) {
  // In text entry Space types a space instead of pressing the button, Backspace (0x0E) gives 0x08,
  // and 0x33 and 0x34 give ',' and '.'.
  kbd_text_mode_on(false);
  send({0x39});
  EXPECT_EQ(key_read(), ' ');
  EXPECT_EQ(ds_buttons.get(), 0);
  send({0x0E});
  EXPECT_EQ(key_read(), 0x08);
  send({0x33});
  EXPECT_EQ(key_read(), ',');
  send({0x34});
  EXPECT_EQ(key_read(), '.');
  kbd_text_mode_off();
  // With text entry off, those three keys give no key value.
  send({0x0E, 0x33, 0x34});
  EXPECT_EQ(key_read(), 0);
  send({0x39});
  EXPECT_EQ(ds_click.get(), 0x1F) << "Space is the pointer button again";
  send({0xB9});
  // Passing true keeps Space's button entry 0x1F instead of turning it into a space.
  kbd_text_mode_on(true);
  EXPECT_EQ(ds_key_table.get(0x39), 0x1F) << "kept";
  kbd_text_mode_off();
}

// ---- Waiting ----------------------------------------------------------------------------

namespace {
int16_t hotspot_hits = 0;
int16_t last_hit_x = -1, last_hit_y = -1;
// Records where it was asked and always answers hotspot 7, so the tests can check both the
// coordinates passed in and that the result comes from here.
uint16_t hotspot_7(int16_t x, int16_t y) {
  ++hotspot_hits;
  last_hit_x = x;
  last_hit_y = y;
  return 7;
}
}  // namespace

// typed starts at 0xAAAA, so a case that leaves it unchanged shows ui_wait never stored a key. A
// key that arrives while waiting for input gives 1003, with the key stored.
TEST_F(Keyboard, UiWaitResults) {
  struct Case {
    const char* what;
    uint8_t key;
    uint8_t click;
    uint16_t wait_for_input, balloon, music_key;
    bool hotspot, active_rect;
    int16_t result;
    uint16_t typed;
  } cases[] = {
      {"nothing", 0, 0, 0, 0, 0, false, false, 0, 0xAAAA},
      {"a key value while waiting for input", 'A', 0, 1, 0, 0, false, false, 1003, 'A'},
      {"a key value otherwise", 'A', 0, 0, 0, 0, false, false, 0, 0xAAAA},
      {"a command key", 0xB5, 0, 0, 0, 0, false, false, -25, 0xAAAA},
      {"the music key with its switch", 0xA6, 0, 0, 0, 1, false, false, 0, 0xAAAA},
      {"the music key without", 0xA6, 0, 0, 0, 0, false, false, -40, 0xAAAA},
      {"a click on a hotspot", 0, 0x1F, 0, 0, 0, true, false, 7, 0xAAAA},
      {"a click inside the active rectangle", 0, 1, 0, 0, 0, true, true, 0x1234, 0xAAAA},
      {"a click on nothing", 0, 0x1F, 0, 0, 0, false, false, 0, 0xAAAA},
      {"a click on nothing, waiting for input", 0, 0x1F, 1, 0, 0, false, false, 1003, 0xAAAA},
      {"a click with a balloon up", 0, 0x1F, 0, 1, 0, true, false, 1003, 0},
  };
  for (const Case& c : cases) {
    input_reset();
    // The unary + turns the captureless lambda into a function pointer, so both branches of the
    // conditional have the same type as hotspot_7.
    modules.hotspot_at = c.hotspot ? hotspot_7 : +[](int16_t, int16_t) -> uint16_t { return 0; };
    ds_typed_key.set(0xAAAA);
    ds_key_value.set(c.key);
    ds_click.set(c.click);
    ds_click_x.set(20);
    ds_click_y.set(30);
    ds_wait_for_input.set(c.wait_for_input);
    ds_balloon_up.set(c.balloon);
    ds_speaker_owner.set(c.music_key);
    ds_ui_depth.set(c.active_rect);
    // With the active rectangle on, the click at (20, 30) falls inside left 10, right 21, top 30
    // and bottom 31, so the result is the rectangle's id 0x1234 instead of hotspot_at's 7.
    ds_hotspot_left.set(10), ds_hotspot_right.set(21), ds_hotspot_top.set(30), ds_hotspot_bottom.set(31);
    ds_hotspot_id.set(0x1234);
    uint32_t t = ds_ticks.get();
    EXPECT_EQ(ui_wait(3), c.result) << c.what;
    EXPECT_EQ(ds_typed_key.get(), c.typed) << c.what;
    // A result of 0 means nothing ended the wait, so all three ticks must have passed.
    if (c.result == 0) {
      EXPECT_EQ(ds_ticks.get(), t + 3) << c.what << ": waited to the deadline";
    }
    if (c.click) {
      EXPECT_EQ(ds_click_source.get(), c.click) << c.what;
    }
    // Every result consumes the click, whatever it was.
    EXPECT_EQ(ds_click.get(), 0) << c.what;
  }
  ds_wait_for_input.set(0);
  ds_balloon_up.set(0);
  ds_ui_depth.set(0);
  // modules_init puts back the hotspot_at that the cases replaced.
  modules_init();
}

TEST_F(Keyboard, UiWaitOfZeroTicksRunsOneRound) {
  uint32_t t = ds_ticks.get();
  EXPECT_EQ(ui_wait(0), 0);
  // A zero-tick wait still runs its loop once, which can move the tick counter by at most one.
  EXPECT_LE(ds_ticks.get() - t, 1u);
}

TEST_F(Keyboard, WaitTicksOrInput) {
  uint32_t t = ds_ticks.get();
  // With no input the wait gives 1000. It stops once the counter has gone past the deadline, so 5
  // ticks move it by 6, and it clears both the input flag and the deadline.
  EXPECT_EQ(wait_ticks_or_input(5), 1000);
  EXPECT_EQ(ds_ticks.get(), t + 6) << "once the counter is past the deadline";
  EXPECT_EQ(ds_wait_for_input.get(), 0);
  EXPECT_EQ(ds_wait_deadline.get(), 0);
  send({0x1C});
  // Return, already sent, ends the next wait at once with 1003 and the typed value 0x0D.
  EXPECT_EQ(wait_ticks_or_input(5), 1003);
  EXPECT_EQ(ds_typed_key.get(), 0x0D);
}

TEST_F(Keyboard, ThePointerStaysOnTheScreen) {
  struct Case {
    int16_t x, y, want_x, want_y;
  } cases[] = {{-5, 500, 0, 194}, {400, -1, 314, 0}, {314, 194, 314, 194}, {100, 50, 100, 50}, {-32768, 32767, 0, 194}};
  ds_pointer_shown.set(1);
  for (const Case& c : cases) {
    ds_pointer_x.set(c.x);
    ds_pointer_y.set(c.y);
    ds_pointer_moved.set(1);
    ui_wait(0);
    EXPECT_EQ(ds_pointer_x.get(), c.want_x) << c.x << "," << c.y;
    EXPECT_EQ(ds_pointer_y.get(), c.want_y) << c.x << "," << c.y;
    EXPECT_EQ(ds_pointer_drawn_x.get(), c.want_x);
    EXPECT_EQ(ds_pointer_drawn_y.get(), c.want_y);
    // The drawn position follows the clamped one, and the moved flag is cleared.
    EXPECT_EQ(ds_pointer_moved.get(), 0);
  }
  // A hidden pointer is left as it is.
  ds_pointer_shown.set(0);
  ds_pointer_x.set(-5);
  ds_pointer_moved.set(1);
  ui_wait(0);
  EXPECT_EQ(ds_pointer_x.get(), -5);
}

// Return, Escape and a click end the wait at once; other keys, 0x4D included, let it run for all
// its ticks, and a count of 0 returns at once. The click is cleared in every case.
TEST_F(Keyboard, WaitClickOrKey) {
  struct Case {
    const char* what;
    uint8_t key, click;
    int16_t ticks;
    uint32_t waited;
  } cases[] = {
      {"Return", 0x0D, 0, 50, 0},
      {"Escape", 0x1B, 0, 50, 0},
      {"a click", 0, 1, 50, 0},
      {"another key is not enough", 'A', 0, 5, 5},
      {"the music key goes on waiting", 0x4D, 0, 5, 5},
      {"no ticks", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ds_key_value.set(c.key);
    ds_click.set(c.click);
    uint32_t t = ds_ticks.get();
    wait_click_or_key(c.ticks);
    if (c.waited == 0) {
      EXPECT_LE(ds_ticks.get() - t, 1u) << c.what << ": at once";
    } else {
      EXPECT_EQ(ds_ticks.get() - t, c.waited) << c.what;
    }
    EXPECT_EQ(ds_click.get(), 0) << c.what;
  }
}

// One reset drops the queued Return, the call scheduled in the timer queue, the click, the
// buttons, Up's direction and its held entry. It also spends at least 10 ticks.
TEST_F(Keyboard, InputResetDropsTypedAheadKeys) {
  send({0x1C});
  tq_schedule_call(3, 100);
  ds_click.set(1);
  ds_buttons.set(4);
  send({0x48});
  uint32_t t = ds_ticks.get();
  input_reset();
  EXPECT_GE(ds_ticks.get() - t, 10u);
  EXPECT_EQ(key_read(), 0);
  // A head of -1 means the timer queue is empty again.
  EXPECT_EQ(ds_tq_head.get(), -1);
  EXPECT_EQ(ds_click.get(), 0);
  EXPECT_EQ(ds_buttons.get(), 0);
  EXPECT_EQ(ds_key_dir_y.get(), 0);
  EXPECT_EQ(ds_key_held.get(0), 0);
}

TEST_F(Keyboard, EscapeEndsADemoAtTheNextRound) {
  // The threadsafe style runs each death-test body in a fresh process; exit(9) is reached only if
  // ui_wait returns, and code 9 would fail the check for 0.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ds_demo_mode.set(1);
        kbd_isr(0x01);
        kbd_isr(0x32);  // M answers the demo's end text
        ui_wait(100);
        std::exit(9);
      },
      testing::ExitedWithCode(0), "The demo is over");
  // F10's key value ends the program with code 0 from inside ui_wait; the empty pattern puts no
  // demand on the output.
  EXPECT_EXIT(
      {
        kbd_isr(0x44);  // F10: the key value 0x7F
        ui_wait(100);
        std::exit(9);
      },
      testing::ExitedWithCode(0), "");
}

// ---- Scripted input ----------------------------------------------------------------------

TEST_F(Keyboard, ScriptedKeysAndClicks) {
  // The scripted click at (100, 50) lands on hotspot_7, which records the coordinates.
  modules.hotspot_at = hotspot_7;
  hotspot_hits = 0;
  uint64_t start = host_now_ns();
  host_restart_clock();
  ds_ticks.set(0);
  // Each item is a time in seconds and what happens then. Return at 1 s ends the first wait with
  // 1003 and the typed 0x0D, between 1.00 and 1.02 s after the start.
  input_script_set("1:1C,2:E048p,2.5:E048r,3:c100.50,4:1E+2C");
  ds_wait_for_input.set(1);
  EXPECT_EQ(ui_wait(1000), 1003);
  EXPECT_EQ(ds_typed_key.get(), 0x0D);
  EXPECT_GE(host_now_ns() - start, 1'000'000'000u);
  EXPECT_LT(host_now_ns() - start, 1'020'000'000u);
  ds_wait_for_input.set(0);
  // Up held for half a second, on a visible pointer.
  ds_pointer_shown.set(1);
  ds_pointer_y.set(180);
  ui_wait(115);
  EXPECT_EQ(ds_key_dir_y.get(), 0) << "released";
  EXPECT_NEAR(180 - ds_pointer_y.get(), 3 * 36.4, 6) << "moved for half a second";
  // Moved to (100, 50) and clicked there.
  EXPECT_EQ(ui_wait(1000), 7);
  EXPECT_EQ(last_hit_x, 100);
  EXPECT_EQ(last_hit_y, 50);
  EXPECT_EQ(ds_pointer_x.get(), 100);
  EXPECT_EQ(ds_pointer_y.get(), 50);
  // A and Z pressed in order, released in reverse: the last value stays.
  sent.clear();
  host_set_kbd_handler(capture);
  // Up to 2000 pumps, stopping once the script is done, feed the last item's bytes to capture.
  for (int i = 0; i < 2000 && !input_script_done(); ++i) host_pump();
  EXPECT_EQ(sent, (Bytes{0x1E, 0x2C, 0xAC, 0x9E}));
  // kbd_isr is put back as the handler, so the keys that follow reach the game's handler again.
  host_set_kbd_handler(kbd_isr);
  modules_init();
}

TEST_F(Keyboard, ScriptReports) {
  struct Case {
    const char* script;
    bool query, mouse;
    std::string err;
  } cases[] = {
      {"0:c100.50", false, true, "KX_KEYS: pointer at (0,0), wanted (100,50) (no pointer query)\n"},
      {"0:C10 20", true, false, "KX_KEYS: pointer at (158,128), wanted (10,20)\n"},
      {"0:zz", true, true, "KX_KEYS: cannot read \"zz\"\n"},
      {"0:E0480", true, true, "KX_KEYS: cannot read \"E0480\"\n"},
      {"x:1C,0:zz", true, true, ""},  // the script ends at an item without its time
  };
  for (const Case& c : cases) {
    host_restart_clock();
    // Without a pointer query, the script reports the pointer at (0, 0) and names the missing
    // query; with one, it reports the pointer's real position, (158, 128).
    host_set_pointer_query(c.query ? pointer_query : nullptr);
    ds_mouse_present.set(c.mouse);
    input_script_set(c.script);
    testing::internal::CaptureStderr();
    // Each script gets at most 3.5 seconds of clock time to finish.
    for (uint64_t end = host_now_ns() + 3'500'000'000u; host_now_ns() < end && !input_script_done();) host_pump();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.script;
    EXPECT_TRUE(input_script_done()) << c.script;
  }
  // The script's buttons are released, so none stays pressed for later tests.
  host_set_script_buttons(0);
}

// ---- The program driven by a script ---------------------------------------------------------

namespace {
// An unreadable file gives an empty vector, which the size check that follows then fails.
std::vector<uint8_t> slurp_file(const std::string& path) {
  std::vector<uint8_t> b;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    for (int c; (c = std::fgetc(f)) != EOF;) b.push_back(uint8_t(c));
    std::fclose(f);
  }
  return b;
}
// Little-endian; the top byte is cast to uint32_t before the shift by 24, so a byte of 0x80 or
// more does not overflow int.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
}  // namespace

using InputProgram = KxTest;

TEST_F(InputProgram, AScriptedKeyEndsTheRunWithItsSoundCopied) {
  TempDir dir;
  ASSERT_TRUE(kxgen::write_sample_folder(dir.path(), {}));
  std::string wav = dir.file("sound.wav");
  // Return is read and means nothing in the garage; F10 (the key value 0x7F) ends the run.
  const int end_s = GARAGE_READY_S + 1;
  RunResult r =
      run_program(KX_PROGRAM, {"--game-dir", dir.path()},
                  {"KX_VIRTUAL_CLOCK=1",
                   "KX_KEYS=" + KEYS_TO_THE_GARAGE + "," + key_at(GARAGE_READY_S, "1C") + "," + key_at(end_s, "44"),
                   "KX_AUDIO_DUMP=" + wav});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<uint8_t> b = slurp_file(wav);
  ASSERT_GE(b.size(), 44u);
  // In the 44-byte WAV header the data size is at offset 40, and the RIFF size at offset 4 is 36
  // plus the data size.
  uint32_t data = le32(b, 40);
  EXPECT_EQ(b.size(), 44u + data);
  EXPECT_EQ(le32(b, 4), 36u + data);
  // The sound runs up to the last tick before the key that ends the run.
  EXPECT_GT(data / 2, 44'100u * end_s - 610u);
  EXPECT_LE(data / 2, 44'100u * end_s);
  bool sound = false;
  // Any nonzero byte after the header counts as sound.
  for (size_t i = 44; i < b.size(); ++i) sound = sound || b[i] != 0;
  EXPECT_TRUE(sound) << "the title tune plays while the program waits";
}

TEST_F(InputProgram, ScriptedPointerWithAndWithoutAMouse) {
  TempDir dir;
  ASSERT_TRUE(kxgen::write_sample_folder(dir.path(), {}));
  // The click lands on the garage's notice board: its message is gone when F10 comes.
  std::vector<std::string> env = {"KX_VIRTUAL_CLOCK=1", "KX_KEYS=" + KEYS_TO_THE_GARAGE + "," +
                                                            key_at(GARAGE_READY_S, "c100.50") + "," +
                                                            key_at(GARAGE_READY_S + 3, "44")};
  RunResult mouse = run_program(KX_PROGRAM, {"--game-dir", dir.path()}, env);
  EXPECT_EQ(mouse.exit_code, 0);
  EXPECT_EQ(mouse.err, "") << "the pointer got there";
  // With the nomouse argument the scripted move has no pointer query, so it reports (0, 0) and the
  // run still ends with code 0.
  RunResult none = run_program(KX_PROGRAM, {"--game-dir", dir.path(), "nomouse"}, env);
  EXPECT_EQ(none.exit_code, 0);
  EXPECT_EQ(none.err, "KX_KEYS: pointer at (0,0), wanted (100,50) (no pointer query)\n");
}

TEST_F(InputProgram, AnOverlongKeysListIsRefused) {
  TempDir dir;
  ASSERT_TRUE(kxgen::write_sample_folder(dir.path(), {}));
  // The same 1024-character list that KeyMap refuses; the program exits with code 2 and a message
  // that starts with the bad list prefix.
  std::string list = "shift=" + std::string(1008, '0') + ",gas=0x148";
  RunResult r = run_program(KX_PROGRAM, {"--check", "--game-dir", dir.path(), "--keys", list});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err.rfind("bad --keys list: ", 0), 0u);
}

TEST_F(Keyboard, PaletteCyclingRotatesThreeColoursEverySixteenTicks) {
  struct Case {
    const char* what;
    uint16_t cycling, music, mode;
    uint8_t gate;
    bool rotates;
  } cases[] = {
      {"on", 1, 1, 0xFFFE, 1, true},
      {"EGA mode -6", 1, 1, 0xFFFA, 1, true},
      {"cycling off", 0, 1, 0xFFFE, 1, false},
      {"music off", 1, 0, 0xFFFE, 1, false},
      {"another mode", 1, 1, 0xFFFC, 1, false},
      {"speaker gate off", 1, 1, 0xFFFE, 0, false},
  };
  for (const Case& c : cases) {
    // The three colours start as 1, 2 and 3, so the number of rotations can be read from their
    // order.
    for (uint16_t i = 0; i < 3; ++i) ds_cycle_colours.set(i, uint8_t(i + 1));
    ds_palette_cycling.set(c.cycling);
    ds_music_on.set(c.music);
    // The modes 0xFFFE and 0xFFFA (-2 and -6) rotate, and 0xFFFC does not.
    ds_video_mode.set(c.mode);
    ds_speaker_gate.set(c.gate);
    ds_ticks.set(0x101);
    ui_wait(32);  // ticks 0x110 and 0x120: twice
    Bytes got{ds_cycle_colours.get(0), ds_cycle_colours.get(1), ds_cycle_colours.get(2)};
    // Each rotation moves the last colour to the front: 1,2,3 becomes 3,1,2 and then 2,3,1.
    EXPECT_EQ(got, c.rotates ? (Bytes{2, 3, 1}) : (Bytes{1, 2, 3})) << c.what;
  }
  // Cycling is switched off so that waits in later tests leave the colours alone.
  ds_palette_cycling.set(0);
}
