// The DOS program's keyboard interrupt: the bytes a PC keyboard sends become,
// through its translation table T at DS:0x4766, pointer movement, clicks,
// toggles and key values.
#include "pc/kbd.h"

#include "platform/audio.h"
#include "platform/host.h"
#include "platform/keymap.h"
#include "pc/timer.h"
#include "ds/ds_race.h"

namespace {

int shift_dir = 0;  // gear change asked for during a race

bool demo_on() { return ds_demo_mode.get() != 0; }

// The acknowledge pulse of a PC keyboard handler on port 0x61; it leaves the
// speaker bits as they were.
void acknowledge() {
  uint8_t v = host_port61_get();
  host_port61(uint8_t(v | 0x80));
  host_port61(v);
}

// A direction entry v (a negative byte): its x and y steps lie at T + v and
// T + v + 1, its held state at DS:0x47E8 + v.
void direction_key(uint8_t entry, bool press) {
  int8_t v = int8_t(entry);
  uint16_t steps = uint16_t(ds_key_table.off + v);
  uint16_t held = uint16_t(ds_key_held.off + ds_key_held.size + v);
  int8_t sx = int8_t(ds_rb(steps)), sy = int8_t(ds_rb(uint16_t(steps + 1)));
  if (press) {
    if (ds_rb(held)) return;  // a repeat
    ds_wb(held, 1);
    ds_kbd_updating.set(0xFFFF);
    ds_key_dir_x.set(int8_t(ds_key_dir_x.get() + sx));
    ds_key_dir_y.set(int8_t(ds_key_dir_y.get() + sy));
    ds_key_steps.set(ds_rw(steps));
    ds_kbd_updating.set(0);
  } else {
    if (!ds_rb(held)) return;
    ds_wb(held, 0);
    ds_kbd_updating.set(0xFFFF);
    ds_key_dir_x.set(int8_t(ds_key_dir_x.get() - sx));
    ds_key_dir_y.set(int8_t(ds_key_dir_y.get() - sy));
    ds_kbd_updating.set(0);
  }
}

// One make code through the translation table.
void table_key(uint8_t make, bool press) {
  if (make > 0x55) {
    make = KEY_TABLE_LAST;
    press = true;
  }
  uint8_t entry = ds_key_table.get(make);
  if (entry >= KEY_DIRECTION_FIRST) {
    direction_key(entry, press);
  } else if (entry == KEY_BUTTON) {
    if (press) {
      if (ds_buttons.get() == 0) {
        ds_click.set(KEY_BUTTON);
        ds_click_x.set(ds_pointer_x.get());
        ds_click_y.set(ds_pointer_y.get());
      }
      ds_buttons.set(ds_buttons.get() | 1);
      ds_key_click_race.set(1);
      ds_key_click_drive.set(1);
    } else {
      ds_buttons.set(ds_buttons.get() & ~1);
    }
  } else if (!press) {
    // Releases of the other keys mean nothing.
  } else if (entry == KEY_BUTTON2) {
    if (ds_buttons.get() == 0) {
      ds_click2.set(KEY_BUTTON2);
      ds_click2_pos.set(ds_rd(ds_pointer_x.off));
    }
  } else if (entry == KEY_SOUND_TOGGLE) {
    ds_sound_on.set(ds_sound_on.get() ^ 1);
  } else if (entry != 0) {
    ds_key_value.set(entry);
  }
}

void clear_direction() {
  ds_key_dir_x.set(0);
  ds_key_dir_y.set(0);
  ds_key_steps.set(0);
  for (uint16_t i = 0; i < ds_key_held.size; ++i) ds_key_held.set(i, 0);
}

// The saved (make code, previous entry) pairs: up to 30, ended early by a code of 0.
int saved_pairs() {
  int n = 0;
  while (n < OVERRIDE_SAVE_PAIRS && ds_override_saved.get(2 * n) != 0) ++n;
  return n;
}

// Puts the saved entries back, the last saved first, so that a key changed
// twice ends with its original entry.
void restore_saved(bool only_high) {
  for (int i = saved_pairs() - 1; i >= 0; --i) {
    uint8_t code = ds_override_saved.get(2 * i), prev = ds_override_saved.get(2 * i + 1);
    if (!only_high || int8_t(prev) > 0x1F) ds_key_table.set(code, prev);
  }
}

void apply_pair(int& n, uint16_t pair) {
  uint8_t code = ds_rb(pair), entry = ds_rb(uint16_t(pair + 1));
  ds_override_saved.set(2 * n, code);
  ds_override_saved.set(2 * n + 1, ds_key_table.get(code));
  ds_key_table.set(code, entry);
  ++n;
}

}  // namespace

// ---- The keyboard interrupt -----------------------------------------------------------------

void kbd_install() {
  ds_saved_kbd_vector.set(BIOS_KEYBOARD_ENTRY);
  host_set_kbd_handler(kbd_isr);
  host_set_focus_lost_handler(kbd_focus_lost);
}

void kbd_restore() {
  host_set_kbd_handler(nullptr);
  host_set_focus_lost_handler(nullptr);
}

void kbd_isr(uint8_t byte) {
  acknowledge();
  uint8_t make = byte & 0x7F;
  bool press = !(byte & 0x80);
  if (demo_on()) {
    // Only Ctrl and M work in a demo; Escape ends it.
    if (make == MAKE_CTRL || byte == MAKE_M)
      table_key(make, press);
    else if (byte == MAKE_ESCAPE)
      ds_demo_mode.set(99);
    return;
  }
  if (byte >= 0xE0) return;  // an extended key acts like its base key
  if (ds_race_running.get()) {
    if (make == MAKE_A || make == MAKE_Z) {
      if (press) shift_dir = make == MAKE_A ? 1 : -1;
      return;
    }
  }
  table_key(make, press);
}

void kbd_focus_lost() {
  bool demo = demo_on(), race = ds_race_running.get() != 0;
  for (uint8_t make = 1; make <= 0x55; ++make) {
    acknowledge();
    if (demo && make != MAKE_CTRL) continue;
    if (race && (make == MAKE_A || make == MAKE_Z)) continue;
    table_key(make, false);
  }
  keymap_focus_lost();
}

int kbd_take_shift_dir() {
  int d = shift_dir;
  shift_dir = 0;
  return d;
}

uint8_t key_read() {
  uint8_t v = ds_key_value.get();
  ds_key_value.set(0);
  return v;
}

namespace {
bool host_key_seen = false;
void note_host_key(uint8_t byte) {
  if (byte < 0x80) host_key_seen = true;  // a make code: a key went down
}
}  // namespace

uint8_t kbd_wait_key() {
  if (host_kbd_handler()) {
    for (;;) {
      host_pump();
      if (const uint8_t key = key_read()) return key;
    }
  }
  // Before the keyboard handler is installed no key value can arrive: a key
  // press or a button press that the host sees ends the wait instead (closing
  // the window ends the program in the pump).
  host_key_seen = false;
  host_set_kbd_handler(note_host_key);
  uint8_t held = 0;
  host_mouse_read(nullptr, nullptr, &held);
  for (;;) {
    host_pump();
    uint8_t buttons = 0;
    host_mouse_read(nullptr, nullptr, &buttons);
    if (host_key_seen || (buttons & ~held)) break;
    held = buttons;
  }
  host_set_kbd_handler(nullptr);
  return 0;
}

// ---- Per-screen overrides and text entry -------------------------------------------------------

void kbd_remap_screen(uint16_t screen) {
  if (demo_on()) ds_kbd_47cc.set(0);
  ds_screen.set(screen);
  clear_direction();
  if (ds_override_screen.get() != 0) restore_saved(false);
  ds_override_screen.set(uint8_t(screen));
  int n = 0;
  uint16_t list = ds_override_lists.get(screen);
  for (int i = 0; i < 29 && ds_rb(uint16_t(list + 2 * i)) != 0; ++i) apply_pair(n, uint16_t(list + 2 * i));
  uint16_t global = ds_override_global.get();
  if (ds_rb(global) != 0) apply_pair(n, global);
  // A full save list (30 pairs) has no room for its end mark; it is read up
  // to 30 pairs anyway, and the text after it stays intact.
  if (n < OVERRIDE_SAVE_PAIRS) ds_override_saved.set(2 * n, 0);
}

uint16_t kbd_remap_restore(bool partial) {
  clear_direction();
  uint8_t screen = ds_override_screen.get();
  if (screen != 0) {
    restore_saved(partial);
    if (!partial) ds_override_screen.set(0);
  }
  return screen;
}

void kbd_text_mode_on(bool keep_space) {
  if (!keep_space) ds_key_table.set(MAKE_SPACE, 0x20);
  ds_buttons.set(ds_buttons.get() & ~1);
  ds_key_table.set(MAKE_BACKSPACE, 0x08);
  ds_key_table.set(MAKE_COMMA, 0x2C);
  ds_key_table.set(MAKE_PERIOD, 0x2E);
}

void kbd_text_mode_off() {
  ds_key_table.set(MAKE_BACKSPACE, 0);
  ds_key_table.set(MAKE_COMMA, 0);
  ds_key_table.set(MAKE_PERIOD, 0);
  ds_key_table.set(MAKE_SPACE, KEY_BUTTON);
}
