// Sample data of the UI toolkit: the UI records of a few screens and the
// screen table, their texts, the dialogs' text fields, the alarm dialog,
// messages and balloon styles, the percentage text, the screens' key
// lists, the screen animations' commands, and the pictures they show.
//
// The screens (numbers as the game's code asks for them):
//   1  a menu of buttons: MUSIC (-40), MESSAGE 1, LIST 2, NAME 3, NUMBER 4,
//      BALLOON 5, ANIMATE 6, QUIT 7, and a line for results (records 290-300;
//      records 116-133, whose music entry the sound code names, are the garage's)
//   3  a list of five rows with an edit line and scroll buttons (the saved
//      games' load screen too)
//   12 number entry
//   29 the message dialog, 32 the alarm dialog (records 277-282)
// and the game flow's screens (sample_flow.cpp), the name entry 2 among them.
#include <algorithm>
#include <string>
#include <vector>

#include "gen/sample_ui.h"

namespace kxgen {

namespace {

// Message numbers the game's code shows or names (the flow's, the garage's,
// the shops', the races'), and the toolkit sample's own: a message or a name
// must end before the next of them begins.
const std::vector<uint16_t>& used_message_numbers() {
  static const std::vector<uint16_t> numbers = {
      0x0010, 0x0030, 0x0040, 0x0100, 0x0110, 0x0120, 0x0130, 0x0140, 0x0150, 0x0160, 0x0170, 0x0629, 0x0CD8, 0x0CFD,
      0x0D22, 0x0D30, 0x0D76, 0x0DC7, 0x0E27, 0x0E3F, 0x0E58, 0x0E7F, 0x0EA1, 0x0EC0, 0x0ED7, 0x0EE9, 0x0EFA, 0x0F16, 0x0F2A,
      0x0F4E, 0x0F72, 0x0F97, 0x0FB5, 0x0FD7, 0x0FF7, 0x100A, 0x1021, 0x104B, 0x106E, 0x1078, 0x1084, 0x10A1, 0x10B5,
      0x10CD, 0x10F6, 0x1113, 0x113D, 0x117D, 0x11A7, 0x11D1, 0x11F7, 0x122C, 0x131B, 0x134E, 0x1427, 0x143A, 0x1450,
      0x146C, 0x14BD, 0x14D6, 0x1513, 0x1561, 0x1590, 0x1658, 0x16F6, 0x172E, 0x1761, 0x1793, 0x17BB, 0x17FF, 0x183C,
      0x1867, 0x1875, 0x18AD, 0x18DD, 0x18F6, 0x1914, 0x1936, 0x1959, 0x1975, 0x198C, 0x199F, 0x19B1, 0x19E1,
  };
  return numbers;
}

// Bytes from offset `from` up to the style byte of the next used number after n.
uint32_t room_after(uint16_t n, uint16_t from) {
  for (uint16_t u : used_message_numbers())
    if (u > n) return u - 1u > from ? uint32_t(u - 1 - from) : 0u;
  return 0xFFFFu;
}

}  // namespace

// The lines each balloon style shows (style 0: a name, no balloon).
constexpr int16_t kStyleLines[4] = {0, 2, 2, 3};

void message(GameImage& img, uint16_t n, uint8_t style, const std::vector<std::string>& given) {
  // A balloon shows as many lines as its style has: a shorter message ends
  // with empty ones, so that no line is read from the next message.
  std::vector<std::string> lines = given;
  if (style < 4) lines.resize(std::max(lines.size(), size_t(kStyleLines[style])));
  Bytes b{style};
  for (const std::string& l : lines) {
    b.insert(b.end(), l.begin(), l.end());
    b.push_back(0);
  }
  if (b.size() - 1 > room_after(n, n))
    throw PlacementError("message " + std::to_string(n) + " runs into the next message the game uses");
  img.ds_bytes(uint16_t(MESSAGES - 1 + n), b, "message " + std::to_string(n));
}

void message_text(GameImage& img, uint16_t n, const std::string& text, const std::string& what) {
  // A name takes no style byte, but its first byte must not be one.
  for (uint16_t u : used_message_numbers())
    if (u != n && u >= n && u <= n + text.size() + 1)
      throw PlacementError(what + " at message offset " + std::to_string(n) + " covers a message the game uses");
  img.ds_text(uint16_t(MESSAGES + n), text, what);
}

namespace {

void screens(GameImage& img) {
  SampleUi ui(img);
  // 1: the menu. Buttons 104 x 10, 16 rows apart, all at x 108.
  {
    std::vector<Rec> buttons;
    const char* labels[] = {"MUSIC", "MESSAGE", "LIST", "NAME", "NUMBER", "BALLOON", "ANIMATE", "QUIT"};
    for (int i = 0; i < 8; ++i) {
      const int16_t y = int16_t(40 + 16 * i);
      buttons.push_back({BUTTON, RED, ui.text(labels[i]), int16_t(i == 0 ? -40 : i), 108, y, 212, int16_t(y + 10)});
    }
    ui.screen(1, 290, ROOT, buttons,
              {{BOX, GREY, ui.text("UI SAMPLE"), 0, 96, 24, 224, 184},
               {ITEM, WHITE, ui.buffer("", 19), 0, 104, 168, 216, 176}});  // the line for results
  }
  // 3: the list: five rows, an edit line, scroll buttons, and TAKE and BACK
  // over the LOAD and CANCEL pictures of the saved games' screen (drawn by
  // that screen; the toolkit's sample answers Return and Escape).
  {
    std::vector<Rec> hot;
    for (int16_t k = 0; k < 5; ++k)
      hot.push_back({ROW, GREEN, 0, int16_t(k + 1), 72, int16_t(52 + 10 * k), 184, int16_t(60 + 10 * k)});
    hot.push_back({BUTTON, RED, ui.text("PG UP"), -8, 72, 116, 140, 128});
    hot.push_back({BUTTON, RED, ui.text("PG DN"), -9, 156, 116, 224, 128});
    hot.push_back({BUTTON, RED, ui.text("UP"), -7, 192, 52, 228, 62});
    hot.push_back({BUTTON, RED, ui.text("DOWN"), -10, 192, 70, 228, 80});
    hot.push_back({BUTTON, RED, ui.text("EDIT"), -6, 192, 88, 228, 98});
    hot.push_back({BUTTON, 0, 0, -3, 240, 100, 312, 128});
    hot.push_back({BUTTON, 0, 0, -4, 240, 140, 312, 168});
    ui.screen(3, 40, ROOT, hot,
              {{BOX, BLUE, ui.text("CHOOSE ONE"), 0, 64, 20, 232, 168},
               {ITEM, WHITE, ui.buffer("", 30), 0, 72, 34, 224, 42}});
  }
  // 12: number entry, also the asking price of a car (its name in the
  // dialog text at DS:0x29F8).
  ui.screen(12, 70, ROOT, {},
            {{BOX, BLUE, int16_t(img.ds_pool_text("HOW MANY DOLLARS?", "number entry's title") - TEXT_POOL), 0, 80, 60, 240, 110},
             {ITEM, WHITE, ui.buffer("", 17), 0, 112, 88, 208, 96},
             {CENTRED, BLUE, int16_t(0x29F8 - TEXT_POOL), 0, 84, 74, 236, 82}});
  // 29: the message dialog shows the text field at DS:0x291F.
  ui.screen(29, 20, ROOT, {{BUTTON, RED, ui.text("OK"), 1, 136, 100, 184, 112}},
            {{BOX, WHITE, 0, 0, 60, 70, 260, 120}, {CENTRED, WHITE, int16_t(0x291F - TEXT_POOL), 0, 64, 76, 256, 92}});
  // 32: the alarm dialog, records 277-282, drawn 80 rows further down.
  ui.screen(32, 277, ROOT, {{BUTTON, RED, ui.text("OK"), 1, 136, 60, 184, 72}},
            {{BOX, RED, ui.text("THE GAME SAYS"), 0, 30, 10, 290, 80},
             {CENTRED, RED, int16_t(0x293E - TEXT_POOL), 0, 34, 24, 286, 34},
             {CENTRED, RED, int16_t(0x2967 - TEXT_POOL), 0, 34, 38, 286, 48},
             {TEXT, RED, ui.text("!"), 0, 36, 12, 44, 20}});
  sample_flow_screens(img, ui);
  sample_garage_screens(img, ui);
  sample_bay_screens(img, ui);
  sample_save_screens(img, ui);
  sample_ads_screens(img, ui);
  ui.screen_table();

  // The dialogs' text fields, written by the game.
  img.ds_zero(0x290C, 2, "text entry's held flag");
  img.ds_zero(0x291F, 0x2981 - 0x291F, "dialog text fields");
}

}  // namespace

const std::map<int, std::string>& sample_ui_key_lists() {
  static const std::map<int, std::string> lists = [] {
    std::map<int, std::string> m;
    auto pairs = [](std::initializer_list<std::pair<uint8_t, uint8_t>> p) {
      std::string s;
      for (auto [make, entry] : p) {
        s.push_back(char(make));
        s.push_back(char(entry));
      }
      return s;
    };
    // The list: arrows and page keys scroll, Return takes, Escape leaves, E edits.
    m[3] = pairs({{0x48, command(-7)},
                  {0x50, command(-10)},
                  {0x49, command(-8)},
                  {0x51, command(-9)},
                  {0x1C, command(-3)},
                  {0x01, command(-4)},
                  {0x12, command(-6)}});
    // The dialogs: Return and Escape answer them; M answers the alarm too
    // (the demo's end asks for it).
    m[29] = pairs({{0x1C, command(-21)}, {0x01, command(-21)}});
    m[32] = pairs({{0x1C, command(-21)}, {0x01, command(-21)}, {0x32, command(-21)}});
    for (const auto& [screen, list] : sample_flow_key_lists()) m[screen] = list;
    for (const auto& [screen, list] : sample_garage_key_lists()) m[screen] = list;
    for (const auto& [screen, list] : sample_bay_key_lists()) m[screen] = list;
    for (const auto& [screen, list] : sample_save_key_lists()) m[screen] = list;
    for (const auto& [screen, list] : sample_ads_key_lists()) m[screen] = list;
    return m;
  }();
  return lists;
}

void sample_ui(GameImage& img) {
  screens(img);

  // The messages the toolkit's sample screen shows, and the entries of its list.
  message(img, 0x0010, 1, {"HELLO THERE!", "A BALLOON SPEAKS."});
  message(img, 0x0030, 0, {"SAMPLE"});
  message(img, 0x0040, 0, {"HELLO FROM A DIALOG."});
  const char* cars[] = {"ZEPHYRA 58",  "KORV 440",   "STRATA GT", "VOLANTE 6",
                        "MARLO SPORT", "TURBINA 59", "ORLOV V8",  "PELICAN 2D"};
  for (int i = 0; i < 8; ++i) message(img, uint16_t(0x0100 + 0x10 * i), 0, {cars[i]});

  // Balloon styles 1-3 (style 0 would overlap the picture placement words):
  // picture, lines, x, y, width, height, text x and y offsets, a spare word.
  words(img, uint16_t(STYLES + STYLE_SIZE * 1), {1050, kStyleLines[1], 184, 8, 128, 40, 0, 10, 0}, "balloon style 1");
  words(img, uint16_t(STYLES + STYLE_SIZE * 2), {1050, kStyleLines[2], 8, 140, 128, 40, 0, 10, 0}, "balloon style 2");
  words(img, uint16_t(STYLES + STYLE_SIZE * 3), {1050, kStyleLines[3], 96, 80, 128, 40, 0, 6, 0}, "balloon style 3");
  img.ds_zero(0x04FA, 4, "balloon background");

  // The alarm dialog's second line, its error-stream prefix and the palette
  // it loads after clearing the screen.
  img.ds_text(0x0490, "PRESS RETURN OR CLICK OK.", "alarm dialog's second line");
  img.ds_zero(0x04AA, 2, "alarm prefix");
  img.ds_bytes(0x04AC, Bytes{0, 4, 2, 3, 4, 5, 6, 7, 8, 12, 10, 11, 12, 13, 14, 15}, "alarm palette");
  img.ds_zero(0x58EE, 2, "alarm: clear the screen first");

  // Picture placement and the rows a full picture covers (above the status line).
  img.ds_zero(0x04BE, 4, "picture placement");
  img.ds_u16(0x04C2, 190, "picture rows");

  // The percentage text: a leading space, room for "-128%", and the text for 0.
  img.ds_bytes(0x07AA, Bytes{' ', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "percentage text");
  img.ds_text(0x07B6, " NEW", "percentage text for 0");
  img.ds_zero(0x07A8, 2, "whole-screen drawing flag");
  img.ds_zero(0x09F2, 2, "digits-only flag");

  // Screen animations. Animation 1 blinks a lamp (picture 1051: lit and unlit
  // halves) at the top right; animation 2 counts 12 down with the tick noise.
  std::vector<int16_t> cmds(size_t(COMMAND_COUNT) * COMMAND_SIZE / 2, 0);
  auto cmd = [&](int i, uint8_t op, uint8_t mode, int16_t a1, int16_t a2) {
    cmds[size_t(i) * 3] = int16_t(op | mode << 8);
    cmds[size_t(i) * 3 + 1] = a1;
    cmds[size_t(i) * 3 + 2] = a2;
  };
  cmd(0, 6, 0, -1, 0);    // every other animation stops at once
  cmd(1, 0, 0, -1, 0);    // animation 1 starts here (its slot while it runs)
  cmd(2, 8, 0, 1051, 0);  // the lamp
  cmd(3, 10, 0, 16, 16);  // 16 x 16
  cmd(4, 9, 2, 296, 4);   // at (296, 4)
  cmd(5, 2, 1, 0, 0);     // lit
  cmd(6, 11, 4, 18, 0);   // wait 18 ticks, copy to the shown page
  cmd(7, 2, 1, 16, 0);    // unlit
  cmd(8, 11, 4, 18, 5);   // wait 18 ticks, then lit again
  cmd(10, 0, 0, -1, 0);   // animation 2 starts here
  cmd(11, 5, 0, 12, 0);   // count 12 down, with the tick noise
  cmd(12, 11, 0, 4, 0);   // wait 4 ticks
  cmd(13, 5, 0, 0, 0);    // one down (it ends at 0)
  cmd(14, 11, 0, 4, 13);  // wait 4 ticks, then again
  // Animation 8, the timing light: picture 1088's two pointer frames, lit
  // and dark, chosen in turn (the engine bay draws the frame at the mark).
  cmd(20, 0, 0, -1, 0);
  cmd(21, 8, 0, 1088, 0);
  cmd(22, 10, 0, 16, 11);
  cmd(23, 9, 1, 0, 0);     // lit
  cmd(24, 11, 0, 9, 0);    // wait 9 ticks
  cmd(25, 9, 1, 0, 11);    // dark
  cmd(26, 11, 0, 9, 23);   // wait 9 ticks, then lit again
  words(img, COMMANDS, cmds, "screen animation commands");
  std::vector<int16_t> starts(ANIMATIONS, 0);
  starts[1] = 1;
  starts[2] = 10;
  starts[8] = 20;
  words(img, STARTS, starts, "screen animation starts");
}

void sample_ui_pictures(Pictures& pics) {
  // 1050: a speech balloon, white with a black rim and a tail, colour 0 around it.
  Picture balloon = picture(128, 40, 1);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 128; ++x) {
      const bool body = y < 32 && (x - 64) * (x - 64) * 16 + (y - 16) * (y - 16) * 64 < 64 * 64 * 16;
      const bool tail = y >= 30 && x >= 20 && x < 20 + (40 - y);
      if (body || tail) balloon.pixels[size_t(y) * 128 + size_t(x)] = 15;
    }
  for (int y = 1; y < 39; ++y)
    for (int x = 1; x < 127; ++x) {
      auto at = [&](int i, int j) { return balloon.pixels[size_t(j) * 128 + size_t(i)]; };
      if (at(x, y) == 15 && (at(x - 1, y) == 0 || at(x + 1, y) == 0 || at(x, y - 1) == 0 || at(x, y + 1) == 0))
        balloon.pixels[size_t(y) * 128 + size_t(x)] = 8;
    }
  pics.set(1050, balloon);
  // 1051: a lamp, lit (yellow) on the left, unlit (brown) on the right, on dark grey.
  Picture lamp = picture(32, 16, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      const int cx = x < 16 ? 8 : 24, d = (x - cx) * (x - cx) + (y - 8) * (y - 8);
      lamp.pixels[size_t(y) * 32 + size_t(x)] = d < 30 ? (x < 16 ? 14 : 6) : 8;
    }
  pics.set(1051, lamp);
}

}  // namespace kxgen
