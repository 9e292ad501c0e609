// The game in progress: record pools, a new game, opponents, shared services.
#include "flow/flow_state.h"

#include <algorithm>
#include <iterator>

#include "machine/modules.h"
#include "data/lib.h"
#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "ds/ds_input.h"
#include "ds/ds_timer.h"
#include "garage/garage_data.h"
#include "machine/memory.h"
#include "pc/input.h"
#include "ui/ui_menu.h"
#include "ui/ui_msg.h"
#include "race/race_track.h"

namespace {

constexpr uint16_t FREE = 0xFFFF;
constexpr uint16_t MESSAGE_SCREEN_EMPTY = 24;
constexpr int16_t GARAGE_FULL_CARS = 0x0E27, GARAGE_FULL_PARTS = 0x0E3F;
constexpr int OPPONENT_GROUP = 7, OPPONENT_LISTS = 3;
constexpr int16_t TAKEN = -1;

// True when rec is the start of one of the pool's records.
bool pool_record(const RecordPool& p, uint16_t rec) {
  return rec >= p.first && uint32_t(rec - p.first) < uint32_t(p.count) * p.size && (rec - p.first) % p.size == 0;
}

uint16_t pool_take(const RecordPool& p) {
  const uint16_t rec = p.head.get();
  if (!pool_record(p, rec)) return 0;  // empty (or a broken list): nothing is handed out
  p.head.set(ds_rw(uint16_t(rec + p.link)));
  ds_ww(uint16_t(rec + p.link), 0);
  p.used.set(uint16_t(p.used.get() + 1));
  return rec;
}

// True when rec is on the free list; the walk takes at most as many steps as
// the pool has records, so a list that loops ends too.
bool on_free_list(const RecordPool& p, uint16_t rec) {
  uint16_t r = p.head.get();
  for (uint16_t n = 0; n < p.count && pool_record(p, r); ++n) {
    if (r == rec) return true;
    r = ds_rw(uint16_t(r + p.link));
  }
  return false;
}

void pool_give(const RecordPool& p, uint16_t rec) {
  if (!pool_record(p, rec) || on_free_list(p, rec)) return;
  ds_ww(uint16_t(rec + p.link), p.head.get());
  p.head.set(rec);
  ds_ww(uint16_t(rec + p.free_mark), FREE);
  p.used.set(uint16_t(p.used.get() - 1));
}

bool any_free(const OppCandidates& list) {
  for (int16_t k = 0; k < list.count && k < int16_t(std::size(list.models)); ++k)
    if (list.models[k] != TAKEN) return true;
  return false;
}

}  // namespace

uint8_t paint_draw() {
  for (;;) {
    const int16_t c = rnd(6);
    if (c != 5) return uint8_t(c);
    if (rnd(2) == 1) return 5;
  }
}

uint16_t part_alloc() { return pool_take(PART_POOL); }
uint16_t car_alloc() { return pool_take(CAR_POOL); }
void part_free(uint16_t part) { pool_give(PART_POOL, part); }
void car_release(uint16_t car) { pool_give(CAR_POOL, car); }

void new_game() {
  pools_reset(1);
  ds_money.set(ds_demo_mode.get() != 0 ? DEMO_MONEY : NEW_GAME_MONEY);
  ds_new_game_ten.set(10);
  track_build_course(VARIANT_DRAW);
  opponents_init();
  ds_time_spent.set(0);
  mem_fill(ds_race_record.ptr(), 0, ds_race_record.size);
  ds_game_ticks0.set(int32_t(ds_slow_ticks.get()));
}

void opponents_init() {
  OppCandidates lists[OPPONENT_LISTS];
  for (int16_t m = 0; m < CAR_MODELS; ++m) {
    const uint8_t c = ds_models[uint32_t(m)].model_class().get();
    OppCandidates& l = lists[c <= 2 ? 0 : c <= 5 ? 1 : 2];
    l.models[l.count++] = m;
  }
  const bool demo = ds_demo_mode.get() != 0;
  if (demo && lists[0].count > 0) --lists[0].count;
  for (int16_t i = 0; i < OPPONENT_LISTS * OPPONENT_GROUP; ++i) opponent_init(i, lists[i / OPPONENT_GROUP]);
  ds_opponents[OPPONENT_KING].status().set(0);
  const uint16_t who = ds_demo_opponent.get();
  // Only an ordinary opponent can be the demo's driver.
  if (demo && who < OPPONENT_KING) {
    OppCandidates top;
    top.count = 1;
    top.models[0] = DEMO_MODEL;
    opponent_init(int16_t(who), top);
    ds_opponents[who].name().set(DEMO_OPPONENT_NAME);
  }
}

void opponent_init(int16_t i, OppCandidates& list) {
  const OppRec r = ds_opponents[uint32_t(i)];
  r.paint().set(paint_draw());
  r.status().set(0);
  r.stake_races().set(0);
  r.stake_lost().set(0);
  r.options().set(0);
  r.sticker().set(0);
  r.result_flag().set(0);
  // A list without a free model would be drawn from for ever: its opponent
  // keeps the model it had.
  if (!any_free(list)) return;
  const int16_t count = std::min<int16_t>(list.count, int16_t(std::size(list.models)));
  int16_t k = 0;
  do k = rnd(count);
  while (list.models[k] == TAKEN);
  const int16_t model = list.models[k];
  list.models[k] = TAKEN;
  r.model().set(uint16_t(model));

  const ModelRec m = ds_models[uint32_t(model)];
  const OptionRec o = ds_model_options[uint32_t(model)];
  const int16_t g = int16_t(m.model_class().get() / 2 + 1);
  uint8_t options = ((m.stock_parts().get() >> 8) & 7) == 2 ? 8 : 0;
  r.sticker().set(int8_t(rnd(20) < g ? rnd(9) : 0));
  if (int16_t(o.option2().get()) > 0 && int16_t(o.option1().get()) > 0 && rnd(25) < g) options |= 3;
  if (int16_t(o.option4().get()) > 0 && rnd(30) < g) options |= 4;
  r.options().set(options);
}

void msg_box(int16_t n) {
  const int32_t deadline = ds_wait_deadline.get();
  // At the deepest screen the push does not happen, and then no pop may
  // take the caller's screen away.
  const uint16_t depth = ds_ui_depth.get();
  ui_push(MESSAGE_SCREEN_EMPTY);
  const bool pushed = ds_ui_depth.get() > depth;
  msg_draw(n);
  wait_ticks_or_input(ds_message_time.get());
  msg_erase();
  if (pushed) ui_pop(1);
  ds_wait_deadline.set(deadline);
}

int16_t garage_full_check() {
  if (ds_car_pool_used.get() > GARAGE_CARS_MAX) {
    msg_box(GARAGE_FULL_CARS);
    return 1;
  }
  if (ds_part_pool_used.get() > GARAGE_PARTS_MAX) {
    msg_box(GARAGE_FULL_PARTS);
    return 1;
  }
  return 0;
}

int16_t broke_check() {
  return ds_current_car.get() == 0 && ds_other_cars.get() == 0 && ds_spare_parts.get() == 0 &&
                 ds_money.get() < BROKE_BELOW
             ? 1
             : 0;
}
