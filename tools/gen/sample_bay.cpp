// Sample data of the engine bay, the transmission's screen and the ignition's
// timing: the pairing tables, the fastenings' counts, the layers' categories,
// the pictures' numbers, the screens and their keys, the messages, and the
// pictures seen from above (the compartment, engines, manifolds,
// carburettors, fastenings, the plug, the underside, transmissions, the
// timing scale and its pointer).
//
// The screens (records):
//   20 transmission (196..202): bolts 1 and 2 on the strip, FIT -2, LEAVE -1
//   21 engine bay (203..236): LEAVE -1, ADD -2, TUNE -3 (204..206), the run
//      closed at 207 with room to 217, the buttons' templates 218..220
//   28 timing (350..354): ADVANCE -10, RETARD -7, DONE -1
#include <string>
#include <vector>

#include "gen/art_draw.h"
#include "gen/sample_draw.h"
#include "gen/sample_parts.h"
#include "gen/sample_ui.h"

namespace kxgen {

namespace {

constexpr uint8_t MESSAGE_STYLE = 1;
constexpr int16_t PLACE = 11, RUN_END = 9;
// The bay's picture stands at (96, 9); the fastenings' pictures at (x + 92, y - 3).
constexpr int BAY_Y = 9;
constexpr int TRANS_BOLT_X = 184, TRANS_BOLT_Y = 84;

// Pairings: an intake class over an engine class (stock engines refuse the
// racing intakes, blown ones the single), a carburettor class over an intake
// class (the single intake refuses the four-barrel).
constexpr uint8_t kEnginePairing[3][5] = {{1, 1, 1, 0, 0}, {1, 1, 1, 1, 1}, {0, 1, 1, 1, 1}};
constexpr uint8_t kIntakePairing[5][3] = {{1, 1, 0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};

Rec button(int16_t label, int16_t id, int16_t l, int16_t t) {
  return {BUTTON, RED, label, id, l, t, int16_t(l + 72), int16_t(t + 12)};
}

void check_stock_pairs(int m) {
  const SampleStock s = sample_model_stock(m);
  const uint16_t fits = sample_model_stock_word(m) & 0x0F;
  for (uint16_t type : {s.transmission, s.engine, s.slot10, s.upper})
    if ((sample_part_type(type).fits & fits) == 0)
      throw PlacementError("model " + std::to_string(m) + ": a stock part does not fit in the bay");
  const int e = sample_part_type(s.engine).cls, i = sample_part_type(s.slot10).cls, c = sample_part_type(s.upper).cls;
  if (!kEnginePairing[e][i] || !kIntakePairing[i][c])
    throw PlacementError("model " + std::to_string(m) + ": the stock parts do not pair in the bay");
}

}  // namespace

void sample_bay_screens(GameImage&, SampleUi& ui) {
  // The record texts' pool is small: each label once.
  const int16_t leave = ui.text("LEAVE"), fit = ui.text("FIT"), tune = ui.text("TUNE");
  // 20: the transmission seen from below; its two bolts on the strip at x 184.
  ui.screen(20, 196, ROOT,
            {button(fit, -2, 240, 150), button(leave, -1, 240, 168),
             {PLACE, 0, 0, 1, TRANS_BOLT_X + 16 - 2, TRANS_BOLT_Y - 1, TRANS_BOLT_X + 16 + 10, TRANS_BOLT_Y + 13},
             {PLACE, 0, 0, 2, TRANS_BOLT_X + 32 - 2, TRANS_BOLT_Y - 1, TRANS_BOLT_X + 32 + 10, TRANS_BOLT_Y + 13}},
            {{BOX, GREY, 0, 0, 236, 144, 316, 186}});
  // 21: the bay. The run of hotspots from 204 is rebuilt by the game; the
  // records up to 217 are its room, 218..220 the buttons' templates.
  {
    const std::vector<Rec> buttons = {button(fit, -2, 8, 114), button(tune, -3, 8, 132), button(leave, -1, 8, 150)};
    std::vector<Rec> hot = buttons;
    for (int k = 207; k <= 217; ++k) hot.push_back({RUN_END, 0, 0, 0, 0, 0, 0, 0});
    for (const Rec& b : buttons) hot.push_back(b);
    ui.screen(21, 203, ROOT, hot, {{BOX, GREY, ui.text("ENGINE"), 0, 4, 100, 90, 170}});
  }
  // 28: the timing light over the pulley's scale, its box where the bay's
  // is, so that the bay's box covers it again when the light is put away.
  ui.screen(28, 350, ROOT,
            {button(ui.text("ADVANCE"), -10, 8, 114), button(ui.text("RETARD"), -7, 8, 132),
             button(ui.text("DONE"), -1, 8, 150)},
            {{BOX, GREY, ui.text("TIMING"), 0, 4, 100, 90, 170}});
}

const std::map<int, std::string>& sample_bay_key_lists() {
  static const std::map<int, std::string> lists = [] {
    auto pair = [](uint8_t make, int answer) { return std::string{char(make), char(command(answer))}; };
    std::map<int, std::string> m;
    m[20] = pair(0x02, 1) + pair(0x03, 2) + pair(0x21, -2) + pair(0x01, -1);  // 1, 2, F, Escape
    m[21] = pair(0x1E, -2) + pair(0x14, -3) + pair(0x01, -1);                 // A, T, Escape
    m[28] = pair(0x1E, -10) + pair(0x13, -7) + pair(0x4D, -10) + pair(0x4B, -7) + pair(0x1C, -1) + pair(0x01, -1);
    return m;
  }();
  return lists;
}

void sample_bay(GameImage& img) {
  for (int m = 0; m < SAMPLE_MODELS; ++m) check_stock_pairs(m);
  Bytes pairs(16, 0), intake(16, 0);
  for (int e = 0; e < 3; ++e)
    for (int c = 0; c < 5; ++c) pairs[size_t(5 * e + c)] = kEnginePairing[e][c];
  for (int s = 0; s < 5; ++s)
    for (int c = 0; c < 3; ++c) intake[size_t(3 * s + c)] = kIntakePairing[s][c];
  img.ds_bytes(0x4978, pairs, "bay: intake over engine pairing");
  img.ds_bytes(0x4988, intake, "bay: carburettor over intake pairing");
  std::vector<int16_t> pictures(25, 0);
  for (int i = 0; i < 3; ++i) pictures[size_t(i)] = int16_t(1076 + i);
  for (int i = 0; i < 5; ++i) pictures[size_t(3 + i)] = int16_t(1079 + i);
  for (int i = 0; i < 3; ++i) pictures[size_t(8 + i)] = int16_t(1084 + i);
  words(img, 0x4998, pictures, "bay: part pictures");
  words(img, 0x49CA, {1072, 1073, 1074, 1075}, "bay: fastening pictures");
  words(img, 0x49D2, {1104, 1105, 1106, 1107, 1107}, "bay: transmission pictures");
  words(img, 0x5130, {1, 2, 2, 2, 2}, "bay: fastenings per layer");
  words(img, 0x513C, {0, 3, 2, 2, 2, 2}, "bay: category added over n layers");

  message(img, 0x0EA1, MESSAGE_STYLE, {"IT WON'T EVEN", "TURN OVER."});
  message(img, 0x0F72, MESSAGE_STYLE, {"NO SPARE", "GEARBOX HERE."});
  message(img, 0x0F97, MESSAGE_STYLE, {"NO SPARE ENGINE."});
  message(img, 0x0FB5, MESSAGE_STYLE, {"NO SPARE CARBS."});
  message(img, 0x0FD7, MESSAGE_STYLE, {"NO SPARE INTAKE."});
  message(img, 0x10CD, MESSAGE_STYLE, {"THAT DOESN'T FIT!"});
  message(img, 0x1875, MESSAGE_STYLE, {"NO ROOM FOR IT."});
}

// ---- Pictures ---------------------------------------------------------------------------

namespace {

using draw::ellipse;
using draw::hline;
using draw::rect;
using draw::vline;

// Colours 6 and 7 (the car's paint) and 12 (the paint preview) change with
// the car in the bay, so its pictures do without them.
enum : uint8_t { BLACK = 0, BLUE_C = 1, CYAN = 3, RED_C = 4, DARKG = 8, PAINTED = 9, ALLOY = 11, YELLOW = 14, WHITE_C = 15 };

// A boss: a round flange where a fastening goes (centre cx, cy).
void boss_at(Picture& p, int cx, int cy) {
  ellipse(p, cx, cy, 5, 5, DARKG);
  ellipse(p, cx, cy, 4, 4, ALLOY);
}

// 1069: the empty compartment from above: fenders, radiator, firewall, mounts.
Picture compartment() {
  Picture p = picture(216, 160);
  rect(p, 0, 0, 216, 160, DARKG);
  draw::dither(p, 20, 16, 176, 128, BLACK, DARKG);  // the floor under the engine
  rect(p, 0, 0, 18, 160, BLUE_C);                  // fenders
  rect(p, 198, 0, 18, 160, BLUE_C);
  vline(p, 18, 0, 159, BLACK);
  vline(p, 197, 0, 159, BLACK);
  rect(p, 24, 2, 168, 12, ALLOY);  // the radiator's core
  for (int x = 26; x < 190; x += 3) vline(p, x, 3, 12, DARKG);
  rect(p, 18, 148, 180, 12, BLACK);  // the firewall
  hline(p, 18, 197, 147, ALLOY);
  ellipse(p, 40, 60, 10, 10, BLACK);  // the battery and the washer bottle
  rect(p, 28, 96, 22, 30, BLACK);
  rect(p, 30, 98, 18, 26, CYAN);
  rect(p, 166, 96, 22, 30, BLACK);
  rect(p, 168, 98, 18, 26, YELLOW);
  for (int y : {40, 120}) {  // engine mounts
    rect(p, 52, y, 8, 10, ALLOY);
    rect(p, 156, y, 8, 10, ALLOY);
  }
  return p;
}

// 1076-1078: the engine block from above, 96 x 112: the block, the valve
// covers, the pulley in front, the mount with its boss at (8, 104).
Picture engine(int cls) {
  Picture p = picture(96, 112, 1);
  rect(p, 10, 8, 76, 96, RED_C);                     // block
  rect(p, 2, 100, 14, 10, RED_C);                    // the mount's foot
  rect(p, 14, 12, 14, 88, cls == 1 ? ALLOY : PAINTED);  // valve covers
  rect(p, 68, 12, 14, 88, cls == 1 ? ALLOY : PAINTED);
  if (cls == 1)
    for (int y = 16; y < 96; y += 6) {  // finned covers
      hline(p, 15, 26, y, DARKG);
      hline(p, 69, 80, y, DARKG);
    }
  ellipse(p, 48, 6, 10, 5, DARKG);  // the pulley
  ellipse(p, 48, 6, 4, 2, ALLOY);
  if (cls >= 1)  // headers along the sides
    for (int y = 20; y < 96; y += 16) {
      rect(p, 0, y, 10, 4, DARKG);
      rect(p, 86, y, 10, 4, DARKG);
    }
  if (cls == 2) {  // the blower's belt up the front
    rect(p, 44, 0, 8, 30, BLACK);
    vline(p, 46, 0, 29, DARKG);
  }
  ellipse(p, 8, 104, 5, 5, DARKG);  // the mount's boss
  ellipse(p, 8, 104, 4, 4, ALLOY);
  return p;
}

// Pads of the carburettors on a manifold (centres in the manifold's picture at (76, 40)).
constexpr int PAD_Y[3] = {40, 16, 64};

// 1079-1083: an intake manifold, 64 x 80, with its pads and two bosses.
Picture manifold(int pads) {
  Picture p = picture(64, 80, 1);
  const int top = pads >= 2 ? 4 : 26, bottom = pads >= 3 ? 76 : 54;
  rect(p, 14, top, 36, bottom - top, ALLOY);
  rect(p, 2, 2, 14, 10, ALLOY);  // the bosses' ears
  rect(p, 52, 68, 12, 10, ALLOY);
  rect(p, 6, 8, 10, top - 4, ALLOY);  // the runners out to the ears
  rect(p, 48, bottom - 4, 10, 72 - bottom, ALLOY);
  boss_at(p, 6, 6);
  boss_at(p, 58, 74);
  for (int i = 0; i < pads; ++i) {
    rect(p, 18, PAD_Y[i] - 8, 28, 16, DARKG);
    ellipse(p, 32, PAD_Y[i], 6, 5, BLACK);
  }
  return p;
}

// 1084-1086: a carburettor, 32 x 20, with its flange's two bosses.
Picture carburettor(int barrels) {
  Picture p = picture(32, 20, 1);
  rect(p, 0, 6, 32, 8, ALLOY);  // flange
  boss_at(p, 3, 10);
  boss_at(p, 28, 10);
  ellipse(p, 16, 10, 9, 9, barrels == 4 ? DARKG : BLUE_C);  // air cleaner
  ellipse(p, 16, 10, 7, 7, barrels == 4 ? ALLOY : CYAN);
  if (barrels == 1) ellipse(p, 16, 10, 2, 2, BLACK);
  if (barrels == 2) {
    ellipse(p, 13, 10, 2, 2, BLACK);
    ellipse(p, 19, 10, 2, 2, BLACK);
  }
  if (barrels == 4)
    for (int dx : {-3, 3})
      for (int dy : {-3, 3}) ellipse(p, 16 + dx, 10 + dy, 1, 1, BLACK);
  return p;
}

// 1072-1075 and 1087, 1103: a fastening 8 x 12 (hole, loose, half-tight,
// tight), the falling bolt, the transmission's bolt.
Picture fastening(int state) {
  Picture p = picture(8, 12, 1);
  if (state == 0) {
    ellipse(p, 4, 6, 2, 2, BLACK);
    return p;
  }
  const uint8_t head = state == 3 ? YELLOW : state == 2 ? WHITE_C : ALLOY;
  if (state == 1) rect(p, 3, 0, 2, 12, ALLOY);  // the thread still shows
  ellipse(p, 4, 6, 3, 3, BLACK);
  ellipse(p, 4, 6, 2, 2, head);
  hline(p, 3, 5, 6, BLACK);
  return p;
}

Picture falling_bolt() {
  Picture p = picture(8, 12, 1);
  rect(p, 3, 4, 2, 8, ALLOY);
  rect(p, 1, 0, 6, 4, WHITE_C);
  return p;
}

// 1094, 1095: the ignition's plug, 10 x 15: pulled off, and on its tower.
Picture plug(bool on) {
  Picture p = picture(10, 15, 1);
  rect(p, 3, 0, 4, 6, BLACK);  // the wire
  rect(p, 1, 6, 8, 6, on ? RED_C : DARKG);
  if (!on) ellipse(p, 5, 13, 2, 1, YELLOW);  // the bare contact
  else rect(p, 2, 12, 6, 3, WHITE_C);
  return p;
}

// 1070: the underside with the bell housing behind the engine, 200 x 175.
Picture underside() {
  Picture p = picture(200, 175);
  rect(p, 0, 0, 200, 175, BLACK);
  draw::dither(p, 0, 0, 200, 175, BLACK, DARKG);
  rect(p, 20, 0, 12, 175, DARKG);  // frame rails
  rect(p, 168, 0, 12, 175, DARKG);
  rect(p, 60, 0, 80, 40, RED_C);  // the engine's oil pan
  ellipse(p, 100, 52, 36, 16, ALLOY);  // the bell housing
  rect(p, 164, 70, 36, 40, DARKG);  // the cross-member with the bolts
  hline(p, 164, 199, 70, ALLOY);
  rect(p, 92, 150, 16, 25, DARKG);  // the driveshaft's tunnel
  return p;
}

// 1104-1107: a transmission from below by class, 56 x 96.
Picture transmission(int cls) {
  Picture p = picture(56, 96, 1);
  ellipse(p, 28, 12, 27, 11, ALLOY);
  rect(p, 14, 12, 28, 70, cls == 0 ? PAINTED : ALLOY);
  for (int g = 0; g <= cls + 1; ++g) hline(p, 16, 39, 24 + 12 * g, DARKG);  // the gears' ribs
  rect(p, 24, 82, 8, 14, DARKG);
  if (cls == 0) rect(p, 16, 60, 24, 14, DARKG);  // the automatic's pan
  return p;
}

// 1071: the pulley's timing scale under the light, 216 x 160; marks every 2
// rows from y 75 - 16 to 75 + 8 (relative to the screen) beside x 176.
Picture timing_scale() {
  Picture p = picture(216, 160);
  rect(p, 0, 0, 216, 160, BLACK);
  ellipse(p, 70, 80, 66, 66, DARKG);
  ellipse(p, 70, 80, 58, 58, ALLOY);
  ellipse(p, 70, 80, 12, 12, DARKG);
  for (int b = -8; b <= 4; ++b) {
    const int y = 75 + 2 * b - BAY_Y + 5;
    hline(p, 66 + 30, 66 + 40 + (b % 4 == 0 ? 6 : 0), y, b == 0 ? YELLOW : WHITE_C);
  }
  draw::text(p, 120, 24, "ADV", WHITE_C);
  draw::text(p, 120, 124, "RET", WHITE_C);
  return p;
}

// 1088: the timing light's pointer, two 11-row frames (lit, dark).
Picture pointer() {
  Picture p = picture(16, 22, 1);
  for (int f = 0; f < 2; ++f) {
    const uint8_t c = f == 0 ? YELLOW : RED_C;
    draw::polygon(p, {{16, 11.0 * f + 5.5}, {0, 11.0 * f}, {0, 11.0 * f + 11}}, c);
    hline(p, 0, 9, 11 * f + 5, BLACK);  // the light's beam line
  }
  return p;
}

}  // namespace

void sample_bay_pictures(Pictures& pics) {
  pics.set(1069, compartment());
  pics.set(1070, underside());
  pics.set(1071, timing_scale());
  for (int s = 0; s < 4; ++s) pics.set(uint16_t(1072 + s), fastening(s));
  for (int c = 0; c < 3; ++c) pics.set(uint16_t(1076 + c), engine(c));
  constexpr int PADS[5] = {1, 1, 2, 2, 3};
  for (int c = 0; c < 5; ++c) pics.set(uint16_t(1079 + c), manifold(PADS[c]));
  constexpr int BARRELS[3] = {1, 2, 4};
  for (int c = 0; c < 3; ++c) pics.set(uint16_t(1084 + c), carburettor(BARRELS[c]));
  pics.set(1087, falling_bolt());
  pics.set(1088, pointer());
  pics.set(1094, plug(false));
  pics.set(1095, plug(true));
  pics.set(1103, fastening(3));
  for (int c = 0; c < 4; ++c) pics.set(uint16_t(1104 + c), transmission(c));
}

}  // namespace kxgen
