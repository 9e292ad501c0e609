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
    "",
    "Esc",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "0",
    "-",
    "=",
    "Backspace",
    "Tab",
    "Q",
    "W",
    "E",
    "R",
    "T",
    "Y",
    "U",
    "I",
    "O",
    "P",
    "[",
    "]",
    "Enter",
    "Left Ctrl",
    "A",
    "S",
    "D",
    "F",
    "G",
    "H",
    "J",
    "K",
    "L",
    ";",
    "'",
    "`",
    "Left Shift",
    "\\",
    "Z",
    "X",
    "C",
    "V",
    "B",
    "N",
    "M",
    ",",
    ".",
    "/",
    "Right Shift",
    "Keypad *",
    "Left Alt",
    "Space",
    "Caps Lock",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "Num Lock",
    "Scroll Lock",
    "Keypad 7",
    "Keypad 8",
    "Keypad 9",
    "Keypad -",
    "Keypad 4",
    "Keypad 5",
    "Keypad 6",
    "Keypad +",
    "Keypad 1",
    "Keypad 2",
    "Keypad 3",
    "Keypad 0",
    "Keypad .",
    "",
    "",
    "",
    "F11",
    "F12",
};

struct Extended {
  int code;
  const char* name;
};
const Extended kExtended[] = {
    {0x11C, "Keypad Enter"}, {0x11D, "Right Ctrl"}, {0x135, "Keypad /"}, {0x138, "Right Alt"}, {0x147, "Home"},
    {0x148, "Up"},           {0x149, "Page Up"},    {0x14B, "Left"},     {0x14D, "Right"},     {0x14F, "End"},
    {0x150, "Down"},         {0x151, "Page Down"},  {0x152, "Insert"},   {0x153, "Delete"},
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

int PcCodeFromWindowsKeyData(unsigned long key_data) { return int((key_data >> 16) & 0x1FF); }

namespace {

// The Linux input event codes from 84 upwards that have a set-1 code (those
// below are the set-1 make codes themselves).
struct Evdev {
  unsigned event;
  int code;
};
const Evdev kEvdev[] = {
    {85, 0x76},    // Zenkaku/Hankaku
    {86, 0x56},    // the key between Left Shift and Z of ISO keyboards
    {87, 0x57},    // F11
    {88, 0x58},    // F12
    {89, 0x73},    // Ro
    {90, 0x78},    // Katakana
    {91, 0x77},    // Hiragana
    {92, 0x79},    // Henkan
    {93, 0x70},    // Katakana/Hiragana
    {94, 0x7B},    // Muhenkan
    {95, 0x5C},    // Keypad Japanese comma
    {96, 0x11C},   // Keypad Enter
    {97, 0x11D},   // Right Ctrl
    {98, 0x135},   // Keypad /
    {99, 0x137},   // Print Screen
    {100, 0x138},  // Right Alt (AltGr)
    {102, 0x147},  // Home
    {103, 0x148},  // Up
    {104, 0x149},  // Page Up
    {105, 0x14B},  // Left
    {106, 0x14D},  // Right
    {107, 0x14F},  // End
    {108, 0x150},  // Down
    {109, 0x151},  // Page Down
    {110, 0x152},  // Insert
    {111, 0x153},  // Delete
    {113, 0x120},  // Mute
    {114, 0x12E},  // Volume down
    {115, 0x130},  // Volume up
    {116, 0x15E},  // Power
    {117, 0x59},   // Keypad =
    {121, 0x7E},   // Keypad comma
    {124, 0x7D},   // Yen
    {125, 0x15B},  // left Windows key
    {126, 0x15C},  // right Windows key
    {127, 0x15D},  // menu key
    {142, 0x15F},  // Sleep
    {143, 0x163},  // Wake up
};

}  // namespace

int PcCodeFromX11Keycode(unsigned keycode) {
  if (keycode < 8) return 0;
  unsigned event = keycode - 8;
  if (event >= 1 && event <= 0x53) return int(event);
  for (const Evdev& e : kEvdev)
    if (e.event == event) return e.code;
  return 0;
}

}  // namespace keys
