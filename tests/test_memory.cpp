// The work arena, the video pools, bitmap headers and the record pools.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include "ds/ds_flow.h"
#include "machine/memory.h"
#include "video/gfx.h"

namespace {

// The arena's base offset is 0x0010; pos subtracts it, so the tests speak in positions from 0 up
// to the arena's top of 65000.
constexpr farptr kBase = fp_make(0x6000, 0x0010);

// A fresh arena at a known base, as arena_init leaves it.
void fresh_arena() {
  mem_clear();
  ds_arena_base.set(kBase);
  arena_clear();
}

// Uses offsets alone, so p must lie in kBase's segment.
uint16_t pos(farptr p) { return uint16_t(fp_off(p) - fp_off(kBase)); }

}  // namespace

using Arena = KxTest;

// A high block goes below the current top mark (65000 − 100 = 64900, then 64900 − 1 − 100 =
// 64799); permanent low blocks go up from 0 with mark 0 recording their end (10 + 20 = 30), and
// low stack blocks start from that end.
TEST_F(Arena, KindsAllocateFromTheirEnds) {
  fresh_arena();
  EXPECT_EQ(pos(arena_alloc(100, ARENA_HIGH_STACK)), 64900);
  EXPECT_EQ(pos(arena_alloc(100, ARENA_HIGH_STACK)), 64799) << "each high block leaves one byte below it";
  EXPECT_EQ(pos(arena_alloc(10, ARENA_LOW)), 0);
  EXPECT_EQ(pos(arena_alloc(20, ARENA_LOW)), 10);
  EXPECT_EQ(ds_arena_marks.get(0), 30);
  EXPECT_EQ(pos(arena_alloc(5, ARENA_LOW_STACK)), 30);
  EXPECT_EQ(pos(arena_alloc(6, ARENA_LOW_STACK)), 35);
  EXPECT_EQ(ds_arena_low_depth.get(), 2);
  EXPECT_EQ(pos(arena_alloc(7, 9)), 0) << "an unknown kind gives the base and changes nothing";
  EXPECT_EQ(ds_arena_low_depth.get(), 2);
}

// A permanent high block of 1000 sits at 64000 and puts the high start one below it, at 63999;
// high stack blocks (63999 − 100 = 63899), arena_pop(0) and arena_reset all return to that top,
// and only arena_clear puts it back at 65000.
TEST_F(Arena, PermanentHighAreaSurvivesAllButClear) {
  fresh_arena();
  EXPECT_EQ(pos(arena_alloc(1000, ARENA_HIGH)), 64000);
  EXPECT_EQ(ds_arena_high_start.get(), 63999);
  EXPECT_EQ(pos(arena_alloc(100, ARENA_HIGH_STACK)), 63899);
  arena_pop(0);
  EXPECT_EQ(ds_arena_high_index.get(), 60);
  EXPECT_EQ(ds_arena_marks.get(60), 63999) << "arena_pop(0) keeps the permanent high area";
  arena_reset();
  EXPECT_EQ(ds_arena_marks.get(60), 63999);
  EXPECT_EQ(pos(arena_alloc(1, ARENA_HIGH_STACK)), 63998);
  arena_clear();
  EXPECT_EQ(ds_arena_high_start.get(), 65000);
  EXPECT_EQ(ds_arena_marks.get(60), 65000);
}

// Low stack blocks end at 110 and 210 after the permanent 10; shrinking by 40 lowers the last mark
// to 170, and popping one makes the next block start at 110 again. High stack marks count down
// from index 60, and each pop raises the index so the freed space is reused (64798 − 50 = 64748).
TEST_F(Arena, PopsAndShrink) {
  fresh_arena();
  arena_alloc(10, ARENA_LOW);
  arena_alloc(100, ARENA_LOW_STACK);
  arena_alloc(100, ARENA_LOW_STACK);
  arena_low_shrink(40);
  EXPECT_EQ(ds_arena_marks.get(2), 170);
  arena_pop_low(1);
  EXPECT_EQ(ds_arena_low_depth.get(), 1);
  EXPECT_EQ(pos(arena_alloc(1, ARENA_LOW_STACK)), 110);

  arena_alloc(100, ARENA_HIGH_STACK);  // 64900, index 59
  arena_alloc(100, ARENA_HIGH_STACK);  // 64799, index 58
  arena_alloc(100, ARENA_HIGH_STACK);  // 64698, index 57
  arena_pop(1);
  EXPECT_EQ(ds_arena_high_index.get(), 58);
  EXPECT_EQ(ds_arena_marks.get(58), 64798) << "the popped block's space is free again";
  EXPECT_EQ(pos(arena_alloc(50, ARENA_HIGH_STACK)), 64748);
  arena_pop(2);
  EXPECT_EQ(ds_arena_high_index.get(), 59);
  EXPECT_EQ(ds_arena_marks.get(59), 64899);
  arena_pop(1);
  EXPECT_EQ(ds_arena_high_index.get(), 60);
  EXPECT_EQ(ds_arena_marks.get(60), 65000);

  arena_alloc(5, ARENA_HIGH_STACK);
  // Both stacks empty and the high index returns to 60, while mark 0 keeps the permanent low end.
  arena_reset_stacks();
  EXPECT_EQ(ds_arena_low_depth.get(), 0);
  EXPECT_EQ(ds_arena_high_index.get(), 60);
  EXPECT_EQ(ds_arena_marks.get(0), 10) << "the permanent low area stays";
}

// The DOS program did not check these; here they stop the program instead
// of corrupting the mark table or the arena.
using ArenaDeathTest = KxTest;

TEST_F(ArenaDeathTest, MisuseStopsWithAFatalError) {
  // The threadsafe style runs each death check in a fresh run of the test binary instead of a
  // forked copy.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  fresh_arena();
  arena_alloc(10, ARENA_LOW_STACK);
  // Only one low stack block exists, so popping two passes the bottom; no high stack block exists,
  // so popping one does too.
  EXPECT_EXIT(arena_pop_low(2), testing::ExitedWithCode(3), "low mark stack popped below its bottom");
  EXPECT_EXIT(arena_pop(1), testing::ExitedWithCode(3), "high mark stack popped past its bottom");
  // Asking for all 65000 from the top would cross the 10 bytes the low stack holds, and 65001
  // exceeds the arena outright.
  EXPECT_EXIT(arena_alloc(65000, ARENA_HIGH_STACK), testing::ExitedWithCode(3), "high stack meets the low end");
  EXPECT_EXIT(arena_alloc(65001, ARENA_LOW), testing::ExitedWithCode(3), "meets the high end");
  // Low and high marks share one table, the high ones from index 60 down and the low ones by depth
  // from 1 up, so 61 pushes on either side run into the other's marks.
  EXPECT_EXIT(
      {
        for (int i = 0; i < 61; ++i) arena_alloc(1, ARENA_HIGH_STACK);
      },
      testing::ExitedWithCode(3), "high mark stack meets the low stack");
  EXPECT_EXIT(
      {
        for (int i = 0; i < 61; ++i) arena_alloc(1, ARENA_LOW_STACK);
      },
      testing::ExitedWithCode(3), "low mark stack meets the high stack");
}

using VramPool = KxTest;

TEST_F(VramPool, BanksFillInOrder) {
  mem_clear();
  ds_vram_base.set(fp_make(0xA000, 0x0100));
  uint8_t bank = 9;
  // A request no bank can hold returns a null pointer and sets the bank to 0xFF; later ones fill
  // bank 0, then bank 1, where the second block follows the first by 10 bytes and the used count
  // grows by each size (10 + 20 = 30).
  EXPECT_EQ(vram_pool_alloc(32000, &bank), 0u);
  EXPECT_EQ(bank, 0xFF) << "32000 bytes fit in no bank";
  EXPECT_EQ(vram_pool_alloc(31999, &bank), fp_make(0xA000, 0x0100 + 32000));
  EXPECT_EQ(bank, 0);
  EXPECT_EQ(vram_pool_alloc(10, &bank), fp_make(0xA000, 0x0100 + 32000));
  EXPECT_EQ(bank, 1);
  EXPECT_EQ(vram_pool_alloc(20, &bank), fp_make(0xA000, 0x0100 + 32010));
  EXPECT_EQ(bank, 1);
  EXPECT_EQ(ds_vram_used.get(1), 30);
}

using Bitmap = KxTest;

// With 4 planes and pixel shift 3, 17 pixels take 3 bytes a row and 3 × 10 rows × 4 planes = 120
// bytes; 320 × 200 gives 40 bytes a row and 40 × 200 × 4 = 32000.
TEST_F(Bitmap, HeaderFieldsAndModes) {
  mem_clear();
  ds_gfx_planes.set(4);
  ds_gfx_pixel_shift.set(3);
  farptr h = fp_make(0x7000, 0x0000);
  // bitmap_alloc takes the data pointer already stored in the header, so it is written first.
  far_wd(h, BM_DATA, fp_make(0x7100, 0x0000));
  EXPECT_EQ(bitmap_alloc(17, 10, 0, 0x42, h), h);
  EXPECT_EQ(far_rw(h, BM_WIDTH), 17);
  EXPECT_EQ(far_rw(h, BM_HEIGHT), 10);
  EXPECT_EQ(far_rw(h, BM_ROW_BYTES), 3);
  EXPECT_EQ(far_rw(h, BM_SIZE), 120);
  EXPECT_EQ(far_rb(h, BM_FLAGS), 0x42);
  EXPECT_EQ(far_rd(h, BM_DATA), fp_make(0x7100, 0x0000));
  EXPECT_EQ(far_rd(h, BM_MASK), 0u);

  bitmap_alloc(17, 10, 1, 0, h);  // data with mask: the mask follows the planes
  EXPECT_EQ(far_rd(h, BM_MASK), fp_make(0x7100, 120));

  bitmap_alloc(17, 10, 2, 0, h);  // mask only: the data pointer becomes the mask
  EXPECT_EQ(far_rd(h, BM_MASK), fp_make(0x7100, 0x0000));
  EXPECT_EQ(far_rd(h, BM_DATA), 0u);
  bitmap_alloc(17, 10, 2, 0, h);  // no data pointer: the mask follows the header
  EXPECT_EQ(far_rd(h, BM_MASK), fp_add(h, 48));

  farptr h2 = fp_make(0x7200, 0x0000);
  bitmap_init(h2, fp_make(1, 2), fp_make(3, 4), 320, 200, 0xFE);
  EXPECT_EQ(far_rw(h2, BM_ROW_BYTES), 40);
  EXPECT_EQ(far_rw(h2, BM_SIZE), 32000);
  EXPECT_EQ(far_rd(h2, BM_DATA), fp_make(1, 2));
  EXPECT_EQ(far_rd(h2, BM_MASK), fp_make(3, 4));
}

using Pools = KxTest;

// Both free lists are rebuilt whatever the flag; a flag of 1 also zeroes money, the current car
// and the other-car and spare-part counts, and sets ds_new_game_ten to 10.
TEST_F(Pools, ResetRebuildsFreeListsAndClearsNewGameState) {
  mem_clear();
  ds_money.set(12345);
  ds_current_car.set(0x83B0);
  pools_reset(0);
  EXPECT_EQ(ds_money.get(), 12345) << "pools_reset(0) keeps the game";
  EXPECT_EQ(ds_current_car.get(), 0x83B0);
  EXPECT_EQ(CAR_POOL.head.get(), 0x83B0);
  EXPECT_EQ(PART_POOL.head.get(), 0x866A);
  // Walk both lists: every record free, linked in address order, the last one to 0.
  for (const RecordPool& p : {CAR_POOL, PART_POOL}) {
    uint16_t rec = p.head.get(), n = 0;
    while (rec) {
      EXPECT_EQ(rec, p.first + n * p.size);
      // A free record holds 0xFFFF at its free_mark offset, and its link word is the next record's
      // DS offset, 0 after the last.
      EXPECT_EQ(ds_rw(uint16_t(rec + p.free_mark)), 0xFFFF);
      rec = ds_rw(uint16_t(rec + p.link));
      ++n;
    }
    EXPECT_EQ(n, p.count);
    EXPECT_EQ(p.used.get(), 0);
  }
  // The pools fill DS 0x83B0..0x862F and 0x866A..0x8AC9, so first + count × size is one past each
  // end.
  EXPECT_EQ(uint16_t(PART_POOL.first + PART_POOL.count * PART_POOL.size), 0x8ACA) << "ends at DS:0x8AC9";
  EXPECT_EQ(uint16_t(CAR_POOL.first + CAR_POOL.count * CAR_POOL.size), 0x8630) << "ends at DS:0x862F";

  ds_other_cars.set(1);
  ds_spare_parts.set(1);
  pools_reset(1);
  EXPECT_EQ(ds_money.get(), 0);
  EXPECT_EQ(ds_current_car.get(), 0);
  EXPECT_EQ(ds_other_cars.get(), 0);
  EXPECT_EQ(ds_spare_parts.get(), 0);
  EXPECT_EQ(ds_new_game_ten.get(), 10);
}
