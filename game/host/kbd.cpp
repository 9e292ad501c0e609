// The keyboard: host keys become the bytes a PC keyboard sends, and the DOS
// program's keyboard interrupt turns them, through its translation table T at
// DS:0x4766, into pointer movement, clicks, toggles and key values.
#include "host/kbd.h"

#include <SDL3/SDL.h>

#include <initializer_list>

#include "host/audio.h"
#include "host/host.h"
#include "host/timer.h"

namespace {

int shift_dir = 0;  // gear change asked for during a race

// Set-1 make codes by SDL scancode; bit 8 marks an E0-prefixed key.
struct ScanPair {
  SDL_Scancode sdl;
  keycode pc;
};
constexpr ScanPair kScanCodes[] = {
    {SDL_SCANCODE_A, 0x1E},         {SDL_SCANCODE_B, 0x30},           {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_D, 0x20},         {SDL_SCANCODE_E, 0x12},           {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},         {SDL_SCANCODE_H, 0x23},           {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_J, 0x24},         {SDL_SCANCODE_K, 0x25},           {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_M, 0x32},         {SDL_SCANCODE_N, 0x31},           {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},         {SDL_SCANCODE_Q, 0x10},           {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_S, 0x1F},         {SDL_SCANCODE_T, 0x14},           {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_V, 0x2F},         {SDL_SCANCODE_W, 0x11},           {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_Y, 0x15},         {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_1, 0x02},         {SDL_SCANCODE_2, 0x03},           {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},         {SDL_SCANCODE_5, 0x06},           {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},         {SDL_SCANCODE_8, 0x09},           {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_F1, 0x3B},        {SDL_SCANCODE_F2, 0x3C},          {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},        {SDL_SCANCODE_F5, 0x3F},          {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},        {SDL_SCANCODE_F8, 0x42},          {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},       {SDL_SCANCODE_F11, 0x57},         {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_RETURN, 0x1C},    {SDL_SCANCODE_ESCAPE, 0x01},      {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},       {SDL_SCANCODE_SPACE, 0x39},       {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},    {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_SEMICOLON, 0x27},   {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},     {SDL_SCANCODE_COMMA, 0x33},       {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},     {SDL_SCANCODE_CAPSLOCK, 0x3A},    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_INSERT, 0x152},   {SDL_SCANCODE_HOME, 0x147},       {SDL_SCANCODE_PAGEUP, 0x149},
    {SDL_SCANCODE_DELETE, 0x153},   {SDL_SCANCODE_END, 0x14F},        {SDL_SCANCODE_PAGEDOWN, 0x151},
    {SDL_SCANCODE_RIGHT, 0x14D},    {SDL_SCANCODE_LEFT, 0x14B},       {SDL_SCANCODE_DOWN, 0x150},
    {SDL_SCANCODE_UP, 0x148},
    {SDL_SCANCODE_KP_DIVIDE, 0x135}, {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_PLUS, 0x4E},   {SDL_SCANCODE_KP_ENTER, 0x11C},   {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},      {SDL_SCANCODE_KP_3, 0x51},        {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},      {SDL_SCANCODE_KP_6, 0x4D},        {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},      {SDL_SCANCODE_KP_9, 0x49},        {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_LCTRL, 0x1D},     {SDL_SCANCODE_LSHIFT, 0x2A},      {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_RCTRL, 0x11D},    {SDL_SCANCODE_RSHIFT, 0x36},      {SDL_SCANCODE_RALT, 0x138},
};

struct ScanTable {
  keycode code[SDL_SCANCODE_COUNT] = {};
  constexpr ScanTable() {
    for (const ScanPair& p : kScanCodes) code[p.sdl] = p.pc;
  }
};
constexpr ScanTable kScanTable;

void send(std::initializer_list<uint8_t> bytes) {
  HostKbdHandler h = host_kbd_handler();
  if (!h) return;
  for (uint8_t b : bytes) h(b);
}

// A PC key code as the keyboard sends it: E0 first for an extended key.
void send_code(keycode code, bool release) {
  uint8_t b = uint8_t((code & 0x7F) | (release ? 0x80 : 0));
  if (code & 0x100) send({0xE0, b});
  else send({b});
}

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

// ---- Host keys -------------------------------------------------------------------------

keycode pc_key_code(int sdl_scancode) {
  return sdl_scancode >= 0 && sdl_scancode < SDL_SCANCODE_COUNT ? kScanTable.code[sdl_scancode] : 0;
}

void key_event_scancode(int sdl_scancode, bool down) {
  // Print Screen and Pause send their own byte strings, past the key map.
  if (sdl_scancode == SDL_SCANCODE_PRINTSCREEN) {
    if (down) send({0xE0, 0x2A, 0xE0, 0x37});
    else send({0xE0, 0xB7, 0xE0, 0xAA});
    return;
  }
  if (sdl_scancode == SDL_SCANCODE_PAUSE) {
    if (down) send({0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5});
    return;
  }
  keycode code = pc_key_code(sdl_scancode);
  if (code == 0) return;
  keycode out = 0;
  switch (keymap_map(code, down, &out)) {
    case -1:
      send_code(code, !down);
      break;
    case 1:
      send_code(out, (out & 0x80) != 0);
      break;
    default:  // swallowed
      break;
  }
}

void key_event(const SDL_KeyboardEvent& e) { key_event_scancode(e.scancode, e.down); }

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
    if (make == MAKE_CTRL || byte == MAKE_M) table_key(make, press);
    else if (byte == MAKE_ESCAPE) ds_demo_mode.set(99);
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
