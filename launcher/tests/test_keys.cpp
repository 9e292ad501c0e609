// Key names, the keys the editor refuses, and the key places the platforms
// report turned into PC key codes.
#include <gtest/gtest.h>

#include "icon.h"
#include "keys.h"

TEST(Keys, NamesAndRefusals) {
  struct Case {
    int code;
    const char* name;
    const char* refusal;  // empty: can be bound
  };
  const char* kCannot = "The game can't use that key.";
  const char* kEsc = "Esc keeps its job in the game (skip the drive through town, end the demo).";
  const char* kLock = "The lock keys can't be used.";
  const Case cases[] = {
      {0x00, "", kCannot},
      {0x01, "Esc", kEsc},
      {0x02, "1", ""},
      {0x0B, "0", ""},
      {0x1D, "Left Ctrl", ""},
      {0x1E, "A", ""},
      {0x2B, "\\", ""},
      {0x37, "Keypad *", ""},
      {0x39, "Space", ""},
      {0x3A, "Caps Lock", kLock},
      {0x44, "F10", ""},
      {0x45, "Num Lock", kLock},
      {0x46, "Scroll Lock", kLock},
      {0x53, "Keypad .", ""},
      {0x54, "", kCannot},
      {0x56, "", kCannot},
      {0x57, "F11", ""},
      {0x58, "F12", ""},
      {0x59, "", kCannot},
      {0x7F, "", kCannot},
      {0x11C, "Keypad Enter", ""},
      {0x11D, "Right Ctrl", ""},
      {0x135, "Keypad /", ""},
      {0x137, "", kCannot},  // Print Screen
      {0x138, "Right Alt", ""},
      {0x147, "Home", ""},
      {0x153, "Delete", ""},
      {0x15B, "", kCannot},  // Windows key
      {0x101, "", kCannot},
      {0x180, "", kCannot},
      {-1, "", kCannot},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(keys::KeyName(k.code), k.name) << std::hex << k.code;
    EXPECT_EQ(keys::Refusal(k.code), k.refusal) << std::hex << k.code;
  }
  EXPECT_EQ(keys::DisplayName(0), "(none)");
  EXPECT_EQ(keys::DisplayName(0x148), "Up");
}

TEST(Keys, WindowsKeyData) {
  struct Case {
    unsigned long key_data;
    int code;
  };
  const Case cases[] = {
      {0x001D0001, 0x1D},   // Left Ctrl
      {0x011D0001, 0x11D},  // Right Ctrl: the extended flag is bit 24
      {0x401E0001, 0x1E},   // A, held down (bit 30, the previous state)
      {0x01480005, 0x148},  // Up with a repeat count of 5
      {0xFF4D0001, 0x14D},  // bits 25-31 are never part of the code
      {0x01450001, 0x145},  // Num Lock comes extended
      {0x00000000, 0},
  };
  for (const Case& k : cases) EXPECT_EQ(keys::PcCodeFromWindowsKeyData(k.key_data), k.code) << std::hex << k.key_data;
}

TEST(Keys, X11Keycodes) {
  struct Case {
    unsigned keycode;
    int code;
  };
  const Case cases[] = {
      {9, 0x01},     // Escape
      {10, 0x02},    // 1
      {24, 0x10},    // the key right of Tab (Q on QWERTY, A on AZERTY)
      {37, 0x1D},    // Left Ctrl
      {38, 0x1E},    // the key right of Caps Lock
      {50, 0x2A},    // Left Shift
      {62, 0x36},    // Right Shift
      {64, 0x38},    // Left Alt
      {65, 0x39},    // Space
      {66, 0x3A},    // Caps Lock
      {77, 0x45},    // Num Lock
      {90, 0x52},    // Keypad 0
      {91, 0x53},    // Keypad .
      {94, 0x56},    // the ISO key left of Z
      {95, 0x57},    // F11
      {96, 0x58},    // F12
      {104, 0x11C},  // Keypad Enter
      {105, 0x11D},  // Right Ctrl
      {106, 0x135},  // Keypad /
      {107, 0x137},  // Print Screen
      {108, 0x138},  // Right Alt
      {110, 0x147},  // Home
      {111, 0x148},  // Up
      {113, 0x14B},  // Left
      {114, 0x14D},  // Right
      {116, 0x150},  // Down
      {118, 0x152},  // Insert
      {119, 0x153},  // Delete
      {127, 0},      // Pause: no set-1 make code of one byte
      {133, 0x15B},  // left Windows key
      {135, 0x15D},  // menu key
      {92, 0},       // nothing at Linux event 84
      {0, 0},        // below the first keycode
      {7, 0},       {255, 0}, {100000, 0},
  };
  for (const Case& k : cases) EXPECT_EQ(keys::PcCodeFromX11Keycode(k.keycode), k.code) << k.keycode;
  // Every key that can be bound has its place.
  for (int code = 1; code < 0x180; ++code) {
    if (keys::KeyName(code).empty()) continue;
    bool found = false;
    for (unsigned keycode = 8; keycode < 256 && !found; ++keycode) found = keys::PcCodeFromX11Keycode(keycode) == code;
    EXPECT_TRUE(found) << keys::KeyName(code);
  }
}

TEST(Icon, Picture) {
  auto p = icon::Pixels();
  auto at = [&](int x, int y) { return p[size_t(y * 16 + x)]; };
  EXPECT_EQ(at(0, 0), 0x000000u);
  EXPECT_EQ(at(5, 0), 0xAAAAAAu);
  EXPECT_EQ(at(2, 1), 0xFFFFFFu);
  EXPECT_EQ(at(7, 3), 0xFFFF55u);
  EXPECT_EQ(at(0, 5), 0xAA5500u);
  EXPECT_EQ(at(13, 5), 0x550000u);
  // Row 6: the road is two white edges at 7 and 8.
  EXPECT_EQ(at(6, 6), 0x55FF55u);
  EXPECT_EQ(at(7, 6), 0xFFFFFFu);
  EXPECT_EQ(at(8, 6), 0xFFFFFFu);
  // Row 15: w = 7, edges at 0 and 15, asphalt between, the centre line.
  EXPECT_EQ(at(0, 15), 0xFFFFFFu);
  EXPECT_EQ(at(15, 15), 0xFFFFFFu);
  EXPECT_EQ(at(1, 15), 0x000000u);
  EXPECT_EQ(at(7, 15), 0xFFFFFFu);
  EXPECT_EQ(at(7, 14), 0x000000u);
  // Row 9: w = 2; grass outside the edges at 5 and 10.
  EXPECT_EQ(at(4, 9), 0x00AA00u);
  EXPECT_EQ(at(5, 9), 0xFFFFFFu);
  EXPECT_EQ(at(10, 9), 0xFFFFFFu);
  EXPECT_EQ(at(11, 9), 0x00AA00u);

  std::vector<uint32_t> big = icon::Scaled(48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) ASSERT_EQ(big[size_t(y * 48 + x)], at(x / 3, y / 3)) << x << "," << y;
  std::vector<uint32_t> odd = icon::Scaled(20);
  EXPECT_EQ(odd[size_t(19 * 20 + 19)], at(15, 15));
  EXPECT_EQ(odd[size_t(1 * 20 + 6)], at(4, 0));
}
