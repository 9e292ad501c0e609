// The garage screen and the commands that work on the car in the bay, in
// process on the sample game: the places, the end of a game, the capacity
// warnings, paint, body options, stickers, tyres, the car's papers and the
// shops' small services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "ds/ds_input.h"
#include "ds/ds_machine.h"
#include "ds/ds_timer.h"
#include "ds/ds_ui.h"
#include "ds/ds_video.h"
#include "flow/flow_main.h"
#include "flow/flow_state.h"
#include "garage/garage_data.h"
#include "garage/garage_debug.h"
#include "garage/garage_main.h"
#include "garage/garage_shop.h"
#include "gen/art.h"
#include "gen/sample_parts.h"
#include "machine/memory.h"
#include "pc/ega.h"
#include "pc/input.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "support/flow.h"
#include "support/video.h"
#include "ui/ui_anim.h"
#include "ui/ui_list.h"
#include "video/gfx.h"

namespace {

// As the BodyOptions cases show, model 5 accepts the roof option but refuses the wing, model 0
// refuses the roof, and model 6 accepts both the pipes and the wing.
constexpr uint16_t ROOF_MODEL = 5, NO_OPTION_MODEL = 0, ALL_OPTIONS_MODEL = 6;
// Part types handed to spare_add; the Tyres test compares part handles, not these types.
constexpr uint16_t WIDE_TYRES = 41, STREET_TYRES = 40;

// Built once on first call from flow_messages plus the garage's own message identifiers, then
// shared by every test that watches messages.
const std::vector<int16_t>& garage_messages() {
  static const std::vector<int16_t> n = [] {
    std::vector<int16_t> v = flow_messages();
    for (int16_t m : {0x0D30, 0x0D76, 0x0DC7, 0x0F4E, 0x10A1, 0x1867, 0x18AD, 0x1914, 0x1936, 0x1959, 0x1975})
      v.push_back(m);
    return v;
  }();
  return n;
}

// A new game with a stock car of the model in the bay and the money given.
uint16_t bay(uint16_t model, int32_t money) {
  // Resets the pools before setting the globals so each case starts a fresh game. Time and the
  // game-end flag are zeroed so that clock checks count only the case's own work.
  pools_reset(1);
  ds_money.set(money);
  ds_time_spent.set(0);
  ds_game_end.set(0);
  // A model of 0xFFFF leaves the bay empty and returns 0 without creating a car.
  return model == 0xFFFF ? 0 : car_new(model, 100, 0);
}

// Reads a string at a data-segment offset, with 64 as the bound passed to mem_string.
std::string ds_string(uint16_t off) { return mem_string(ds_ptr(off), 64); }

// Copies all 65536 bytes of the data segment one by one, so two snapshots can be compared byte for
// byte.
std::vector<uint8_t> dgroup() {
  std::vector<uint8_t> v(0x10000);
  for (uint32_t off = 0; off < v.size(); ++off) v[off] = ds_rb(uint16_t(off));
  return v;
}

}  // namespace

using GarageScreen = Flow;

// Each of the five places is the car's origin (100, 80) plus four layout bytes per place: x, y,
// width, height. For example, x=10 and width=20 give left 110 and right 130.
TEST_F(GarageScreen, CarPlacesFollowTheModelAndAMissingPlaceWritesNothing) {
  for (uint16_t model : {uint16_t(0), uint16_t(MODEL_POLICE)}) {
    const auto g = kxgen::body_layout(kxgen::sample_model_body(model)).place_bytes();
    garage_hotspots_car(model, 100, 80);
    for (int j = 0; j < 5; ++j) {
      const int16_t r = hotspot_find(CAR_PLACE_IDS[j]);
      ASSERT_NE(r, 0) << CAR_PLACE_IDS[j];
      const UiRec rec = ds_ui_records[uint32_t(r)];
      EXPECT_EQ(rec.type().get(), PLACE_TYPE);
      EXPECT_EQ(rec.left().get(), 100 + g[size_t(4 * j)]) << model << " place " << j;
      EXPECT_EQ(rec.top().get(), 80 + g[size_t(4 * j + 1)]);
      EXPECT_EQ(rec.right().get(), 100 + g[size_t(4 * j)] + g[size_t(4 * j + 2)]);
      EXPECT_EQ(rec.bottom().get(), 80 + g[size_t(4 * j + 1)] + g[size_t(4 * j + 3)]);
    }
  }
  // With no car, every place identifier is turned into a dead place.
  garage_hotspots_nocar();
  for (int16_t id : CAR_PLACE_IDS) EXPECT_EQ(ds_ui_records[uint32_t(hotspot_find(id))].type().get(), DEAD_PLACE_TYPE);

  // An identifier no garage record has: nothing anywhere changes.
  EXPECT_EQ(hotspot_find(99), 0);
  // Id 99 matches no record, as the check above shows, so garage_hotspots_nocar must skip this
  // slot without writing anywhere.
  ds_nocar_place_ids.set(0, 99);
  const std::vector<uint8_t> with_id = dgroup();
  garage_hotspots_nocar();
  // Restored before the second snapshot; the slot's own offset is then left out of the comparison.
  ds_nocar_place_ids.set(0, 11);
  int changed_outside = 0;
  const std::vector<uint8_t> after = dgroup();
  for (uint32_t off = 0; off < 0x10000; ++off) {
    // Bytes inside the garage place records may change, since the no-car pass rewrites them; all
    // other bytes must match.
    const bool garage = off >= ui_record(GARAGE_FIRST_PLACE) && off < ui_record(GARAGE_FIRST_PLACE + GARAGE_PLACES);
    if (!garage && off != ds_nocar_place_ids.off && after[off] != with_id[off]) ++changed_outside;
  }
  EXPECT_EQ(changed_outside, 0);
}

TEST_F(GarageScreen, ModeTwoTakesTheFirstOtherCarIntoAnEmptyBay) {
  const uint16_t first = bay(3, 1000);
  const uint16_t second = car_new(4, 100, 0);  // heads the other cars
  const uint16_t third = car_new(8, 100, 0);
  ds_current_car.set(0);
  // The newest car heads the other-cars list. The next links are then rewritten so the order is
  // third, second, first.
  ASSERT_EQ(ds_other_cars.get(), third);
  CarRec{third}.next().set(second);
  CarRec{second}.next().set(first);
  CarRec{first}.next().set(0);
  script_later(8, {"2E"});  // C: the calendar's command
  // Mode 2 with an empty bay moves the list head, car third, into the bay. It also sets the sign's
  // name from model 8's name offset in the message table and leaves car second at the head.
  EXPECT_EQ(garage_screen(2), CMD_CALENDAR);
  EXPECT_EQ(ds_current_car.get(), third);
  EXPECT_EQ(ds_other_cars.get(), second);
  EXPECT_EQ(ds_string(ds_car_name_text.off), ds_string(uint16_t(MSG_BASE + ds_models[8].name().get())));
  EXPECT_EQ(ds_car_model.get(), 8);
  // Without a car the five places are dead and the sign is empty.
  bay(0xFFFF, 1000);
  // Mode 1 with no car still returns the calendar command scripted at time 2.
  script_later(2, {"2E"});
  EXPECT_EQ(garage_screen(1), CMD_CALENDAR);
  EXPECT_EQ(ds_string(ds_car_name_text.off), "");
  for (int16_t id : CAR_PLACE_IDS) EXPECT_EQ(ds_ui_records[uint32_t(hotspot_find(id))].type().get(), DEAD_PLACE_TYPE);
}

// Each case has at most one warning. With 16 cars and 140 parts only the car warning appears, so
// the car count is checked first. Parts warn at 131, and the same message covers 135 and 140.
TEST_F(GarageScreen, CapacityWarnings) {
  struct Case {
    uint16_t cars, parts;
    std::vector<int16_t> messages;
  } cases[] = {
      {15, 130, {}}, {16, 140, {0x0D30}}, {15, 131, {0x0D76}}, {15, 135, {0x0DC7}}, {15, 140, {0x0DC7}},
  };
  // Skips two zero-terminated strings, starting one byte past the message's offset, to reach the
  // line that carries the number placeholder.
  const uint16_t line = [] {
    uint16_t l = uint16_t(MSG_BASE + 0x0DC7 + 1);
    for (int k = 0; k < 2; ++k) l = uint16_t(l + ds_string(l).size() + 1);
    return l;
  }();
  const std::string original = ds_string(line);
  for (const Case& c : cases) {
    ds_car_pool_used.set(c.cars);
    ds_part_pool_used.set(c.parts);
    watch_messages(garage_messages());
    garage_capacity_warn();
    EXPECT_EQ(messages_seen(), c.messages) << c.cars << " cars, " << c.parts << " parts";
    // The warning patches a number into this line, so the line must be put back each time for the
    // next call.
    EXPECT_EQ(ds_string(line), original) << "the placeholder is back for the next warning";
  }
}

// The run of '#' marks is the room. The number is written from the left and padded with spaces,
// and digits beyond the room are dropped: 10 into a single '#' gives "1". A line with no mark
// returns false and is left as it was.
TEST_F(GarageScreen, NumbersGoIntoALineAtItsPlaceholder) {
  struct Case {
    const char* line;
    int32_t v;
    bool patched;
    const char* after;
  } cases[] = {
      {"## PARTS TOO MANY", 5, true, "5  PARTS TOO MANY"},
      {"## PARTS TOO MANY", 10, true, "10 PARTS TOO MANY"},
      {"TOO MANY: #", 10, true, "TOO MANY: 1"},  // the rest of the line is the room
      {"NO MARK HERE", 7, false, "NO MARK HERE"},
  };
  const uint16_t at = 0xFD80;
  for (const Case& c : cases) {
    mem_put_string(ds_ptr(at), c.line);
    // An 'X' right after the terminator shows whether the patch wrote past the line's end.
    ds_wb(uint16_t(at + std::string(c.line).size() + 1), 'X');  // the next line
    EXPECT_EQ(text_patch_number(at, c.v), c.patched) << c.line;
    EXPECT_EQ(ds_string(at), c.after);
    EXPECT_EQ(ds_rb(uint16_t(at + std::string(c.line).size() + 1)), 'X') << "the next line untouched";
  }
}

TEST_F(GarageScreen, PaintJob) {
  const auto& pairs = kxgen::paint_pairs();
  struct Case {
    const char* what;
    uint8_t paint;
    int32_t money;
    std::vector<std::string> keys;
    uint8_t paint_after;
    int32_t money_after, clock;
    std::vector<int16_t> messages;
  } cases[] = {
      {"0 back to 5", 0, 100, {"33", "1C"}, 5, 80, 2184, {}},
      {"5 on to 0", 5, 100, {"34", "1C"}, 0, 80, 2184, {}},
      {"two on", 1, 20, {"34", "34", "1C"}, 3, 0, 2184, {}},
      {"19 dollars", 1, 19, {"34", "1C"}, 1, 19, 0, {0x10A1}},
      {"cancelled", 2, 100, {"34", "01"}, 2, 100, 0, {}},
  };
  for (const Case& c : cases) {
    const uint16_t car = bay(3, c.money);
    CarRec{car}.paint().set(c.paint);
    // The options are in the top three bits and the sticker number is in bits 8 to 11.
    CarRec{car}.appearance().set(0xE300);  // sticker 3 and all three options
    script_later(1, c.keys);
    watch_messages(garage_messages());
    const uint16_t high = ds_arena_high_index.get();
    paint_job();
    EXPECT_EQ(CarRec{car}.paint().get(), c.paint_after) << c.what;
    EXPECT_EQ(ds_money.get(), c.money_after) << c.what;
    EXPECT_EQ(ds_time_spent.get(), c.clock) << c.what;
    EXPECT_EQ(messages_seen(), c.messages) << c.what;
    // The arena's high index comes back to its starting value after each case.
    EXPECT_EQ(ds_arena_high_index.get(), high) << c.what;
    // Register 12 reads 5 after every case, whether paid, refused or cancelled.
    EXPECT_EQ(ega_get_palette_reg(12), 5) << c.what;
    // A paid job clears the sticker and writes the chosen pair's light and dark values into
    // palette entries 6 and 7, both in the data segment and in the EGA registers.
    if (c.clock) {
      EXPECT_EQ(CarRec{car}.appearance().get(), 0xE000) << c.what << ": the sticker goes, the options stay";
      const auto& p = pairs[c.paint_after];
      EXPECT_EQ(ds_rb(uint16_t(ds_palette_start.off + 6)), pal_value(p.light)) << c.what;
      EXPECT_EQ(ds_rb(uint16_t(ds_palette_start.off + 7)), pal_value(p.dark)) << c.what;
      EXPECT_EQ(ega_get_palette_reg(6), pal_value(p.light)) << c.what;
      EXPECT_EQ(ega_get_palette_reg(7), pal_value(p.dark)) << c.what;
    } else {
      EXPECT_EQ(CarRec{car}.appearance().get(), 0xE300) << c.what;
    }
  }
  // No car; no car, no time.
  bay(0xFFFF, 100);
  watch_messages(garage_messages());
  paint_job();
  EXPECT_EQ(messages_seen(), std::vector<int16_t>{0x0EFA});
}

TEST_F(GarageScreen, BodyOptions) {
  struct Case {
    const char* what;
    uint16_t model;
    int16_t option;
    int32_t money;
    uint16_t look;
    const char* key;
    uint16_t look_after;
    int32_t money_after, clock;
    std::vector<int16_t> messages;
  } cases[] = {
      {"roof chopped", ROOF_MODEL, 4, 70, 0x0000, "15", 0x2000, 0, 8736, {}},
      {"roof back", ROOF_MODEL, 4, 100, 0x2300, "15", 0x0300, 30, 8736, {}},
      {"roof: no", ROOF_MODEL, 4, 100, 0x0000, "31", 0x0000, 100, 0, {}},
      {"no roof on this model", NO_OPTION_MODEL, 4, 100, 0, "15", 0, 100, 0, {0x1914}},
      {"roof: 69 dollars", ROOF_MODEL, 4, 69, 0, "15", 0, 69, 0, {0x1959}},
      {"pipes", ALL_OPTIONS_MODEL, 2, 15, 0x8000, "15", 0xC000, 0, 2184, {}},
      {"wing", ALL_OPTIONS_MODEL, 1, 20, 0x0000, "1C", 0x8000, 5, 2184, {}},
      {"no wing on this model", ROOF_MODEL, 1, 20, 0, "15", 0, 20, 0, {0x1936}},
      {"pipes: 14 dollars", ALL_OPTIONS_MODEL, 2, 14, 0, "15", 0, 14, 0, {0x1959}},
  };
  for (const Case& c : cases) {
    const uint16_t car = bay(c.model, c.money);
    CarRec{car}.appearance().set(c.look);
    script_later(1, {c.key});
    watch_messages(garage_messages());
    customize(c.option);
    EXPECT_EQ(CarRec{car}.appearance().get(), c.look_after) << c.what;
    EXPECT_EQ(ds_money.get(), c.money_after) << c.what;
    EXPECT_EQ(ds_time_spent.get(), c.clock) << c.what;
    EXPECT_EQ(messages_seen(), c.messages) << c.what;
  }
  // Ten uses leave the arena's marks where they were.
  bay(ALL_OPTIONS_MODEL, 1000);
  const uint16_t high = ds_arena_high_index.get();
  for (int k = 0; k < 10; ++k) {
    script_later(1, {k % 2 ? "31" : "15"});
    // The cases cycle through options 1, 2 and 4 while confirming and declining in turn.
    customize(int16_t(1 << (k % 3)));
  }
  EXPECT_EQ(ds_arena_high_index.get(), high);
}

TEST_F(GarageScreen, Stickers) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    uint16_t look_after;
    int32_t money_after;
  } cases[] = {
      {"1", {"02"}, 0xE100, 95},
      {"8", {"09"}, 0xE800, 95},
      {"put away", {"01"}, 0xE300, 100},
  };
  for (const Case& c : cases) {
    const uint16_t car = bay(ALL_OPTIONS_MODEL, 100);
    CarRec{car}.appearance().set(0xE300);
    script_later(1, c.keys);
    const uint16_t high = ds_arena_high_index.get();
    stickers();
    EXPECT_EQ(CarRec{car}.appearance().get(), c.look_after) << c.what;
    EXPECT_EQ(ds_money.get(), c.money_after) << c.what;
    // Time follows payment: 546 when 5 dollars were spent, none otherwise.
    EXPECT_EQ(ds_time_spent.get(), c.money_after == 100 ? 0 : 546) << c.what;
    EXPECT_EQ(ds_arena_high_index.get(), high) << c.what;
  }
  // With 4 dollars, one short of a sticker, only the message appears.
  bay(3, 4);
  watch_messages(garage_messages());
  stickers();
  EXPECT_EQ(messages_seen(), std::vector<int16_t>{0x1975});
}

TEST_F(GarageScreen, Tyres) {
  // No spare tyres: the message, and no time passes.
  uint16_t car = bay(3, 100);
  watch_messages(garage_messages());
  change_tires();
  EXPECT_EQ(messages_seen(), std::vector<int16_t>{0x0F4E});
  EXPECT_EQ(ds_time_spent.get(), 0);

  // A swap: the new tyres on, the old ones at the spare parts' head.
  car = bay(3, 100);
  const uint16_t old = CarRec{car}.tyres().get();
  const uint16_t fresh = spare_add(WIDE_TYRES, 60);
  script_later(1, {"1C"});
  change_tires();
  EXPECT_EQ(CarRec{car}.tyres().get(), fresh);
  EXPECT_EQ(ds_spare_parts.get(), old);
  EXPECT_EQ(ds_time_spent.get(), 1092);
  EXPECT_EQ(ds_money.get(), 100) << "nothing is paid";

  // A car without tyres takes them all the same.
  car = bay(3, 100);
  part_uninstall(uint16_t(car + SLOT_TYRES));
  // The head of the spare parts is unlinked and freed, so the street tyres added next are the only
  // spare.
  const uint16_t spare_old = ds_spare_parts.get();
  spare_unlink(spare_old);
  part_free(spare_old);
  const uint16_t street = spare_add(STREET_TYRES, 30);
  script_later(1, {"1C"});
  change_tires();
  EXPECT_EQ(CarRec{car}.tyres().get(), street);
  // The car had no old tyres to hand back, so the spare list ends empty.
  EXPECT_EQ(ds_spare_parts.get(), 0);
}

TEST_F(GarageScreen, TheCarsPapers) {
  const uint16_t car = bay(3, 100);
  const CarRec c{car};
  PartRec{c.engine().get()}.wear().set(1234);
  PartRec{c.tyres().get()}.wear().set(NO_VALUE);
  // Writes one line per installed part among the seven slots, then four fixed lines. Entry 0 of
  // the model list holds the line count, and lines start at index 1.
  const int16_t full = car_info_list(car, ds_garage_list_labels.off, ds_garage_list_wear.off);
  int16_t parts = 0;
  for (uint16_t p : {c.engine().get(), c.slot10().get(), c.slot12().get(), c.slot14().get(), c.slot16().get(),
                     c.transmission().get(), c.tyres().get()})
    parts += p != 0;
  EXPECT_EQ(full, parts + 4);
  EXPECT_EQ(ds_list_model.get(0), uint16_t(full));
  EXPECT_EQ(ds_list_model.get(1), part_type_name(PartRec{c.engine().get()}.type().get()));
  // Wear 1234 is shown as 12, so wear is divided by 100.
  EXPECT_EQ(ds_garage_list_wear.get(1), 12);
  EXPECT_EQ(ds_garage_list_labels.get(1), ds_info_x.get(0));
  EXPECT_EQ(ds_garage_list_labels.get(2), ds_info_x.get(1)) << "the slot-10 part's label";
  EXPECT_EQ(ds_garage_list_wear.get(uint32_t(parts)), NO_VALUE) << "the tyres";
  // The four fixed lines have models -1 to -4, label 0 and no wear value.
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(int16_t(ds_list_model.get(uint32_t(parts + k))), -k);
    EXPECT_EQ(ds_garage_list_labels.get(uint32_t(parts + k)), 0);
    EXPECT_EQ(ds_garage_list_wear.get(uint32_t(parts + k)), NO_VALUE);
  }
  // Without the slot-10 part and the transmission their lines go.
  part_uninstall(uint16_t(car + SLOT_10));
  part_uninstall(uint16_t(car + SLOT_TRANSMISSION));
  EXPECT_EQ(car_info_list(car, ds_garage_list_labels.off, ds_garage_list_wear.off), full - 2);
  // Labels follow the slot, not the line position: with slot 10 gone, the second line takes slot
  // 12's label.
  EXPECT_EQ(ds_garage_list_labels.get(2), ds_info_x.get(2)) << "slot 12 follows the engine";

  // The papers' numbers: top speed 0 (no physics yet), fuel / 10.
  c.fuel().set(47);
  script_later(1, {"01"});
  car_info();
  EXPECT_EQ(ds_string(ds_info_alt_texts.get(3)), "TOP SPD:  0 MPH");
  // Fuel 47 shows as 4 gallons, integer division by 10.
  EXPECT_EQ(ds_string(ds_info_alt_texts.get(1)), "FUEL  4 GALLONS");
}

TEST_F(GarageScreen, ShopServices) {
  const uint16_t price = 0xFD90;
  // Traced prices: 3 and 0 become 5, 17 becomes 15, and 65535 stays. Declining with "31" returns
  // -22, and the offer text shows the new price.
  for (auto [in, out] : {std::pair<uint16_t, uint16_t>{3, 5}, {17, 15}, {65535, 65535}, {0, 5}}) {
    ds_ww(price, in);
    script_later(1, {"31"});
    EXPECT_EQ(how_about(price, 0), -22);
    EXPECT_EQ(ds_rw(price), out) << in;
    EXPECT_EQ(ds_string(ds_counter_offer_text.get()), "HOW ABOUT $" + std::to_string(out) + "?");
  }
  ds_wait_deadline.set(12345);
  message_at(0x0EFA, 10, 10);
  // Showing a message leaves the wait deadline untouched.
  EXPECT_EQ(ds_wait_deadline.get(), 12345);

  sfx_play_wait(2);  // the countdown ends by itself
  EXPECT_EQ(anim_active(2), 0);
  const uint32_t start = ds_ticks.get();
  sfx_play_wait(1);  // the blinking lamp never ends: the wait gives up
  EXPECT_EQ(anim_active(1), 0);
  // An animation that never ends is stopped after at least ANIM_WAIT_LIMIT ticks.
  EXPECT_GE(ds_ticks.get() - start, ANIM_WAIT_LIMIT);
}

using GarageDebugStart = KxTest;

TEST_F(GarageDebugStart, TheDebugVariable) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<uint16_t> models;
    int32_t money;
    std::vector<uint16_t> parts;
  } cases[] = {
      {"3", true, {3}, 750, {}},
      {"3+7+0,1200", true, {3, 7, 0}, 1200, {}},
      {"-,399", true, {}, 399, {}},
      {"5,750,41+42", true, {5}, 750, {41, 42}},
      {"5,,40", true, {5}, 750, {40}},
      {"25", false, {}, 0, {}},
      {"3,abc", false, {}, 0, {}},
      {"3,750,44", false, {}, 0, {}},
      {"3,-5", false, {}, 0, {}},
      {"3,1,2,4", false, {}, 0, {}},
      {"x", false, {}, 0, {}},
  };
  for (const Case& c : cases) {
    GarageStart g;
    std::string why;
    EXPECT_EQ(garage_start_parse(c.text, &g, &why), c.ok) << c.text;
    if (!c.ok) {
      // Every refusal explains itself in why.
      EXPECT_FALSE(why.empty()) << c.text;
      continue;
    }
    EXPECT_EQ(g.models, c.models) << c.text;
    EXPECT_EQ(g.money, c.money) << c.text;
    EXPECT_EQ(g.parts, c.parts) << c.text;
  }
}
