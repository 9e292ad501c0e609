// The driving actions the launcher can rebind, their PC key codes and the
// names of the keys. A binding is a key's place on the keyboard: the 9-bit PC
// key code of the game program's --keys list (set-1 make code in bits 0-6,
// bit 8 for an E0-prefixed key).
#pragma once

#include <array>
#include <string>

namespace keys {

struct Action {
  const char* name;   // the action's name in --keys and in the Keys group
  const char* label;  // what the player reads
  int default_code;
};

inline constexpr int kActionCount = 8;
// In the game program's order: gas, brake, steer_left, steer_right, shift,
// gear_up, gear_down, sound.
extern const std::array<Action, kActionCount> kActions;

// One code per action, 0 for no key.
using Bindings = std::array<int, kActionCount>;
Bindings DefaultBindings();

// The key's name, or empty when the code has none (and so cannot be bound).
std::string KeyName(int code);
// The key's name, or "(none)" for 0.
std::string DisplayName(int code);

// Why the key editor refuses a code: empty when the code can be bound.
std::string Refusal(int code);

// A stored code as it is loaded: 0 stays "no key"; a code that cannot be
// bound is replaced by the action's default.
int Validated(int action, long stored);

// The PC key code of a key press as the platforms report its place on the
// keyboard; 0 for a key that has no set-1 code of this form (Pause, whose
// make code is the E1 sequence, and keys unknown to the table).
//
// Windows: the key data of a key-down message carry the scan code in bits
// 16-23 and the extended flag in bit 24.
int PcCodeFromWindowsKeyData(unsigned long key_data);
// X11 (and XWayland, and GDK's hardware key codes on Wayland): the keycode of
// the evdev keymap, the Linux input event code plus 8. The keycode is the
// key's place, whatever layout turns it into characters.
int PcCodeFromX11Keycode(unsigned keycode);

}  // namespace keys
