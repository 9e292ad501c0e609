// Sample data of the timer, keyboard and pointer input: the key translation
// table with its direction steps, the pointer speeds, the per-screen key
// overrides, and the texts the timer and the waiting loop show.
#include <string>

#include "gen/sample_parts.h"

namespace kxgen {

namespace {

constexpr uint16_t KEY_TABLE = 0x4766;
constexpr int KEY_TABLE_SIZE = 0x57;
constexpr uint16_t SCREEN_LISTS = 0x579F;
constexpr int SCREENS = 42;

}  // namespace

// Make codes and the entries the sample gives them.
const std::vector<SampleKey>& sample_keys() {
  static const std::vector<SampleKey> keys = [] {
    std::vector<SampleKey> k = {
        {0x01, 0x1B, "Escape"},
        {0x1C, 0x0D, "Return"},
        {0x39, 0x1F, "Space: pointer button"},
        {0x0F, 0x1E, "Tab: second button"},
        {0x1D, 0x1D, "Ctrl: sound on/off"},
        {0x3C, 0xA6, "F2: music key"},
        {0x44, 0x7F, "F10: quit"},
        // Directions: entry v's steps lie at T + v and T + v + 1.
        {0x48, 0xF0, "up"},
        {0x50, 0xF2, "down"},
        {0x4B, 0xF4, "left"},
        {0x4D, 0xF6, "right"},
        {0x47, 0xF8, "up left"},
        {0x49, 0xFA, "up right"},
        {0x4F, 0xFC, "down left"},
        {0x51, 0xFE, "down right"},
    };
    // Digits 1-9 and 0, and the letters, as their characters.
    for (int d = 0; d < 10; ++d) k.push_back({uint8_t(0x02 + d), uint8_t(d == 9 ? '0' : '1' + d), "digit"});
    const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    const uint8_t starts[] = {0x10, 0x1E, 0x2C};
    for (int r = 0; r < 3; ++r)
      for (int i = 0; rows[r][i]; ++i) k.push_back({uint8_t(starts[r] + i), uint8_t(rows[r][i]), "letter"});
    return k;
  }();
  return keys;
}

void sample_input(GameImage& img) {
  Bytes table(KEY_TABLE_SIZE, 0);
  for (const SampleKey& k : sample_keys()) table[k.make] = k.entry;
  img.ds_bytes(KEY_TABLE, table, "key translation table");

  // Direction steps (x, y) for the entries 0xF0, 0xF2, ... 0xFE.
  const int8_t steps[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  Bytes pairs;
  for (const auto& s : steps) {
    pairs.push_back(uint8_t(s[0]));
    pairs.push_back(uint8_t(s[1]));
  }
  img.ds_bytes(uint16_t(KEY_TABLE - 16), pairs, "direction key steps");

  // Pointer speeds per tick: x left, none, right; y up, none, down.
  const int16_t speeds[6] = {-3, 0, 3, -3, 0, 3};
  for (int i = 0; i < 6; ++i) img.ds_u16(uint16_t(0x474A + 2 * i), uint16_t(speeds[i]), "pointer speed");

  // Key overrides: the status screen 0x16 turns Escape into a command, the
  // toolkit's and the game flow's screens have theirs (sample_ui.cpp,
  // sample_flow.cpp: the garage gives letters its commands); the rest have
  // none. F1 is the one global override.
  uint16_t none = img.ds_pool_text("", "empty key override list");
  uint16_t status = img.ds_pool_text(std::string("\x01\xB8", 2), "status screen key overrides");
  const auto& ui = sample_ui_key_lists();
  for (int s = 0; s < SCREENS; ++s) {
    const std::string what = "key override list of screen " + std::to_string(s);
    const auto it = ui.find(s);
    const uint16_t list = it != ui.end() ? img.ds_pool_text(it->second, what) : s == 0x16 ? status : none;
    img.ds_u16(uint16_t(SCREEN_LISTS + 2 * s), list, what);
  }
  img.ds_u16(uint16_t(SCREEN_LISTS + 2 * SCREENS), img.ds_pool_text(std::string("\x3B\xA0", 2), "global key override"),
             "global key override");

  // The waiting loop's status texts: a blank that the next print clears,
  // then an empty one.
  const uint8_t blanks[6] = {' ', 0, ' ', 0, ' ', 0};
  img.ds_bytes(0x068C, blanks, sizeof blanks, "status blanks of the waiting loop");
  const uint8_t cycle[3] = {0x14, 0x06, 0x3E};
  img.ds_bytes(0x0698, cycle, sizeof cycle, "palette cycling colours");
  img.ds_text(0x0614, "The demo is over. Press M.", "demo end text");
}

}  // namespace kxgen
