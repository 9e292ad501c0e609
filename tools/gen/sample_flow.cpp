// Sample data of the game flow: the garage's label and texts, the title's
// colours, the newspaper's front pages, the calendar's layout and month
// names, the flow's messages and screens, and the pictures of the title, the
// name entry, the newspaper, the garage and the calendar.
//
// The screens:
//   2  name entry: the toolkit's box with its edit line, and LOAD (-2, F3) below it
//   7  the newspaper: CARS 1, PARTS 2, CLOSE -4 (Return and Escape close it)
//   10 the garage: root 115, places 116..133 over picture 1032, one for the
//      music (-40) and one for each command 1-17, with a key per command
//   15 no saved game, 24 empty (the message box), 27 the quit menu (SAVE -3,
//      LOAD -2, NEW GAME -1, QUIT -20, BACK -22), 41 game over
#include <string>
#include <vector>

#include "gen/art.h"
#include "gen/art_draw.h"
#include "gen/sample_draw.h"
#include "gen/sample_ui.h"

namespace kxgen {

namespace {

// Balloon style of the flow's messages (two lines at the top right).
constexpr uint8_t MESSAGE_STYLE = 1;
constexpr int16_t PLACE = 11;      // a hotspot that only names its place (the hint)
constexpr int16_t CAR_PLACE = 14;  // a place the game arms on the car
constexpr int16_t NAME_SIGN_SCHEME = 16;
constexpr uint16_t CAR_NAME = 0x29FF;  // the car's name, written by the game
constexpr uint16_t FRONT_PAGE_FIRST = 1022;
constexpr int FRONT_PAGES = 5;

// The calendar: columns 18 apart from x 9, week rows 7 apart; each picture
// holds two months one above the other.
constexpr int CAL_W = 144, CAL_H = 116, CAL_X = 9, CELL_W = 18, CELL_H = 7;
struct CalendarMonth {
  const char* name;
  int first_row, rows, y, title_y;
  int first_day_row, first_day_column, days;  // where day 1 lies
};
// Week row w of day d (June 16 is d = 0) is (d + 21) / 7, its column (d + 21) % 7.
constexpr CalendarMonth kMonths[4] = {
    {"JUNE", 0, 6, 22, 2, 0, 6, 30},
    {"JULY", 5, 5, 78, 68, 5, 1, 31},
    {"AUGUST", 9, 5, 22, 2, 9, 4, 31},
    {"SEPTEMBER", 14, 5, 78, 68, 14, 0, 30},
};

// The flow's colours. From the name entry on, 6 and 7 carry the car's paint
// and 8 shows as 3, and in the garage 12 shows as 5: the pictures after the
// title keep clear of them.
enum : uint8_t {
  BLACK = 0,
  NAVY = 1,
  LEAF = 2,
  TEAL = 3,
  BRICK = 4,
  PLUM = 5,
  TAN = 6,
  SILVER = 7,
  ASH = 8,
  SKY = 9,
  LIME = 10,
  ICE = 11,
  ROSE = 12,
  PINK = 13,
  GOLD = 14,
  SNOW = 15
};

}  // namespace

const std::vector<GarageKey>& sample_garage_keys() {
  static const std::vector<GarageKey> keys = {
      {0x31, 1, "N PAPER"},   {0x20, 2, "D DRIVE-IN"},  {0x2E, 3, "C CALENDAR"}, {0x32, 4, "M MENU"},
      {0x1F, 5, "S SELL"},    {0x15, 6, "Y CARS"},      {0x19, 7, "P PAINT"},    {0x14, 8, "T TYRES"},
      {0x13, 9, "R GEARBOX"}, {0x12, 10, "E ENGINE"},   {0x2D, 11, "X PIPES"},   {0x11, 12, "W WING"},
      {0x18, 13, "O ROOF"},   {0x25, 14, "K STICKERS"}, {0x22, 15, "G GAS"},     {0x17, 16, "I INFO"},
      {0x30, 17, "B BOARD"},
  };
  return keys;
}

namespace {

// ---- Screens ---------------------------------------------------------------------

Rec button(SampleUi& ui, const char* label, int16_t id, int16_t l, int16_t t, int16_t w) {
  return {BUTTON, RED, ui.text(label), id, l, t, int16_t(l + w), int16_t(t + 12)};
}

// What a place of the garage says in the status line, by command.
const char* place_hint(int command) {
  switch (command) {
    case 1: return "READ THE PAPER";
    case 2: return "DRIVE TO THE DRIVE-IN";
    case 3: return "THE CALENDAR";
    case 4: return "CLOCK OUT: SAVE, LOAD, QUIT";
    case 5: return "SELL SPARE PARTS";
    case 6: return "YOUR OTHER CARS";
    case 7: return "PAINT A NEW COLOUR";
    case 8: return "CHANGE THE TYRES";
    case 9: return "THE GEARBOX";
    case 10: return "THE ENGINE BAY";
    case 11: return "SIDE PIPES";
    case 12: return "A REAR WING";
    case 13: return "CHOP THE ROOF";
    case 14: return "STICKERS";
    case 15: return "DRIVE TO THE GAS STATION";
    case 16: return "THE CAR'S PAPERS";
    case 17: return "THE NOTICE BOARD";
    default: return "MUSIC: ON";
  }
}

// The garage's places: the objects of picture 1032, then the five car places
// (never hit until the game puts them on a car), sorted by left x.
std::vector<Rec> garage_places(SampleUi& ui) {
  std::vector<Rec> places;
  for (const GarageObject& o : garage_objects())
    places.push_back({PLACE, GREY, ui.text(place_hint(o.command)), int16_t(o.command), int16_t(o.r.x), int16_t(o.r.y),
                      int16_t(o.r.x + o.r.w), int16_t(o.r.y + o.r.h)});
  const BodyLayout& coupe = body_layout(Body::coupe);
  const int16_t x = int16_t(car_left(coupe.width)), top = int16_t(GARAGE_CAR_ROW + 1 - coupe.height);
  const int16_t ids[5] = {11, 13, 9, 10, 12};
  for (int j = 0; j < 5; ++j) {
    const auto& g = coupe.places[j];
    places.push_back({CAR_PLACE, GREY, ui.text(place_hint(ids[j])), ids[j], int16_t(x + g.x), int16_t(top + g.y),
                      int16_t(x + g.x + g.w), int16_t(top + g.y + g.h)});
  }
  std::stable_sort(places.begin(), places.end(), [](const Rec& a, const Rec& b) { return a.l < b.l; });
  return places;
}

}  // namespace

void sample_flow_screens(GameImage& img, SampleUi& ui) {
  (void)img;
  // 2: the name entry over the licence form; LOAD leaves for the saved games.
  ui.screen(2, 60, ROOT, {button(ui, "LOAD", -2, 232, 156, 48)},
            {{BOX, DARK, ui.text("YOUR NAME"), 0, 80, 70, 240, 110}, {EDIT_LEFT, WHITE, 0, 0, 96, 88, 224, 96}});
  // 7: the newspaper's menu, in its right-hand column.
  ui.screen(
      7, 85, ROOT,
      {button(ui, "CARS", 1, 244, 44, 64), button(ui, "PARTS", 2, 244, 62, 64), button(ui, "CLOSE", -4, 244, 96, 64)},
      {});
  // 10: the garage, its places sorted by left x; the car's name on the sign.
  {
    const Rect sign = GARAGE_NAME_SIGN;
    ui.screen(10, 115, ROOT, garage_places(ui),
              {{ITEM, NAME_SIGN_SCHEME, int16_t(CAR_NAME - TEXT_POOL), 0, int16_t(sign.x + 2), int16_t(sign.y + 3),
                int16_t(sign.x + sign.w - 2), int16_t(sign.y + 11)}});
  }
  // 15: no saved game.
  ui.screen(15, 95, ROOT, {button(ui, "OK", -4, 136, 112, 48)},
            {{BOX, BLUE, ui.text("LOAD A GAME"), 0, 72, 70, 248, 132},
             {CENTRED, BLUE, ui.text("THERE IS NO SAVED GAME."), 0, 76, 92, 244, 100}});
  // 24: nothing of its own (the message box opens it).
  ui.screen(24, 75, ROOT, {}, {});
  // 27: the quit menu.
  ui.screen(27, 100, ROOT,
            {button(ui, "SAVE", -3, 120, 62, 80), button(ui, "LOAD", -2, 120, 80, 80),
             button(ui, "NEW GAME", -1, 120, 98, 80), button(ui, "QUIT", -20, 120, 116, 80),
             button(ui, "BACK", -22, 120, 134, 80)},
            {{BOX, GREY, ui.text("MENU"), 0, 108, 44, 212, 154}});
  // 41: game over (the menu draws its own frame at 100, 50, 120 x 90).
  ui.screen(41, 110, ROOT,
            {button(ui, "NEW GAME", -1, 120, 80, 80), button(ui, "LOAD", -5, 120, 98, 80),
             button(ui, "QUIT", 4, 120, 116, 80)},
            {{CENTRED, BLUE, ui.text("GAME OVER"), 0, 104, 60, 216, 68}});
}

void sample_flow(GameImage& img) {
  img.ds_u16(0x49DC, img.ds_pool_text("CASH:", "garage label"), "garage label");
  img.ds_zero(0x50B5, 1, "the garage's status field text");
  img.ds_u16(0x05DC, 150, "message time");
  // The credits' colours: their gradient in blues, their letters in yellow.
  img.ds_bytes(0x02D4, Bytes{0, 1, 9, 3, 14, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, "title palette");

  for (int k = 0; k < FRONT_PAGES; ++k)
    img.ds_u16(uint16_t(0x4F4E + 2 * k), uint16_t(FRONT_PAGE_FIRST + k), "front page pictures");
  img.ds_u16(0x4F58, 0, "front page chosen last");
  img.ds_u16(0x4F5A, 0xFFFF, "day of the front page");
  img.ds_u16(0x4FF4, SAMPLE_DEMO_OPPONENT, "demo opponent");

  // The calendar.
  img.ds_u16(0x5048, CAL_X, "calendar first column");
  for (int m = 0; m < 4; ++m) {
    img.ds_u16(uint16_t(0x504A + 2 * m), uint16_t(kMonths[m].y), "calendar month rows");
    img.ds_u16(uint16_t(0x5052 + 2 * m), uint16_t(kMonths[m].first_row), "calendar first week rows");
    img.ds_u16(uint16_t(0x5082 + 2 * m), img.ds_pool_text(kMonths[m].name, "month name"), "month names");
  }
  img.ds_text(0x505A, "A KEY PUTS IT AWAY.", "calendar status text");
  img.ds_text(0x5076, "%s %d", "date format");

  message(img, 0x0E27, MESSAGE_STYLE, {"NO ROOM!", "SELL A CAR."});
  message(img, 0x0E3F, MESSAGE_STYLE, {"NO ROOM FOR", "MORE PARTS."});
  message(img, 0x0E7F, MESSAGE_STYLE, {"YOUR CAR WON'T", "EVEN START."});
  message(img, 0x0EFA, MESSAGE_STYLE, {"YOU NEED A CAR", "FOR THAT."});
  message(img, 0x0F16, MESSAGE_STYLE, {"PICK A CAR", "FIRST."});
  message(img, 0x172E, MESSAGE_STYLE, {"THE TANK IS DRY.", "GET GAS FIRST."});
  message(img, 0x17BB, MESSAGE_STYLE, {"SCHOOL STARTS!", "THE SUMMER IS OVER."});
  message(img, 0x17FF, MESSAGE_STYLE, {"YOU ARE BROKE.", "THE GAME IS OVER."});
  message(img, 0x18F6, MESSAGE_STYLE, {"GET A CAR AND", "GO RACING!"});
  message(img, 0x199F, MESSAGE_STYLE, {"NO CASH,", "NO GAS."});
  message(img, 0x19B1, MESSAGE_STYLE, {"THE TANK IS", "ALREADY FULL."});
}

const std::map<int, std::string>& sample_flow_key_lists() {
  static const std::map<int, std::string> lists = [] {
    auto pair = [](uint8_t make, int answer) { return std::string{char(make), char(command(answer))}; };
    std::map<int, std::string> m;
    std::string garage;
    for (const GarageKey& k : sample_garage_keys()) garage += pair(k.make, k.command);
    m[10] = garage;
    m[7] = pair(0x1C, -4) + pair(0x01, -4);
    m[15] = pair(0x1C, -4) + pair(0x01, -4);
    // Q, S, L, N, B and Escape; the demo takes the sixth pair, -22.
    m[27] = pair(0x10, -20) + pair(0x1F, -3) + pair(0x26, -2) + pair(0x31, -1) + pair(0x30, -22) + pair(0x01, -22);
    // F3: the saved games. Not a letter: the name is typed on this screen, and
    // a key of the list answers even then. One pair: the demo presses Return.
    m[2] = pair(0x3D, -2);
    return m;
  }();
  return lists;
}

// ---- Pictures --------------------------------------------------------------------

namespace {

// 3: the logo, 240 x 120 at (40, 40): a red badge with the name and a flag band.
Picture logo() {
  Picture p = picture(240, 120);
  disc(p, 120, 60, 118, 58, GOLD);
  disc(p, 120, 60, 112, 53, BRICK);
  for (int x = 20; x < 220; x += 8)
    for (int row = 0; row < 2; ++row) fill_rect(p, x + (row ? 4 : 0), 86 + 4 * row, 4, 4, SNOW);
  text_centred(p, 120, 28, "KORVEX", GOLD, 4);
  text_centred(p, 120, 66, "STREET RACING", SNOW, 1);
  return p;
}

// 4: the credits, meant for the title palette: bands of blue, letters in yellow.
Picture credits() {
  Picture p = picture(320, 200);
  for (int y = 0; y < 200; ++y) fill_rect(p, 0, y, 320, 1, uint8_t(y < 70 ? 1 : y < 140 ? 2 : 3));
  text_centred(p, 160, 24, "KORVEX", 4, 3);
  const char* lines[] = {"A SAMPLE GAME FOR KORVEX ENHANCED",
                         "",
                         "CARS, GARAGE AND TOWN",
                         "DRAWN BY THE GENERATOR",
                         "",
                         "MUSIC: THE SAMPLE TUNE",
                         "",
                         "PRESS A KEY"};
  int y = 80;
  for (const char* l : lines) {
    text_centred(p, 160, y, l, 4);
    y += 12;
  }
  return p;
}

// 1016: a driver's licence form, 288 x 180 at (16, 6). The name entry's box
// (80, 70)-(240, 110) falls on its name field, the LOAD button on its stamp.
Picture licence() {
  Picture p = picture(288, 180);
  fill_rect(p, 0, 0, 288, 180, SNOW);
  frame(p, 0, 0, 288, 180, NAVY);
  frame(p, 3, 3, 282, 174, NAVY);
  fill_rect(p, 4, 4, 280, 22, NAVY);
  text_centred(p, 144, 8, "STATE OF KORVEX", SNOW);
  text_centred(p, 144, 16, "SUMMER DRIVER'S LICENCE", GOLD);
  // The photo.
  fill_rect(p, 12, 36, 44, 54, SKY);
  frame(p, 12, 36, 44, 54, NAVY);
  disc(p, 34, 54, 10, 12, GOLD);
  fill_rect(p, 18, 72, 32, 18, NAVY);
  text_centred(p, 34, 94, "PHOTO", NAVY);
  // The name field behind the box.
  text(p, 64, 30, "WRITE YOUR NAME BELOW,", NAVY);
  text(p, 64, 40, "THEN PRESS RETURN.", NAVY);
  // Further fields.
  const char* fields[] = {"CLASS: STREET", "VALID: JUNE 16 - SEPT 14", "CAR: NONE YET", "CASH: 750 DOLLARS"};
  int y = 112;
  for (const char* f : fields) {
    text(p, 12, y, f, BLACK);
    fill_rect(p, 12, y + 9, 190, 1, SKY);
    y += 15;
  }
  // The stamp: LOAD lies on it at (232, 156) on the screen.
  disc(p, 240, 156, 30, 18, BRICK);
  disc(p, 240, 156, 26, 15, SNOW);
  text_centred(p, 240, 127, "SAVED GAME?", BRICK);
  return p;
}

// 1021: the newspaper, white paper with its masthead, columns of print and the
// classified column on the right; the date goes at (97, 121), the headline
// from row 136.
Picture newspaper() {
  Picture p = picture(320, 190);
  fill_rect(p, 0, 0, 320, 190, SNOW);
  text_centred(p, 160, 3, "THE KORVEX COURIER", BLACK, 2);
  fill_rect(p, 4, 21, 312, 1, BLACK);
  fill_rect(p, 4, 23, 312, 1, BLACK);
  // Print: lines of words in three columns.
  uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return int(seed >> 16);
  };
  for (int col = 0; col < 3; ++col) {
    const int x0 = 6 + col * 76;
    for (int y = 30; y < 114; y += 4) {
      for (int x = x0; x < x0 + 70;) {
        const int w = 4 + next() % 12;
        fill_rect(p, x, y, std::min(w, x0 + 70 - x), 2, BLACK);
        x += w + 3;
      }
    }
  }
  fill_rect(p, 236, 26, 1, 90, BLACK);
  text_centred(p, 276, 28, "CLASSIFIEDS", BLACK);
  text(p, 244, 80, "READ THEM!", BLACK);
  fill_rect(p, 4, 118, 312, 1, BLACK);
  text(p, 8, 121, "SUMMER EDITION", BLACK);
  text(p, 250, 121, "10 CENTS", BLACK);
  fill_rect(p, 4, 131, 312, 1, BLACK);
  return p;
}

// 1022-1026: headlines, 320 x 54 from row 136.
Picture headline(const std::string& big, const std::string& small, int k) {
  Picture p = picture(320, 54);
  fill_rect(p, 0, 0, 320, 54, SNOW);
  text(p, 8, 4, big, BLACK, 2);
  text(p, 8, 26, small, NAVY);
  // The photo: a little scene per page.
  fill_rect(p, 240, 22, 72, 28, SNOW);
  frame(p, 240, 22, 72, 28, BLACK);
  fill_rect(p, 241, 40, 70, 9, NAVY);
  const uint8_t colour[] = {BRICK, NAVY, GOLD, LEAF, PLUM};
  fill_rect(p, 254, 32, 40, 8, colour[k]);
  fill_rect(p, 262, 27, 20, 6, colour[k]);
  disc(p, 262, 41, 4, 4, BLACK);
  disc(p, 286, 41, 4, 4, BLACK);
  for (int x = 8; x < 230; x += 9) fill_rect(p, x, 38, 6, 2, NAVY);
  for (int x = 8; x < 200; x += 7) fill_rect(p, x, 44, 5, 2, NAVY);
  return p;
}

// 1032: the garage of the art above the status line, with the keys chalked on it: each object's
// letter beside it, and the car's commands in a line on the floor in front.
struct Chalk {
  int16_t command;
  int16_t x, y;
};
constexpr Chalk kChalk[] = {
    {1, 34, 38},  {2, 274, 140}, {3, 246, 28},  {4, 188, 12},  {5, 228, 160}, {6, 218, 46},
    {7, 98, 14},  {8, 14, 54},   {14, 280, 48}, {15, 30, 164}, {16, 222, 16}, {17, 136, 40},
};

Picture garage() {
  // The status line covers the rows from 190 on.
  Picture p = draw::crop(garage_art(), 0, 0, 320, 190);
  const auto& keys = sample_garage_keys();
  auto key_of = [&](int16_t command) {
    for (const GarageKey& k : keys)
      if (k.command == command) return std::string(1, k.label[0]);
    return std::string("?");
  };
  for (const Chalk& c : kChalk) text(p, c.x, c.y, key_of(c.command), SNOW);
  const int16_t lines[2][3] = {{10, 9, 13}, {11, 12, 0}};
  for (int l = 0; l < 2; ++l) {
    std::string line;
    for (int16_t command : lines[l])
      for (const GarageKey& k : keys)
        if (k.command == command) line += std::string(line.empty() ? "" : "  ") + k.label;
    text(p, 48, 160 + 10 * l, line, SNOW);
  }
  return p;
}

// 1219, 1221: two months each; 1220: the day's mark, a red frame of one cell.
Picture calendar(int first) {
  Picture p = picture(CAL_W, CAL_H);
  fill_rect(p, 0, 0, CAL_W, CAL_H, SNOW);
  frame(p, 0, 0, CAL_W, CAL_H, BLACK);
  // Tiny digits, 3 x 5.
  static const char* kDigits[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                    "101101111001001", "111100111001111", "111100111101111", "111001001010010",
                                    "111101111101111", "111101111001111"};
  auto digit = [&](int x, int y, int d, uint8_t c) {
    for (int i = 0; i < 15; ++i)
      if (kDigits[d][i] == '1') put(p, x + i % 3, y + i / 3, c);
  };
  for (int m = first; m < first + 2; ++m) {
    const CalendarMonth& cm = kMonths[m];
    text_centred(p, CAL_W / 2, cm.title_y, cm.name, NAVY);
    if (m == first) {
      const char* days = "SMTWTFS";
      for (int c = 0; c < 7; ++c) text(p, CAL_X + CELL_W * c + 6, 12, std::string(1, days[c]), NAVY);
    }
    for (int day = 1; day <= cm.days; ++day) {
      const int at = cm.first_day_column + day - 1;
      const int row = cm.first_day_row + at / 7, col = at % 7;
      const int x = CAL_X + CELL_W * col, y = cm.y + CELL_H * (row - cm.first_row);
      const uint8_t c = col == 0 ? BRICK : BLACK;
      if (day >= 10) digit(x + 5, y + 1, day / 10, c);
      digit(x + 9, y + 1, day % 10, c);
    }
  }
  return p;
}

// A whole number of bytes wide: the masked blit shifts it by x mod 8 into one more byte.
Picture day_mark() {
  Picture p = picture(24, CELL_H, 1);
  frame(p, 0, 0, CELL_W, CELL_H, BRICK);
  return p;
}

}  // namespace

void sample_flow_pictures(Pictures& pics) {
  pics.set(3, logo());
  pics.set(4, credits());
  pics.set(1016, licence());
  pics.set(1021, newspaper());
  const char* big[FRONT_PAGES] = {"KING STILL UNBEATEN", "POLICE HUNT RACERS", "HEAT WAVE HITS TOWN",
                                  "GAS PRICES UP AGAIN", "NEW CARS IN TOWN"};
  const char* small[FRONT_PAGES] = {"NOBODY TOUCHES HIS CAR ON THE STRIP", "TOWN ROADS ARE NO RACE TRACK, SAYS CHIEF",
                                    "THE DRIVE-IN SELLS OUT OF ICE CREAM", "FILL UP BEFORE THE WEEKEND",
                                    "BARGAINS IN THE CLASSIFIEDS"};
  for (int k = 0; k < FRONT_PAGES; ++k) pics.set(uint16_t(FRONT_PAGE_FIRST + k), headline(big[k], small[k], k));
  pics.set(1032, garage());
  pics.set(1219, calendar(0));
  pics.set(1221, calendar(2));
  pics.set(1220, day_mark());
}

}  // namespace kxgen
