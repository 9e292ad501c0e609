// The engine bay's rules: a click on a fastening, the layers and their
// fastenings, the acceptance of a part added, the removal and tuning times,
// the position tables; the hotspot run rebuilt from record 204.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "ds/ds_garage.h"
#include "ds/ds_ui.h"
#include "garage/garage_bay.h"
#include "gen/kxgen.h"
#include "gen/sample_parts.h"
#include "support/fixture.h"
#include "ui/ui_hot.h"

namespace {

using Bay = KxTest;

// Sets entry i of the layer-count table for each value given; entries past the list keep their old
// value.
void set_counts(std::vector<int16_t> c) {
  for (size_t i = 0; i < c.size(); ++i) ds_bay_bolt_counts.set(uint32_t(i), c[i]);
}

// Tightening climbs 0, 1, 2, 3. A tightening click at 3 only turns the direction, silently.
// Loosening goes from 3 to 2, and from 2 or 1 the fastening comes off as byte 0 with a chirp.
TEST_F(Bay, AClickOnAFasteningStepsItsByteAndDirection) {
  struct Case {
    uint8_t byte, dir;
    BoltStep want;
  };
  const Case cases[] = {
      {0, BOLT_NONE, {1, BOLT_TIGHTENING, BOLT_CHIRP, false}},       // placed
      {1, BOLT_TIGHTENING, {2, BOLT_TIGHTENING, BOLT_THUD, false}},  // tightened
      {2, BOLT_TIGHTENING, {3, BOLT_TIGHTENING, BOLT_THUD, false}},
      {3, BOLT_TIGHTENING, {3, BOLT_LOOSENING, BOLT_SILENT, false}},  // turns round
      {3, BOLT_LOOSENING, {2, BOLT_LOOSENING, BOLT_THUD, false}},
      {2, BOLT_LOOSENING, {0, BOLT_NONE, BOLT_CHIRP, true}},  // comes off
      {1, BOLT_LOOSENING, {0, BOLT_NONE, BOLT_CHIRP, true}},
      {7, BOLT_TIGHTENING, {3, BOLT_LOOSENING, BOLT_SILENT, false}},  // a byte above 3 counts as 3
      {7, BOLT_LOOSENING, {2, BOLT_LOOSENING, BOLT_THUD, false}},
  };
  for (const Case& c : cases) {
    const BoltStep s = bolt_step(c.byte, c.dir);
    EXPECT_EQ(std::tie(s.byte, s.dir, s.sound, s.off), std::tie(c.want.byte, c.want.dir, c.want.sound, c.want.off))
        << int(c.byte) << "/" << int(c.dir);
  }
  // A new car's bolt (3, opening as loosening) comes off at the second click.
  uint8_t b = 3, d = bolt_dir_of(3);
  // Traced: 3 loosening steps to 2 and stays on; 2 loosening then comes off.
  BoltStep s = bolt_step(b, d);
  EXPECT_FALSE(s.off);
  s = bolt_step(s.byte, s.dir);
  EXPECT_TRUE(s.off);
  // A byte's starting direction is none for 0, tightening for 1, and loosening for 2 and above.
  EXPECT_EQ(bolt_dir_of(0), BOLT_NONE);
  EXPECT_EQ(bolt_dir_of(1), BOLT_TIGHTENING);
  EXPECT_EQ(bolt_dir_of(2), BOLT_LOOSENING);
  EXPECT_EQ(bolt_dir_of(9), BOLT_LOOSENING);
}

TEST_F(Bay, FasteningsBelongToLayersByTheirCounts) {
  // With counts 1, 2, 2, 2, 2 the fastenings number from 1: layer 0 holds 1, layer 1 holds 2 and
  // 3, and so on up to layer 4 with 8 and 9; fastenings 0 and 10 are in no layer.
  set_counts({1, 2, 2, 2, 2});
  const int want_layer[] = {-1, 0, 1, 1, 2, 2, 3, 3, 4, 4, -1};
  for (int k = 0; k <= 10; ++k) EXPECT_EQ(bay_bolt_layer(k), want_layer[k]) << k;
  EXPECT_EQ(bay_first_bolt(0), 1);
  EXPECT_EQ(bay_first_bolt(4), 8);
  // Counts beyond a layer's two places or the nine bytes are cut.
  set_counts({5, 7, 2, 2, 0});
  // Counts 5 and 7 are cut to 2, so layers 0 to 3 hold fastenings 1 to 8, and layer 4, with count
  // 0, leaves 9 outside every layer.
  EXPECT_EQ(bay_bolt_count(0), 2);
  EXPECT_EQ(bay_bolt_count(1), 2);
  EXPECT_EQ(bay_bolt_count(3), 2);
  EXPECT_EQ(bay_bolt_layer(9), -1);
  // Ten fastenings are asked for, but layer 4 starts at 9 and keeps only one.
  set_counts({2, 2, 2, 2, 2});
  EXPECT_EQ(bay_bolt_count(4), 1);  // the ninth byte is the last
  EXPECT_EQ(bay_bolt_layer(10), -1);
  // A negative count reads as 0, so fastening 1 falls to layer 1; layers -1 and 5 count 0.
  set_counts({-3, 2, 2, 2, 2});
  EXPECT_EQ(bay_bolt_count(0), 0);
  EXPECT_EQ(bay_bolt_layer(1), 1);
  EXPECT_EQ(bay_bolt_count(-1), 0);
  EXPECT_EQ(bay_bolt_count(5), 0);
}

// The slot is 8 + 2 × the layer count, so four layers give 16; five layers give nothing at all.
// Layer 0 needs only the fit, the others need the fit and the pairing. The time falls by layer:
// 1638, 819, then 409 when accepted, and 2184, 1092, then 546 when refused.
TEST_F(Bay, APartIsAcceptedByFitAndPairingWithItsTimeAndSlot) {
  struct Case {
    int layers;
    bool fits, pairs;
    BayAccept want;
  };
  const Case cases[] = {
      {0, true, false, {true, 1638, 8}},  // an engine needs no pairing
      {0, false, true, {false, 2184, 8}},
      {1, true, true, {true, 819, 10}},
      {1, true, false, {false, 1092, 10}},
      {1, false, true, {false, 1092, 10}},
      {2, true, true, {true, 409, 12}},
      {3, true, true, {true, 409, 14}},
      {4, true, true, {true, 409, 16}},
      {4, true, false, {false, 546, 16}},
      {5, true, true, {false, 0, 0}},  // nothing beyond slot 16
  };
  for (const Case& c : cases) {
    const BayAccept a = bay_accept(c.layers, c.fits, c.pairs);
    EXPECT_EQ(std::tie(a.accepted, a.time, a.slot), std::tie(c.want.accepted, c.want.time, c.want.slot))
        << c.layers << c.fits << c.pairs;
  }
  // Room for one more layer: two layers and the slot-10 part's count over them.
  EXPECT_TRUE(bay_layer_room(0, 0));
  EXPECT_TRUE(bay_layer_room(1, 0));
  // Room holds while the first argument is below 2 plus the second, so (3, 2) and (4, 3) have room
  // and (4, 2) has none; (5, 9) has none even though 5 is below 11.
  EXPECT_FALSE(bay_layer_room(2, 0));
  EXPECT_TRUE(bay_layer_room(3, 2));
  EXPECT_FALSE(bay_layer_room(4, 2));
  EXPECT_TRUE(bay_layer_room(4, 3));
  EXPECT_FALSE(bay_layer_room(5, 9));
}

TEST_F(Bay, PairingTablesAnswerOnlyInsideThem) {
  ds_bay_engine_pairing.set(5 * 1 + 2, 1);
  ds_bay_slot10_pairing.set(3 * 4 + 2, 1);
  EXPECT_TRUE(bay_pairs_engine(1, 2));
  EXPECT_FALSE(bay_pairs_engine(1, 1));
  // Taking the index as 5 × first + second, (0, 7) would reach the byte of (1, 2); reading false
  // shows that a second argument above 4 is refused.
  EXPECT_FALSE(bay_pairs_engine(0, 7));  // the byte of (1, 2) is not reached by a class beyond 4
  EXPECT_FALSE(bay_pairs_engine(9, 0));
  EXPECT_TRUE(bay_pairs_slot10(4, 2));
  // Likewise 3 × 3 + 5 is 14, yet (3, 5) reads false, so 5 is out of range as a second argument.
  EXPECT_FALSE(bay_pairs_slot10(3, 5));  // not the byte 3*4+2
  EXPECT_FALSE(bay_pairs_slot10(6, 0));
}

TEST_F(Bay, PartPicturesComeFromTheLayersBases) {
  // Entry i holds 1000 + i, so each answer less 1000 is the index used: layer 0 starts at 0, layer
  // 1 at 3, and layers 2 and 4 at 8.
  for (uint32_t i = 0; i < ds_bay_pictures.size; ++i) ds_bay_pictures.set(i, uint16_t(1000 + i));
  EXPECT_EQ(bay_part_picture(0, 2), 1002);
  EXPECT_EQ(bay_part_picture(1, 4), 1007);
  EXPECT_EQ(bay_part_picture(2, 0), 1008);
  EXPECT_EQ(bay_part_picture(4, 2), 1010);
  EXPECT_EQ(bay_part_picture(4, 16), 1024);
  EXPECT_EQ(bay_part_picture(4, 17), 0);
  EXPECT_EQ(bay_part_picture(5, 0), 0);
  EXPECT_EQ(bay_part_picture(-1, 0), 0);
}

TEST_F(Bay, PositionsComeFromTheEnginesEntryOrTheFirst) {
  set_counts({1, 2, 2, 2, 2});
  for (int e = 0; e < BAY_ENGINE_PICTURES; ++e)
    for (int k = 1; k <= BAY_FASTENINGS; ++k) {
      const int layer = bay_bolt_layer(k);
      const BayPos p = bay_bolt_pos(uint16_t(BAY_FIRST_ENGINE_PICTURE + e), k);
      const BayPos w = BAY_BOLT_POS[e][layer][k - bay_first_bolt(layer)];
      EXPECT_EQ(std::tie(p.x, p.y), std::tie(w.x, w.y));
    }
  // Picture 17, which is no engine picture, takes the first engine's positions; fastening 10 and
  // layer 7 both give (0, 0).
  const BayPos other = bay_bolt_pos(17, 4), first = bay_bolt_pos(BAY_FIRST_ENGINE_PICTURE, 4);
  EXPECT_EQ(std::tie(other.x, other.y), std::tie(first.x, first.y));
  const BayPos none = bay_bolt_pos(BAY_FIRST_ENGINE_PICTURE, 10);
  EXPECT_EQ(std::tie(none.x, none.y), std::make_tuple(int16_t(0), int16_t(0)));
  const BayPos l = bay_layer_pos(1078, 7);
  EXPECT_EQ(std::tie(l.x, l.y), std::make_tuple(int16_t(0), int16_t(0)));
}

TEST_F(Bay, TimesOfRemovalAndTuning) {
  // Removal takes 1638, then 819, then 409 from layer 2 on. tune_time triples its argument up to
  // 1092. tune_step adds the direction and keeps the result within -8 to 4, so 20 - 1 gives 4.
  EXPECT_EQ(bay_removal_time(0), 1638);
  EXPECT_EQ(bay_removal_time(1), 819);
  EXPECT_EQ(bay_removal_time(2), 409);
  EXPECT_EQ(bay_removal_time(4), 409);
  EXPECT_EQ(tune_time(100), 300);
  EXPECT_EQ(tune_time(363), 1089);
  EXPECT_EQ(tune_time(364), 1092);
  EXPECT_EQ(tune_time(100000), 1092);
  EXPECT_EQ(tune_step(3, 1), 4);
  EXPECT_EQ(tune_step(4, 1), 4);
  EXPECT_EQ(tune_step(-8, -1), -8);
  EXPECT_EQ(tune_step(-7, -1), -8);
  EXPECT_EQ(tune_step(20, -1), 4);  // a tune outside -8..4 comes back into it
}

TEST_F(Bay, EveryFasteningOfTheSampleLiesOnItsPartsBoss) {
  // Each fastening's position, less its layer's position and 6 rows, must lie inside every picture
  // that layer can show and on colour 11. Those pictures are the engine itself in layer 0, 1079 to
  // 1083 in layer 1, and 1084 to 1086 in layers 2 to 4.
  kxgen::Pictures pics;
  kxgen::sample_bay_pictures(pics);
  set_counts({1, 2, 2, 2, 2});
  const std::vector<std::vector<uint16_t>> parts = {
      {}, {1079, 1080, 1081, 1082, 1083}, {1084, 1085, 1086}, {1084, 1085, 1086}, {1084, 1085, 1086}};
  constexpr uint8_t BOSS = 11;
  for (int e = 0; e < BAY_ENGINE_PICTURES; ++e) {
    const uint16_t engine = uint16_t(BAY_FIRST_ENGINE_PICTURE + e);
    for (int layer = 0; layer < BAY_LAYERS; ++layer) {
      const BayPos at = bay_layer_pos(engine, layer);
      for (uint16_t n : layer == 0 ? std::vector<uint16_t>{engine} : parts[size_t(layer)]) {
        const kxgen::Picture* p = pics.get(n);
        ASSERT_NE(p, nullptr) << n;
        for (int k = bay_first_bolt(layer); k < bay_first_bolt(layer) + bay_bolt_count(layer); ++k) {
          const BayPos b = bay_bolt_pos(engine, k);
          const int x = b.x - at.x, y = b.y - 6 - at.y;  // the boss's centre in the part's picture
          ASSERT_TRUE(x >= 0 && y >= 0 && x < p->width && y < p->height) << n << " fastening " << k;
          EXPECT_EQ(p->at(x, y), BOSS) << "picture " << n << " fastening " << k;
        }
      }
    }
  }
}

TEST_F(Bay, TheSamplesBayPicturesDoWithoutThePaintColours) {
  // Of pictures 1069 to 1107 the sample makes 27, and none of them uses colour 6, 7 or 12.
  kxgen::Pictures pics;
  kxgen::sample_bay_pictures(pics);
  int seen = 0;
  for (uint16_t n = 1069; n <= 1107; ++n) {
    const kxgen::Picture* p = pics.get(n);
    if (!p) continue;
    ++seen;
    for (int y = 0; y < p->height; ++y)
      for (int x = 0; x < p->width; ++x) {
        const uint8_t c = p->at(x, y);
        ASSERT_TRUE(c != 6 && c != 7 && c != 12) << "picture " << n << " at " << x << "," << y;
      }
  }
  EXPECT_EQ(seen, 27);
}

// ---- The hotspot run from record 204 ----
using HotRun = KxTest;

// Builds a hotspot of type 10 whose right edge is left + 5 and whose bottom is top + 15.
HotSpot spot(int16_t id, int16_t left, int16_t top) {
  return HotSpot{10, 0, 0, id, left, top, int16_t(left + 5), int16_t(top + 15), 0};
}
// Reads the ids up to the closing record, looking one record past HOT_RUN_LAST so that a run with
// no close still ends.
std::vector<int16_t> run_ids() {
  std::vector<int16_t> ids;
  for (int16_t k = HOT_RUN_FIRST; k <= HOT_RUN_LAST + 1; ++k) {
    const UiRec r{ui_record(k)};
    if (r.type().get() == HOT_RUN_END_TYPE) break;
    ids.push_back(r.id().get());
  }
  return ids;
}

TEST_F(HotRun, InsertsKeepTheRunSortedAndClosed) {
  // Closing at the first record empties the run. The order is by left, then top, and a spot in an
  // equal place goes after the earlier one, giving -1, 3, 2 (150, 20), 1, 4.
  hot_close(HOT_RUN_FIRST);
  ASSERT_TRUE(hot_insert(spot(1, 150, 60)));
  ASSERT_TRUE(hot_insert(spot(-1, 10, 40)));
  ASSERT_TRUE(hot_insert(spot(2, 150, 20)));  // same left: the higher first
  ASSERT_TRUE(hot_insert(spot(3, 120, 90)));
  ASSERT_TRUE(hot_insert(spot(4, 150, 60)));  // equal place: after the earlier one
  EXPECT_EQ(run_ids(), (std::vector<int16_t>{-1, 3, 2, 1, 4}));
  EXPECT_EQ(UiRec{ui_record(HOT_RUN_FIRST + 5)}.type().get(), HOT_RUN_END_TYPE);
  const UiRec r{ui_record(HOT_RUN_FIRST + 1)};
  EXPECT_EQ(std::make_tuple(r.left().get(), r.top().get(), r.right().get(), r.bottom().get()),
            std::make_tuple(int16_t(120), int16_t(90), int16_t(125), int16_t(105)));
}

TEST_F(HotRun, NothingIsWrittenPastRecord217) {
  // A sentinel byte just past the last record shows any write beyond it.
  const uint16_t after = ui_record(HOT_RUN_LAST + 1);
  ds_wb(after, 0x5A);
  hot_close(HOT_RUN_FIRST);
  int taken = 0;
  // Each left is smaller than the one before, so every spot goes to the front until 13 spots fill
  // the run, with its close at HOT_RUN_LAST.
  for (int16_t i = 0; i < 20; ++i) taken += hot_insert(spot(i, int16_t(200 - i), 0));
  EXPECT_EQ(taken, HOT_RUN_LAST - HOT_RUN_FIRST);  // 13 hotspots and the closing record
  EXPECT_EQ(UiRec{ui_record(HOT_RUN_LAST)}.type().get(), HOT_RUN_END_TYPE);
  EXPECT_EQ(ds_rb(after), 0x5A);
  const auto ids = run_ids();
  ASSERT_EQ(ids.size(), 13u);
  for (size_t i = 1; i < ids.size(); ++i) EXPECT_LT(ids[i], ids[i - 1]);  // the later, the further left
  // A run with no closing record takes nothing.
  for (int16_t k = HOT_RUN_FIRST; k <= HOT_RUN_LAST; ++k) UiRec{ui_record(k)}.type().set(10);
  // With every type set to 10 the run has no close, and the insert is refused.
  EXPECT_FALSE(hot_insert(spot(99, 0, 0)));
  EXPECT_EQ(ds_rb(after), 0x5A);
}

}  // namespace
