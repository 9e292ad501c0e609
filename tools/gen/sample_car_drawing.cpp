// Sample data of the car drawing: the bodies' layout and points and the
// stickers in their RAD_ERED blocks, and the executable's tables the car
// drawing and the garage animations read (tyre entries, paint pairs, the
// scenes' bands, hidden rows and backdrops, the carhop's sheets, frames and
// steps, the mechanic's pictures, the jail's bars and the openings between
// them). Everything comes from the art (art.h); the checks below stop the
// generator when the art and the tables disagree.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "gen/art.h"
#include "gen/bytes_le.h"
#include "gen/sample_parts.h"

namespace kxgen {

namespace {

constexpr uint16_t MODELS = 0x7D86, LAYOUT = 0x7682, STICKERS_AT = 0x7844, POINTS = 0x818C, OPTIONS = 0x8DF0;
constexpr uint16_t TYRES = 0x5030, PAINTS = 0x50C2;
constexpr uint16_t SCENE_BAND = 0x0298, SCENE_HIDDEN = 0x02A6, SCENE_BACKDROP = 0x02C2;
constexpr uint16_t CARHOP_SHEETS = 0x5A26, CARHOP_FRAMES = 0x5A32, CARHOP_STEPS_AT = 0x5A86, MECHANIC = 0x5AAA;
constexpr uint16_t JAIL_BARS = 0x533E, JAIL_SPANS = 0x539A;
constexpr int SCENES = 7, BAND_ROWS = 70, JAIL_RECORD = 14;
constexpr uint32_t ARENA_BYTES = 65000, BITMAP_HEADER = 48;


void check(bool ok, const std::string& what) {
  if (!ok) throw std::logic_error("car drawing data: " + what);
}

// A w x h box at (x, y) inside a body of the layout's size.
void patch16(GameImage& img, uint16_t off, uint16_t v) {
  const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
  img.ds_patch(off, b, 2);
}

bool inside(const BodyLayout& l, int x, int y, int w, int h) {
  return x >= 0 && y >= 0 && x + w <= l.width && y + h <= l.height;
}

uint16_t word_at(const GameImage& img, uint16_t off) {
  const Bytes& up = img.ds_upper();
  return uint16_t(up[off] | up[size_t(off) + 1] << 8);
}

// Every body's option pictures, panel, stickers, wheels and points lie inside it.
void check_body(Body b) {
  const BodyLayout& l = body_layout(b);
  const std::string name = "body " + std::to_string(int(b));
  const Picture roof = option_art(b, BodyOption::roof), blower = option_art(b, BodyOption::blower);
  const Picture pipes = option_art(b, BodyOption::pipes), wing = option_art(b, BodyOption::wing);
  if (roof.width) check(inside(l, l.roof_x, 0, roof.width, roof.height), name + ": the roof");
  if (blower.width) check(inside(l, l.blower_x, l.blower_y, blower.width, blower.height), name + ": the blower");
  if (pipes.width) check(inside(l, 0, l.pipes_y, pipes.width, pipes.height), name + ": the side pipes");
  if (wing.width) check(inside(l, l.wing_x, l.wing_y, wing.width, wing.height), name + ": the wing");
  check(inside(l, l.panel_x & ~7, l.panel_y, PANEL_W, PANEL_H), name + ": the sticker panel");
  for (int s = 1; s <= STICKERS; ++s) {
    const StickerPlace& p = sticker_places()[size_t(s - 1)];
    const Picture art = sticker_art(s);
    check(inside(l, l.panel_x + p.x, l.panel_y + p.y, art.width, art.height),
          name + ": sticker " + std::to_string(s));
  }
  for (int k = 0; k < 2; ++k)
    check(inside(l, l.wheel_x[k], l.height - WHEEL_H, WHEEL_W, WHEEL_H), name + ": wheel " + std::to_string(k));
  check(inside(l, l.filler_x, l.filler_y, 16, 7), name + ": the filler cap");
  check(inside(l, l.point2_x, l.point2_y, 1, 1) && inside(l, l.point3_x, l.point3_y, 1, 1), name + ": the points");
}

// The largest body drawn moving: four copies 8 pixels wider with a mask
// plane, and the 320-pixel band as a masked memory copy, on the arena.
void check_arena() {
  uint32_t largest = 0;
  for (int i = 0; i < BODY_COUNT; ++i) {
    const BodyLayout& l = body_layout(Body(i));
    largest = std::max<uint32_t>(largest, uint32_t((l.width + 8 + 7) / 8) * l.height * 5);
  }
  const uint32_t band = 40u * BAND_ROWS * 5;
  check(4 * (largest + BITMAP_HEADER) + band + BITMAP_HEADER <= ARENA_BYTES,
        "four moving copies of the largest body and the band do not fit the work arena");
}

}  // namespace

void sample_car_drawing(GameImage& img) {
  // Layout and points of every model's body, the stickers 1..8.
  for (int m = 0; m < SAMPLE_MODELS; ++m) {
    const BodyLayout& l = body_layout(sample_model_body(m));
    const auto layout = l.layout_bytes();
    img.ds_bytes(uint16_t(LAYOUT + 12 * m), layout.data(), layout.size(), "car layout of model " + std::to_string(m));
    const auto points = l.point_bytes();
    img.ds_bytes(uint16_t(POINTS + 6 * m), points.data(), points.size(), "body points of model " + std::to_string(m));
  }
  for (int s = 1; s <= STICKERS; ++s) {
    const StickerPlace& p = sticker_places()[size_t(s - 1)];
    Bytes e(6, 0);
    put16(e, 0, p.picture);
    e[2] = p.x;
    e[4] = p.y;
    img.ds_bytes(uint16_t(STICKERS_AT + 6 * s), e, "sticker " + std::to_string(s));
  }

  // The tyre entries: four wheel pictures of each class.
  for (int c = 0; c < TYRE_CLASSES; ++c) {
    Bytes e(8, 0);
    const auto wheels = tyre_entry(c);
    for (int k = 0; k < WHEEL_PHASES; ++k) put16(e, size_t(2 * k), wheels[size_t(k)]);
    img.ds_bytes(uint16_t(TYRES + 8 * c), e, "tyre entry " + std::to_string(c));
  }
  Bytes paints;
  for (const PaintPair& p : paint_pairs()) paints.push_back(p.light), paints.push_back(p.dark);
  img.ds_bytes(PAINTS, paints, "paint pairs");

  // Scenes 0..6: the band a moving car crosses, rows hidden at the bottom (none
  // in the sample) and the backdrop colour round the car.
  Bytes band(2 * SCENES, 0), hidden(2 * SCENES, 0), backdrop(2 * SCENES, 0);
  const uint8_t colours[SCENES] = {GARAGE_BACKDROP,   GARAGE_BACKDROP,   DRIVE_IN_BACKDROP, GAS_BACKDROP,
                                   DRIVE_IN_BACKDROP, DRIVE_IN_BACKDROP, DRIVE_IN_BACKDROP};
  for (int s = 0; s < SCENES; ++s) {
    put16(band, size_t(2 * s), BAND_ROWS);
    backdrop[size_t(2 * s)] = colours[s];
  }
  img.ds_bytes(SCENE_BAND, band, "scene bands");
  img.ds_bytes(SCENE_HIDDEN, hidden, "scene hidden rows");
  img.ds_bytes(SCENE_BACKDROP, backdrop, "scene backdrop colours");

  // The carhop: her two sheets, the frame of each step, the two step lists.
  for (int d = 0; d < 2; ++d) {
    const CarhopSheet sh = carhop_sheet(d);
    Bytes e(6, 0);
    put16(e, 0, sh.picture);
    put16(e, 2, sh.columns);
    put16(e, 4, sh.frames);
    img.ds_bytes(uint16_t(CARHOP_SHEETS + 6 * d), e, "carhop sheet " + std::to_string(d));
    Bytes steps(16, 0);
    const auto list = carhop_steps(d);
    for (size_t k = 0; k < list.size(); ++k) {
      put16(steps, 4 * k, uint16_t(list[k].count));
      steps[4 * k + 2] = uint8_t(list[k].dx);
      steps[4 * k + 3] = uint8_t(list[k].dy);
    }
    img.ds_bytes(uint16_t(CARHOP_STEPS_AT + 16 * d), steps, "carhop steps " + std::to_string(d));
  }
  const auto& frames = carhop_frames();
  img.ds_bytes(CARHOP_FRAMES, frames.data(), frames.size(), "carhop frames");
  for (int i = 0; i < 3; ++i)
    img.ds_u16(uint16_t(MECHANIC + 2 * i), uint16_t(PIC_MECHANIC_FIRST + i), "mechanic picture");

  // The jail: six bars and a seventh record with picture 0 (nothing drawn),
  // whose last three words are the first span's; then the six openings.
  Bytes bars(6 * JAIL_RECORD + 8, 0);
  for (size_t k = 0; k < jail_bars().size(); ++k) {
    const JailBar& b = jail_bars()[k];
    const int16_t w[7] = {int16_t(b.picture), b.w, b.h, b.sx, b.sy, b.dx, b.dy};
    for (int i = 0; i < 7; ++i) put16(bars, k * JAIL_RECORD + size_t(2 * i), uint16_t(w[i]));
  }
  img.ds_bytes(JAIL_BARS, bars, "jail bars");
  Bytes spans(24, 0);
  for (size_t k = 0; k < jail_spans().size(); ++k) {
    put16(spans, 4 * k, uint16_t(jail_spans()[k].x));
    put16(spans, 4 * k + 2, uint16_t(jail_spans()[k].w));
  }
  img.ds_bytes(JAIL_SPANS, spans, "jail openings");

  // Each model's body picture (the model table's drawing word) and blower
  // picture (its option record's word +4), where the models' table leaves
  // them 0. The option words name their body's pictures; the blower's is
  // there just when the body has a blower picture.
  for (int m = 0; m < SAMPLE_MODELS; ++m) {
    const Body b = sample_model_body(m);
    const uint16_t drawing = uint16_t(MODELS + 10 * m + 8), blower = uint16_t(OPTIONS + 10 * m + 4);
    if (word_at(img, drawing) == 0) patch16(img, drawing, body_picture(b));
    check(word_at(img, drawing) == body_picture(b), "model " + std::to_string(m) + " draws another body");
    if (word_at(img, blower) == 0) patch16(img, blower, option_picture(b, BodyOption::blower));
    const BodyOption order[4] = {BodyOption::roof, BodyOption::blower, BodyOption::pipes, BodyOption::wing};
    for (int k = 0; k < 4; ++k) {
      const uint16_t w = word_at(img, uint16_t(OPTIONS + 10 * m + 2 + 2 * k));
      const uint16_t pic = option_picture(b, order[k]);
      const std::string what = "model " + std::to_string(m) + " option word " + std::to_string(k);
      check(w == 0 || (w == pic && option_art(b, order[k]).width > 0), what + " names no picture of its body");
      if (order[k] == BodyOption::blower) check((w != 0) == (pic != 0), what + ": the blower");
    }
  }
  for (int i = 0; i < BODY_COUNT; ++i) check_body(Body(i));
  check_arena();
}

}  // namespace kxgen
