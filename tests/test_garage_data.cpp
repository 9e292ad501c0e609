// Cars and parts: new cars from their stock-parts word, the drive-in's
// scratch car, scrapping, values, the spare parts' chain and lists, whether a
// car runs; on a small table of part types, on the sample game, and in real
// test races.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ds/ds_data.h"
#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "ds/ds_ui.h"
#include "flow/flow_state.h"
#include "garage/garage_data.h"
#include "gen/kxgen.h"
#include "gen/sample_parts.h"
#include "machine/mem.h"
#include "machine/memory.h"
#include "support/fixture.h"
#include "support/flow.h"
#include "support/run.h"

namespace {

using Image = std::vector<uint8_t>;
// Copies all of memory, from linear 0 to MEM_SIZE, so that two copies can be compared byte for
// byte.
Image image() {
  const auto s = mem_span_lin(0, MEM_SIZE);
  return Image(s.begin(), s.end());
}
// The first linear address where two images differ outside [from, to) of
// DGROUP and the random generator's words, or -1.
long first_difference(const Image& a, const Image& b, uint16_t from = 0, uint16_t to = 0) {
  // Bytes inside [from, to) of DGROUP are passed over, and so are the random words from ds_rnd_x
  // to two bytes past ds_rnd_z; when from and to are both 0 that range is empty.
  const uint32_t ds = mem_lin(DGROUP_SEG, 0);
  for (uint32_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    const bool inside = i >= ds + from && i < ds + to;
    const bool rnd = i >= ds + ds_rnd_x.off && i < ds + ds_rnd_z.off + 2;
    if (!inside && !rnd) return long(i);
  }
  return -1;
}

// Stopping after PART_RECORDS + 1 entries makes a looping chain end.
std::vector<uint16_t> spare_chain() {
  std::vector<uint16_t> parts;
  for (uint16_t p = ds_spare_parts.get(); p != 0 && parts.size() <= PART_RECORDS; p = PartRec{p}.next().get())
    parts.push_back(p);
  return parts;
}

uint16_t slot_word(uint16_t car, uint16_t slot) { return ds_rw(uint16_t(car + slot)); }
void set_slot(uint16_t car, uint16_t slot, uint16_t part) { ds_ww(uint16_t(car + slot), part); }

// A stock-parts word from its fields.
constexpr uint16_t stock_word(int k, int tyres, int c, int e, int s, int f) {
  // The fields are shifted to bits 1, 4, 6, 8, 11 and 14; for example N3 = stock_word(0, 0, 2, 1,
  // 3, 0) is 2 << 6 | 1 << 8 | 3 << 11 = 0x1980.
  return uint16_t(k << 1 | tyres << 4 | c << 6 | e << 8 | s << 11 | f << 14);
}

// Model m with stock-parts word q and class 4.
uint16_t model(uint16_t q, uint16_t m = 0) {
  // Returns m, so the call can stand where car_new wants a model number.
  ds_models[m].stock_parts().set(q);
  ds_models[m].model_class().set(4);
  return m;
}

// A small game: part types priced 1000 + type, the classes the sample's plan
// gives (engines 3e + k, transmissions 9 + 3c + k, carburettors 22 + class,
// intakes 25 + 3s + k, tyres 40 + class), start wear 11, 22, 33, 44, 55 by
// category, and an intake of class s taking 0, 1, 2, 3 or 7 carburettors.
// The car records' bytes are 0xEE but for their pool words.
class Cars : public KxTest {
 protected:
  void SetUp() override {
    KxTest::SetUp();
    for (uint16_t t = 0; t < PART_TYPES; ++t) {
      const PartTypeRec p = ds_part_types[t];
      p.price().set(uint16_t(1000 + t));
      int8_t cat = CAT_TYRES;
      uint8_t cls = uint8_t(t - 40);
      if (t < 9)
        cat = CAT_ENGINE, cls = uint8_t(t / 3);
      else if (t < 22)
        cat = CAT_TRANSMISSION, cls = uint8_t((t - 9) / 3);
      else if (t < 25)
        cat = CAT_UPPER, cls = uint8_t(t - 22);
      else if (t < 40)
        cat = CAT_SLOT10, cls = uint8_t((t - 25) / 3);
      p.category().set(cat);
      p.type_class().set(cls);
      p.name().set(uint16_t(0x500 + t));
    }
    // Start wear 11 × (c + 1) lets a part's wear show its category: 11 for an engine, 22 a
    // transmission, 33 a carburettor, 44 a slot-10 part, 55 tyres.
    for (int c = 0; c < PART_CATEGORIES; ++c) ds_start_wear.set(uint32_t(c), int16_t(11 * (c + 1)));
    const int16_t n[5] = {0, 1, 2, 3, 7};
    for (int i = 0; i < 5; ++i) ds_upper_count.set(uint32_t(i), n[i]);
    mem_fill(ds_ptr(ds_car_records.off), 0xEE, ds_car_records.bytes);
    pools_reset(1);
  }
};

constexpr uint16_t N0 = stock_word(0, 0, 0, 0, 0, 0), N1 = stock_word(1, 1, 1, 1, 1, 1), N3 = stock_word(0, 0, 2, 1, 3, 0);

// N1 traced: with k, c, e and s all 1, the transmission is 9 + 3 + 1 = 13, the engine 3 + 1 = 4
// and the slot-10 part 25 + 3 + 1 = 29; an intake of class 1 takes one carburettor.
TEST_F(Cars, ANewCarTakesItsStockPartsInOrder) {
  struct Case {
    uint16_t q;
    int n;
    // Transmission, engine, tyres, slot 10, carburettor.
    uint16_t types[5];
  } cases[] = {
      {N0, 0, {9, 0, 40, 25, 0}},
      {N1, 1, {13, 4, 41, 29, 23}},
      {stock_word(2, 2, 3, 2, 2, 2), 2, {21, 8, 42, 33, 24}},
      {N3, 3, {15, 3, 40, 34, 22}},
      {stock_word(0, 0, 0, 0, 4, 0), 3, {9, 0, 40, 37, 22}},  // an N of 7 counts 3
      {stock_word(0, 0, 0, 0, 7, 0), 3, {9, 0, 40, 46, 22}},  // a class beyond the table: its last entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.q);
    pools_reset(1);
    std::vector<uint16_t> order;  // the part records in the order the pool hands them out
    // Walks the free pool before any car is made, so order[i] is the i-th record car_new takes;
    // seven covers the most a car needs here, four parts plus three carburettors.
    for (uint16_t p = ds_part_pool_head.get(); order.size() < 7; p = PartRec{p}.next().get()) order.push_back(p);
    const uint16_t first = car_new(model(c.q), 4321, 0);
    const uint16_t second = car_new(model(c.q), 99, 0);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    // The first car becomes the current car, and the second heads the other-cars chain with next
    // 0.
    EXPECT_EQ(ds_current_car.get(), first);
    EXPECT_EQ(ds_other_cars.get(), second);
    EXPECT_EQ(CarRec{second}.next().get(), 0);
    // Each car takes four part records plus one per carburettor, so N3 uses 2 × (4 + 3) = 14.
    EXPECT_EQ(ds_part_pool_used.get(), 2 * (4 + c.n));

    const CarRec car{first};
    EXPECT_EQ(car.value().get(), 4321);
    EXPECT_EQ(car.model().get(), 0);
    EXPECT_EQ(car.fuel().get(), 40);
    EXPECT_EQ(car.car_class().get(), 4);
    EXPECT_LT(car.paint().get(), 6);
    EXPECT_EQ(car.fitting().get(), 1);
    EXPECT_GE(car.tune().get(), -8);
    EXPECT_LE(car.tune().get(), 4);
    EXPECT_EQ(car.appearance().get(), 0);
    EXPECT_EQ(ds_rb(uint16_t(first + 33)), 0xEE) << "byte +33 is not the new car's";
    for (int i = 20; i <= 24; ++i) EXPECT_EQ(ds_rb(uint16_t(first + i)), 3) << i;
    // Each carburettor has two fastening bytes counting up from +25: with n = 1, bytes 25 and 26
    // are 3 and bytes 27 to 30 are 0.
    for (int i = 25; i <= 30; ++i) EXPECT_EQ(ds_rb(uint16_t(first + i)), (i - 25) / 2 < c.n ? 3 : 0) << i;

    // The slots in the order their records were taken: +6, +8, +18, +10, then
    // the carburettors from the N-th down to slot 12.
    struct Want {
      uint16_t slot, type;
      int16_t wear;
    };
    // The expected wears follow the category: 22 for the transmission at +6, 11 for the engine at
    // +8, 55 for the tyres at +18, 44 for the slot-10 part at +10, then 33 for each carburettor.
    std::vector<Want> want = {{6, c.types[0], 22}, {8, c.types[1], 11}, {18, c.types[2], 55}, {10, c.types[3], 44}};
    for (int i = c.n; i >= 1; --i) want.push_back({uint16_t(10 + 2 * i), c.types[4], 33});
    for (size_t i = 0; i < want.size(); ++i) {
      const PartRec p{slot_word(first, want[i].slot)};
      EXPECT_EQ(p.off, order[i]) << "slot +" << want[i].slot;
      EXPECT_EQ(p.type().get(), want[i].type) << "slot +" << want[i].slot;
      EXPECT_EQ(p.value().get(), want[i].type < PART_TYPES ? 1000 + want[i].type : 0) << "slot +" << want[i].slot;
      EXPECT_EQ(p.wear().get(), want[i].wear) << "slot +" << want[i].slot;
      EXPECT_EQ(p.next().get(), 0) << "slot +" << want[i].slot;
    }
    for (int i = c.n + 1; i <= 3; ++i) EXPECT_EQ(slot_word(first, uint16_t(10 + 2 * i)), 0) << i;
  }
}

TEST_F(Cars, APoolRunningOutLeavesEverythingAsItWas) {
  model(N3);
  // No car record; then a car record and 0..6 of the 7 part records it needs.
  for (int free_parts = -1; free_parts < 7; ++free_parts) {
    // A free_parts of -1 takes every car record; 0 to 6 leave a car record but fewer than the 4 +
    // 3 part records N3 needs. Either way car_new returns 0 and memory, random words included,
    // stays as it was.
    SCOPED_TRACE(free_parts);
    pools_reset(1);
    ds_current_car.set(0);
    if (free_parts < 0)
      while (car_alloc() != 0) {
      }
    else
      for (int i = free_parts; i < PART_RECORDS; ++i) part_alloc();
    const Image before = image();
    EXPECT_EQ(car_new(0, 500, 0), 0);
    EXPECT_EQ(first_difference(before, image()), -1);
    EXPECT_EQ(before, image()) << "not even a draw of the random generator";
  }
  // A spare part from an empty pool.
  while (part_alloc() != 0) {
  }
  // With the pool empty, spare_add returns 0 and writes nothing.
  const Image before = image();
  EXPECT_EQ(spare_add(3, 10), 0);
  EXPECT_EQ(before, image());
}

TEST_F(Cars, TheScratchCarKeepsToItsOwnRecords) {
  const uint16_t m3 = model(N3, 0), m1 = model(N1, 1);
  const Image start = image();
  // The scratch car's part records, slot by slot (+6 .. +18).
  const uint16_t own[7] = {0x9000, 0x9008, 0x9040, 0x9048, 0x9050, 0x9058, 0x9038};
  // Building with three carburettors, then one, then three shows that a rebuild clears the slots
  // and bytes it no longer uses; each build writes nothing outside 0x9000 to 0x9060 but the random
  // words.
  for (const int n : {3, 1, 3}) {
    SCOPED_TRACE(n);
    ASSERT_EQ(car_new(n == 3 ? m3 : m1, 0, SCRATCH_CAR), SCRATCH_CAR);
    EXPECT_EQ(first_difference(start, image(), 0x9000, 0x9060), -1);
    for (int i = 0; i < 7; ++i) {
      const uint16_t slot = uint16_t(6 + 2 * i);
      // A carburettor slot is empty when its number, (slot - 10) / 2, exceeds n; for n = 1 that is
      // +14 and +16.
      const bool empty = slot >= 12 && slot <= 16 && (slot - 10) / 2 > n;
      EXPECT_EQ(slot_word(SCRATCH_CAR, slot), empty ? 0 : own[i]) << "slot +" << slot;
    }
    // Byte +27 belongs to the second carburettor, so it reads 3 with n = 3 and 0 with n = 1.
    EXPECT_EQ(ds_rb(uint16_t(SCRATCH_CAR + 27)), n == 3 ? 3 : 0);
    EXPECT_EQ(car_runnable(SCRATCH_CAR, 1), 1);
  }
  // Any other car given is refused, as is an unknown model.
  const Image before = image();
  // A pool car record, SCRATCH_CAR + 2 and 0x1234 are each refused as the target, and so is model
  // MODELS; none of these calls changes memory.
  for (const uint16_t car : {ds_car_records[0].off, uint16_t(SCRATCH_CAR + 2), uint16_t(0x1234)})
    EXPECT_EQ(car_new(m3, 0, car), 0) << car;
  EXPECT_EQ(car_new(MODELS, 0, 0), 0);
  EXPECT_EQ(before, image());
}

TEST_F(Cars, ScrappingACarKeepsOrFreesItsPartsButNotItsTyres) {
  // The expected result is the value less the 80 of parts, never below 0, so 50 gives 0 and 600
  // gives 520; the 500 of tyres is not subtracted.
  struct Case {
    uint16_t value;
    int16_t keep;
    uint16_t left;
  } cases[] = {{50, 1, 0}, {50, 0, 0}, {600, 1, 520}, {600, 0, 520}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " keep " << c.keep);
    pools_reset(1);
    const uint16_t bay = car_new(model(N1), 6, 0), other = car_new(model(N1), 7, 0);
    // Made in the order bay, other, car, last; each car after the first goes to the head of the
    // other-cars chain, so the chain runs last, car, other.
    const uint16_t car = car_new(model(N1), c.value, 0), last = car_new(0, 8, 0);
    // The car sits between two others in the chain: it must leave it.
    ASSERT_EQ(ds_other_cars.get(), last);
    ASSERT_EQ(CarRec{last}.next().get(), car);
    const uint16_t spare = spare_add(3, 1);
    // 80 dollars of parts in slots +6, +8, +10, +12; tyres worth 500.
    const uint16_t slots[] = {6, 8, 10, 12}, values[] = {20, 30, 10, 20};
    uint16_t parts[4];
    for (int i = 0; i < 4; ++i) {
      parts[i] = slot_word(car, slots[i]);
      PartRec{parts[i]}.value().set(values[i]);
    }
    const uint16_t tyres = slot_word(car, 18);
    PartRec{tyres}.value().set(500);
    const uint16_t used = ds_part_pool_used.get();

    EXPECT_EQ(car_free(car, c.keep), c.left);
    // Scrapping marks the model 0xFFFF and relinks last to other, leaving the current car alone.
    EXPECT_EQ(CarRec{car}.model().get(), 0xFFFF);
    EXPECT_EQ(CarRec{last}.next().get(), other);
    EXPECT_EQ(ds_current_car.get(), bay);
    EXPECT_EQ(PartRec{tyres}.type().get(), 0xFFFF) << "the tyres are freed";
    if (c.keep) {
      // The kept parts are pushed at the head in slot order +6, +8, +10, +12, so the chain lists
      // them backwards ahead of the older spare; only the tyres' record goes back to the pool.
      EXPECT_EQ(spare_chain(), (std::vector<uint16_t>{parts[3], parts[2], parts[1], parts[0], spare}));
      EXPECT_EQ(ds_part_pool_used.get(), used - 1);
    } else {
      // Without keep, all five records, the four parts and the tyres, go back to the pool.
      EXPECT_EQ(spare_chain(), std::vector<uint16_t>{spare});
      EXPECT_EQ(ds_part_pool_used.get(), used - 5);
    }
  }
  // The car in the bay leaves the bay.
  pools_reset(1);
  // Scrapping the current car clears ds_current_car, and N0's parts go back too, leaving both
  // pools empty.
  const uint16_t car = car_new(model(N0), 10, 0);
  car_free(car, 0);
  EXPECT_EQ(ds_current_car.get(), 0);
  EXPECT_EQ(ds_part_pool_used.get(), 0);
  EXPECT_EQ(ds_car_pool_used.get(), 0);
}

// A car in the bay with an N of 1 (slots 14 and 16 empty) and three spare
// parts: a carburettor x worth 70, a hot engine y worth 300 and a class-0
// engine z worth 5 (which counts 100); the chain runs z, y, x.
struct World {
  uint16_t car, x, y, z, engine, carb;
};
World world(uint16_t value) {
  pools_reset(1);
  World w{};
  w.car = car_new(model(N1), value, 0);
  // The car's own engine and carburettor are the parts that a move pushes out.
  w.engine = slot_word(w.car, 8);
  w.carb = slot_word(w.car, 12);
  w.x = spare_add(23, 70);
  w.y = spare_add(4, 300);
  w.z = spare_add(0, 5);
  return w;
}

TEST_F(Cars, EveryMoveOfAPartKeepsTheValueAndTheChainRight) {
  using Chain = std::function<std::vector<uint16_t>(const World&)>;
  struct Case {
    const char* what;
    uint16_t value;
    std::function<void(const World&)> act;
    uint16_t want;
    Chain chain;
  } cases[] = {
      {"into an empty slot", 5000, [](const World& w) { part_install(w.x, uint16_t(w.car + 14)); }, 5070,
       [](const World& w) {
         return std::vector<uint16_t>{w.z, w.y};
       }},
      {"out of an empty slot", 5000, [](const World& w) { part_uninstall(uint16_t(w.car + 16)); }, 5000,
       [](const World& w) {
         return std::vector<uint16_t>{w.z, w.y, w.x};
       }},
      {"the slot's own part", 5000, [](const World& w) { part_install(w.carb, uint16_t(w.car + 12)); }, 5000,
       [](const World& w) {
         return std::vector<uint16_t>{w.z, w.y, w.x};
       }},
      {"a part still in the chain", 5000, [](const World& w) { part_install(w.y, uint16_t(w.car + 8)); }, 4296,
       [](const World& w) {
         // The old engine is worth 1004 and y is worth 300, so 5000 - 1004 + 300 = 4296; y leaves
         // the chain and the old engine goes to its head.
         return std::vector<uint16_t>{w.engine, w.z, w.x};
       }},
      {"a class-0 engine in and out", 5000,
       [](const World& w) {
         // Putting z in pushes out the engine: 5000 - 1004 + 100 = 4096, since z counts 100.
         // Taking z out again puts it at the head and leaves 3996.
         spare_unlink(w.z);
         part_install(w.z, uint16_t(w.car + 8));
         part_uninstall(uint16_t(w.car + 8));
       },
       3996,
       [](const World& w) {
         return std::vector<uint16_t>{w.z, w.engine, w.y, w.x};
       }},
      {"no current car", 5000,
       [](const World& w) {
         // With no current car, the part still leaves the chain, but no value changes.
         ds_current_car.set(0);
         part_install(w.x, uint16_t(w.car + 14));
         ds_current_car.set(w.car);
       },
       5000,
       [](const World& w) {
         return std::vector<uint16_t>{w.z, w.y};
       }},
      {"another car's slot charges the current car", 5000,
       [](const World& w) {
         // The +70 goes to the current car, while the other car keeps 800.
         const uint16_t other = car_new(model(N1), 800, 0);
         part_install(w.x, uint16_t(other + 14));
         EXPECT_EQ(CarRec{other}.value().get(), 800);
       },
       5070,
       [](const World& w) {
         return std::vector<uint16_t>{w.z, w.y};
       }},
      {"no slot word", 5000, [](const World& w) { part_install(w.x, uint16_t(w.car + 20)); }, 5000,
       [](const World& w) {
         // Offset +20 is not a slot word, so x stays in the chain and nothing is charged.
         return std::vector<uint16_t>{w.z, w.y, w.x};
       }},
      {"up to 65535", 65500, [](const World& w) { part_install(w.y, uint16_t(w.car + 14)); }, 65535,
       [](const World& w) {
         return std::vector<uint16_t>{w.z, w.x};
       }},
      {"down to 0", 30, [](const World& w) { part_uninstall(uint16_t(w.car + 12)); }, 0,
       [](const World& w) {
         // 30 - 1023 for the carburettor stops at 0, and the carburettor goes to the head of the
         // chain.
         return std::vector<uint16_t>{w.carb, w.z, w.y, w.x};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const World w = world(c.value);
    // A sentinel in DGROUP word 0 catches any value charged through car address 0.
    ds_ww(0, 0x1234);
    c.act(w);
    EXPECT_EQ(CarRec{w.car}.value().get(), c.want);
    EXPECT_EQ(spare_chain(), c.chain(w));
    EXPECT_EQ(ds_rw(0), 0x1234) << "nothing is charged to car 0";
    // A freed record would show type 0xFFFF.
    for (uint16_t p : spare_chain()) EXPECT_NE(PartRec{p}.type().get(), 0xFFFF);
  }
  // What a part adds to a car.
  const World w = world(0);
  // z's value word holds 5, yet it counts 100; the others count their value word.
  EXPECT_EQ(part_value(w.z), 100);
  EXPECT_EQ(part_value(w.y), 300);
  EXPECT_EQ(part_value(w.engine), 1004);
  EXPECT_EQ(part_value(0), 0);
  // Releasing: the value word; kept at the head of the chain, or freed.
  EXPECT_EQ(part_release(0, 1), 0);
  // part_release returns the value word. With keep it pushes the part at the head; without it, it
  // takes y out of the chain and frees it.
  EXPECT_EQ(part_release(w.carb, 1), 1023);
  EXPECT_EQ(part_release(w.y, 0), 300);
  EXPECT_EQ(spare_chain(), (std::vector<uint16_t>{w.carb, w.z, w.x}));
  EXPECT_EQ(PartRec{w.y}.type().get(), 0xFFFF);
}

TEST_F(Cars, WhenACarRuns) {
  // runs is car_runnable(car, 0) and drives is car_runnable(car, 1). The transmission, the tyres,
  // byte +20 at 0 and byte +21 at 2 stop only driving; the engine, the slot-10 part, the
  // carburettors, their bytes and the fitting stop both.
  struct Case {
    const char* what;
    std::function<void(uint16_t car)> change;
    int16_t runs, drives;
  } cases[] = {
      {"stock", [](uint16_t) {}, 1, 1},
      {"no transmission", [](uint16_t car) { set_slot(car, 6, 0); }, 1, 0},
      {"no tyres", [](uint16_t car) { set_slot(car, 18, 0); }, 1, 0},
      {"byte +20 loose", [](uint16_t car) { ds_wb(uint16_t(car + 20), 0); }, 1, 0},
      {"byte +21 loose", [](uint16_t car) { ds_wb(uint16_t(car + 21), 2); }, 1, 0},
      {"byte +22 loose", [](uint16_t car) { ds_wb(uint16_t(car + 22), 2); }, 0, 0},
      {"byte +26 loose", [](uint16_t car) { ds_wb(uint16_t(car + 26), 2); }, 0, 0},
      {"byte +27, beyond N", [](uint16_t car) { ds_wb(uint16_t(car + 27), 0); }, 1, 1},
      {"fitting 0", [](uint16_t car) { CarRec{car}.fitting().set(0); }, 0, 0},
      {"fitting -1", [](uint16_t car) { CarRec{car}.fitting().set(-1); }, 0, 0},
      {"no engine", [](uint16_t car) { set_slot(car, 8, 0); }, 0, 0},
      {"an engine that is no record", [](uint16_t car) { set_slot(car, 8, 0x0002); }, 0, 0},
      {"no slot-10 part", [](uint16_t car) { set_slot(car, 10, 0); }, 0, 0},
      {"no carburettor", [](uint16_t car) { set_slot(car, 12, 0); }, 0, 0},
      {"an intake for two, one carburettor", [](uint16_t car) { PartRec{slot_word(car, 10)}.type().set(32); }, 0, 0},
      {"an intake for two, two carburettors",
       [](uint16_t car) {
         // Type 32 is a slot-10 part of class (32 - 25) / 3 = 2, which takes two carburettors, so
         // one carburettor fails; a second one in +14 with bytes +27 and +28 tight passes.
         PartRec{slot_word(car, 10)}.type().set(32);
         set_slot(car, 14, spare_unlink(spare_add(22, 1)));
         ds_wb(uint16_t(car + 27), 3);
         ds_wb(uint16_t(car + 28), 3);
       },
       1, 1},
      {"an intake of a class beyond the table, one carburettor",
       [](uint16_t car) { ds_part_types[PartRec{slot_word(car, 10)}.type().get()].type_class().set(200); }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pools_reset(1);
    const uint16_t car = car_new(model(N1), 0, 0);
    // The last case gives type 29, N1's slot-10 part, class 200, beyond the five-entry intake
    // table; the class is saved here and restored after every case.
    const uint8_t cls = ds_part_types[29].type_class().get();
    c.change(car);
    EXPECT_EQ(car_runnable(car, 0), c.runs);
    EXPECT_EQ(car_runnable(car, 1), c.drives);
    ds_part_types[29].type_class().set(cls);
  }
  // Car address 0 and a record address plus 1 are both answered with 0.
  EXPECT_EQ(car_runnable(0, 0), 0);
  EXPECT_EQ(car_runnable(uint16_t(ds_car_records[0].off + 1), 0), 0);
}

TEST_F(Cars, OptionBits) {
  // Appearance bits 0x8000, 0x4000 and 0x2000 give flags 1, 2 and 4, and the 0x0500 in 0xE500 adds
  // nothing. Flag 8 comes with engine types 6, 7 and 8, the class-2 engines here: 0xA000 with type
  // 7 gives 1 + 4 + 8 = 13.
  struct Case {
    uint16_t appearance, engine_type;
    bool engine;
    uint16_t flags;
  } cases[] = {
      {0x8000, 0, true, 1}, {0x4000, 0, true, 2}, {0x2000, 0, true, 4},  {0xE500, 3, true, 7},
      {0x0000, 6, true, 8}, {0x0000, 8, true, 8}, {0xA000, 7, true, 13}, {0x0000, 6, false, 0},  // no engine: no bit 8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.appearance);
    pools_reset(1);
    const uint16_t car = car_new(model(N0), 0, 0);
    CarRec{car}.appearance().set(c.appearance);
    PartRec{slot_word(car, 8)}.type().set(c.engine_type);
    if (!c.engine) set_slot(car, 8, 0);
    EXPECT_EQ(car_flags(car), c.flags);
  }
}

TEST_F(Cars, SpareListsForTheListModel) {
  constexpr uint16_t PARTS = 0xF000, WEAR = 0xF100;
  struct Spare {
    uint16_t type;
    int16_t wear;
  };
  // Added in this order, so the chain runs from the last one.
  const Spare spares[] = {{40, 250}, {4, 9900}, {23, 0}, {41, -128}, {0, 150}, {42, -250}};
  // spares_collect writes the category's parts in chain order from entry start + 1, with each part
  // in the parts table and its name word 0x500 + type in the list model. It stores start plus the
  // number found in list-model entry 0 and returns it; entries up to start and the one after the
  // last stay 0xEE.
  struct Case {
    int16_t category, start;
    bool wear;
    std::vector<int> listed;  // indices into spares, in chain order
    std::vector<int8_t> wears;
  } cases[] = {
      {CAT_TYRES, 0, true, {5, 3, 0}, {-2, -128, 2}},
      {CAT_ENGINE, 2, true, {4, 1}, {1, 99}},
      {CAT_ENGINE, 0, false, {4, 1}, {}},
      {CAT_SLOT10, 3, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "category " << c.category << " from " << c.start);
    pools_reset(1);
    std::vector<uint16_t> parts;
    for (const Spare& s : spares) {
      parts.push_back(spare_add(s.type, 1));
      PartRec{parts.back()}.wear().set(s.wear);
    }
    mem_fill(ds_ptr(PARTS), 0xEE, 0x200);
    ds_list_model.set(0, 0x7777);
    const int16_t count = spares_collect(c.category, PARTS, c.wear ? WEAR : 0, c.start);
    const int16_t want = int16_t(c.start + c.listed.size());
    EXPECT_EQ(count, want);
    EXPECT_EQ(ds_list_model.get(0), int16_t(want));
    for (int i = 0; i <= c.start; ++i) EXPECT_EQ(ds_rw(uint16_t(PARTS + 2 * i)), 0xEEEE) << "entry " << i << " stays";
    for (size_t i = 0; i < c.listed.size(); ++i) {
      const int at = c.start + 1 + int(i);
      EXPECT_EQ(ds_rw(uint16_t(PARTS + 2 * at)), parts[size_t(c.listed[i])]) << at;
      EXPECT_EQ(ds_list_model.get(uint32_t(at)), int16_t(0x500 + spares[c.listed[i]].type)) << at;
      if (c.wear) {
        // Wear comes as a byte, divided by 100 toward zero: 250 gives 2, -250 gives -2 and 9900
        // gives 99, while -128 comes out as -128.
        EXPECT_EQ(int8_t(ds_rb(uint16_t(WEAR + at))), c.wears[i]) << at;
      }
    }
    EXPECT_EQ(ds_rw(uint16_t(PARTS + 2 * (want + 1))), 0xEEEE);
    for (int i = 0; i < 0x100 && !c.wear; ++i) ASSERT_EQ(ds_rb(uint16_t(WEAR + i)), 0xEE) << "no wear written";
  }
}

TEST_F(Cars, TheSpareChainAndBrokenChains) {
  pools_reset(1);
  const uint16_t a = spare_add(1, 1), b = spare_add(2, 2), c = spare_add(3, 3);
  const uint16_t loose = part_alloc();
  // Out of the chain: the head, the middle, the tail; a part not in it.
  EXPECT_EQ(spare_unlink(loose), loose);
  // Unlinking a part that is not in the chain returns it and changes nothing; then the middle, the
  // head and the tail come out in turn.
  EXPECT_EQ(spare_chain(), (std::vector<uint16_t>{c, b, a}));
  EXPECT_EQ(spare_unlink(b), b);
  EXPECT_EQ(spare_chain(), (std::vector<uint16_t>{c, a}));
  EXPECT_EQ(spare_unlink(c), c);
  EXPECT_EQ(spare_unlink(a), a);
  EXPECT_TRUE(spare_chain().empty());
  // A new spare part has its category's start wear.
  EXPECT_EQ(PartRec{spare_add(41, 7)}.wear().get(), 55);

  // Chains that loop: every walk ends.
  pools_reset(1);
  const uint16_t x = spare_add(4, 1), y = spare_add(5, 1);
  // y was added last and points to x, so pointing x back to y closes a loop of two.
  PartRec{x}.next().set(y);  // y -> x -> y ...
  // Searching the loop for a third record, the pool's next one, still ends and returns it.
  EXPECT_EQ(spare_unlink(part_alloc()), ds_part_records[2].off);
  EXPECT_LE(spares_collect(CAT_ENGINE, 0xF000, 0, 0), PART_RECORDS);
  const uint16_t one = car_new(model(N0), 0, 0), two = car_new(model(N0), 0, 0), three = car_new(model(N0), 0, 0);
  // The others' chain runs three, two; pointing two back to three makes a loop, and scrapping the
  // current car still returns 0 and clears it.
  CarRec{two}.next().set(three);  // three -> two -> three ...
  EXPECT_EQ(car_free(one, 0), 0);
  EXPECT_EQ(ds_current_car.get(), 0);
}

// ---- The sample game ---------------------------------------------------------------------------

// The stock parts the generator declared for model m: slot, type, category,
// in the order a new car takes them.
struct Stock {
  uint16_t slot, type;
  int category;
};
// Category numbers follow the start-wear order above, 0 engine to 4 tyres; the carburettors run
// from the last one down to +12.
std::vector<Stock> declared_stock(int m) {
  const kxgen::SampleStock s = kxgen::sample_model_stock(m);
  std::vector<Stock> want = {{6, s.transmission, 1}, {8, s.engine, 0}, {18, s.tyres, 4}, {10, s.slot10, 3}};
  for (int i = s.upper_count; i >= 1; --i) want.push_back({uint16_t(10 + 2 * i), s.upper, 2});
  return want;
}

using GarageSample = Flow;

TEST_F(GarageSample, EveryModelIsBuiltFromTheStockPartsTheGeneratorDeclared) {
  for (int m = 0; m < kxgen::SAMPLE_MODELS; ++m) {
    SCOPED_TRACE(kxgen::sample_model_names()[size_t(m)]);
    pools_reset(1);
    const uint16_t car = car_new(uint16_t(m), 1234, 0);
    ASSERT_NE(car, 0);
    EXPECT_EQ(CarRec{car}.value().get(), 1234);
    const std::vector<Stock> want = declared_stock(m);
    std::vector<uint16_t> kept;
    for (const Stock& w : want) {
      const PartRec p{slot_word(car, w.slot)};
      EXPECT_EQ(p.type().get(), w.type) << "slot +" << w.slot;
      EXPECT_EQ(p.value().get(), kxgen::sample_part_type(w.type).price) << "slot +" << w.slot;
      EXPECT_EQ(p.wear().get(), kxgen::sample_start_wear(w.category)) << "slot +" << w.slot;
      // Every part but the tyres should be in the chain after scrapping with keep.
      if (w.slot != 18) kept.insert(kept.begin(), p.off);
    }
    // n is the carburettor count, so the fastening bytes run from +20 to +24 + 2n.
    const int n = int(want.size()) - 4;
    for (int i = 20; i <= 24 + 2 * n; ++i) EXPECT_EQ(ds_rb(uint16_t(car + i)), 3) << "fastening +" << i;
    EXPECT_EQ(car_runnable(car, 1), 1);
    // Scrapped with keep: exactly the parts but the tyres stay.
    car_free(car, 1);
    std::vector<uint16_t> chain = spare_chain();
    std::sort(chain.begin(), chain.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(chain, kept);
    // The tyres are freed, so the pool holds just the kept parts.
    EXPECT_EQ(ds_part_pool_used.get(), kept.size());
  }
}

TEST_F(GarageSample, TheTablesAsTheGameReadsThem) {
  std::set<uint16_t> bodies;
  int cheap = 0;
  for (int m = 0; m < kxgen::SAMPLE_MODELS; ++m) {
    SCOPED_TRACE(m);
    const ModelRec model = ds_models[uint32_t(m)];
    // A stock part fits when its fit mask shares a bit with the low four bits of the stock word.
    const StockParts stock = stock_parts(model.stock_parts().get());
    // Every stock part fits its model as the engine bay tests it.
    for (const uint16_t t : {stock.transmission, stock.engine, stock.tyres, stock.slot10, stock.upper})
      EXPECT_NE(part_type_fits(t) & model.stock_parts().get() & 0x0F, 0) << "type " << t;
    bodies.insert(model.drawing().get());
    // At least two of models 0 to 24 must cost under 750, and every model from 0 to 23 less than
    // model 24.
    if (m < 25) cheap += model.price().get() < 750;
    if (m < 24) {
      EXPECT_LT(model.price().get(), ds_models[24].price().get()) << "model 24 is the top car";
    }
  }
  EXPECT_GE(cheap, 2) << "a new game's money buys a car";
  EXPECT_NEAR(ds_models[24].price().get(), 9500, 500);
  EXPECT_EQ(bodies.size(), 7u);
  EXPECT_EQ(bodies.count(0), 0u);
  const uint16_t police_engine = stock_parts(ds_models[MODEL_POLICE].stock_parts().get()).engine;
  EXPECT_EQ(part_type_class(police_engine), 1) << "a hot engine";
  EXPECT_EQ(part_type_fits(police_engine), 4) << "a big V8";
  const int16_t carburettors[5] = {1, 1, 2, 2, 3};
  // Intake classes 0 to 4 take 1, 1, 2, 2 and 3 carburettors.
  for (uint16_t s = 0; s < 5; ++s) EXPECT_EQ(upper_count(s), carburettors[s]);
  for (uint16_t t = 0; t < PART_TYPES; ++t) {
    // Each name word is an offset from MSG_BASE to a string of 1 to 15 characters.
    const std::string name = mem_string(ds_ptr(uint16_t(MSG_BASE + part_type_name(t))));
    EXPECT_FALSE(name.empty()) << t;
    EXPECT_LT(name.size(), 16u) << name;
  }
}

// Test races with models 0, one with a blown engine, and the top car 24: the
// car in the bay at the end is a stock car of that model.
using GarageRun = KxTest;

TEST_F(GarageRun, TestRacesStartWithAStockCar) {
  int blown = -1;
  // The first model below 24 whose stock engine has class 2.
  for (int m = 0; m < 24 && blown < 0; ++m)
    if (kxgen::sample_part_type(kxgen::sample_model_stock(m).engine).cls == 2) blown = m;
  ASSERT_GE(blown, 0);
  TempDir dir;
  ASSERT_TRUE(kxgen::write_sample_folder(dir.path(), {}));
  for (const int m : {0, blown, 24})
    for (const char* race : {"drag", "road"}) {
      SCOPED_TRACE(testing::Message() << race << ", model " << m);
      const std::string dump = dir.file("image.bin");
      // Each run uses the virtual clock and a debug race and model, and dumps memory to image.bin
      // for reading afterwards.
      const RunResult run = run_program(KX_PROGRAM, {"--game-dir", dir.path()},
                                        {"KX_VIRTUAL_CLOCK=1", std::string("KX_DEBUG_RACE=") + race,
                                         "KX_DEBUG_MODEL=" + std::to_string(m), "KX_IMAGE_DUMP=" + dump});
      ASSERT_EQ(run.exit_code, 0) << run.err;
      std::ifstream f(dump, std::ios::binary);
      const Image img{std::istreambuf_iterator<char>(f), {}};
      ASSERT_EQ(img.size(), MEM_SIZE);
      // Reads a little-endian word at a DGROUP offset from the dumped image.
      auto word = [&](uint16_t off) {
        return uint16_t(img[mem_lin(DGROUP_SEG, off)] | img[mem_lin(DGROUP_SEG, off) + 1] << 8);
      };
      const uint16_t car = word(ds_current_car.off);
      ASSERT_NE(car, 0);
      EXPECT_EQ(word(CarRec{car}.model().off), m);
      // After the race, the car in the bay has the given model, fuel 170 and the stock part type
      // in each slot.
      EXPECT_EQ(word(CarRec{car}.fuel().off), 170);
      for (const Stock& w : declared_stock(m))
        EXPECT_EQ(word(PartRec{word(uint16_t(car + w.slot))}.type().off), w.type);
    }
}

}  // namespace
