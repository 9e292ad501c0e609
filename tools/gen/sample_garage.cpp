// Sample data of the garage screen and its commands: the car places of
// every model, the no-car places, the name sign's text, the paint and
// body-option dialogs, the sticker sheet's screen, the parts and information
// lists, the counter-offer, their texts and messages, and the spray cloud.
//
// The screens (records):
//   4  parts list (1..17): eight rows, TAKE -3, BACK -4, scrolling
//   13 counter-offer (258..262): YES -20, NO -22, the offer's line
//   14 paint job (264..271): < 1, > 2, BUY 3, CANCEL -23, a swatch in colour 12
//   34 body shop (283..288): YES -20, NO -22, the question in record 288
//   35 stickers (186..195): the eight cells of picture 1200 (-31..-38), its corner -22
//   38 the car's papers (238..256): eleven rows, BACK -4, scrolling
#include <string>
#include <vector>

#include "gen/art.h"
#include "gen/sample_draw.h"
#include "gen/sample_ui.h"

namespace kxgen {

namespace {

constexpr uint8_t MESSAGE_STYLE = 1;
constexpr int16_t PLACE = 11, NO_DRAWING = 0;
constexpr int16_t SWATCH_SCHEME = 15;
constexpr int16_t STICKER_X = 24, STICKER_Y = 11;

Rec button(SampleUi& ui, const char* label, int16_t id, int16_t l, int16_t t, int16_t w) {
  return {BUTTON, RED, ui.text(label), id, l, t, int16_t(l + w), int16_t(t + 12)};
}

// A list screen: rows of 8 pixels from (l, t), scroll buttons on the right.
void list_screen(SampleUi& ui, int s, int16_t root, const char* title, int rows, bool take) {
  constexpr int16_t L = 48, R = 220, T = 24;
  std::vector<Rec> hot;
  for (int16_t k = 0; k < rows; ++k)
    hot.push_back({ROW, GREEN, 0, int16_t(k + 1), L + 4, int16_t(T + 14 + 10 * k), R - 4, int16_t(T + 22 + 10 * k)});
  const int16_t bottom = int16_t(T + 14 + 10 * rows + 4);
  hot.push_back({BUTTON, RED, ui.text("UP"), -7, R + 8, T + 14, R + 56, T + 26});
  hot.push_back({BUTTON, RED, ui.text("DOWN"), -10, R + 8, T + 32, R + 56, T + 44});
  hot.push_back({BUTTON, RED, ui.text("PG UP"), -8, R + 8, T + 50, R + 56, T + 62});
  hot.push_back({BUTTON, RED, ui.text("PG DN"), -9, R + 8, T + 68, R + 56, T + 80});
  if (take) hot.push_back({BUTTON, RED, ui.text("TAKE"), -3, R + 8, int16_t(bottom - 30), R + 56, int16_t(bottom - 18)});
  hot.push_back({BUTTON, RED, ui.text("BACK"), -4, R + 8, int16_t(bottom - 12), R + 56, bottom});
  ui.screen(s, root, ROOT, hot,
            {{BOX, GREY, ui.text(title), 0, L - 8, T, R + 64, int16_t(bottom + 6)},
             {ITEM, WHITE, ui.buffer("", 30), 0, L + 4, int16_t(bottom - 8), R - 4, bottom}});
}

}  // namespace

void sample_garage_screens(GameImage& img, SampleUi& ui) {
  // 4: the spare parts to choose from (tyres, the junk dealer, the bay).
  list_screen(ui, 4, 1, "SPARE PARTS", 8, true);
  // 38: the car's papers, a row per part and four more.
  list_screen(ui, 38, 238, "THE CAR'S PAPERS", 11, false);
  // 13: the counter-offer; the offer's line is written by the game.
  const int16_t offer = ui.buffer("", 40);
  img.ds_u16(0x4FA4, uint16_t(TEXT_POOL + offer), "counter-offer text");
  img.ds_text(0x4F92, "HOW ABOUT $%u?", "counter-offer format");
  ui.screen(13, 258, ROOT, {button(ui, "YES", -20, 100, 150, 48), button(ui, "NO", -22, 172, 150, 48)},
            {{BOX, BLUE, ui.text("A COUNTER-OFFER"), 0, 72, 120, 248, 170},
             {CENTRED, BLUE, offer, 0, 76, 134, 244, 144}});
  // 14: the paint job; the swatch shows the colour through palette register 12.
  ui.screen(14, 264, ROOT,
            {button(ui, "<", 1, 96, 112, 24), button(ui, ">", 2, 200, 112, 24), button(ui, "BUY", 3, 96, 132, 56),
             button(ui, "CANCEL", -23, 168, 132, 56)},
            {{BOX, BLUE, ui.text("PAINT JOB: $20"), 0, 84, 60, 236, 152},
             {BOX, SWATCH_SCHEME, 0, 0, 128, 84, 192, 128},
             {CENTRED, BLUE, ui.text("FOUR HOURS"), 0, 88, 72, 232, 82}});
  // 34: the body shop's question (record 288, its text set by the game).
  ui.screen(34, 283, ROOT, {button(ui, "YES", -20, 100, 112, 48), button(ui, "NO", -22, 172, 112, 48)},
            {{BOX, BLUE, ui.text("BODY SHOP"), 0, 72, 70, 248, 132},
             {CENTRED, BLUE, ui.text("IT TAKES TIME AND CASH."), 0, 76, 96, 244, 104},
             {CENTRED, BLUE, int16_t(0x0503), 0, 76, 84, 244, 92}});
  // 35: the sticker sheet's cells and its corner, over picture 1200.
  {
    std::vector<Rec> hot;
    for (int s = 1; s <= STICKERS; ++s) {
      const Rect c = sticker_sheet_cell(s);
      hot.push_back({PLACE, NO_DRAWING, ui.text("STICKER " + std::to_string(s) + ": $5"), int16_t(-30 - s),
                     int16_t(STICKER_X + c.x), int16_t(STICKER_Y + c.y), int16_t(STICKER_X + c.x + c.w),
                     int16_t(STICKER_Y + c.y + c.h)});
    }
    const Rect x = STICKER_SHEET_CANCEL;
    hot.push_back({PLACE, NO_DRAWING, ui.text("PUT IT AWAY"), -22, int16_t(STICKER_X + x.x), int16_t(STICKER_Y + x.y),
                   int16_t(STICKER_X + x.x + x.w), int16_t(STICKER_Y + x.y + x.h)});
    std::stable_sort(hot.begin(), hot.end(), [](const Rec& a, const Rec& b) { return a.l < b.l; });
    ui.screen(35, 186, ROOT, hot, {});
  }
}

const std::map<int, std::string>& sample_garage_key_lists() {
  static const std::map<int, std::string> lists = [] {
    auto pair = [](uint8_t make, int answer) { return std::string{char(make), char(command(answer))}; };
    const std::string scroll = pair(0x48, -7) + pair(0x50, -10) + pair(0x49, -8) + pair(0x51, -9);
    std::map<int, std::string> m;
    m[4] = scroll + pair(0x1C, -3) + pair(0x01, -4);
    // The arrows, page keys, Home and End scroll; T, Return, Space and Y take;
    // S sells, Escape goes back. Twelve pairs, selling and leaving last: the
    // demo never picks the last two, and on its second press in a row picks
    // choice 10, which is then Return.
    m[11] = scroll + pair(0x47, -8) + pair(0x4F, -9) + pair(0x14, -1) + pair(0x1C, -1) + pair(0x39, -1) +
            pair(0x15, -1) + pair(0x1F, -2) + pair(0x01, -3);
    // The price asked: Escape cancels the sale.
    m[12] = pair(0x01, -22);
    m[38] = scroll + pair(0x1C, -4) + pair(0x01, -4);
    m[13] = pair(0x15, -20) + pair(0x31, -22) + pair(0x01, -22);
    m[14] = pair(0x33, 1) + pair(0x34, 2) + pair(0x1C, 3) + pair(0x01, -23);  // < > Return Escape
    m[34] = pair(0x15, -20) + pair(0x1C, -20) + pair(0x31, -22) + pair(0x01, -22);
    std::string sheet;
    for (int s = 1; s <= STICKERS; ++s) sheet += pair(uint8_t(0x01 + s), -30 - s);  // keys 1..8
    m[35] = sheet + pair(0x01, -22);
    return m;
  }();
  return lists;
}

void sample_garage(GameImage& img) {
  // The car places of every model, from its body's layout (RAD_ERED block 0).
  for (int m = 0; m < SAMPLE_MODELS; ++m) {
    const auto places = body_layout(sample_model_body(m)).place_bytes();
    img.ds_bytes(uint16_t(0x70E4 + 20 * m), Bytes(places.begin(), places.end()), "car places");
  }
  words(img, 0x508A, {11, 13, 9, 10, 12}, "the car places' identifiers");
  img.ds_zero(0x5094, 1, "the empty car name");
  img.ds_text(0x50B6, "#", "the number's placeholder");

  // The car's papers: x offsets by layer (the engine's parts indented), the
  // number formats, and the four lines after the parts.
  words(img, 0x50CE, {0, 8, 16, 16, 16, 0, 0}, "information x offsets");
  img.ds_text(0x5108, "%3d MPH", "top speed format");
  img.ds_text(0x5111, "%3d GALLONS", "fuel format");
  words(img, 0x511E,
        {int16_t(img.ds_pool_text("----------------", "papers: a rule")),
         int16_t(img.ds_pool_text("FUEL  0 GALLONS", "papers: fuel")),
         int16_t(img.ds_pool_text("PLATES: KORVEX", "papers: plates")),
         int16_t(img.ds_pool_text("TOP SPD:  0 MPH", "papers: top speed"))},
        "papers: the lines after the parts");

  // The body shop's questions, where dialog 34's record points.
  img.ds_text(TEXT_POOL + 0x0503, "CHOP THE ROOF?", "question: chop the roof");
  img.ds_text(TEXT_POOL + 0x0513, "PUT THE ROOF BACK?", "question: the roof back");
  img.ds_text(TEXT_POOL + 0x0526, "BOLT IT ON?", "question: fit an option");
  img.ds_text(TEXT_POOL + 0x0539, "TAKE IT OFF?", "question: remove an option");

  message(img, 0x0D30, MESSAGE_STYLE, {"TOO MANY CARS!", "SELL ONE SOON."});
  message(img, 0x0D76, MESSAGE_STYLE, {"ONE PART TOO MANY", "IN HERE."});
  message(img, 0x0DC7, MESSAGE_STYLE, {"THE JUNK PILES UP:", "SELL SOME PARTS!", "## PARTS TOO MANY"});
  message(img, 0x0F4E, MESSAGE_STYLE, {"NO SPARE TYRES.", "BUY SOME FIRST."});
  message(img, 0x0FF7, MESSAGE_STYLE, {"WELL?", "DEAL?"});
  message(img, 0x10A1, MESSAGE_STYLE, {"PAINT IS $20."});
  message(img, 0x1867, MESSAGE_STYLE, {"NO CAR", "TAKEN"});
  message(img, 0x18AD, MESSAGE_STYLE, {"PAINT NEEDS", "COLOUR SCREENS."});
  message(img, 0x1914, MESSAGE_STYLE, {"THIS ROOF", "WON'T CHOP."});
  message(img, 0x1936, MESSAGE_STYLE, {"THAT WON'T FIT", "THIS CAR."});
  message(img, 0x1959, MESSAGE_STYLE, {"THE BODY SHOP", "WANTS CASH."});
  message(img, 0x1975, MESSAGE_STYLE, {"STICKERS COST $5."});
}

// 1218: the spray cloud, drawn through its mask ahead of the fresh paint.
Picture spray_cloud() {
  Picture p = picture(16, 25, 1);
  uint32_t seed = 99;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 12; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int d = std::abs(y - 12) + x;  // thicker near the nozzle's line
      if (int(seed >> 16) % 16 > d) put(p, x, y, (seed >> 12) & 1 ? 15 : 11);
    }
  return p;
}

void sample_garage_pictures(Pictures& pics) { pics.set(1218, spray_cloud()); }

}  // namespace kxgen
