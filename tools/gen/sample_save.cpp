// Sample data of the saved games: the slot files' name templates, the slot
// table and the slots' texts, the empty slot's text, the name prompt, the
// dialog field the save screen types into, the screens and their pictures.
//
// The screens:
//   5  saving: 15 slot rows over the cabinet's drawer, the name line in its
//      frame (90 pixels, clicked or E to type), SAVE (-3) and CANCEL (-4)
//      over their pictures
//   6  the game could not be saved, 31 a saved game could not be read: OK
//   30 a used slot: YES (-20), NO (-21)
// Loading uses the toolkit's list (screen 3), whose TAKE and BACK lie over
// the LOAD and CANCEL pictures.
#include <string>
#include <vector>

#include "gen/sample_draw.h"
#include "gen/sample_ui.h"

namespace kxgen {

namespace {

constexpr uint16_t SLOT_TABLE = 0x4FC2, SLOT_TEXT_WORDS = 0x4FD2, NEED_NAME = 0x4FF2;
constexpr uint16_t TEMPLATES[3] = {0x4FF6, 0x5003, 0x5010};
constexpr uint16_t EMPTY_SLOT = 0x4607, SLOT_TEXTS = 0x4617, SLOT_TEXT_SIZE = 16;
constexpr uint16_t DIALOG_FIELD = 0x29F8, DIALOG_FIELD_END = 0x2A3E, NAME_FIELD = 0x2A2E;
constexpr int SLOTS = 15;
constexpr int16_t ROW_X = 64, ROW_R = 224, ROW_Y = 10, ROW_STEP = 10;
constexpr int16_t NAME_LINE_X = 114, NAME_LINE_Y = 175, NAME_LINE_W = 90;
constexpr int16_t BUTTON_X = 240, BUTTON_W = 72, BUTTON_H = 28, UPPER_Y = 100, LOWER_Y = 140;
constexpr int16_t ROWS_SCHEME = 10;  // black on ice blue, the selection in teal
constexpr int16_t NO_DRAWING = 0;

// The colours after the title keep clear of 6, 7, 8 (the car's paint) and
// 12 (the garage's): see sample_flow.cpp.
enum : uint8_t { BLACK = 0, NAVY = 1, LEAF = 2, TEAL = 3, BRICK = 4, PLUM = 5, SKY = 9, LIME = 10, ICE = 11 };
enum : uint8_t { PINK = 13, GOLD = 14, SNOW = 15 };

Rec button(SampleUi& ui, const char* label, int16_t id, int16_t l, int16_t t, int16_t w) {
  return {BUTTON, RED, ui.text(label), id, l, t, int16_t(l + w), int16_t(t + 12)};
}

// A hotspot over a picture: it draws nothing itself.
Rec over_picture(int16_t id, int16_t l, int16_t t, int16_t w, int16_t h) {
  return {BUTTON, NO_DRAWING, 0, id, l, t, int16_t(l + w), int16_t(t + h)};
}

// A message box of the sample's kind: a title, one line, and its buttons.
void message_screen(SampleUi& ui, int s, int16_t root, const char* title, const char* line,
                    const std::vector<Rec>& buttons) {
  ui.screen(s, root, ROOT, buttons,
            {{BOX, BLUE, ui.text(title), 0, 72, 70, 248, 132},
             {CENTRED, BLUE, ui.text(line), 0, 76, 92, 244, 100}});
}

}  // namespace

void sample_save_screens(GameImage& img, SampleUi& ui) {
  (void)img;
  // 5: the rows, the name line's hotspot, SAVE and CANCEL (sorted by left x).
  std::vector<Rec> hot;
  for (int16_t k = 0; k < SLOTS; ++k) {
    const int16_t y = int16_t(ROW_Y + ROW_STEP * k);
    hot.push_back({ROW, ROWS_SCHEME, 0, int16_t(k + 1), ROW_X, y, ROW_R, int16_t(y + 8)});
  }
  hot.push_back({BUTTON, NO_DRAWING, 0, -6, NAME_LINE_X - 2, NAME_LINE_Y - 2, NAME_LINE_X + NAME_LINE_W + 2,
                 NAME_LINE_Y + 10});
  hot.push_back(over_picture(-3, BUTTON_X, UPPER_Y, BUTTON_W, BUTTON_H));
  hot.push_back(over_picture(-4, BUTTON_X, LOWER_Y, BUTTON_W, BUTTON_H));
  ui.screen(5, 140, ROOT, hot,
            {{EDIT_LEFT, WHITE, int16_t(NAME_FIELD - TEXT_POOL), 0, NAME_LINE_X, NAME_LINE_Y,
              NAME_LINE_X + NAME_LINE_W, NAME_LINE_Y + 8}});
  message_screen(ui, 6, 170, "SAVE A GAME", "THE GAME COULD NOT BE SAVED.", {button(ui, "OK", -4, 136, 112, 48)});
  message_screen(ui, 30, 175, "SAVE A GAME", "REPLACE THE SAVED GAME?",
                 {button(ui, "YES", -20, 100, 112, 48), button(ui, "NO", -21, 172, 112, 48)});
  message_screen(ui, 31, 180, "LOAD A GAME", "THAT SAVED GAME IS DAMAGED.", {button(ui, "OK", -4, 136, 112, 48)});
}

const std::map<int, std::string>& sample_save_key_lists() {
  static const std::map<int, std::string> lists = [] {
    auto pair = [](uint8_t make, int answer) { return std::string{char(make), char(command(answer))}; };
    std::map<int, std::string> m;
    m[5] = pair(0x1C, -3) + pair(0x01, -4) + pair(0x12, -6);  // Return, Escape, E
    m[6] = pair(0x1C, -4) + pair(0x01, -4);
    m[30] = pair(0x15, -20) + pair(0x31, -21) + pair(0x01, -21);  // Y, N, Escape
    m[31] = pair(0x1C, -4) + pair(0x01, -4);
    return m;
  }();
  return lists;
}

void sample_save(GameImage& img) {
  for (uint16_t t : TEMPLATES) img.ds_text(t, ":DODAVO#.SAV", "saved game name template");
  img.ds_zero(SLOT_TABLE, SLOTS + 1, "slot table");
  img.ds_u16(SLOT_TEXT_WORDS, SLOTS, "slot count");
  const std::string empty(SLOT_TEXT_SIZE - 1, '_');
  img.ds_text(EMPTY_SLOT, empty, "an empty slot's text");
  for (int n = 1; n <= SLOTS; ++n) {
    const uint16_t text = uint16_t(SLOT_TEXTS + SLOT_TEXT_SIZE * (n - 1));
    img.ds_text(text, empty, "slot " + std::to_string(n) + "'s text");
    img.ds_u16(uint16_t(SLOT_TEXT_WORDS + 2 * n), uint16_t(text - MESSAGES), "slot text offsets");
  }
  img.ds_u16(NEED_NAME, img.ds_pool_text("TYPE A NAME.", "the save screen's name prompt"), "name prompt");
  // One dialog field: the classified ads' dialog text, in which the garage's
  // name text (DS:0x29FF) and the save screen's name field (DS:0x2A2E) live.
  img.ds_zero(DIALOG_FIELD, DIALOG_FIELD_END - DIALOG_FIELD, "dialog field (the garage's name, the save name)");
}

// ---- Pictures --------------------------------------------------------------------

namespace {

// A bevelled face: light top and left edges, a dark bottom and right one.
void bevel(Picture& p, int x, int y, int w, int h, uint8_t face, uint8_t light, uint8_t dark) {
  fill_rect(p, x, y, w, h, face);
  fill_rect(p, x, y, w, 1, light);
  fill_rect(p, x, y, 1, h, light);
  fill_rect(p, x, y + h - 1, w, 1, dark);
  fill_rect(p, x + w - 1, y, 1, h, dark);
}

// 1015: the office's filing cabinet with its top drawer open, seen from the
// front: the drawer's well (where the slot rows and the load list lie)
// from (56, 6) to (232, 162), the desk below from row 166, the wall around
// it with a notice, a clock and a plant; the buttons go on the wall at the
// right, the name frame on the desk.
Picture cabinet() {
  Picture p = picture(320, 190);
  // The wall, with a pinstripe paper.
  fill_rect(p, 0, 0, 320, 166, NAVY);
  for (int x = 4; x < 320; x += 12) fill_rect(p, x, 0, 1, 166, SKY);
  // The cabinet: teal metal with its edges in light and shade.
  bevel(p, 44, 0, 194, 166, TEAL, ICE, BLACK);
  frame(p, 43, 0, 196, 166, BLACK);
  // The open drawer: its sides and the dark well the cards stand in.
  bevel(p, 52, 2, 184, 164, TEAL, BLACK, ICE);
  fill_rect(p, 56, 6, 176, 156, BLACK);
  for (int y = 9; y < 162; y += 10) fill_rect(p, 58, y, 172, 1, NAVY);  // the cards' tops behind the rows
  fill_rect(p, 228, 6, 4, 156, NAVY);                                   // the drawer's rail
  // The drawer's front lip with its label holder and handle.
  bevel(p, 52, 158, 184, 8, TEAL, ICE, BLACK);
  fill_rect(p, 128, 160, 32, 4, SNOW);
  frame(p, 127, 159, 34, 6, BLACK);
  // The desk.
  fill_rect(p, 0, 166, 320, 24, BRICK);
  fill_rect(p, 0, 166, 320, 1, BLACK);
  fill_rect(p, 0, 167, 320, 1, PINK);
  for (int y = 172; y < 190; y += 5)
    for (int x = (y * 7) % 23; x < 320; x += 31) fill_rect(p, x, y, 14, 1, PLUM);
  // The notice on the wall: the saved games, 15 of them.
  bevel(p, 244, 8, 68, 40, SNOW, SNOW, SKY);
  frame(p, 243, 7, 70, 42, BLACK);
  fill_rect(p, 244, 8, 68, 10, BRICK);
  text_centred(p, 278, 9, "OFFICE", SNOW);
  text_centred(p, 278, 21, "SAVED", BLACK);
  text_centred(p, 278, 31, "GAMES", BLACK);
  fill_rect(p, 276, 4, 4, 4, GOLD);  // the pin
  // The clock.
  disc(p, 276, 72, 18, 18, BLACK);
  disc(p, 276, 72, 16, 16, SNOW);
  for (int h = 0; h < 12; ++h) {
    static const int dx[12] = {0, 7, 12, 14, 12, 7, 0, -7, -12, -14, -12, -7};
    static const int dy[12] = {-14, -12, -7, 0, 7, 12, 14, 12, 7, 0, -7, -12};
    put(p, 276 + dx[h], 72 + dy[h], BLACK);
  }
  line(p, 276, 72, 276, 61, BLACK);
  line(p, 276, 72, 284, 76, BLACK);
  disc(p, 276, 72, 1, 1, BRICK);
  // A plant in its pot on the desk, left of the cabinet.
  for (int i = 0; i < 7; ++i) {
    const int tip_x = 8 + 5 * i, tip_y = 118 + (i % 3) * 8;
    line(p, 22, 150, tip_x, tip_y, LEAF);
    line(p, 23, 150, tip_x + 1, tip_y, LIME);
    disc(p, tip_x, tip_y, 2, 2, LIME);
  }
  fill_rect(p, 12, 148, 22, 18, BRICK);
  fill_rect(p, 10, 146, 26, 4, PINK);
  frame(p, 12, 148, 22, 18, BLACK);
  // A race poster above it.
  bevel(p, 6, 14, 32, 44, GOLD, SNOW, BRICK);
  frame(p, 5, 13, 34, 46, BLACK);
  text_centred(p, 22, 17, "RACE", BLACK);
  fill_rect(p, 10, 36, 24, 6, BRICK);
  fill_rect(p, 15, 32, 12, 5, BRICK);
  disc(p, 14, 42, 3, 3, BLACK);
  disc(p, 29, 42, 3, 3, BLACK);
  text_centred(p, 22, 48, "CLUB", BLACK);
  return p;
}

// 1017: the name plate at (72, 169), 168 x 20, on the desk: NAME, and the
// white slot under the name line (114, 175)-(204, 183).
Picture name_frame() {
  Picture p = picture(168, 20);
  bevel(p, 0, 0, 168, 20, GOLD, SNOW, BRICK);
  frame(p, 0, 0, 168, 20, BLACK);
  text(p, 8, 6, "NAME", BLACK);
  fill_rect(p, 39, 3, 96, 14, SNOW);
  frame(p, 39, 3, 96, 14, BLACK);
  fill_rect(p, 40, 15, 94, 1, SKY);  // the writing line
  return p;
}

// 1018-1020: the buttons, 72 x 28: a bevelled face with its label and a sign.
Picture push_button(const char* label, uint8_t face, uint8_t light, uint8_t dark, int sign) {
  Picture p = picture(BUTTON_W, BUTTON_H);
  fill_rect(p, 0, 0, BUTTON_W, BUTTON_H, BLACK);
  bevel(p, 1, 1, BUTTON_W - 2, BUTTON_H - 2, face, light, dark);
  bevel(p, 2, 2, BUTTON_W - 4, BUTTON_H - 4, face, light, dark);
  const int tw = text_width(label);
  const int x = 24 + (BUTTON_W - 28 - tw) / 2;
  text(p, x + 1, 11, label, BLACK);
  text(p, x, 10, label, SNOW);
  // The sign in a round badge at the left.
  disc(p, 14, 14, 8, 8, BLACK);
  disc(p, 14, 14, 7, 7, SNOW);
  switch (sign) {
    case 0:  // out of the drawer: an arrow up
      line(p, 14, 9, 14, 19, face);
      line(p, 14, 9, 10, 13, face);
      line(p, 14, 9, 18, 13, face);
      line(p, 13, 10, 13, 19, face);
      break;
    case 1:  // into the drawer: an arrow down
      line(p, 14, 9, 14, 19, face);
      line(p, 14, 19, 10, 15, face);
      line(p, 14, 19, 18, 15, face);
      line(p, 13, 9, 13, 18, face);
      break;
    default:  // a cross
      line(p, 10, 10, 18, 18, face);
      line(p, 18, 10, 10, 18, face);
      line(p, 11, 10, 18, 17, face);
      line(p, 17, 10, 10, 17, face);
      break;
  }
  return p;
}

}  // namespace

void sample_save_pictures(Pictures& pics) {
  pics.set(1015, cabinet());
  pics.set(1017, name_frame());
  pics.set(1018, push_button("LOAD", LEAF, LIME, BLACK, 0));
  pics.set(1019, push_button("SAVE", NAVY, SKY, BLACK, 1));
  pics.set(1020, push_button("CANCEL", BRICK, PINK, BLACK, 2));
}

}  // namespace kxgen
