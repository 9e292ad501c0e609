#include "keys.h"

namespace keys {

const std::array<Action, kActionCount> kActions = {{
    {"gas", "Gas", 0x148},
    {"brake", "Brake", 0x150},
    {"steer_left", "Steer left", 0x14B},
    {"steer_right", "Steer right", 0x14D},
    {"shift", "Shift (up, or down when braking)", 0x39},
    {"gear_up", "Gear up", 0x1E},
    {"gear_down", "Gear down", 0x2C},
    {"sound", "Sound on / off", 0x1D},
}};

Bindings DefaultBindings() {
  Bindings b{};
  for (int i = 0; i < kActionCount; ++i) b[i] = kActions[i].default_code;
  return b;
}

namespace {

// Names of the plain codes 0x00-0x58 (empty: no name).
const char* const kPlain[0x59] = {
    "",            "Esc",         "1",           "2",           "3",          "4",          "5",
    "6",           "7",           "8",           "9",           "0",          "-",          "=",
    "Backspace",   "Tab",         "Q",           "W",           "E",          "R",          "T",
    "Y",           "U",           "I",           "O",           "P",          "[",          "]",
    "Enter",       "Left Ctrl",   "A",           "S",           "D",          "F",          "G",
    "H",           "J",           "K",           "L",           ";",          "'",          "`",
    "Left Shift",  "\\",          "Z",           "X",           "C",          "V",          "B",
    "N",           "M",           ",",           ".",           "/",          "Right Shift", "Keypad *",
    "Left Alt",    "Space",       "Caps Lock",   "F1",          "F2",         "F3",         "F4",
    "F5",          "F6",          "F7",          "F8",          "F9",         "F10",        "Num Lock",
    "Scroll Lock", "Keypad 7",    "Keypad 8",    "Keypad 9",    "Keypad -",   "Keypad 4",   "Keypad 5",
    "Keypad 6",    "Keypad +",    "Keypad 1",    "Keypad 2",    "Keypad 3",   "Keypad 0",   "Keypad .",
    "",            "",            "",            "F11",         "F12",
};

struct Extended {
  int code;
  const char* name;
};
const Extended kExtended[] = {
    {0x11C, "Keypad Enter"}, {0x11D, "Right Ctrl"}, {0x135, "Keypad /"},  {0x138, "Right Alt"},
    {0x147, "Home"},         {0x148, "Up"},         {0x149, "Page Up"},   {0x14B, "Left"},
    {0x14D, "Right"},        {0x14F, "End"},        {0x150, "Down"},      {0x151, "Page Down"},
    {0x152, "Insert"},       {0x153, "Delete"},
};

}  // namespace

std::string KeyName(int code) {
  if (code >= 0 && code < int(std::size(kPlain))) return kPlain[code];
  for (const Extended& e : kExtended)
    if (e.code == code) return e.name;
  return {};
}

std::string DisplayName(int code) { return code == 0 ? "(none)" : KeyName(code); }

std::string Refusal(int code) {
  if (KeyName(code).empty()) return "The game can't use that key.";
  int low = code & 0x7F;
  if (low == 0x01) return "Esc keeps its job in the game (skip the drive through town, end the demo).";
  if (low == 0x3A || low == 0x45 || low == 0x46) return "The lock keys can't be used.";
  return {};
}

int Validated(int action, long stored) {
  if (stored == 0) return 0;
  if (stored < 0 || stored > 0x17F || !Refusal(int(stored)).empty()) return kActions[action].default_code;
  return int(stored);
}

}  // namespace keys
