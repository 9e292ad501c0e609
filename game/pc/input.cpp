// Mouse and joystick input, the waiting loops of the menus and screens, and
// scripted input.
#include "pc/input.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/clock.h"
#include "platform/host.h"
#include "pc/kbd.h"
#include "pc/timer.h"
#include "ds/ds_ui.h"
#include "machine/modules.h"
#include "ds/ds_sound.h"
#include "ds/ds_video.h"
#include "platform/diag.h"

namespace {

// Turns host mouse, joystick and keyboard input into the game's DS variables and runs the waiting
// loop that the menus use. Each round of ui_wait pumps the host, cycles the palette, reads a key,
// serves the timer queue, moves the pointer, answers clicks, checks the input deadline and redraws
// the pointer. It stops when one step yields an answer or the ticks run out. A script read from a
// text of timed, comma-separated items feeds keys, pointer moves and button holds through host
// hooks. input_script_step advances the script one phase at a time as the host calls it.
bool demo_on() { return ds_demo_mode.get() != 0; }
int32_t tick_counter() { return int32_t(ds_ticks.get()); }

// An accumulator shifted right, rounding toward zero.
int16_t shift_toward_zero(int16_t v, uint8_t shift) {
  // Example: v -5 with shift 1 gives -2, where an arithmetic shift would give -3. Only the low
  // four bits of shift count.
  int s = shift & 15;
  return int16_t(v >= 0 ? v >> s : -((-int32_t(v)) >> s));
}

void take_click_position() {
  ds_click_x.set(ds_pointer_x.get());
  ds_click_y.set(ds_pointer_y.get());
}

bool in_active_rect(int16_t x, int16_t y) {
  return ds_ui_depth.get() != 0 && ds_hotspot_left.get() <= x && x < ds_hotspot_right.get() &&
         ds_hotspot_top.get() <= y && y < ds_hotspot_bottom.get();
}

void print_status(uint16_t text) { modules.status_print(text); }

// ---- ui_wait's steps ----------------------------------------------------------------

int32_t last_cycle_tick = -1;  // the tick whose palette step was done

void cycle_palette() {
  uint16_t mode = ds_video_mode.get();
  int32_t t = tick_counter();
  // The tick test and last_cycle_tick together allow one step per sixteenth tick, however many
  // rounds ui_wait runs within that tick.
  if (ds_palette_cycling.get() == 0 || ds_music_on.get() == 0 || (mode != 0xFFFE && mode != 0xFFFA) || t % 16 != 0 ||
      ds_speaker_gate.get() == 0 || t == last_cycle_tick)
    return;
  last_cycle_tick = t;
  uint8_t c0 = ds_cycle_colours.get(0), c1 = ds_cycle_colours.get(1), c2 = ds_cycle_colours.get(2);
  // The three colours rotate one place, so (a, b, c) becomes (c, a, b), and they go to palette
  // registers 6 to 8.
  ds_cycle_colours.set(0, c2);
  ds_cycle_colours.set(1, c0);
  ds_cycle_colours.set(2, c1);
  for (int i = 0; i < 3; ++i) modules.palette_reg(int16_t(6 + i), ds_cycle_colours.get(i));
}

void move_pointer_by_mouse() {
  if (demo_on() || ds_mouse_present.get() == 0) return;
  mouse_poll();
  int16_t dx = ds_mouse_motion_x.get(), dy = ds_mouse_motion_y.get();
  if (dx == 0 && dy == 0) return;
  ds_pointer_moved.set(1);
  ds_pointer_x.set(int16_t(ds_pointer_x.get() + dx));
  ds_pointer_y.set(int16_t(ds_pointer_y.get() + dy));
}

// A pending click: its answer, or 0 when it means nothing here.
int16_t take_click() {
  // ds_click holds 1 for the mouse or the joystick's button bits, and that value is kept in
  // ds_click_source before both click flags are cleared.
  ds_click_source.set(ds_click.get());
  int16_t x = ds_click_x.get(), y = ds_click_y.get();
  ds_click.set(0);
  ds_click2.set(0);
  if (ds_balloon_up.get() != 0) {
    // Under a balloon any click answers, and the typed key is cleared so that the answer is not
    // read as a key.
    ds_typed_key.set(0);
    return WAIT_INPUT;
  }
  // Inside the active rectangle, its own identifier answers without a hit test. An answer of 0
  // lets ui_wait go on with its round.
  int16_t r = in_active_rect(x, y) ? int16_t(ds_hotspot_id.get()) : int16_t(modules.hotspot_at(x, y));
  if (r != 0) return r;
  return ds_wait_for_input.get() ? WAIT_INPUT : 0;
}

// The hint shows when the pointer names another hotspot than the last one
// hit (DS:0x8BAA, which the hit test sets; click_clear puts 0x7D00 there so
// that the next round shows the hint again).
void show_hint(int16_t x, int16_t y) {
  if (in_active_rect(x, y)) return;
  const uint16_t last = ds_hotspot_id.get();
  const uint16_t id = modules.hotspot_at(x, y);
  bool screen25 = ds_screen.get() == SCREEN_STATUS_25;
  if (id != 0 && id != last) {
    if (screen25) {
      print_status(ds_text_hint_25a.off);
      print_status(ds_text_hint_25b.off);
    }
    uint16_t record = ds_hotspot_record.get();
    // The word at ds_hotspot_record + 4 is the hint's offset within UI_TEXT_POOL.
    print_status(uint16_t(UI_TEXT_POOL + ds_rw(uint16_t(record + 4))));
  } else if (id == 0 && last != 0) {
    print_status(screen25 ? ds_status_name.off : ds_text_no_hint.off);
  }
}

void redraw_pointer() {
  // Nothing is drawn while the shown count is 0 or below, or while the pointer has not moved.
  if (ds_pointer_shown.get() <= 0 || ds_pointer_moved.get() == 0) return;
  int16_t x = std::clamp<int16_t>(ds_pointer_x.get(), 0, POINTER_MAX_X);
  int16_t y = std::clamp<int16_t>(ds_pointer_y.get(), 0, POINTER_MAX_Y);
  ds_pointer_x.set(x);
  ds_pointer_y.set(y);
  ds_pointer_drawn_x.set(x);
  ds_pointer_drawn_y.set(y);
  ds_pointer_moved.set(0);
  modules.pointer_draw(x, y);
  show_hint(x, y);
}

// ---- Scripted input -----------------------------------------------------------------------

constexpr uint64_t NS = 1'000'000'000;
// A scripted click holds its button for 150 ms, and a scripted move gives up after 3 s and clicks
// wherever the pointer is.
constexpr uint64_t HOLD_NS = 150'000'000;
constexpr uint64_t MOVE_LIMIT_NS = 3 * NS;

struct Item {
  uint64_t at_ns;  // after the host started
  std::string action;
};

enum class Phase { wait, move, hold };

struct Script {
  bool loaded = false;
  std::vector<Item> items;
  size_t next = 0;
  Phase phase = Phase::wait;
  int target_x = 0, target_y = 0;
  uint8_t button = 0;  // to click once the pointer is there (bit 0 left, bit 1 right)
  uint8_t held = 0;    // buttons the script holds
  uint64_t since = 0;  // start of the move or of the hold
};
Script script;

// SECONDS, a decimal number with an optional fraction, then a colon.
bool parse_seconds(const std::string& s, size_t& pos, uint64_t& ns) {
  // Example: "2.5:" gives 2 500 000 000 ns and pos 4. The whole part is capped at 10^9 s so the
  // product cannot overflow, fraction digits past the ninth are dropped, and pos changes only on
  // success.
  size_t p = 0;
  uint64_t whole = 0, frac = 0, scale = 1;
  if (p >= s.size() || s[p] < '0' || s[p] > '9') return false;
  for (; p < s.size() && s[p] >= '0' && s[p] <= '9'; ++p)
    whole = std::min<uint64_t>(whole * 10 + (s[p] - '0'), 1'000'000'000);
  if (p < s.size() && s[p] == '.') {
    for (++p; p < s.size() && s[p] >= '0' && s[p] <= '9'; ++p)
      if (scale < NS) {
        frac = frac * 10 + (s[p] - '0');
        scale *= 10;
      }
  }
  if (p >= s.size() || s[p] != ':') return false;
  ns = whole * NS + frac * (NS / scale);
  pos = p + 1;
  return true;
}

void load_script(const std::string& text) {
  // Times count from the host's start, not from the item before. The first item without a valid
  // time ends the script, so an empty text gives no items.
  script = Script{};
  script.loaded = true;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    size_t pos = 0;
    uint64_t ns = 0;
    if (!parse_seconds(item, pos, ns)) break;  // the script ends here
    script.items.push_back({ns, item.substr(pos)});
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Up to eight codes of one to four hex digits joined by "+", then "p" or "r".
bool parse_keys(const std::string& a, std::vector<uint16_t>& codes, char& only) {
  // Example: "1d+2ap" gives codes 0x1d and 0x2a with only 'p'. The whole string must be used, or
  // the answer is false.
  size_t p = 0;
  codes.clear();
  only = 0;
  for (;;) {
    uint32_t v = 0;
    size_t digits = 0;
    for (; p < a.size() && hex_digit(a[p]) >= 0; ++p, ++digits) v = v * 16 + uint32_t(hex_digit(a[p]));
    if (digits == 0 || digits > 4 || codes.size() == 8) return false;
    codes.push_back(uint16_t(v));
    if (p < a.size() && a[p] == '+') {
      ++p;
      continue;
    }
    break;
  }
  if (p < a.size() && (a[p] == 'p' || a[p] == 'r')) only = a[p++];
  return p == a.size();
}

// "m", "c" or "C", then X, an optional "." (or spaces), and Y.
bool parse_pointer(const std::string& a, int& x, int& y) {
  // Example: "c100.50" gives x 100 and y 50. strtol also skips spaces before each number, and both
  // values are clamped to the 16-bit range.
  if (a.empty() || (a[0] != 'm' && a[0] != 'c' && a[0] != 'C')) return false;
  const char* s = a.c_str() + 1;
  char* end = nullptr;
  long vx = std::strtol(s, &end, 10);
  if (end == s) return false;
  s = end;
  while (*s == ' ') ++s;
  if (*s == '.') ++s;
  long vy = std::strtol(s, &end, 10);
  if (end == s || *end != '\0') return false;
  x = int(std::clamp<long>(vx, -32768, 32767));
  y = int(std::clamp<long>(vy, -32768, 32767));
  return true;
}

void send_byte(uint8_t b) {
  if (HostKbdHandler h = host_kbd_handler()) h(b);
}

void send_keys(const std::vector<uint16_t>& codes, char only) {
  // Codes are pressed in order and released in reverse with bit 7 set, so "1d+2a" sends 1d, 2a,
  // aa, 9d. A code above 0xFF sends its high byte first each time.
  if (only != 'r')
    for (uint16_t c : codes) {
      if (c > 0xFF) send_byte(uint8_t(c >> 8));
      send_byte(uint8_t(c));
    }
  if (only != 'p')
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
      if (*it > 0xFF) send_byte(uint8_t(*it >> 8));
      send_byte(uint8_t(*it | 0x80));
    }
}

void set_held(uint8_t buttons) {
  script.held = buttons;
  host_set_script_buttons(buttons);
}

void finish_item() {
  script.phase = Phase::wait;
  script.next += 1;
}

// The pointer is there (or will not get there): click or finish.
void arrive(uint64_t now) {
  // A plain move has no button and ends here. Otherwise the button joins the held set, and the
  // hold phase times its release.
  if (script.button == 0) return finish_item();
  set_held(uint8_t(script.held | script.button));
  script.phase = Phase::hold;
  script.since = now;
}

void start_item(const Item& item, uint64_t now) {
  const std::string& a = item.action;
  // Key codes are tried before pointer actions, so an action made only of hex digits, such as "c"
  // or "C12", is sent as keys.
  if (a == "quit") {  // the window closed, as the user closes it
    host_request_close();
    return finish_item();
  }
  std::vector<uint16_t> codes;
  char only = 0;
  if (parse_keys(a, codes, only)) {
    send_keys(codes, only);
    return finish_item();
  }
  int x = 0, y = 0;
  if (parse_pointer(a, x, y)) {
    script.target_x = x;
    script.target_y = y;
    script.button = a[0] == 'c' ? 1 : a[0] == 'C' ? 2 : 0;
    script.phase = Phase::move;
    script.since = now;
    return;
  }
  // l or r alone clicks that button where the pointer is. A trailing p or r only presses or
  // releases the button and leaves it that way.
  if ((a[0] == 'l' || a[0] == 'r') && (a.size() == 1 || (a.size() == 2 && (a[1] == 'p' || a[1] == 'r')))) {
    uint8_t bit = a[0] == 'l' ? 1 : 2;
    if (a.size() == 2) {
      set_held(a[1] == 'p' ? uint8_t(script.held | bit) : uint8_t(script.held & ~bit));
      return finish_item();
    }
    script.button = bit;
    return arrive(now);
  }
  std::fprintf(stderr, "KX_KEYS: cannot read \"%s\"\n", a.c_str());
  finish_item();
}

void move_step(uint64_t now) {
  int x = 0, y = 0;
  // Without a pointer query the move cannot be checked, so the click happens at once wherever the
  // pointer is.
  if (!host_query_pointer(&x, &y)) {
    std::fprintf(stderr, "KX_KEYS: pointer at (%d,%d), wanted (%d,%d)%s\n", x, y, script.target_x, script.target_y,
                 " (no pointer query)");
    return arrive(now);
  }
  if (x == script.target_x && y == script.target_y) return arrive(now);
  if (now - script.since >= MOVE_LIMIT_NS) {
    std::fprintf(stderr, "KX_KEYS: pointer at (%d,%d), wanted (%d,%d)%s\n", x, y, script.target_x, script.target_y, "");
    return arrive(now);
  }
  // New motion is asked for only after the host has used the last, as twice the remaining
  // distance, so each round corrects toward the target.
  if (!host_mickeys_pending()) host_add_mickeys(2.0f * float(script.target_x - x), 2.0f * float(script.target_y - y));
}

}  // namespace

// ---- Mouse and joystick ---------------------------------------------------------------------------

int16_t mouse_reset() {
  // Always answers -1, and makes pointer_query the host's source for the pointer position.
  host_set_pointer_query(pointer_query);
  host_mouse_set_relative(true);
  host_mouse_mickeys(nullptr, nullptr);  // what moved before does not count
  return -1;
}

bool pointer_query(int* x, int* y) {
  if (x) *x = ds_pointer_x.get();
  if (y) *y = ds_pointer_y.get();
  return true;
}

void mouse_buttons() {
  uint8_t b = 0;
  host_mouse_read(nullptr, nullptr, &b);
  ds_mouse_left.set(b & 1);
  ds_mouse_right.set(b & 2);
}

void mouse_poll() {
  int mx = 0, my = 0;
  host_mouse_mickeys(&mx, &my);
  struct Axis {
    DsVar<int16_t> acc, motion;
    DsVar<uint8_t> shift;
    int add;
  } axes[] = {{ds_mickeys_x, ds_mouse_motion_x, ds_mickey_shift_x, mx},
              {ds_mickeys_y, ds_mouse_motion_y, ds_mickey_shift_y, my}};
  for (const Axis& a : axes) {
    // Example with shift 2: an accumulator of 3 plus 2 mickeys gives motion 1 and restarts at 0,
    // dropping the remainder. Below 4, nothing moves and the sum is kept.
    int16_t acc = int16_t(a.acc.get() + a.add);
    int16_t m = shift_toward_zero(acc, a.shift.get());
    a.motion.set(m);
    a.acc.set(m != 0 ? 0 : acc);
  }
  mouse_buttons();
  if (ds_mouse_left.get()) {
    // A click is raised only when no source held a button before. The value 4 in ds_buttons marks
    // the mouse's left button as held.
    if (ds_buttons.get() == 0) {
      ds_click.set(1);
      take_click_position();
    }
    ds_buttons.set(ds_buttons.get() | 4);
  } else {
    ds_buttons.set(ds_buttons.get() & ~4);
  }
}

void joy_read() {
  int x = 0, y = 0;
  uint8_t b = 0;
  if (!host_joy_read(&x, &y, &b)) return;
  // The host's axis is scaled so that 32767 becomes 255, then offset by 0x100 minus the stored
  // centre. With a centre of 0x100, the extremes come out near ±255.
  ds_joy_x.set(int16_t(x * 255 / 32767 + 0x100 - ds_joy_centre_x.get()));
  ds_joy_y.set(int16_t(y * 255 / 32767 + 0x100 - ds_joy_centre_y.get()));
  b &= 3;
  ds_joy_buttons.set(b);
  if (b != 0 && ds_buttons.get() == 0) {
    ds_click.set(b);
    take_click_position();
  }
  ds_buttons.set(b ? ds_buttons.get() | 2 : ds_buttons.get() & ~2);
}

// ---- Waiting -------------------------------------------------------------------------------------------

void input_reset() {
  tq_clear();
  // Keys typed ahead are dropped until ten ticks pass without one.
  int32_t quiet_from = tick_counter();
  for (;;) {
    bool found = false;
    while (key_read() != 0) found = true;
    if (found) quiet_from = tick_counter();
    if (tick_counter() - quiet_from >= 10) break;
    host_pump();
  }
  ds_wait_deadline.set(0);
  if (!demo_on() && ds_mouse_present.get()) {
    // The poll discards the motion the accumulators gathered. Any click it raises is cleared
    // below, which is why ds_click is reset after it.
    mouse_poll();
    ds_mickeys_x.set(0);
    ds_mickeys_y.set(0);
  }
  ds_click.set(0);
  ds_key_dir_x.set(0);
  ds_key_dir_y.set(0);
  ds_key_steps.set(0);
  ds_buttons.set(0);
  for (uint16_t i = 0; i < ds_key_held.size; ++i) ds_key_held.set(i, 0);
}

void click_clear() {
  ds_pointer_moved.set(1);
  // A right edge of -1 puts every pointer position from 0 up outside the active rectangle, and the
  // moved flag makes the next round redraw the pointer and its hint.
  ds_hotspot_right.set(-1);
  ds_hotspot_id.set(0x7D00);
  ds_click.set(0);
  ds_click2.set(0);
  key_read();
}

// One round after another until something answers:
//   1003  a key (its value in DS:0x05D2) or click while waiting for input,
//         or a click while a speech balloon is up;
//   1000  the wait-for-input deadline passed;
//   a hotspot's identifier for a click on it;
//   a command key's value + 50 (a signed byte), for negative key values;
//   0     the ticks ran out.
// The key value 0x7F ends the game.
int16_t ui_wait(uint16_t ticks) {
  int32_t deadline = tick_counter() + ticks;
  if (ds_screen.get() == SCREEN_STATUS_16) {
    print_status(ds_text_wait_16a.off);
    print_status(ds_text_wait_16b.off);
    ds_wb(ds_status_name.off, 0);
  }
  for (;;) {
    host_pump();
    if (ds_demo_mode.get() == 99 && ds_demo_ended.get() != 99) {
      ds_demo_ended.set(99);
      platform_exit();
    }
    cycle_palette();

    uint8_t key = key_read();
    // Keys 0x01-0x7F are typed keys. 0x7F exits only when not waiting for input, because a wait
    // for input returns the key first.
    if (int8_t(key) > 0) {
      if (ds_wait_for_input.get()) {
        ds_typed_key.set(key);
        return WAIT_INPUT;
      }
      if (key == 0x7F) platform_exit();
    } else if (key != 0) {
      // Key 0xA6 toggles the music only while the music owns the speaker. Otherwise it answers
      // like any command key; for example, 0xF0 (-16) answers 34.
      if (key == 0xA6 && ds_speaker_owner.get() == OWNER_MUSIC)
        modules.music_toggle();
      else
        return int16_t(int8_t(int8_t(key) + 50));
    }

    tq_serve();
    move_pointer_by_mouse();

    if (ds_click.get() != 0 || ds_click2.get() != 0)
      if (int16_t r = take_click()) return r;

    int32_t input_deadline = ds_wait_deadline.get();
    // A deadline of 0 means none. The test is strict, so the deadline tick itself still waits.
    if (input_deadline != 0 && tick_counter() > input_deadline) {
      ds_wait_deadline.set(0);
      return WAIT_TIMEOUT;
    }

    redraw_pointer();
    if (tick_counter() >= deadline) return 0;
  }
}

int16_t ui_wait_answer(uint16_t ticks) {
  // Repeats whole waits until one of them answers; ticks running out never ends it.
  int16_t a = 0;
  while (a == 0) a = ui_wait(ticks);
  return a;
}

int16_t wait_ticks_or_input(uint16_t ticks) {
  ds_wait_for_input.set(1);
  ds_wait_deadline.set(tick_counter() + ticks);
  // Within this long wait, answers come mostly from a key, a click or the input deadline. Both
  // flags are cleared afterwards, so later waits answer keys as command keys again.
  int16_t r = ui_wait(30000);
  ds_wait_for_input.set(0);
  ds_wait_deadline.set(0);
  return r;
}

void wait_click_or_key(int16_t ticks) {
  // This is a separate loop that serves no timer queue and draws no pointer. The mouse's left
  // button ends it whenever it is held, not only on a new press.
  if (ticks <= 0) return;
  int32_t deadline = tick_counter() + ticks;
  for (;;) {
    host_pump();
    if (ds_click.get() != 0 || ds_click2.get() != 0) {
      ds_click.set(0);
      ds_click2.set(0);
      return;
    }
    if (ds_mouse_present.get()) {
      mouse_buttons();
      if (ds_mouse_left.get()) return;
    }
    if (ds_joy_enabled.get()) {
      joy_read();
      if (ds_joy_buttons.get()) return;
    }
    uint8_t key = key_read();
    if (key == 0x0D || key == 0x1B) return;
    // 0x4D toggles the music and the wait goes on; as keys, only 0x0D and 0x1B end it.
    if (key == 0x4D) modules.music_toggle();
    if (tick_counter() >= deadline) return;
  }
}

// ---- Scripted input -------------------------------------------------------------------------------------

void input_script_set(const std::string& text) {
  // Buttons that a previous script held are released before the new script loads.
  set_held(0);
  load_script(text);
  host_set_script_step(input_script_step);
}

bool input_script_done() { return script.loaded && script.next >= script.items.size(); }

void input_state_reset() {
  set_held(0);
  // The step hook stays registered, so with loaded false the next step reloads the script from
  // diag().keys.
  script = Script{};
  last_cycle_tick = -1;
}

void input_script_step() {
  if (!script.loaded) {
    load_script(diag().keys);
  }
  if (script.next >= script.items.size()) return;
  uint64_t now = host_now_ns();
  switch (script.phase) {
    case Phase::wait: {
      const Item& item = script.items[script.next];
      if (now < host_started_ns() || now - host_started_ns() < item.at_ns) return;
      // An empty action, as in "5:", only waits until its time.
      if (item.action.empty()) return finish_item();
      return start_item(item, now);
    }
    case Phase::move:
      return move_step(now);
    case Phase::hold:
      if (now - script.since < HOLD_NS) return;
      // Only the clicked button is released; buttons pressed with p stay held.
      set_held(uint8_t(script.held & ~script.button));
      return finish_item();
  }
}
