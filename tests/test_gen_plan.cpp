// The sample's RAD_ERED: its plan of blocks, the tables in them, and the
// messages and names of the game kept apart.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/lib.h"
#include "ds/ds_map.h"
#include "gen/kxgen.h"
#include "gen/sample_parts.h"
#include "gen/sample_ui.h"
#include "support/flow.h"

namespace {

struct Planned {
  uint16_t off, len;
  std::set<std::string> tables;  // the handles of DGROUP that the block holds
};
const std::vector<Planned> kPlan = {
    {0x70E4, 520, {"ds_car_places"}},
    {0x7682, 0x7879 + 1 - 0x7682, {"ds_car_layout", "ds_stickers"}},
    {0x7D16, 1, {"ds_first_on_sale"}},
    {0x7D68, 18, {}},
    {0x7D86, 260, {"ds_models"}},
    {0x7FF8, 396, {"ds_opponents"}},
    {0x818C, 156, {"ds_car_points"}},
    {0x8BAE, 18, {}},
    {0x8DD8, 284, {"ds_model_options"}},
};

}  // namespace

using GeneratorPlan = KxTest;

TEST_F(GeneratorPlan, RadEredFollowsItsPlanAndHoldsOnlyItsTables) {
  kxgen::GameImage img;
  kxgen::sample_game(img);
  const auto& blocks = img.rad_ered_blocks();
  ASSERT_EQ(blocks.size(), kPlan.size());
  size_t total = 0;
  for (size_t i = 0; i < kPlan.size(); ++i) {
    EXPECT_EQ(blocks[i].off, kPlan[i].off) << "block " << i;
    EXPECT_EQ(blocks[i].len, kPlan[i].len) << "block " << i;
    total += blocks[i].len;
    // The block table in the executable, and the blocks after the plan empty.
    EXPECT_EQ(img.image()[kxgen::DGROUP_LIN + 0x4EA4 + 2 * i] | img.image()[kxgen::DGROUP_LIN + 0x4EA5 + 2 * i] << 8,
              kPlan[i].off);
    std::set<std::string> held;
    for (const DsMapEntry& e : ds_map)
      if (e.off < kPlan[i].off + kPlan[i].len && kPlan[i].off < e.off + e.bytes) {
        held.insert(e.name);
        EXPECT_TRUE(e.off >= kPlan[i].off && e.off + e.bytes <= kPlan[i].off + kPlan[i].len)
            << e.name << " runs out of block " << i;
      }
    EXPECT_EQ(held, kPlan[i].tables) << "block " << i;
  }
  for (int i = int(kPlan.size()); i < kxgen::RAD_ERED_BLOCKS; ++i)
    EXPECT_EQ(img.image()[kxgen::DGROUP_LIN + 0x4EBE + 2 * i] | img.image()[kxgen::DGROUP_LIN + 0x4EBF + 2 * i] << 8,
              0);
  EXPECT_EQ(kxgen::rad_ered_file(img).size(), total);
}

TEST_F(GeneratorPlan, MessagesStayClearOfTheNextNumberTheGameUses) {
  kxgen::GameImage img;
  // 0x199F has 17 bytes before 0x19B1's style byte.
  EXPECT_THROW(kxgen::message(img, 0x199F, 1, {"NO MONEY,", "NO GAS."}), kxgen::PlacementError);
  EXPECT_NO_THROW(kxgen::message(img, 0x199F, 1, {"NO CASH,", "NO GAS."}));
  // A balloon of two lines given one line ends with an empty second one:
  // 13 bytes before 0x1875's style byte hold "NO CAR TAKEN" but not its empty line.
  EXPECT_THROW(kxgen::message(img, 0x1867, 1, {"NO CAR TAKEN"}), kxgen::PlacementError);
  EXPECT_NO_THROW(kxgen::message(img, 0x1867, 1, {"NO CAR", "TAKEN"}));
  // A name may not cover a message of the game; one that ends before it may stand.
  EXPECT_THROW(kxgen::message_text(img, 0x0E20, "A LONG NAME", "name"), kxgen::PlacementError);
  EXPECT_NO_THROW(kxgen::message_text(img, 0x0E10, "SHORT", "name"));
}

using GeneratorData = Flow;

TEST_F(GeneratorData, ModelsOnSaleAndTheirClasses) {
  std::set<int> on_sale;
  int classes[3] = {};
  for (int8_t m = ds_first_on_sale.get(); m >= 0; m = ds_models[uint32_t(m)].next_on_sale().get()) {
    ASSERT_TRUE(on_sale.insert(m).second) << "the chain comes back to model " << int(m);
    ASSERT_LT(m, 25);
    const uint8_t c = ds_models[uint32_t(m)].model_class().get();
    ++classes[c <= 2 ? 0 : c <= 5 ? 1 : 2];
  }
  EXPECT_EQ(on_sale.size(), 25u) << "all but the police car";
  EXPECT_GE(classes[0], 8);
  EXPECT_GE(classes[1], 7);
  EXPECT_GE(classes[2], 7);
  EXPECT_LE(ds_models[24].model_class().get(), 2) << "the top car is in the first opponents' list";
  for (int m = 0; m < 26; ++m)
    EXPECT_EQ(mem_string(ds_ptr(uint16_t(MSG_BASE + ds_models[uint32_t(m)].name().get()))),
              kxgen::sample_model_names()[size_t(m)]);
  EXPECT_EQ(mem_string(ds_ptr(uint16_t(MSG_BASE + 0x0629))), "DEMO DAN");
}

TEST_F(GeneratorData, RadEredLeavesTheArenaAndTheLibrariesAlone) {
  std::map<std::string, std::vector<uint8_t>> before;
  auto snapshot = [] {
    std::map<std::string, std::vector<uint8_t>> m;
    for (const DsMapEntry& e : ds_map) {
      const std::string n = e.name;
      if (n.rfind("ds_arena", 0) != 0 && n.rfind("ds_lib", 0) != 0 && n.rfind("ds_rad_ered", 0) != 0) continue;
      std::vector<uint8_t> b(e.bytes);
      mem_read(ds_ptr(e.off), b.data(), e.bytes);
      m[n] = b;
    }
    return m;
  };
  before = snapshot();
  rad_ered_load();
  EXPECT_TRUE(snapshot() == before);
}
