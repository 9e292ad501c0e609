// The art's pictures by number, and their registration in the sample's libraries.
#include <algorithm>
#include <string>

#include "gen/art.h"

namespace kxgen {

// Gathers every art picture with its number and a label, sorts them by number, and throws
// PlacementError on a repeated number.
std::vector<ArtPicture> art_pictures() {
  std::vector<ArtPicture> out;
  auto add = [&](uint16_t n, const char* what, Picture p) { out.push_back({n, what, std::move(p)}); };
  static const char* const body_names[BODY_COUNT] = {"coupe", "sedan",      "roadster",  "pickup",
                                                     "wagon", "sports car", "police car"};
  static const char* const option_names[BODY_OPTIONS] = {"chopped roof", "blower", "side pipes", "rear wing"};
  static const char* const wheel_names[TYRE_CLASSES] = {"hubcap wheel", "mag wheel", "slick"};
  add(PIC_GARAGE, "garage", garage_art());
  add(PIC_GAS_STATION, "gas station", gas_station_art());
  add(PIC_DRIVE_IN, "drive-in", drive_in_art());
  add(PIC_GAS_STRIP, "gas station front strip", gas_strip_art());
  add(PIC_PUMP_OVERLAY, "pump overlay", pump_overlay_art());
  add(PIC_FILLER_OPEN, "open filler flap", filler_open_art());
  add(PIC_CARHOP_BAND, "carhop's band", carhop_band_art());
  for (int b = 0; b < BODY_COUNT; ++b) {
    add(body_picture(Body(b)), body_names[b], body_art(Body(b)));
    // Options whose option_picture is 0 for this body are skipped, so bodies can list different
    // options.
    for (int o = 0; o < BODY_OPTIONS; ++o)
      if (option_picture(Body(b), BodyOption(o)))
        add(option_picture(Body(b), BodyOption(o)), option_names[o], option_art(Body(b), BodyOption(o)));
  }
  for (int c = 0; c < TYRE_CLASSES; ++c)
    for (int k = 0; k < WHEEL_PHASES; ++k) add(wheel_picture(c, k), wheel_names[c], wheel_art(c, k));
  for (int s = 1; s <= STICKERS; ++s) add(sticker_picture(s), "sticker", sticker_art(s));
  add(PIC_END_PIECE, "end piece", end_piece_art());
  add(PIC_CARHOP_IN, "carhop walking in", carhop_sheet_art(0));
  add(PIC_CARHOP_OUT, "carhop walking out", carhop_sheet_art(1));
  for (int m = 0; m < 3; ++m) add(uint16_t(PIC_MECHANIC_FIRST + m), "mechanic", mechanic_art(m));
  for (int d = 0; d < DRIVERS; ++d) add(uint16_t(PIC_DRIVER_FIRST + d), "driver", driver_art(d));
  add(PIC_STICKER_SHEET, "sticker sheet", sticker_sheet_art());
  add(PIC_WHEEL_HUB, "wheel hub", wheel_hub_art());
  add(PIC_JAIL_BAR, "jail bar", jail_art(0));
  add(PIC_JAIL_TOP_RAIL, "jail top rail", jail_art(1));
  add(PIC_JAIL_BOTTOM_RAIL, "jail bottom rail", jail_art(2));
  // Sorting puts equal numbers next to each other, so checking adjacent pairs finds every
  // duplicate.
  std::sort(out.begin(), out.end(), [](const ArtPicture& a, const ArtPicture& b) { return a.number < b.number; });
  for (size_t i = 1; i < out.size(); ++i)
    if (out[i].number == out[i - 1].number)
      throw PlacementError("art picture " + std::to_string(out[i].number) + " is drawn twice");
  return out;
}

// Stores all art pictures in pics except the garage. A number already present throws, so these
// numbers must be free in pics before the call.
void sample_art_pictures(Pictures& pics) {
  // The loop runs over the vector returned by art_pictures, so moving each picture into pics
  // empties only that vector's entries.
  for (ArtPicture& a : art_pictures()) {
    // The garage screen's places still lie over the flow's own garage
    // picture; this one takes its number when the places move onto its objects.
    if (a.number == PIC_GARAGE) continue;
    // Checked before set, so an existing picture is reported rather than replaced.
    if (pics.get(a.number)) throw PlacementError("picture " + std::to_string(a.number) + " is already set");
    pics.set(a.number, std::move(a.picture));
  }
}

}  // namespace kxgen
