// The sample game's car art and scenes: car bodies with their body options,
// wheels, stickers, figures, and the garage, drive-in, gas station and jail
// pictures, with the layout data each picture implies. Nothing here comes
// from the original game; every picture is drawn by this code.
//
// Cars are seen from their left side, facing right: they arrive from the left
// and leave to the right. Paint uses colours 6 (light shade) and 7 (dark
// shade) only, which the game sets per car from its paint pair; colour 12 is
// never used (the garage shows the paint preview in it). Car pictures carry a
// mask: colour 0 is transparent (windows, wheel arches, the air around).
//
// Picture numbers (LIB2). Numbers the game program asks for by number keep
// them; the others are this sample's choice and reach the game through its
// tables (body and option pictures, wheels, stickers, figures, carhop sheets).
//
//   1032        garage (320 x 200)
//   1090        gas station (320 x 200)
//   1093        drive-in (320 x 200)
//   1096        gas station: front strip the arriving car passes behind (320 x 70, masked)
//   1097        gas station: pump overlay, the hose on the pump (masked)
//   1138        gas station: the open filler flap (16 x 7, masked)
//   1140        drive-in: the band under the carhop's walk (248 x 41, a copy of 1093's band)
//   1141-1147   bodies: coupe, sedan, roadster, pickup, wagon, sports car, police car
//   1148-1159   wheels: tyre class c, rotation phase k is 1148 + 4c + k (hubcaps, mags, slicks)
//   1160-1167   stickers 1..8 (sticker s is 1159 + s)
//   1168-1180   body options, first part: body b (0..5), option o (roof, blower, pipes, wing)
//   1181        end piece (fixed by the car drawing)
//   1182-1192   body options, second part (index 4b + o from 13 on is 1182 + index - 13)
//   1193, 1194  carhop sheets: walking right (in), walking left (out)
//   1195-1197   the mechanic: standing with a lug wrench, crouched at the jack's crank (up, down)
//   1198, 1199  driver figures: a greaser, a girl with a ponytail
//   1200        the sticker sheet (264 x 69; the garage's sticker command)
//   1223        the bare wheel hub shown while a wheel is off
//   1255-1257   jail: bar, top rail, bottom rail
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gen/kxgen.h"

namespace kxgen {

enum class Body : uint8_t { coupe, sedan, roadster, pickup, wagon, sports, police };
inline constexpr int BODY_COUNT = 7;
// The body options in the order of a model's option record (words +2..+8):
// option bit 4 (chopped roof), bit 8 (blower), bit 2 (side pipes), bit 1 (rear wing).
enum class BodyOption : uint8_t { roof, blower, pipes, wing };
inline constexpr int BODY_OPTIONS = 4;

inline constexpr uint16_t PIC_GARAGE = 1032, PIC_GAS_STATION = 1090, PIC_DRIVE_IN = 1093, PIC_GAS_STRIP = 1096,
                          PIC_PUMP_OVERLAY = 1097, PIC_FILLER_OPEN = 1138, PIC_CARHOP_BAND = 1140, PIC_END_PIECE = 1181,
                          PIC_STICKER_SHEET = 1200, PIC_WHEEL_HUB = 1223;
inline constexpr uint16_t PIC_BODY_FIRST = 1141, PIC_WHEEL_FIRST = 1148, PIC_STICKER_FIRST = 1160;
inline constexpr uint16_t PIC_CARHOP_IN = 1193, PIC_CARHOP_OUT = 1194, PIC_MECHANIC_FIRST = 1195;
inline constexpr uint16_t PIC_DRIVER_FIRST = 1198;
inline constexpr int DRIVERS = 2, TYRE_CLASSES = 3, WHEEL_PHASES = 4, STICKERS = 8;
inline constexpr uint16_t PIC_JAIL_BAR = 1255, PIC_JAIL_TOP_RAIL = 1256, PIC_JAIL_BOTTOM_RAIL = 1257;

uint16_t body_picture(Body b);
// The option's picture, 0 when the body has none (the police car has none).
uint16_t option_picture(Body b, BodyOption o);
uint16_t wheel_picture(int tyre_class, int phase);
uint16_t sticker_picture(int s);  // s = 1..8

// ---- Layout of a body --------------------------------------------------------
// Everything in pixels relative to the body picture's top-left corner.
struct Place {
  uint8_t x, y, w, h;
};
struct BodyLayout {
  uint8_t width, height;
  // The car drawing's layout entry (12 bytes).
  uint8_t wheel_x[2];          // +0, +1: left x of the rear and the front wheel picture
  uint8_t figure_x, figure_y;  // +2, +3: left x and bottom row of the driver figure
  uint8_t roof_x;              // +4: x of the roof picture (drawn at row 0)
  uint8_t blower_x, blower_y;  // +5, +6: the blower picture (drawn through its mask)
  uint8_t pipes_y;             // +7: row of the side-pipes strip (drawn at x 0)
  uint8_t wing_x, wing_y;      // +8, +9: the rear wing picture
  uint8_t panel_x, panel_y;    // +10, +11: the 64 x 25 sticker panel
  // The body's three points: the filler cap (top-left of a 16 x 7 area; the
  // open flap, picture 1138, is drawn there), then the top-left corners of the
  // 22 x 19 places around the rear and the front wheel (for the tyre change
  // and the gas station's hotspots 5 and 6).
  uint8_t filler_x, filler_y, point2_x, point2_y, point3_x, point3_y;
  // The garage's five car places in the order of the commands 11, 13, 9, 10,
  // 12: the side-pipes strip, the roof, the transmission (under the middle),
  // the engine bay (the hood), the rear-wing place.
  Place places[5];
  // The option record's picture words: roof, blower, pipes, wing (0 = none).
  uint16_t option_pictures[BODY_OPTIONS];

  std::array<uint8_t, 12> layout_bytes() const;
  std::array<uint8_t, 6> point_bytes() const;
  std::array<uint8_t, 20> place_bytes() const;
};
const BodyLayout& body_layout(Body b);

// Wheels: every wheel picture has this size; the wheel rests on the body's bottom row.
inline constexpr int WHEEL_W = 20, WHEEL_H = 17;
// The sticker panel and the sticker table (picture, x and y inside the panel).
inline constexpr int PANEL_W = 64, PANEL_H = 25;
struct StickerPlace {
  uint16_t picture;
  uint8_t x, y;
};
const std::array<StickerPlace, STICKERS>& sticker_places();  // stickers 1..8
struct Rect {
  int x, y, w, h;
};
// The sticker sheet (picture 1200, 264 x 69): sticker s's cell, and the cancel corner.
Rect sticker_sheet_cell(int s);
inline constexpr Rect STICKER_SHEET_CANCEL{250, 52, 13, 16};
// The three tyre entries: four wheel pictures each.
std::array<uint16_t, WHEEL_PHASES> tyre_entry(int tyre_class);
// The six paint pairs: colour numbers for palette entries 6 (light) and 7 (dark):
// red, blue, yellow, green, white, purple (no black: a black car's lower half
// would sink into the dark floors).
struct PaintPair {
  uint8_t light, dark;
};
const std::array<PaintPair, 6>& paint_pairs();

// ---- Pictures -------------------------------------------------------------------
Picture body_art(Body b);
Picture option_art(Body b, BodyOption o);  // an empty picture when the body has none
Picture wheel_art(int tyre_class, int phase);
Picture end_piece_art();
Picture sticker_art(int s);  // s = 1..8
Picture sticker_sheet_art();
Picture driver_art(int i);  // i = 0..DRIVERS-1
Picture wheel_hub_art();  // the brake drum and studs, wheel-sized, while a wheel is off
// The mechanic of the tyre change, 24 x 40 each: 0 standing with a lug wrench
// (he rises into view), 1 and 2 crouched at the jack, its crank up and down.
Picture mechanic_art(int i);
Picture carhop_sheet_art(int direction);
Picture garage_art();
Picture drive_in_art();
Picture carhop_band_art();
Picture gas_station_art();
Picture gas_strip_art();
Picture pump_overlay_art();
Picture filler_open_art();
Picture jail_art(int i);  // 0 bar, 1 top rail, 2 bottom rail

// Every picture of the art with its number, in number order.
struct ArtPicture {
  uint16_t number;
  const char* what;
  Picture picture;
};
std::vector<ArtPicture> art_pictures();
// Registers them in the sample's libraries.
void sample_art_pictures(Pictures& pics);

// ---- Scenes ------------------------------------------------------------------
// Rows the cars stand on, and the scenes' backdrop colours: the colour of the
// ground round the car, so that a rectangle filled with it there (the
// mechanic's place) matches the picture.
inline constexpr int GARAGE_CAR_ROW = 152, DRIVE_IN_CAR_ROW = 163, GAS_CAR_ROW = 169;
inline constexpr uint8_t GARAGE_BACKDROP = 0, DRIVE_IN_BACKDROP = 0, GAS_BACKDROP = 15;
// The garage's objects, one per command, where picture 1032 shows them.
struct GarageObject {
  int command;  // the garage command (−40: music)
  const char* what;
  Rect r;
};
const std::vector<GarageObject>& garage_objects();
inline constexpr Rect GARAGE_CAR_FLOOR{40, 80, 240, 73};   // rows 80-152, x 40-279: no object there
inline constexpr Rect GARAGE_NAME_SIGN{104, 58, 112, 13};  // the blank sign for the car's name
inline constexpr int MECHANIC_X = 136;                     // where the mechanic rises (tyre change)
// The drive-in: the carhop's walk (bottom row), her standing area, the
// dancing girl's cell and the carhop's call place. The girl's cell is kept in
// flat bands so that her frames can match it: rows 73-103 the lit doorway
// (colour 14), 104-111 the sidewalk (8), 112 the curb (15), 113-122 asphalt (0).
inline constexpr int CARHOP_ROW = 108;
inline constexpr Rect CARHOP_AREA{200, 68, 48, 41}, GIRL_CELL{184, 73, 40, 50}, CARHOP_CALL{194, 73, 23, 47};
struct CarhopSheet {
  uint16_t picture;
  uint16_t columns, frames;  // frame width = sheet width / columns; frames in two rows
};
CarhopSheet carhop_sheet(int direction);
inline constexpr int CARHOP_STEPS = 84;
const std::array<uint8_t, CARHOP_STEPS>& carhop_frames();  // the frame of each of the 84 steps
struct Step {
  int16_t count;
  int8_t dx, dy;
};
std::array<Step, 4> carhop_steps(int direction);  // three steps and the end mark (count −1)
// The gas station: where the pump overlay goes.
inline constexpr int PUMP_OVERLAY_X = 48, PUMP_OVERLAY_Y = 92;
// The jail: bars drawn over the drive-in (picture and blit rectangle each),
// and the openings between the bars (x, width).
struct JailBar {
  uint16_t picture;
  int16_t w, h, sx, sy, dx, dy;
};
const std::array<JailBar, 6>& jail_bars();
struct Span {
  int16_t x, w;
};
const std::array<Span, 6>& jail_spans();

// ---- Composition (for previews and tests) ---------------------------------------
// A car put together the way the car drawing does it: body, options (bits
// 1, 2, 4, 8), sticker, driver figure behind, wheels of the tyre class in
// the given phase behind, end pieces behind. Colour 0 stays transparent.
struct CarLook {
  Body body = Body::coupe;
  unsigned options = 0;
  int sticker = 0;
  int driver = -1;  // -1: none
  int tyre_class = 0, phase = 0;
};
Picture compose_car(const CarLook& look);
// The car's left x when the drawing centres a body of width w.
inline int car_left(int w) { return ((320 - w) / 2 + 4) & ~7; }
// Writes contact sheets of every picture (PNG) into dir; false with a reason on failure.
bool write_art_previews(const std::string& dir, std::string* why = nullptr);

}  // namespace kxgen
