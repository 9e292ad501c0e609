// The generator itself: it must refuse overlapping or impossible placements.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include "gen/kxgen.h"

using namespace kxgen;

using Generator = KxTest;

// Placements are byte ranges: a range may touch another, but any overlap throws. Writes that
// straddle DS_EXE_END, point above the executable, run past the image, or land in the DGROUP part
// above the executable also throw, as does a patch longer than the range it overwrites.
TEST_F(Generator, RefusesOverlapsAndImpossiblePlaces) {
  GameImage img;
  img.ds_u16(0x1000, 1, "a");
  img.ds_text(0x1002, "abc", "b");  // 0x1002-0x1005, touching a
  EXPECT_THROW(img.ds_u8(0x1001, 0, "inside a"), PlacementError);
  EXPECT_THROW(img.ds_u32(0x0FFE, 0, "over a's start"), PlacementError);
  EXPECT_THROW(img.ds_u16(0x1005, 0, "over b's end"), PlacementError);
  EXPECT_NO_THROW(img.ds_u8(0x1006, 0, "after b"));
  EXPECT_THROW(img.ds_u32(DS_EXE_END - 2, 0, "straddles the executable's end"), PlacementError);
  EXPECT_THROW(img.ds_far_ptr(0x7000, 0x1000, 0, "pointer above the executable"), PlacementError);
  EXPECT_THROW(img.place(IMAGE_SIZE - 1, "ab", 2, "past the image"), PlacementError);
  EXPECT_THROW(img.place(DGROUP_LIN + DS_EXE_END, "a", 1, "DGROUP cleared at start"), PlacementError);
  EXPECT_THROW(img.ds_patch(0x1004, "xyz", 3), PlacementError) << "runs out of b";
}

// Above the executable, a value needs a block reserved first. Blocks may not overlap, and the
// value then lands in ds_upper rather than in the image.
TEST_F(Generator, DgroupAboveTheExecutableIsKeptApart) {
  GameImage img;
  EXPECT_THROW(img.ds_u16(0x7000, 0xBEEF, "outside a block"), PlacementError);
  img.rad_ered_block(0x7000, 0x10, "a table from RAD_ERED");
  EXPECT_THROW(img.rad_ered_block(0x700F, 2, "overlapping block"), PlacementError);
  img.ds_u16(0x7000, 0xBEEF, "table from a data file");
  EXPECT_EQ(img.ds_upper()[0x7000], 0xEF);
  EXPECT_EQ(img.image()[DGROUP_LIN + 0x6C21], 0);
  EXPECT_THROW(img.ds_u8(0x7001, 0, "overlap above"), PlacementError);
}

// The sample's sorted ranges must not overlap, and the built executable must be under half the
// image size.
TEST_F(Generator, SampleHasNoOverlapsAndPacksInPlace) {
  GameImage img;
  ASSERT_NO_THROW(sample_game(img));
  auto ranges = img.ranges();
  for (size_t i = 1; i < ranges.size(); ++i) EXPECT_LE(ranges[i - 1].end, ranges[i].start) << ranges[i].what;
  ExeFile f = build_exe(img);
  EXPECT_LT(f.bytes.size(), IMAGE_SIZE / 2) << "the sample packs well";
}
