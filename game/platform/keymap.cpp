// Rebinding of the driving keys during races. The DOS program always sees its
// own default keys: a rebound key sends the action's default code, and the
// action's old key no longer drives.
#include "platform/keymap.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

const KeyAction actions[KEY_ACTIONS] = {
    {"gas", 0x148},  {"brake", 0x150},  {"steer_left", 0x14B}, {"steer_right", 0x14D},
    {"shift", 0x39}, {"gear_up", 0x1E}, {"gear_down", 0x2C},   {"sound", 0x1D},
};

namespace {
constexpr uint16_t kNothing = 0xFFFF;  // no press remembered
constexpr uint16_t kPassed = 0xFFFE;   // the press went through unchanged
constexpr uint16_t kSwallowed = 0;
// The DOS program read at most 1023 characters of the list; a longer list is
// refused rather than cut, since a cut can turn one valid item into another.
constexpr size_t kMaxList = 1023;

keycode current[KEY_ACTIONS] = {0x148, 0x150, 0x14B, 0x14D, 0x39, 0x1E, 0x2C, 0x1D};
uint16_t pressed[512];
bool active = false;
bool table_ready = false;

void ensure_table() {
  if (table_ready) return;
  for (uint16_t& p : pressed) p = kNothing;
  table_ready = true;
}

bool parse_item(const std::string& item) {
  size_t eq = item.find('=');
  if (eq == std::string::npos) return false;
  std::string name = item.substr(0, eq), code = item.substr(eq + 1);
  if (code.empty() || !(code[0] >= '0' && code[0] <= '9')) return false;
  char* end = nullptr;
  errno = 0;
  unsigned long v = std::strtoul(code.c_str(), &end, 0);
  if (errno || *end != '\0') return false;
  if (!(v <= 0x7F || (v >= 0x100 && v <= 0x17F))) return false;
  for (int a = 0; a < KEY_ACTIONS; ++a) {
    if (name == actions[a].name) {
      current[a] = keycode(v);
      return true;
    }
  }
  return false;
}
}  // namespace

bool keymap_parse(const char* list) {
  if (std::strlen(list) > kMaxList) return false;
  std::string s(list);
  if (s.empty()) return true;
  size_t start = 0;
  for (;;) {
    size_t comma = s.find(',', start);
    if (!parse_item(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start))) return false;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

void keymap_set_active(bool on) { active = on; }

int keymap_map(keycode code, bool down, keycode* out) {
  ensure_table();
  code &= 0x1FF;
  uint16_t& entry = pressed[code];
  if (!down) {
    uint16_t was = entry;
    entry = kNothing;
    if (was == kPassed) return -1;
    if (was == kSwallowed) return 0;
    if (was != kNothing) {
      *out = keycode(was | 0x80);
      return 1;
    }
    // A release whose press was never seen: decide as for a press, without
    // remembering anything.
    if (!active) return -1;
    for (int a = 0; a < KEY_ACTIONS; ++a)
      if (current[a] != 0 && current[a] == code) {
        *out = keycode(actions[a].default_code | 0x80);
        return 1;
      }
    for (const KeyAction& a : actions)
      if (a.default_code == code) return 0;
    return -1;
  }
  if (entry == kPassed) return -1;
  if (entry != kNothing && entry != kSwallowed) {
    *out = entry;
    return 1;
  }
  if (!active) {
    entry = kPassed;
    return -1;
  }
  for (int a = 0; a < KEY_ACTIONS; ++a) {
    if (current[a] != 0 && current[a] == code) {
      entry = actions[a].default_code;
      *out = entry;
      return 1;
    }
  }
  for (const KeyAction& a : actions) {
    if (a.default_code == code) {
      entry = kSwallowed;
      return 0;
    }
  }
  entry = kPassed;
  return -1;
}

void keymap_focus_lost() {
  for (uint16_t& p : pressed) p = kNothing;
  table_ready = true;
}

keycode keymap_current(int action) { return action >= 0 && action < KEY_ACTIONS ? current[action] : 0; }

void keymap_reset() {
  for (int a = 0; a < KEY_ACTIONS; ++a) current[a] = actions[a].default_code;
  keymap_focus_lost();
  active = false;
}
