// The machine image: addressing, far pointers, DGROUP handles, bulk transfers.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include "machine/mem.h"

using Mem = KxTest;

// mem_rd reads the offset word at 2000:0000 and the segment word at 2000:0002, giving 3E3E:0030;
// its linear place is 0x3E3E × 16 + 0x30 = 0x3E410, where far_wb's byte must land.
TEST_F(Mem, FarPointerBytesAddressTheirLinearPlace) {
  mem_clear();
  mem_ww(0x2000, 0x0000, 0x0030);
  mem_ww(0x2000, 0x0002, 0x3E3E);
  farptr p = mem_rd(0x2000, 0);
  EXPECT_EQ(p, fp_make(0x3E3E, 0x0030));
  EXPECT_EQ(fp_lin(p), 0x3E410u);
  far_wb(p, 0, 0xAB);
  EXPECT_EQ(mem_span_lin(0x3E410, 1)[0], 0xAB);
}

TEST_F(Mem, OffsetArithmeticWrapsInsideTheSegment) {
  mem_clear();
  // 0xFFF0 + 0x20 = 0x10010 keeps only its low 16 bits, 0x0010, and the segment stays 0x1234.
  farptr p = fp_add(fp_make(0x1234, 0xFFF0), 0x20);
  EXPECT_EQ(p, fp_make(0x1234, 0x0010));
  // A word at offset FFFF takes its high byte from offset 0000 of the same segment.
  mem_ww(0x1234, 0xFFFF, 0xBEEF);
  EXPECT_EQ(mem_rb(0x1234, 0xFFFF), 0xEF);
  EXPECT_EQ(mem_rb(0x1234, 0x0000), 0xBE);
  // 1235:FFF0 is linear 0x22340, the byte that a carry out of 1234:FFFF would reach.
  EXPECT_EQ(mem_rb(0x1235, 0xFFF0), 0x00) << "must not spill into the next paragraph";
}

TEST_F(Mem, HighestAddressStaysInsideTheImage) {
  mem_clear();
  // The dword's bytes go little-endian to FFFE and FFFF, then wrap to 0000 and 0001 of segment
  // FFFF: 44 33 at the image's top, 22 11 at FFFF:0000.
  mem_wd(0xFFFF, 0xFFFE, 0x11223344);
  EXPECT_EQ(mem_span_lin(0x10FFEE, 2)[0], 0x44);  // FFFF:FFFF = linear 0x10FFEF
  EXPECT_EQ(mem_span_lin(0x10FFEE, 2)[1], 0x33);
  EXPECT_EQ(mem_rb(0xFFFF, 0x0000), 0x22);
  EXPECT_EQ(mem_rd(0xFFFF, 0xFFFE), 0x11223344u);
}

TEST_F(Mem, LinearSpansAreCutAtTheImageEnd) {
  // From 0x10FFF0 only 16 bytes remain, so the image ends at 0x110000; a start at MEM_SIZE, or one
  // whose start plus length passes 32 bits, gives an empty span.
  EXPECT_EQ(mem_span_lin(0x10FFF0, 0x20).size(), 16u);
  EXPECT_EQ(mem_span_lin(MEM_SIZE, 4).size(), 0u);
  EXPECT_EQ(mem_span_lin(0xFFFFFFF0u, 0x100).size(), 0u);
}

TEST_F(Mem, DgroupHandlesKeepWidthAndSign) {
  mem_clear();
  constexpr DsVar<int16_t> s16{0x0100};
  constexpr DsVar<uint8_t> u8{0x0102};
  constexpr DsVar<int32_t> s32{0x0104};
  constexpr DsArray<uint16_t, 4> table{0x0110};
  s16.set(-2);
  u8.set(0xFF);
  s32.set(-100000);
  table.set(3, 0x1234);
  EXPECT_EQ(ds_rw(0x0100), 0xFFFE);
  EXPECT_EQ(s16.get(), -2);
  EXPECT_EQ(u8.get(), 0xFF);
  // u8 sits at 0x0102 and s32 at 0x0104, so 0x0103 shows any byte written past the byte handle.
  EXPECT_EQ(ds_rb(0x0103), 0) << "a byte handle writes one byte";
  EXPECT_EQ(s32.get(), -100000);
  EXPECT_EQ(ds_rw(0x0116), 0x1234);
  EXPECT_EQ(mem_rw(DGROUP_SEG, 0x0116), 0x1234);
  // Element 3 of the 16-bit table lies at 0x0110 + 3 × 2 = 0x0116, and its far pointer is DGROUP's
  // linear base 0x4E960 plus that offset.
  EXPECT_EQ(fp_lin(table.ptr(3)), 0x4E960u + 0x0116);
}

TEST_F(Mem, FarArraysAddressTheirSegmentAndWrapInsideIt) {
  mem_clear();
  // Element n sits at FFF8 + 2n: element 1 at FFFA, element 5 at 0x10002, which keeps 0002 in
  // segment 489B; 599B:0002 is linear 0x599B2, where a carry would have landed.
  constexpr FarArray<int16_t, 8> table{0x489B, 0xFFF8};
  table.set(1, -3);
  EXPECT_EQ(mem_rw(0x489B, 0xFFFA), 0xFFFD);
  EXPECT_EQ(fp_lin(table.ptr(1)), 0x489B0u + 0xFFFA);
  table.set(5, 0x1234);  // offset 0x10002: wraps to the segment's start
  EXPECT_EQ(mem_rw(0x489B, 0x0002), 0x1234);
  EXPECT_EQ(mem_rw(0x599B, 0x0002), 0) << "must not run on past the segment";
  EXPECT_EQ(table.get(5), 0x1234);
}

TEST_F(Mem, StringsAndTransfersWrapInTheSegment) {
  mem_clear();
  farptr p = fp_make(0x3000, 0xFFFC);
  // The 7 characters and the NUL take FFFC..FFFF and wrap to 0000..0003.
  mem_put_string(p, "wrapped");
  EXPECT_EQ(mem_string(p), "wrapped");
  EXPECT_EQ(mem_rb(0x3000, 0x0003), 0);  // "ped" and the NUL at offsets 0..3
  EXPECT_EQ(mem_rb(0x3000, 0x0000), 'p');
  EXPECT_EQ(mem_string(p, 3), "wra");
  mem_fill(p, 0x55, 8);
  EXPECT_EQ(mem_rb(0x3000, 0x0003), 0x55);
  // 3001:FFF3 is linear 0x40003, the byte 3000:0003 would reach if the fill carried past offset
  // FFFF.
  EXPECT_EQ(mem_rb(0x3001, 0xFFF3), 0x00) << "the fill stays in its segment";
}
