// Sample data of the classified ads: the ad blocks of the cars and parts on
// sale (a count byte, the name, its lines), the headings, the ads page and
// the ad's menu, their messages and formats, and the newsprint picture.
//
// The screens (records):
//   8  the ads page (301..319): fifteen entry places the game arms, NEXT -2,
//      PREV -1, LEAVE -3 in the right margin, over picture 1027
//   11 your cars (334..349): eight rows, UP -7, DOWN -10, TAKE -1, SELL -2, BACK -3
//   16 the junk dealer (329..333): the part's name (DS:0x2A5F), SELL -20, KEEP -21
//   9  an ad (320..327): the name (DS:0x29F8), the price (DS:0x2A3E),
//      LOOK -25, BUY -20, BACK -4
#include <string>
#include <vector>

#include "gen/sample_draw.h"
#include "gen/sample_ui.h"

namespace kxgen {

namespace {

constexpr uint8_t MESSAGE_STYLE = 1;
constexpr int16_t NEVER = 14;  // an entry place the page has not armed
constexpr uint16_t AD_NAME = 0x29F8, AD_PRICE = 0x2A3E, AD_PRICE_ROOM = 33, PART_NAME = 0x2A5F, PART_NAME_ROOM = 30;
constexpr uint8_t INK = 0, PAPER = 15;

// The message offsets where the ad blocks may lie (between the messages).
struct Span {
  uint16_t from, to;
};
constexpr Span kAdSpans[] = {{0x0058, 0x00FE}, {0x0180, 0x03FF}, {0x0640, 0x0CD4}};

// The shops' labels live in the pool of texts reached through pointers.
int16_t label(GameImage& img, const std::string& s) { return int16_t(img.ds_pool_text(s, "UI text \"" + s + "\"") - TEXT_POOL); }

Rec button(GameImage& img, const char* text, int16_t id, int16_t l, int16_t t, int16_t w) {
  return {BUTTON, RED, label(img, text), id, l, t, int16_t(l + w), int16_t(t + 12)};
}

}  // namespace

uint16_t ad_block(GameImage& img, const std::vector<std::string>& lines, const std::string& what) {
  Bytes b{uint8_t(lines.size())};
  for (const std::string& l : lines) {
    b.insert(b.end(), l.begin(), l.end());
    b.push_back(0);
  }
  for (const Span& s : kAdSpans)
    for (uint16_t n = uint16_t(s.from + 1); n + b.size() - 1 <= s.to; ++n)
      if (img.is_free(DGROUP_LIN + MESSAGES + n - 1, b.size())) {
        img.ds_bytes(uint16_t(MESSAGES + n - 1), b, what);
        return n;
      }
  throw PlacementError("no room for the ad block of " + what);
}

const std::vector<std::string>& sample_car_ad_lines(int model) {
  static const std::vector<std::vector<std::string>> voices = {
      {"ONE OWNER", "RUNS GOOD"}, {"CALL AFTER SIX"}, {"MUST SELL"}, {"NEW TIRES"},   {"NO RUST", "ASK FOR AL"},
      {"LIKE NEW"},               {"BEST OFFER"},     {"FAST!"},     {"NEEDS LOVE"}, {"GARAGE KEPT"},
  };
  return voices[size_t(model) % voices.size()];
}

std::vector<std::string> sample_part_ad_lines(int type) {
  static const char* dealers[] = {"ACE SPEED, ELM ST", "BOB'S, 3RD AVE", "JET AUTO, OAK ST", "MAC'S, MILL RD"};
  return {dealers[type % 4]};
}

void sample_ads_screens(GameImage& img, SampleUi& ui) {
  // 8: the ads page. The entry places come first (left x 64), the margin's
  // buttons after them.
  std::vector<Rec> hot;
  for (int k = 0; k < 15; ++k) hot.push_back({NEVER, 0, 0, 0, 64, 0, 256, 0});
  hot.push_back(button(img, "NEXT", -2, 264, 44, 48));
  hot.push_back(button(img, "PREV", -1, 264, 62, 48));
  hot.push_back(button(img, "LEAVE", -3, 264, 164, 48));
  ui.screen(8, 301, ROOT, hot, {});
  // 9: an ad; the name and the price are written by the game.
  img.ds_zero(AD_PRICE, AD_PRICE_ROOM, "the ad's price");
  img.ds_zero(PART_NAME, PART_NAME_ROOM, "the junk dealer's part name");
  ui.screen(9, 320, ROOT,
            {button(img, "LOOK", -25, 84, 116, 48), button(img, "BUY", -20, 136, 116, 48),
             button(img, "BACK", -4, 188, 116, 48)},
            {{BOX, BLUE, label(img, "FOR SALE"), 0, 76, 64, 244, 136},
             {CENTRED, BLUE, int16_t(AD_NAME - TEXT_POOL), 0, 80, 80, 240, 90},
             {TEXT, BLUE, label(img, "ASKING $"), 0, 112, 96, 160, 104},
             {TEXT, BLUE, int16_t(AD_PRICE - TEXT_POOL), 0, 160, 96, 232, 104}});
  // 11: your cars (334..349): TAKE -1, SELL -2, BACK -3.
  {
    constexpr int16_t L = 48, R = 220, T = 24, ROWS = 8;
    std::vector<Rec> hot;
    for (int16_t k = 0; k < ROWS; ++k)
      hot.push_back({ROW, GREEN, 0, int16_t(k + 1), L + 4, int16_t(T + 14 + 10 * k), R - 4, int16_t(T + 22 + 10 * k)});
    const int16_t bottom = int16_t(T + 14 + 10 * ROWS + 4);
    hot.push_back({BUTTON, RED, label(img, "UP"), -7, R + 8, T + 14, R + 56, T + 26});
    hot.push_back({BUTTON, RED, label(img, "DOWN"), -10, R + 8, T + 32, R + 56, T + 44});
    hot.push_back({BUTTON, RED, label(img, "TAKE"), -1, R + 8, int16_t(bottom - 48), R + 56, int16_t(bottom - 36)});
    hot.push_back({BUTTON, RED, label(img, "SELL"), -2, R + 8, int16_t(bottom - 30), R + 56, int16_t(bottom - 18)});
    hot.push_back({BUTTON, RED, label(img, "BACK"), -3, R + 8, int16_t(bottom - 12), R + 56, bottom});
    ui.screen(11, 334, ROOT, hot,
              {{BOX, GREY, label(img, "YOUR CARS"), 0, L - 8, T, R + 64, int16_t(bottom + 6)},
               {ITEM, WHITE, label(img, std::string(29, ' ')), 0, L + 4, int16_t(bottom - 8), R - 4, bottom}});
  }

  // 16: the junk dealer's question; the part's name is written by the game.
  ui.screen(16, 329, ROOT, {button(img, "SELL", -20, 100, 132, 48), button(img, "KEEP", -21, 172, 132, 48)},
            {{BOX, BLUE, label(img, "THE JUNK DEALER"), 0, 72, 100, 248, 150},
             {CENTRED, BLUE, int16_t(PART_NAME - TEXT_POOL), 0, 76, 116, 244, 124}});
}

const std::map<int, std::string>& sample_ads_key_lists() {
  static const std::map<int, std::string> lists = [] {
    auto pair = [](uint8_t make, int answer) { return std::string{char(make), char(command(answer))}; };
    std::map<int, std::string> m;
    m[8] = pair(0x31, -2) + pair(0x19, -1) + pair(0x01, -3);                  // N, P, Escape
    m[16] = pair(0x1F, -20) + pair(0x25, -21) + pair(0x01, -21);                 // S, K, Escape
    m[9] = pair(0x26, -25) + pair(0x30, -20) + pair(0x01, -4) + pair(0x1C, -4);  // L, B, Escape, Return
    return m;
  }();
  return lists;
}

void sample_ads(GameImage& img) {
  img.ds_bytes(uint16_t(MESSAGES + 0x0CD8 - 1), Bytes{1, 'C', 'A', 'R', 'S', 0}, "the ads' cars heading");
  img.ds_bytes(uint16_t(MESSAGES + 0x0CFD - 1), Bytes{1, 'P', 'A', 'R', 'T', 'S', 0}, "the ads' parts heading");
  message(img, 0x0D22, MESSAGE_STYLE, {"SOLD!", "ENJOY."});
  message(img, 0x0E58, MESSAGE_STYLE, {"NOT ENOUGH CASH.", "YOU NEED $     "});
  img.ds_text(0x4F88, "%u", "the missing amount's format");
  // The junk dealer's.
  message(img, 0x0ED7, MESSAGE_STYLE, {"NO MORE", "SPARES."});
  message(img, 0x0F2A, MESSAGE_STYLE, {"YOU HAVE NO", "SPARE PARTS."});
  message(img, 0x100A, MESSAGE_STYLE, {"HE PAYS $00000", "OK?"});
  message(img, 0x1021, MESSAGE_STYLE, {"THAT'S JUNK.", "I'LL HAUL IT OFF."});
  img.ds_text(0x4F6B, "HE PAYS $%u", "the junk dealer's offer format");
  // Your cars'.
  message(img, 0x0EC0, MESSAGE_STYLE, {"DREAM ON!", "NO DEAL."});
  message(img, 0x0EE9, MESSAGE_STYLE, {"NO CARS", "LEFT."});
  message(img, 0x104B, MESSAGE_STYLE, {"SOLD! WHAT A", "BARGAIN."});
  message(img, 0x106E, MESSAGE_STYLE, {"TOO", "MUCH"});
  message(img, 0x1078, MESSAGE_STYLE, {"NO WAY.", ""});
  message(img, 0x1084, MESSAGE_STYLE, {"FORGET IT", ""});
  message(img, 0x1091, MESSAGE_STYLE, {"SOLD!", "DEAL."});
}

void sample_ads_pictures(Pictures& pics) {
  // 1027: newsprint: small ads in the left strip, the masthead and a column
  // of print in the right margin; the game fills the middle column.
  Picture p = picture(320, 190);
  fill_rect(p, 0, 0, 320, 190, PAPER);
  uint32_t seed = 11;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return int(seed >> 16);
  };
  auto print = [&](int x0, int x1, int y0, int y1) {
    for (int y = y0; y < y1; y += 4)
      for (int x = x0; x < x1;) {
        const int w = 3 + next() % 10;
        fill_rect(p, x, y, std::min(w, x1 - x), 2, INK);
        x += w + 3;
      }
  };
  for (int y = 4; y < 186; y += 30) {
    fill_rect(p, 4, y, 56, 1, INK);
    print(6, 58, y + 4, y + 26);
  }
  fill_rect(p, 62, 0, 1, 190, INK);
  fill_rect(p, 257, 0, 1, 190, INK);
  text_centred(p, 288, 4, "WANT", INK);
  text_centred(p, 288, 14, "ADS", INK);
  fill_rect(p, 262, 26, 52, 1, INK);
  print(264, 314, 84, 156);
  pics.set(1027, p);
}

}  // namespace kxgen
