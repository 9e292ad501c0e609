// The sample's car art and scenes: sizes, masks, layout points inside their
// bodies, options that do not undo each other, colours the paint leaves alone.
#include <gtest/gtest.h>

#include <set>

#include "support/fixture.h"

#include "gen/art.h"

using namespace kxgen;

namespace {

using Art = KxTest;

// All seven bodies; CUSTOM below is the same list without the police car.
constexpr Body CARS[] = {Body::coupe, Body::sedan,  Body::roadster, Body::pickup,
                         Body::wagon, Body::sports, Body::police};
constexpr Body CUSTOM[] = {Body::coupe, Body::sedan, Body::roadster, Body::pickup, Body::wagon, Body::sports};
constexpr unsigned OPTION_BIT[BODY_OPTIONS] = {4, 8, 2, 1};  // roof, blower, pipes, wing

// True only for a non-empty rectangle wholly inside the picture: x 120 with w 8 fits a 128-wide
// picture, but x 121 does not.
bool inside(const Picture& p, int x, int y, int w, int h) {
  return x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= p.width && y + h <= p.height;
}

// Counts the pixels of colour index c.
int count_colour(const Picture& p, uint8_t c) { return int(std::count(p.pixels.begin(), p.pixels.end(), c)); }

}  // namespace

TEST_F(Art, PicturesKeepTheirSizes) {
  for (Body b : CARS) {
    const Picture body = body_art(b);
    const BodyLayout& l = body_layout(b);
    EXPECT_EQ(body.width, l.width);
    EXPECT_EQ(body.height, l.height);
    EXPECT_GE(body.width, 96);
    EXPECT_LE(body.width, 128);
    EXPECT_LE(body.height, 44);
    EXPECT_EQ(body.planes, 1) << "a body's mask is computed from its colours";
  }
  for (int c = 0; c < TYRE_CLASSES; ++c)
    for (int k = 0; k < WHEEL_PHASES; ++k) {
      const Picture w = wheel_art(c, k);
      EXPECT_EQ(w.width, WHEEL_W);
      EXPECT_EQ(w.height, WHEEL_H);
      EXPECT_EQ(w.planes, 1);
    }
  // Stickers are numbered from 1, and sticker s has its place at index s - 1.
  for (int s = 1; s <= STICKERS; ++s) {
    const Picture st = sticker_art(s);
    const StickerPlace& place = sticker_places()[size_t(s - 1)];
    // Each sticker's place names the same picture number as sticker_picture.
    EXPECT_EQ(place.picture, sticker_picture(s));
    EXPECT_LE(place.x + st.width, PANEL_W) << "sticker " << s;
    EXPECT_LE(place.y + st.height, PANEL_H) << "sticker " << s;
  }
  struct Want {
    Picture pic;
    int w, h;
    uint8_t planes;
  };
  // The planes field expected for each picture: 0 for the backdrops, band and sheet, and 1 for the
  // pieces that are drawn over them.
  const Want scenes[] = {{garage_art(), 320, 200, 0},       {drive_in_art(), 320, 200, 0},
                         {gas_station_art(), 320, 200, 0},  {gas_strip_art(), 320, 70, 1},
                         {filler_open_art(), 16, 7, 1},     {carhop_band_art(), 248, CARHOP_AREA.h, 0},
                         {sticker_sheet_art(), 264, 69, 0}, {wheel_hub_art(), WHEEL_W, WHEEL_H, 1},
                         {jail_art(0), 16, 190, 1},         {jail_art(1), 320, 12, 1},
                         {jail_art(2), 320, 12, 1}};
  for (const Want& w : scenes) {
    EXPECT_EQ(w.pic.width, w.w);
    EXPECT_EQ(w.pic.height, w.h);
    EXPECT_EQ(w.pic.planes, w.planes);
  }
}

TEST_F(Art, WindowsAndArchesAreTransparent) {
  for (Body b : CARS) {
    const Picture body = body_art(b);
    const BodyLayout& l = body_layout(b);
    // Every opaque pixel of every wheel, in every phase, lands where the body is transparent.
    for (int c = 0; c < TYRE_CLASSES; ++c)
      for (int k = 0; k < WHEEL_PHASES; ++k) {
        const Picture w = wheel_art(c, k);
        for (int side = 0; side < 2; ++side)
          for (int y = 0; y < w.height; ++y)
            for (int x = 0; x < w.width; ++x) {
              // The wheel's colour 0 pixels are skipped; the wheel's bottom row sits on the body's
              // bottom row, so its row y lands at body.height - w.height + y.
              if (!w.at(x, y)) continue;
              ASSERT_EQ(body.at(l.wheel_x[side] + x, body.height - w.height + y), 0)
                  << body_picture(b) << " wheel " << side << " at " << x << "," << y;
            }
      }
    // The driver shows through the side glass: his face at least.
    for (int d = 0; d < DRIVERS; ++d) {
      const Picture fig = driver_art(d);
      // Driver -1 composes the car with no driver, so the pixels that differ are the parts of the
      // driver that can be seen.
      const Picture car = compose_car({b, 0, 0, d, 0, 0});
      const Picture bare = compose_car({b, 0, 0, -1, 0, 0});
      int shown = 0;
      for (size_t i = 0; i < car.pixels.size(); ++i) shown += car.pixels[i] != bare.pixels[i];
      // At least as many pixels as five of the figure's full rows must show, and fewer than the
      // whole figure.
      EXPECT_GE(shown, fig.width * 5) << body_picture(b) << " shows too little of driver " << d;
      EXPECT_LT(shown, int(fig.pixels.size())) << body_picture(b) << ": the door hides the driver's lower part";
    }
  }
}

TEST_F(Art, LayoutLiesInsideItsBody) {
  for (Body b : CARS) {
    const Picture body = body_art(b);
    const BodyLayout& l = body_layout(b);
    SCOPED_TRACE(body_picture(b));
    for (int k = 0; k < 2; ++k) EXPECT_TRUE(inside(body, l.wheel_x[k], body.height - WHEEL_H, WHEEL_W, WHEEL_H));
    // The first wheel must end strictly before the second begins.
    EXPECT_LT(l.wheel_x[0] + WHEEL_W, l.wheel_x[1]) << "the wheels do not touch";
    EXPECT_TRUE(inside(body, l.panel_x, l.panel_y, PANEL_W, PANEL_H));
    EXPECT_TRUE(inside(body, l.filler_x, l.filler_y, 16, 7));
    EXPECT_TRUE(inside(body, l.point2_x, l.point2_y, 22, 19));
    EXPECT_TRUE(inside(body, l.point3_x, l.point3_y, 22, 19));
    // Tests the middle of the 16 x 7 filler cap, at (7, 3).
    EXPECT_NE(body.at(l.filler_x + 7, l.filler_y + 3), 0) << "the filler cap is on the body";
    const Picture fig = driver_art(0);
    // figure_y is the figure's bottom row, so its top is figure_y - height + 1.
    EXPECT_TRUE(inside(body, l.figure_x, l.figure_y - fig.height + 1, fig.width, fig.height));
    // The five car places: inside, apart, and each on the body.
    for (int i = 0; i < 5; ++i) {
      const Place& p = l.places[i];
      EXPECT_TRUE(inside(body, p.x, p.y, p.w, p.h)) << "place " << i;
      for (int j = 0; j < i; ++j) {
        const Place& q = l.places[j];
        // Two rectangles are apart when one lies wholly to the left of, right of, above or below
        // the other.
        const bool apart = p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y || q.y + q.h <= p.y;
        EXPECT_TRUE(apart) << "places " << j << " and " << i << " overlap";
      }
    }
    const auto bytes = l.layout_bytes();
    // Byte 10 of the layout record is panel_x, and the place record has four bytes per place, the
    // third being w.
    EXPECT_EQ(bytes[10], l.panel_x);
    EXPECT_EQ(l.place_bytes()[4 * 3 + 2], l.places[3].w);
  }
}

TEST_F(Art, OptionsFitWhereTheDrawingPutsThem) {
  for (Body b : CARS) {
    const BodyLayout& l = body_layout(b);
    SCOPED_TRACE(body_picture(b));
    for (int o = 0; o < BODY_OPTIONS; ++o) {
      const Picture op = option_art(b, BodyOption(o));
      EXPECT_EQ(l.option_pictures[o], option_picture(b, BodyOption(o)));
      // An option has a picture exactly when the record names a non-zero picture number for it.
      EXPECT_EQ(op.width != 0, option_picture(b, BodyOption(o)) != 0) << "a picture just where the record names one";
      if (!op.width) continue;
      EXPECT_EQ(op.planes, 1);
      int x = 0, y = 0;
      switch (BodyOption(o)) {
        case BodyOption::roof:
          x = l.roof_x;
          break;
        case BodyOption::blower:
          x = l.blower_x, y = l.blower_y;
          break;
        case BodyOption::pipes:
          y = l.pipes_y;
          break;
        case BodyOption::wing:
          x = l.wing_x, y = l.wing_y;
          break;
      }
      // The limit is the width rounded up to whole bytes: a width of 101 allows up to 104.
      EXPECT_LE(x + op.width, (l.width + 7) & ~7) << "option " << o;
      EXPECT_LE(y + op.height, l.height) << "option " << o;
      // Options other than the blower are drawn a byte at a time, so their x and width must be
      // multiples of 8.
      if (BodyOption(o) != BodyOption::blower) {  // drawn opaque, a byte at a time
        EXPECT_EQ(x % 8, 0) << "option " << o;
        EXPECT_EQ(op.width % 8, 0) << "option " << o;
      }
    }
  }
  // The police car has no blower.
  EXPECT_EQ(option_picture(Body::police, BodyOption::blower), 0);
}

TEST_F(Art, OptionsDoNotUndoEachOther) {
  // Each option alone changes some pixels; with all four the same pixels look the same.
  for (Body b : CUSTOM) {
    // Mask 15 turns all four options on, and driver -1 leaves the driver out.
    const Picture all = compose_car({b, 15, 0, -1, 0, 0}), bare = compose_car({b, 0, 0, -1, 0, 0});
    for (int o = 0; o < BODY_OPTIONS; ++o) {
      const Picture one = compose_car({b, OPTION_BIT[o], 0, -1, 0, 0});
      int changed = 0;
      for (size_t i = 0; i < one.pixels.size(); ++i)
        if (one.pixels[i] != bare.pixels[i]) {
          ++changed;
          EXPECT_EQ(all.pixels[i], one.pixels[i]) << body_picture(b) << " option " << o << " pixel " << i;
        }
      // Each option alone must change more than 20 pixels.
      EXPECT_GT(changed, 20) << body_picture(b) << " option " << o;
    }
    // The chopped roof lowers the roof, and the driver with it, inside the picture.
    const Picture roof = option_art(b, BodyOption::roof);
    int r = 0;
    // r counts the roof picture's blank top rows, which is how far the chopped roof comes down;
    // the driver lowered by r must still end above the body's bottom.
    while (r < roof.height && std::all_of(roof.pixels.begin() + r * roof.width,
                                          roof.pixels.begin() + (r + 1) * roof.width, [](uint8_t c) { return !c; }))
      ++r;
    EXPECT_GT(r, 0) << body_picture(b);
    EXPECT_LT(body_layout(b).figure_y + r, body_layout(b).height) << body_picture(b);
  }
}

TEST_F(Art, StickersLieOnTheBody) {
  for (Body b : CUSTOM) {
    const Picture body = body_art(b);
    const BodyLayout& l = body_layout(b);
    for (int s = 1; s <= STICKERS; ++s) {
      const Picture st = sticker_art(s);
      const StickerPlace& place = sticker_places()[size_t(s - 1)];
      int on_paint = 0, all = 0;
      for (int y = 0; y < st.height; ++y)
        for (int x = 0; x < st.width; ++x) {
          if (!st.at(x, y)) continue;
          const uint8_t under = body.at(l.panel_x + place.x + x, l.panel_y + place.y + y);
          // No sticker pixel may lie on colour 0 or 1; colour 0 is where the body is transparent.
          ASSERT_TRUE(under != 0 && under != 1)
              << body_picture(b) << " sticker " << s << " at " << x << "," << y << " lies on colour " << int(under);
          ++all, on_paint += under == 6 || under == 7;
        }
      // At least three quarters must lie on paint colour 6 or 7: a sticker of 40 pixels needs 30.
      EXPECT_GE(on_paint * 4, all * 3) << body_picture(b) << " sticker " << s << ": mostly on the paint";
    }
  }
}

TEST_F(Art, PaintColoursStayOnTheCars) {
  // 6 and 7 are the car's paint, 12 the paint preview: scenes and parts keep clear of them.
  std::set<uint16_t> painted;
  for (Body b : CARS) {
    painted.insert(body_picture(b));
    for (int o = 0; o < BODY_OPTIONS; ++o)
      if (option_picture(b, BodyOption(o))) painted.insert(option_picture(b, BodyOption(o)));
  }
  painted.insert(PIC_FILLER_OPEN);
  for (const ArtPicture& a : art_pictures()) {
    EXPECT_EQ(count_colour(a.picture, 12), 0) << a.number << " " << a.what;
    if (painted.count(a.number)) continue;
    EXPECT_EQ(count_colour(a.picture, 6) + count_colour(a.picture, 7), 0) << a.number << " " << a.what;
  }
  // Each body carries more than 600 paint pixels.
  for (Body b : CARS) EXPECT_GT(count_colour(body_art(b), 6) + count_colour(body_art(b), 7), 600);
}

TEST_F(Art, NumbersAreUniqueAndEveryPictureFitsTheDecodeBuffer) {
  std::set<uint16_t> seen;
  for (const ArtPicture& a : art_pictures()) {
    EXPECT_TRUE(seen.insert(a.number).second) << a.number;
    // Every number must lie in 1000 to 1267.
    EXPECT_GE(a.number, 1000) << "LIB2";
    EXPECT_LE(a.number, 1267);
    // The game decodes through an 18000-byte buffer: the packed data and its two markers fit.
    const Packed packed = pack_picture(planar_bytes(a.picture), sample_run_table());
    // The packed bytes plus the two markers must fit in the 18000-byte buffer.
    EXPECT_LE(packed.bytes.size() + 2, 18000u) << a.number << " " << a.what;
  }
  EXPECT_TRUE(seen.count(PIC_END_PIECE) && seen.count(PIC_GARAGE) && seen.count(PIC_WHEEL_HUB));
  Pictures pics;
  EXPECT_NO_THROW(sample_pictures(pics)) << "no art number is taken by another sample picture";
  EXPECT_NE(pics.get(PIC_JAIL_BAR), nullptr);
}

TEST_F(Art, ScenesHoldTheirPlaces) {
  const Picture garage = garage_art();
  const auto& objects = garage_objects();
  std::set<int> commands;
  for (size_t i = 0; i < objects.size(); ++i) {
    const Rect& r = objects[i].r;
    // No command is used by two objects.
    EXPECT_TRUE(commands.insert(objects[i].command).second);
    // Each object lies within the top 190 rows of the screen.
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= 320 && r.y + r.h <= 190) << objects[i].what;
    const Rect& f = GARAGE_CAR_FLOOR;
    // No object overlaps the car's floor, by the same separation test as the places.
    EXPECT_TRUE(r.x + r.w <= f.x || f.x + f.w <= r.x || r.y + r.h <= f.y || f.y + f.h <= r.y)
        << objects[i].what << " stands on the car's floor";
    for (size_t j = 0; j < i; ++j) {
      const Rect& q = objects[j].r;
      EXPECT_TRUE(r.x + r.w <= q.x || q.x + q.w <= r.x || r.y + r.h <= q.y || q.y + q.h <= r.y)
          << objects[i].what << " and " << objects[j].what;
    }
  }
  // Every command but the five on the car.
  EXPECT_EQ(commands, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 14, 15, 16, 17, -40}));
  // The drive-in's carhop band is its picture's band; the strip is the gas station's foreground.
  const Picture drive_in = drive_in_art(), band = carhop_band_art();
  // Row y of the band must equal row CARHOP_AREA.y + y of the drive-in.
  for (int y = 0; y < band.height; ++y)
    for (int x = 0; x < band.width; ++x) ASSERT_EQ(band.at(x, y), drive_in.at(x, CARHOP_AREA.y + y));
  // The girl's cell: flat bands; the garage floor round the mechanic's place in its backdrop colour.
  for (int y = GIRL_CELL.y; y < GIRL_CELL.y + GIRL_CELL.h; ++y)
    for (int x = GIRL_CELL.x; x < GIRL_CELL.x + GIRL_CELL.w; ++x)
      ASSERT_EQ(drive_in.at(x, y), drive_in.at(GIRL_CELL.x, y)) << x << "," << y;
  EXPECT_EQ(garage.at(MECHANIC_X, GARAGE_CAR_ROW), GARAGE_BACKDROP);
  EXPECT_EQ(drive_in.at(160, DRIVE_IN_CAR_ROW), DRIVE_IN_BACKDROP);
  const Picture gas = gas_station_art(), strip = gas_strip_art();
  EXPECT_EQ(gas.at(160, GAS_CAR_ROW), GAS_BACKDROP);
  int front = 0;
  for (int y = 0; y < strip.height; ++y)
    for (int x = 0; x < strip.width; ++x)
      if (strip.at(x, y)) {
        ++front;
        // Row y of the 70-row strip matches row GAS_CAR_ROW - 69 + y of the scene, so its last row
        // is GAS_CAR_ROW; the strip's colour 0 pixels are not compared.
        ASSERT_EQ(strip.at(x, y), gas.at(x, GAS_CAR_ROW - 69 + y)) << x << "," << y;
      }
  EXPECT_GT(front, 1000);
}

TEST_F(Art, CarhopAndJailTables) {
  for (int d = 0; d < 2; ++d) {
    const CarhopSheet sh = carhop_sheet(d);
    const Picture sheet = carhop_sheet_art(d);
    // The sheet's width divides into whole columns, and all frames fit within two rows of them.
    EXPECT_EQ(sheet.width % sh.columns, 0);
    EXPECT_LE(sh.frames, 2 * sh.columns);
    // Carhop 0 walks from -40 to 200 and carhop 1 from 200 back to -40; a negative count ends the
    // step list, and the counts times dx must add up to that distance.
    int x = d ? 200 : -40, steps = 0;
    for (const Step& s : carhop_steps(d)) {
      if (s.count < 0) break;
      x += s.count * s.dx, steps += s.count;
    }
    EXPECT_EQ(x, d ? -40 : 200);
    EXPECT_EQ(steps, CARHOP_STEPS);
  }
  // Every frame index names a frame of the sheet.
  for (uint8_t f : carhop_frames()) EXPECT_LT(f, carhop_sheet(0).frames);
  // The spans are exactly the screen less the bars.
  std::vector<int> cover(320, 0);
  // Spans add 1 and bars add 2 to each column, so a total of 1 or 2 means exactly one of them
  // covers it; 0 is a gap and 3 an overlap.
  for (const Span& s : jail_spans())
    for (int x = s.x; x < s.x + s.w; ++x) cover[size_t(x)] += 1;
  for (const JailBar& b : jail_bars())
    if (b.picture == PIC_JAIL_BAR)
      for (int x = b.dx; x < b.dx + b.w; ++x) cover[size_t(x)] += 2;
  for (int x = 0; x < 320; ++x) EXPECT_TRUE(cover[size_t(x)] == 1 || cover[size_t(x)] == 2) << x;
}
