// The game in progress: the record pools, a new game's opponents, the
// message box, and the capacity and broke checks.
#include <gtest/gtest.h>

#include "support/fixture.h"
#include "support/flow.h"

#include <set>
#include <vector>

#include "app/pending.h"
#include "data/lib.h"
#include "ds/ds_data.h"
#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "ds/ds_race.h"
#include "ds/ds_input.h"
#include "ds/ds_machine.h"
#include "ds/ds_timer.h"
#include "ds/ds_ui.h"
#include "flow/flow_state.h"
#include "gen/sample_parts.h"
#include "machine/memory.h"
#include "ui/ui_menu.h"

using FlowPools = KxTest;

// Runs the same steps on both pools. Every record is taken, and each must be nonzero, distinct and
// have its link word cleared, until used equals the pool's count. An empty pool then returns 0 and
// leaves used as it was.
TEST_F(FlowPools, RecordsComeAndGoUntilThePoolIsEmpty) {
  struct Pool {
    const char* what;
    uint16_t (*take)();
    void (*give)(uint16_t);
    const RecordPool& pool;
  } pools[] = {{"cars", car_alloc, car_release, CAR_POOL}, {"parts", part_alloc, part_free, PART_POOL}};
  for (const Pool& p : pools) {
    // Each pool starts empty, whatever the loop's previous pass left behind.
    pools_reset(1);
    std::set<uint16_t> taken;
    for (int i = 0; i < p.pool.count; ++i) {
      const uint16_t r = p.take();
      ASSERT_NE(r, 0) << p.what;
      EXPECT_EQ(ds_rw(uint16_t(r + p.pool.link)), 0) << "the link word is cleared";
      taken.insert(r);
    }
    EXPECT_EQ(taken.size(), size_t(p.pool.count)) << p.what;
    EXPECT_EQ(p.pool.used.get(), p.pool.count);
    // Empty: nothing handed out, nothing changed.
    EXPECT_EQ(p.take(), 0) << p.what;
    EXPECT_EQ(p.pool.used.get(), p.pool.count);

    // The lowest offset taken, which need not be the first one handed out.
    const uint16_t first = *taken.begin();
    // A released record goes to the head of the free list. It is marked free with 0xFFFF at
    // free_mark, and used drops by one.
    p.give(first);
    EXPECT_EQ(p.pool.head.get(), first);
    EXPECT_EQ(ds_rw(uint16_t(first + p.pool.free_mark)), 0xFFFF);
    EXPECT_EQ(p.pool.used.get(), p.pool.count - 1);
    // 0, an offset inside a record, one outside the pool and a free record: ignored.
    for (uint16_t bad : {uint16_t(0), uint16_t(first + 1), uint16_t(p.pool.first - p.pool.size), first}) {
      p.give(bad);
      EXPECT_EQ(p.pool.head.get(), first) << p.what << " " << bad;
      EXPECT_EQ(p.pool.used.get(), p.pool.count - 1) << p.what << " " << bad;
    }
    // Release and take work head first, so the record just given back is the next one handed out.
    EXPECT_EQ(p.take(), first);
  }
}

TEST_F(FlowPools, GarageFullAndBroke) {
  struct Full {
    uint16_t cars, parts;
    int16_t want;
  } full[] = {{15, 130, 0}, {16, 0, 1}, {0, 131, 1}, {15, 131, 1}};
  for (const Full& f : full) {
    ds_car_pool_used.set(f.cars);
    ds_part_pool_used.set(f.parts);
    if (f.want == 0) {
      EXPECT_EQ(garage_full_check(), 0) << f.cars << " cars, " << f.parts << " parts";
    }
  }
  struct Broke {
    int32_t money;
    uint16_t car, others, spares;
    int16_t want;
  } broke[] = {{399, 0, 0, 0, 1}, {400, 0, 0, 0, 0}, {0, 0, 0, 0x866A, 0}, {0, 0x83B0, 0, 0, 0}, {-5, 0, 0x83D8, 0, 0}};
  for (const Broke& b : broke) {
    ds_money.set(b.money);
    ds_current_car.set(b.car);
    ds_other_cars.set(b.others);
    ds_spare_parts.set(b.spares);
    EXPECT_EQ(broke_check(), b.want) << b.money;
  }
}

class FlowGame : public Flow {};

TEST_F(FlowGame, AFullGarageSaysWhichWayItIsFull) {
  struct Case {
    uint16_t cars, parts;
    int16_t message;
  } cases[] = {{16, 0, 0x0E27}, {0, 131, 0x0E3F}, {16, 131, 0x0E27}};
  for (const Case& c : cases) {
    ds_car_pool_used.set(c.cars);
    ds_part_pool_used.set(c.parts);
    watch_messages(flow_messages());
    EXPECT_EQ(garage_full_check(), 1);
    EXPECT_EQ(messages_seen(), std::vector<int16_t>{c.message});
  }
}

TEST_F(FlowGame, TheMessageBoxLeavesTheScreensAsTheyWere) {
  // Runs every stack depth from empty up to UI_STACK_MAX inclusive. After the box, the depth, the
  // top screen and the wait deadline must all be as they were before it.
  for (uint16_t depth = 0; depth <= UI_STACK_MAX; ++depth) {
    ui_state_reset();
    for (uint16_t i = 0; i < depth; ++i) ui_push(15);
    const int32_t deadline = 12345;
    ds_wait_deadline.set(deadline);
    watch_messages(flow_messages());
    msg_box(0x0EFA);
    EXPECT_EQ(messages_seen(), std::vector<int16_t>{0x0EFA}) << depth;
    EXPECT_EQ(ds_ui_depth.get(), depth) << "a full stack keeps the caller's screen";
    if (depth) {
      EXPECT_EQ(ds_ui_stack.get(depth - 1), 15);
    }
    EXPECT_EQ(ds_wait_deadline.get(), deadline);
  }
}

namespace {

// The models and paints of opponents 0-20 drawn after seeding 1, 1, 1 (the
// first by hand: rnd(6) gives (171 + 172 + 170 mod 6 each) mod 6 = 3, then
// rnd(9) gives entry 2 of the first list, model 2).
const std::vector<uint16_t> GOLDEN_MODELS = {2, 11, 24, 0, 1,  19, 17, 21, 6,  15, 23,
                                             4, 13, 9,  7, 18, 16, 12, 22, 14, 20};
// The paints from the same seeded run, listed in opponent order.
const std::vector<uint8_t> GOLDEN_PAINTS = {3, 0, 2, 0, 5, 4, 1, 1, 0, 1, 3, 0, 4, 0, 1, 2, 4, 4, 0, 1, 3};

// The three generator words: the same seed gives the same draw.
void seed(int16_t x, int16_t y, int16_t z) {
  ds_rnd_x.set(x);
  ds_rnd_y.set(y);
  ds_rnd_z.set(z);
}

// Classes 0–2 are band 0, 3–5 band 1, and above that band 2, so class 4 gives 1. Opponent i must
// fall in band i / 7, so opponents 0–6 are band 0, 7–13 band 1 and 14–20 band 2.
int band(uint8_t cls) { return cls <= 2 ? 0 : cls <= 5 ? 1 : 2; }

}  // namespace

TEST_F(FlowGame, TwentyOneOpponentsInTheirBandsWithOptionsTheirModelsTake) {
  const auto& names = kxgen::sample_opponent_names();
  for (int16_t s = 1; s <= 50; ++s) {
    seed(s, int16_t(3 * s + 1), int16_t(7 * s + 2));
    opponents_init();
    std::set<uint16_t> models;
    for (int i = 0; i < 21; ++i) {
      const OppRec r = ds_opponents[uint32_t(i)];
      const uint16_t m = r.model().get();
      ASSERT_LT(m, 25u);
      models.insert(m);
      EXPECT_EQ(band(ds_models[m].model_class().get()), i / 7) << "opponent " << i << ", seed " << s;
      EXPECT_LE(r.paint().get(), 5);
      EXPECT_LE(r.sticker().get(), 8);
      EXPECT_GE(r.sticker().get(), 0);
      const OptionRec o = ds_model_options[m];
      const uint8_t opts = r.options().get();
      // Option bits 0–1 need the model's option1 and option2, and bit 2 needs option4.
      if (opts & 3) {
        EXPECT_TRUE(o.option1().get() && o.option2().get()) << "model " << m;
      }
      if (opts & 4) {
        EXPECT_NE(o.option4().get(), 0) << "model " << m;
      }
      // Bit 3 is set exactly when bits 8–10 of stock_parts equal 2, and no bit above 3 is ever
      // set. For example, stock_parts 0x0200 gives (0x0200 >> 8) & 7 = 2, so the bit is 8.
      EXPECT_EQ(opts & ~7, (((ds_models[m].stock_parts().get() >> 8) & 7) == 2) ? 8 : 0);
      EXPECT_EQ(r.status().get() | r.stake_races().get() | r.stake_lost().get() | r.result_flag().get(), 0);
      EXPECT_EQ(mem_string(ds_ptr(uint16_t(MSG_BASE + r.name().get()))), names[size_t(i)]);
    }
    EXPECT_EQ(models.size(), 21u) << "seed " << s;
  }
}

TEST_F(FlowGame, TheDrawFollowsTheRandomGenerator) {
  seed(1, 1, 1);
  opponents_init();
  std::vector<uint16_t> models;
  std::vector<uint8_t> paints;
  for (int i = 0; i < 21; ++i) {
    models.push_back(ds_opponents[uint32_t(i)].model().get());
    paints.push_back(ds_opponents[uint32_t(i)].paint().get());
  }
  EXPECT_EQ(models, GOLDEN_MODELS);
  EXPECT_EQ(paints, GOLDEN_PAINTS);
}

// In demo mode the chosen opponent gets model 24 and the demo name, across 20 seeds. No other
// opponent gets model 24.
TEST_F(FlowGame, DemoModeGivesTheTopCarToItsDriver) {
  ds_demo_mode.set(1);
  for (int16_t s = 1; s <= 20; ++s) {
    seed(s, 5, 9);
    ds_demo_opponent.set(kxgen::SAMPLE_DEMO_OPPONENT);
    opponents_init();
    for (int i = 0; i < 21; ++i) {
      const OppRec r = ds_opponents[uint32_t(i)];
      if (i == kxgen::SAMPLE_DEMO_OPPONENT) {
        EXPECT_EQ(r.model().get(), 24);
        EXPECT_EQ(r.name().get(), DEMO_OPPONENT_NAME);
      } else {
        EXPECT_NE(r.model().get(), 24) << "opponent " << i;
      }
    }
  }
  // A driver index that is no ordinary opponent changes nobody.
  for (uint16_t who : {uint16_t(21), uint16_t(0x7FFF)}) {
    const uint16_t king_name = ds_opponents[OPPONENT_KING].name().get();
    ds_demo_opponent.set(who);
    opponents_init();
    EXPECT_EQ(ds_opponents[OPPONENT_KING].name().get(), king_name);
    for (int i = 0; i < 21; ++i) EXPECT_NE(ds_opponents[uint32_t(i)].model().get(), 24);
  }
}

// In a candidate list, -1 marks a model no longer free. A list of nothing but -1 draws nothing, so
// the model stays 7.
TEST_F(FlowGame, AListWithoutAFreeModelIsNotDrawnFrom) {
  OppCandidates list;
  list.count = 2;
  list.models[0] = list.models[1] = -1;
  ds_opponents[0].model().set(7);
  opponent_init(0, list);  // returns
  EXPECT_EQ(ds_opponents[0].model().get(), 7);
  EXPECT_EQ(ds_opponents[0].options().get(), 0);
  // A healthy list is drawn from until empty, one model each, then no more.
  list.count = 3;
  // With {4, -1, 9}, two draws take 4 and 9 in either order, and each model drawn is used up. A
  // third draw finds nothing and leaves the 3.
  list.models[0] = 4, list.models[1] = -1, list.models[2] = 9;
  std::set<uint16_t> got;
  for (int16_t i = 0; i < 2; ++i) {
    opponent_init(i, list);
    got.insert(ds_opponents[uint32_t(i)].model().get());
  }
  EXPECT_EQ(got, (std::set<uint16_t>{4, 9}));
  ds_opponents[2].model().set(3);
  opponent_init(2, list);
  EXPECT_EQ(ds_opponents[2].model().get(), 3);
  // A count above the list's room reads no further than the room.
  list.count = 200;
  for (int16_t& m : list.models) m = -1;
  list.models[25] = 11;
  opponent_init(3, list);
  EXPECT_EQ(ds_opponents[3].model().get(), 11);
}

// The state is dirtied first, then a new game is started in both modes. The money is 750, or 10000
// in demo mode. The bay and car pool are empty, the clock is at 0, the race record is zeroed, the
// king's status is cleared, nothing is pending, and the course variant is below 10.
TEST_F(FlowGame, ANewGameStartsFromNothing) {
  ds_money.set(5);
  ds_current_car.set(car_alloc());
  ds_time_spent.set(999);
  ds_slow_ticks.set(4321);
  mem_fill(ds_race_record.ptr(), 0x55, ds_race_record.size);
  ds_opponents[OPPONENT_KING].status().set(1);
  for (uint16_t demo : {uint16_t(0), uint16_t(1)}) {
    ds_demo_mode.set(demo);
    pending_log().clear();
    new_game();
    EXPECT_EQ(ds_money.get(), demo ? 10000 : 750);
    EXPECT_EQ(ds_current_car.get(), 0);
    EXPECT_EQ(ds_car_pool_used.get(), 0);
    EXPECT_EQ(ds_new_game_ten.get(), 10);
    EXPECT_EQ(ds_time_spent.get(), 0);
    EXPECT_EQ(uint32_t(ds_game_ticks0.get()), ds_slow_ticks.get()) << "the clock at 0";
    EXPECT_EQ(mem_string(ds_race_record.ptr(), 8), "");
    EXPECT_EQ(ds_rd(ds_race_record.off) | ds_rd(uint16_t(ds_race_record.off + 4)), 0u);
    EXPECT_EQ(ds_opponents[OPPONENT_KING].status().get(), 0);
    EXPECT_TRUE(pending_log().empty()) << "the course is drawn by the course builder";
    EXPECT_LT(ds_road_race_variant.get(), 10);
  }
}
