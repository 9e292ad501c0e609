// The engine bay and the transmission in process on the sample game: an
// engine stripped bolt by bolt into spare parts and built up again until the
// ignition takes it, the transmission out and in, the drive-in's look.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ds/ds_flow.h"
#include "ds/ds_machine.h"
#include "ds/ds_garage.h"
#include "ds/ds_input.h"
#include "ds/ds_ui.h"
#include "garage/garage_bay.h"
#include "garage/garage_data.h"
#include "machine/memory.h"
#include "pc/input.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "support/flow.h"
#include "support/run.h"
#include "ui/ui_hot.h"
#include "ui/ui_menu.h"

namespace {

constexpr uint16_t TWO_CARB_MODEL = 3;  // a small-block V8 with a twin-carburettor intake
constexpr uint16_t TWO_BARREL = 23;

uint16_t new_car(uint16_t model) {
  pools_reset(1);
  ds_money.set(100);
  ds_time_spent.set(0);
  return car_new(model, 100, 0);
}

std::string bolt(int k) {
  const BayPos p = bay_bolt_pos(BAY_FIRST_ENGINE_PICTURE, k);
  return click(p.x + 96, p.y + 3);
}
std::string fitting(bool off) {
  const BayPos p = bay_fitting_pos(BAY_FIRST_ENGINE_PICTURE, off);
  return click(p.x + 96, p.y + 9);
}
const std::string ADD = "1E", TUNE = "14", LEAVE = "01", TAKE = "1C";
const std::string OK = "1C";  // any key ends a message

std::vector<uint16_t> spare_types() {
  std::vector<uint16_t> t;
  for (uint16_t p = ds_spare_parts.get(); p != 0 && t.size() <= PART_RECORDS; p = PartRec{p}.next().get())
    t.push_back(PartRec{p}.type().get());
  return t;
}

std::vector<uint16_t> layer_parts(uint16_t car) {
  std::vector<uint16_t> v;
  for (int layer = 0; layer < BAY_LAYERS; ++layer) v.push_back(ds_rw(uint16_t(car + bay_layer_slot(layer))));
  return v;
}

// The hotspot run from 204: sorted by (left, top), closed by type 9 at 217 at the latest.
void expect_run_sorted() {
  int16_t k = HOT_RUN_FIRST;
  for (; k <= HOT_RUN_LAST; ++k) {
    const UiRec r{ui_record(k)};
    if (r.type().get() == HOT_RUN_END_TYPE) break;
    if (k > HOT_RUN_FIRST) {
      const UiRec q{ui_record(int16_t(k - 1))};
      EXPECT_TRUE(q.left().get() < r.left().get() || (q.left().get() == r.left().get() && q.top().get() <= r.top().get()))
          << "record " << k;
    }
  }
  EXPECT_LE(k, HOT_RUN_LAST);
}

}  // namespace

// The scripted runs () do not finish yet: their waits for an answer never end.
using EngineBay = Flow;

TEST_F(EngineBay, AnEngineIsStrippedInOrderAndBuiltUpUntilTheIgnitionTakesIt) {
  const uint16_t car = new_car(TWO_CARB_MODEL);
  const CarRec c{car};
  const std::vector<uint16_t> fitted = layer_parts(car);
  ASSERT_NE(fitted[3], 0);
  ASSERT_EQ(fitted[4], 0);
  const uint16_t depth = ds_ui_depth.get();
  const int8_t pointer = ds_pointer_shown.get();

  // Strip: the carburettors, the manifold, the plug, then the engine; a tune
  // on the way is refused.
  std::vector<std::string> keys;
  for (int k : {6, 7, 4, 5, 2, 3}) keys.insert(keys.end(), {bolt(k), bolt(k)});
  keys.insert(keys.end(), {TUNE, OK, bolt(1), bolt(1), LEAVE});  // the engine is held: the plug is on
  script_later(1, keys);
  watch_messages({MSG_NOT_RUNNING, MSG_DOES_NOT_FIT, MSG_NO_ROOM});
  engine_bay(car);
  EXPECT_EQ(messages_seen(), std::vector<int16_t>{MSG_NOT_RUNNING});
  EXPECT_EQ(layer_parts(car), (std::vector<uint16_t>{fitted[0], 0, 0, 0, 0}));
  EXPECT_EQ(c.fitting().get(), 1);
  EXPECT_EQ(ds_time_spent.get(), 14 * 54 + 2 * 409 + 819);

  // The plug off, then the bolt placed, tightened, turned round and taken off.
  ds_time_spent.set(0);
  keys = {fitting(false)};
  for (int i = 0; i < 6; ++i) keys.push_back(bolt(1));
  keys.push_back(LEAVE);
  script_later(1, keys);
  engine_bay(car);
  EXPECT_EQ(ds_time_spent.get(), 109 + 6 * 54 + 1638);
  EXPECT_EQ(layer_parts(car), (std::vector<uint16_t>(5, 0)));
  EXPECT_EQ(c.fitting().get(), 0);
  const auto spares = spare_types();
  ASSERT_EQ(spares.size(), 4u);  // the engine at the head, then the manifold, the carburettors
  EXPECT_EQ(spares[0], PartRec{fitted[0]}.type().get());
  EXPECT_EQ(spares[1], PartRec{fitted[1]}.type().get());
  EXPECT_EQ(ds_ui_depth.get(), depth);

  // Build it up again: engine, manifold, two carburettors (one more spare
  // has no room), every bolt tight, the plug on.
  spare_add(TWO_BARREL, 70);
  keys = {ADD, TAKE, ADD, TAKE, ADD, TAKE, ADD, TAKE, ADD, TAKE, OK};
  for (int k = 1; k <= 7; ++k) keys.insert(keys.end(), {bolt(k), bolt(k)});
  keys.push_back(fitting(true));
  keys.push_back(LEAVE);
  script_later(1, keys);
  watch_messages({MSG_NOT_RUNNING, MSG_DOES_NOT_FIT, MSG_NO_ROOM});
  engine_bay(car);
  EXPECT_EQ(messages_seen(), std::vector<int16_t>{MSG_NO_ROOM}) << "a fifth layer has no room";
  EXPECT_EQ(c.fitting().get(), 1);
  EXPECT_EQ(car_runnable(car, 0), 1);
  for (int layer = 0; layer < 4; ++layer) EXPECT_NE(layer_parts(car)[size_t(layer)], 0) << layer;
  expect_run_sorted();
  EXPECT_EQ(ds_ui_depth.get(), depth);
  EXPECT_EQ(ds_pointer_shown.get(), pointer) << "the pointer shown as before";
}

TEST_F(EngineBay, TuningMovesTheTuneWithinItsRange) {
  const uint16_t car = new_car(TWO_CARB_MODEL);
  CarRec{car}.tune().set(2);
  script_later(1, {TUNE, "1E", "1E", "1E", "1C", LEAVE});  // advance three times: it stops at 4
  engine_bay(car);
  EXPECT_EQ(CarRec{car}.tune().get(), 4);
  script_later(1, {TUNE, "13", "13", "1C", LEAVE});
  CarRec{car}.tune().set(-7);
  engine_bay(car);
  EXPECT_EQ(CarRec{car}.tune().get(), -8);
}

TEST_F(EngineBay, TheTransmissionComesOutAndGoesBack) {
  const uint16_t car = new_car(TWO_CARB_MODEL);
  const CarRec c{car};
  const uint16_t t = c.transmission().get();
  const uint16_t depth = ds_ui_depth.get();
  script_later(1, {"02", "02", "03", "03", LEAVE});
  change_transmission();
  EXPECT_EQ(c.transmission().get(), 0);
  EXPECT_EQ(ds_spare_parts.get(), t);
  EXPECT_EQ(ds_time_spent.get(), 1638) << "no time for the clicks";
  script_later(1, {"21", TAKE, "02", "02", "03", "03", LEAVE});
  change_transmission();
  EXPECT_EQ(c.transmission().get(), t);
  EXPECT_EQ(c.trans_fastenings().get(0), 3);
  EXPECT_EQ(c.trans_fastenings().get(1), 3);
  EXPECT_EQ(ds_time_spent.get(), 2 * 1638);
  EXPECT_EQ(ds_ui_depth.get(), depth);
  // Taking one while one is fitted changes nothing.
  spare_add(15, 100);
  script_later(1, {"21", TAKE, OK, LEAVE});
  watch_messages({MSG_NO_ROOM});
  change_transmission();
  EXPECT_EQ(messages_seen(), std::vector<int16_t>{MSG_NO_ROOM});
  EXPECT_EQ(c.transmission().get(), t);
}

TEST_F(EngineBay, AGearboxThatDoesNotFitGoesInAndOutAgain) {
  const uint16_t car = new_car(TWO_CARB_MODEL);
  const CarRec c{car};
  uint16_t misfit = 0;
  for (uint16_t type = 0; type < PART_TYPES && !misfit; ++type)
    if (part_type_category(type) == CAT_TRANSMISSION && (part_type_fits(type) & ds_models[TWO_CARB_MODEL].stock_parts().get() & 0xF) == 0)
      misfit = type;
  ASSERT_NE(misfit, 0) << "the sample has a gearbox for other models";
  script_later(1, {"02", "02", "03", "03", LEAVE});
  change_transmission();
  ASSERT_EQ(c.transmission().get(), 0);
  const uint16_t part = spare_add(misfit, 100);
  const std::vector<uint16_t> spares = spare_types();
  ds_time_spent.set(0);
  script_later(1, {"21", TAKE, OK, LEAVE});  // it is listed first
  watch_messages({MSG_DOES_NOT_FIT});
  change_transmission();
  EXPECT_EQ(messages_seen(), std::vector<int16_t>{MSG_DOES_NOT_FIT});
  EXPECT_EQ(c.transmission().get(), 0);
  EXPECT_EQ(ds_spare_parts.get(), part);
  EXPECT_EQ(spare_types(), spares);
  EXPECT_EQ(ds_time_spent.get(), 2184);
}

uint16_t deepest_low_mark = 0;
void note_arena() {
  input_script_step();
  deepest_low_mark = std::max(deepest_low_mark, ds_arena_low_depth.get());
}

TEST_F(EngineBay, EveryRedrawOfAVisitReusesItsOneBitmap) {
  const uint16_t car = new_car(TWO_CARB_MODEL);
  const uint16_t base = ds_arena_low_depth.get();
  std::vector<std::string> keys = {bolt(6), bolt(6), bolt(7), bolt(7)};  // a carburettor out
  for (int i = 0; i < 4; ++i) keys.push_back(fitting(i % 2 == 1));      // the plug off and on twice
  keys.push_back(LEAVE);
  script_later(1, keys);
  deepest_low_mark = base;
  host_set_script_step(note_arena);
  engine_bay(car);
  EXPECT_EQ(CarRec{car}.fitting().get(), 1);
  EXPECT_EQ(layer_parts(car)[3], 0) << "the carburettor came out";
  EXPECT_LE(deepest_low_mark, base + 1) << "one bitmap for the visit";
  EXPECT_EQ(ds_arena_low_depth.get(), base);
}

TEST_F(EngineBay, AnotherCarsBayIsOnlyDrawn) {
  new_car(TWO_CARB_MODEL);
  ASSERT_EQ(car_new(TWO_CARB_MODEL, 100, SCRATCH_CAR), SCRATCH_CAR);
  std::vector<uint8_t> before(40);
  for (uint16_t i = 0; i < 40; ++i) before[i] = ds_rb(uint16_t(SCRATCH_CAR + i));
  const uint16_t depth = ds_ui_depth.get(), spares = ds_spare_parts.get();
  const int32_t time = ds_time_spent.get();
  engine_bay(SCRATCH_CAR);
  for (uint16_t i = 0; i < 40; ++i) EXPECT_EQ(ds_rb(uint16_t(SCRATCH_CAR + i)), before[i]) << i;
  EXPECT_EQ(ds_ui_depth.get(), depth);
  EXPECT_EQ(ds_spare_parts.get(), spares);
  EXPECT_EQ(ds_time_spent.get(), time);
}
