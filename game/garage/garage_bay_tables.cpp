// The engine bay's pure rules and position tables.
#include <algorithm>

#include "ds/ds_garage.h"
#include "garage/garage_bay.h"
#include "garage/garage_data.h"

namespace {

// Indexed by layer, so bay_layers and bay_accept take layer n's slot from entry n; the order
// engine, slot 10, 12, 14, 16 is the order in which layers stack.
constexpr uint16_t LAYER_SLOTS[BAY_LAYERS] = {SLOT_ENGINE, SLOT_10, SLOT_12, SLOT_14, SLOT_16};
// Offsets into ds_bay_pictures: engine classes start at 0, slot-10 classes at 3, and all three
// upper layers share 8, so an upper part's picture depends only on its class.
constexpr int PICTURE_BASE[BAY_LAYERS] = {0, 3, 8, 8, 8};
// One row per layer group (engine, slot 10, upper). Column 0 is an accepted fitting, and also the
// removal time; column 1 is a refused try. A slot-14 part that fails to pair costs 546.
constexpr int32_t ADD_TIME[3][2] = {{1638, 2184}, {819, 1092}, {409, 546}};
constexpr int32_t TUNE_TIME_MAX = 1092;
constexpr int8_t TUNE_MIN = -8, TUNE_MAX = 4;

// A fastening's place from the centre of its boss in the bay's picture.
constexpr BayPos boss(int bx, int by) { return BayPos{int16_t(bx), int16_t(by + 6)}; }
// The fitting's place from its picture's corner in the bay's picture.
constexpr BayPos plug(int px, int py) { return BayPos{int16_t(px + 5), int16_t(py + 7)}; }

// Layers 2..4 collapse into group 2, so the upper slots share one time row.
int layer_group(int layer) { return layer < 2 ? layer : 2; }

}  // namespace

// The pictures' corners in the bay's picture (216 x 160): the engine block,
// the manifold over it and the carburettors on the manifold's pads.
const BayPos BAY_LAYER_POS[BAY_ENGINE_PICTURES][BAY_LAYERS] = {
    {{60, 24}, {76, 40}, {92, 70}, {92, 46}, {92, 94}},
    {{60, 24}, {76, 40}, {92, 70}, {92, 46}, {92, 94}},
    {{60, 24}, {76, 40}, {92, 70}, {92, 46}, {92, 94}},
};
// boss() moves each y down by 6. Only entries 0 and 1 of a layer exist, matching the two-per-layer
// cap in bay_bolt_count.
const BayPos BAY_BOLT_POS[BAY_ENGINE_PICTURES][BAY_LAYERS][BAY_LAYER_BOLTS] = {
    {{boss(68, 128), boss(68, 128)},
     {boss(82, 46), boss(134, 114)},
     {boss(95, 80), boss(120, 80)},
     {boss(95, 56), boss(120, 56)},
     {boss(95, 104), boss(120, 104)}},
    {{boss(68, 128), boss(68, 128)},
     {boss(82, 46), boss(134, 114)},
     {boss(95, 80), boss(120, 80)},
     {boss(95, 56), boss(120, 56)},
     {boss(95, 104), boss(120, 104)}},
    {{boss(68, 128), boss(68, 128)},
     {boss(82, 46), boss(134, 114)},
     {boss(95, 80), boss(120, 80)},
     {boss(95, 56), boss(120, 56)},
     {boss(95, 104), boss(120, 104)}},
};
// The plug on (picture 1095) and pulled off (1094), beside the engine's front.
const BayPos BAY_FITTING_POS[BAY_ENGINE_PICTURES][2] = {
    {plug(146, 28), plug(160, 22)},
    {plug(146, 28), plug(160, 22)},
    {plug(146, 28), plug(160, 22)},
};

// Any byte of 2 or more opens as loosening, so an out-of-range byte never reads as none.
uint8_t bolt_dir_of(uint8_t byte) { return byte == 0 ? BOLT_NONE : byte == 1 ? BOLT_TIGHTENING : BOLT_LOOSENING; }

// With no direction, any byte restarts at 1, tightening. Tightening a fastened one leaves the byte
// and silently turns the direction to loosening. Loosening steps down while the byte is above 2;
// from 2 or lower it drops straight to 0 and comes off, so tightening is one click longer than
// loosening.
BoltStep bolt_step(uint8_t byte, uint8_t dir) {
  const uint8_t b = std::min<uint8_t>(byte, FASTENED);
  if (dir == BOLT_NONE) return {1, BOLT_TIGHTENING, BOLT_CHIRP, false};
  if (dir == BOLT_TIGHTENING) {
    if (b >= FASTENED) return {b, BOLT_LOOSENING, BOLT_SILENT, false};
    return {uint8_t(b + 1), BOLT_TIGHTENING, BOLT_THUD, false};
  }
  if (b > 2) return {uint8_t(b - 1), BOLT_LOOSENING, BOLT_THUD, false};
  return {0, BOLT_NONE, BOLT_CHIRP, true};
}

// Each layer's count is clamped to 0..2, and the running total is capped at 9. With counts
// 2,2,2,2,2, layer 4 has 8 before it and gets only 1.
int bay_bolt_count(int layer) {
  if (layer < 0 || layer >= BAY_LAYERS) return 0;
  int before = 0;
  for (int i = 0; i < layer; ++i) before += std::clamp<int>(ds_bay_bolt_counts.get(i), 0, BAY_LAYER_BOLTS);
  const int n = std::clamp<int>(ds_bay_bolt_counts.get(layer), 0, BAY_LAYER_BOLTS);
  return std::clamp(BAY_FASTENINGS - before, 0, n);
}

// A layer with no fastenings shares its first number with the next layer.
int bay_first_bolt(int layer) {
  if (layer < 0 || layer >= BAY_LAYERS) return 0;
  int k = 1;
  for (int i = 0; i < layer; ++i) k += bay_bolt_count(i);
  return k;
}

// A layer with count 0 never matches, since its range is empty. Any k past the total, or below 1,
// gives -1.
int bay_bolt_layer(int k) {
  for (int layer = 0; layer < BAY_LAYERS; ++layer) {
    const int first = bay_first_bolt(layer);
    if (k >= first && k < first + bay_bolt_count(layer)) return layer;
  }
  return -1;
}

uint16_t bay_layer_slot(int layer) { return layer >= 0 && layer < BAY_LAYERS ? LAYER_SLOTS[layer] : 0; }

// Counting stops at the first empty slot, so an upper part with no slot-10 part beneath still
// gives 1 layer.
int bay_layers(uint16_t car) {
  if (!car_record(car)) return 0;
  int n = 0;
  while (n < BAY_LAYERS && ds_rw(uint16_t(car + LAYER_SLOTS[n])) != 0) ++n;
  return n;
}

// Accepts 0..5: index 5 is read for a full bay, and -1 marks anything outside.
int16_t bay_add_category(int layers) {
  return layers >= 0 && layers <= BAY_LAYERS ? ds_bay_layer_category.get(layers) : -1;
}

// With upper_n = 1, layers 0..2 still have room (engine, slot 10, one upper part) and 3 does not.
// A negative upper_n counts as 0.
bool bay_layer_room(int layers, int16_t upper_n) { return layers >= 0 && layers < 2 + std::max<int16_t>(upper_n, 0) && layers < BAY_LAYERS; }

// The new part goes into the next empty layer, slot LAYER_SLOTS[layers]. `pairs` is ignored for
// the engine, and a refused part costs the column-1 time.
BayAccept bay_accept(int layers, bool fits, bool pairs) {
  if (layers < 0 || layers >= BAY_LAYERS) return {false, 0, 0};
  const int g = layer_group(layers);
  const bool ok = fits && (layers == 0 || pairs);
  return {ok, ADD_TIME[g][ok ? 0 : 1], LAYER_SLOTS[layers]};
}

// Row-major table, 5 classes per engine class. A part class of 5 or more is refused before the
// index could spill into the next row.
bool bay_pairs_engine(uint8_t engine_class, uint8_t part_class) {
  const unsigned i = 5u * engine_class + part_class;
  return part_class < 5 && i < ds_bay_engine_pairing.size && ds_bay_engine_pairing.get(i) != 0;
}

// Same as the engine table, with 3 columns per slot-10 class.
bool bay_pairs_slot10(uint8_t slot10_class, uint8_t part_class) {
  const unsigned i = 3u * slot10_class + part_class;
  return part_class < 3 && i < ds_bay_slot10_pairing.size && ds_bay_slot10_pairing.get(i) != 0;
}

uint16_t bay_part_picture(int layer, uint8_t part_class) {
  if (layer < 0 || layer >= BAY_LAYERS) return 0;
  const unsigned i = unsigned(PICTURE_BASE[layer]) + part_class;
  return i < ds_bay_pictures.size ? ds_bay_pictures.get(i) : 0;
}

namespace {
// Pictures outside 1076..1078 fall back to row 0 and never index out of the tables.
int engine_index(uint16_t picture) {
  const int i = int(picture) - BAY_FIRST_ENGINE_PICTURE;
  return i >= 0 && i < BAY_ENGINE_PICTURES ? i : 0;
}
}  // namespace

BayPos bay_layer_pos(uint16_t engine_picture, int layer) {
  if (layer < 0 || layer >= BAY_LAYERS) return {0, 0};
  return BAY_LAYER_POS[engine_index(engine_picture)][layer];
}

BayPos bay_bolt_pos(uint16_t engine_picture, int k) {
  const int layer = bay_bolt_layer(k);
  if (layer < 0) return {0, 0};
  // k minus the layer's first fastening is 0 or 1, because counts are capped at 2.
  return BAY_BOLT_POS[engine_index(engine_picture)][layer][k - bay_first_bolt(layer)];
}

BayPos bay_fitting_pos(uint16_t engine_picture, bool off) { return BAY_FITTING_POS[engine_index(engine_picture)][off ? 1 : 0]; }

int32_t bay_removal_time(int layer) { return layer < 0 || layer >= BAY_LAYERS ? 0 : ADD_TIME[layer_group(layer)][0]; }

// 1092 / 3 is exactly 364 ticks, so 400 ticks gives 1092 and 10 ticks gives 30.
int32_t tune_time(uint32_t ticks) { return int32_t(std::min<uint32_t>(ticks, TUNE_TIME_MAX / 3) * 3); }

// 4 advanced stays 4; -8 retarded stays -8.
int8_t tune_step(int8_t b, int step) { return int8_t(std::clamp<int>(b + step, TUNE_MIN, TUNE_MAX)); }
