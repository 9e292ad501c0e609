// The EGA card: write modes with logical functions and masks, latches, read
// mode 1, ports, the split line and start address, the palette, write
// tracking, block copies and composition, pixel by pixel.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include <cstring>
#include <vector>

#include "machine/mem.h"
#include "pc/ega.h"
#include "pc/vga.h"

namespace {

class Ega : public KxTest {
 protected:
  // Tests that loop over cases call SetUp again for each case, so every case starts from a freshly
  // initialised card with cleared written and foreground maps.
  void SetUp() override {
    KxTest::SetUp();
    ega_init();
    vga_mode_0d();
    ega_set_layer(0);
    std::memset(ega_written(), 0, 0x10000);
    std::memset(ega_fg(), 0, 0x10000);
    ega_detail::model.enh_shown = false;
  }
  // CompositionAtAScale raises the scale; it is put back here so later tests compose at 320×200.
  void TearDown() override { ega_detail::model.scale = 1; }

  static void set_planes(uint16_t off, const uint8_t (&v)[4]) {
    for (unsigned p = 0; p < 4; ++p) ega_plane(p)[off] = v[p];
  }
  // A 16-bit OUT sends the index in the low byte and the value in the high byte.
  static void gc(uint8_t index, uint8_t value) { vga_outw(0x3CE, uint16_t(value << 8 | index)); }
  static void map_mask(uint8_t m) { vga_outw(0x3C4, uint16_t(m << 8 | 2)); }
  static std::vector<uint8_t> planes_at(uint16_t off) {
    return {ega_plane(0)[off], ega_plane(1)[off], ega_plane(2)[off], ega_plane(3)[off]};
  }
  // Colour index of pixel x of the 320-pixel row that starts at video offset row_off.
  static int pixel(uint16_t row_off, int x) {
    uint16_t o = uint16_t(row_off + x / 8);
    int c = 0;
    for (unsigned p = 0; p < 4; ++p) c |= (ega_plane(p)[o] >> (7 - x % 8) & 1) << p;
    return c;
  }
  // The frame is prefilled with DEADBEEFh, so any pixel that composition skips shows up. The
  // return value (whether anything was redrawn) is kept in composed.
  std::vector<uint32_t> compose() {
    std::vector<uint32_t> f(size_t(320) * 200 * ega_scale() * ega_scale(), 0xDEADBEEF);
    composed = ega_compose(f.data());
    return f;
  }
  bool composed = false;
};

}  // namespace

TEST_F(Ega, WriteModesFunctionsAndMasks) {
  struct Case {
    const char* what;
    uint8_t mode, function, enable_sr, set_reset, bit_mask, map, cpu;
    uint8_t want[4];
    uint8_t written;
  } cases[] = {
      // Latches 0F F0 55 AA (from offset 100), old bytes at offset 200 all 33.
      {"mode 0 replace", 0, 0x00, 0, 0, 0xFF, 0xF, 0x3C, {0x3C, 0x3C, 0x3C, 0x3C}, 0xFF},
      {"mode 0 bit mask keeps the latch", 0, 0x00, 0, 0, 0x0F, 0xF, 0x3C, {0x0C, 0xFC, 0x5C, 0xAC}, 0x0F},
      {"mode 0 set/reset per plane", 0, 0x00, 0x5, 0x1, 0xFF, 0xF, 0x3C, {0xFF, 0x3C, 0x00, 0x3C}, 0xFF},
      {"mode 0 AND", 0, 0x08, 0, 0, 0xFF, 0xF, 0x3C, {0x0C, 0x30, 0x14, 0x28}, 0xFF},
      {"mode 0 OR", 0, 0x10, 0, 0, 0xFF, 0xF, 0x3C, {0x3F, 0xFC, 0x7D, 0xBE}, 0xFF},
      {"mode 0 XOR under a mask", 0, 0x18, 0, 0, 0xF0, 0xF, 0x3C, {0x3F, 0xC0, 0x65, 0x9A}, 0xF0},
      {"mode 0 rotate count ignored", 0, 0x07, 0, 0, 0xFF, 0xF, 0x3C, {0x3C, 0x3C, 0x3C, 0x3C}, 0xFF},
      {"mode 1 copies the latches", 1, 0x18, 0xF, 0xF, 0x00, 0xF, 0x00, {0x0F, 0xF0, 0x55, 0xAA}, 0xFF},
      {"mode 1 under a map mask", 1, 0x00, 0, 0, 0xFF, 0x3, 0x00, {0x0F, 0xF0, 0x33, 0x33}, 0xFF},
      {"mode 2 colour from the CPU", 2, 0x00, 0, 0, 0xF0, 0xF, 0x0A, {0x0F, 0xF0, 0x05, 0xFA}, 0xF0},
      {"mode 2 OR", 2, 0x10, 0, 0, 0xFF, 0xF, 0x09, {0xFF, 0xF0, 0x55, 0xFF}, 0xFF},
      {"mode 3 set/reset through mask AND data", 3, 0x00, 0, 0x6, 0x3C, 0xF, 0xF0, {0x0F, 0xF0, 0x75, 0x8A}, 0x30},
      {"mode 3 XOR", 3, 0x18, 0, 0xF, 0xFF, 0xF, 0x0F, {0x00, 0xFF, 0x5A, 0xA5}, 0x0F},
      {"map mask 0 writes nothing", 0, 0x00, 0, 0, 0xFF, 0x0, 0xFF, {0x33, 0x33, 0x33, 0x33}, 0x00},
  };
  for (const Case& c : cases) {
    SetUp();
    set_planes(100, {0x0F, 0xF0, 0x55, 0xAA});
    set_planes(200, {0x33, 0x33, 0x33, 0x33});
    // The latches come from offset 100 while the write goes to offset 200, so each result shows
    // whether a bit came from the latch or from the CPU byte.
    vga_rd(100);  // load the latches
    gc(5, c.mode);
    gc(3, c.function);
    gc(1, c.enable_sr);
    gc(0, c.set_reset);
    gc(8, c.bit_mask);
    map_mask(c.map);
    // Composing here clears the dirty state, so the check after the write sees only that write's
    // effect.
    compose();  // clear the dirty flag
    vga_wr(200, c.cpu);
    EXPECT_EQ(planes_at(200), std::vector<uint8_t>(c.want, c.want + 4)) << c.what;
    EXPECT_EQ(ega_written()[200], c.written) << c.what;
    compose();
    EXPECT_TRUE(composed) << c.what << ": every write, even one that changes nothing, is shown";
  }
}

TEST_F(Ega, ReadModes) {
  set_planes(7, {0xF0, 0xCC, 0xAA, 0x00});
  struct Case {
    uint8_t mode, read_map, compare, dont_care, want;
  } cases[] = {
      {0x00, 0, 0, 0xF, 0xF0},   {0x00, 2, 0, 0xF, 0xAA}, {0x00, 7, 0, 0xF, 0x00},  // read map & 3
      {0x08, 0, 0x3, 0xF, 0x40},                                                    // colour 3 in all planes
      {0x08, 0, 0x3, 0x3, 0xC0},                                                    // planes 2, 3 don't care
      {0x08, 0, 0x0, 0xF, 0x01},                                                    // colour 0
      {0x08, 0, 0x5, 0x0, 0xFF},                                                    // nothing compared
  };
  for (const Case& c : cases) {
    gc(5, c.mode);
    gc(4, c.read_map);
    gc(2, c.compare);
    gc(7, c.dont_care);
    EXPECT_EQ(vga_rd(7), c.want) << int(c.mode) << " map " << int(c.read_map) << " compare " << int(c.compare)
                                 << " don't care " << int(c.dont_care);
  }
}

TEST_F(Ega, PortsStoreAndReadBackTheirRegisters) {
  gc(3, 0xDB);
  gc(4, 0xFF);
  gc(5, 0xFF);
  gc(6, 0x55);
  // The low byte goes to 3CDh and the high byte to 3CEh, selecting index 5, which reads back the
  // FFh written above.
  vga_outw(0x3CD, 0x0500);  // 16-bit OUT to 3CDh: index from the high byte
  EXPECT_EQ(vga_in(0x3CF), 0xFFu);
  vga_out(0x3CE, 0x13);  // index 3 modulo 16
  EXPECT_EQ(vga_in(0x3CF), 0xDBu);
  vga_out(0x3CE, 4);
  // The read map stores only two bits, so FFh reads back as 3; register 6 and index 9 read as 0.
  EXPECT_EQ(vga_in(0x3CF), 3u);
  vga_out(0x3CE, 6);
  EXPECT_EQ(vga_in(0x3CF), 0u);
  vga_out(0x3CE, 9);
  vga_out(0x3CF, 0x77);
  EXPECT_EQ(vga_in(0x3CF), 0u);
  vga_out(0x3CE, 8);
  EXPECT_EQ(vga_in(0x3CF), 0xFFu);

  vga_outw(0x3C4, 0x3F02);
  // The map mask keeps four bits, so 3Fh reads back as 0Fh.
  EXPECT_EQ(vga_in(0x3C5), 0x0Fu);
  vga_out(0x3C4, 0x0A);  // index & 7 = 2 is the map mask too
  vga_out(0x3C5, 0x05);
  EXPECT_EQ(vga_in(0x3C5), 0x05u);
  vga_out(0x3C4, 0x01);
  vga_out(0x3C5, 0xFF);
  EXPECT_EQ(vga_in(0x3C5), 0u);
  vga_out(0x3C4, 0x02);
  EXPECT_EQ(vga_in(0x3C5), 0x05u);

  vga_out(0x3D4, 0x13);
  // The CRT offset register holds the mode's default 14h until it is written.
  EXPECT_EQ(vga_in(0x3D5), 0x14u);  // the mode's offset register
  vga_outw(0x3D4, 0x5513);
  EXPECT_EQ(vga_in(0x3D5), 0x55u);
  vga_outw(0x3D4, 0x5519);  // above 18h: ignored
  EXPECT_EQ(vga_in(0x3D5), 0u);
  EXPECT_EQ(vga_in(0x3C0), 0xFFFFFFFFu);
}

TEST_F(Ega, SplitRowFromTheLineCompareRegisters) {
  struct Case {
    uint8_t compare, overflow, max_scan;
    int row;
  } cases[] = {
      {0xFF, 0x1F, 0xC0, 200},  // the mode's defaults: no split
      {0x63, 0x0F, 0x00, 50},  {0x00, 0x0F, 0x00, 1},   {0x8F, 0x0F, 0x00, 72},  {0xFF, 0x0F, 0x00, 128},
      {0x00, 0x10, 0x00, 129}, {0x8F, 0x10, 0x00, 200}, {0x90, 0x10, 0x00, 200}, {0x00, 0x00, 0x40, 200},
      {0x63, 0xEF, 0xBF, 50},  // other bits of both registers do not count
  };
  for (const Case& c : cases) {
    vga_outw(0x3D4, uint16_t(c.overflow << 8 | 0x07));
    vga_outw(0x3D4, uint16_t(c.max_scan << 8 | 0x09));
    vga_outw(0x3D4, uint16_t(c.compare << 8 | 0x18));
    EXPECT_EQ(ega_line_compare(), c.row) << std::hex << int(c.compare) << " " << int(c.overflow) << " "
                                         << int(c.max_scan);
  }
  // The start address is high byte in register 0Ch and low byte in 0Dh; setting the mode again
  // resets both the start and the split.
  vga_outw(0x3D4, 0x120C);
  vga_outw(0x3D4, 0x340D);
  EXPECT_EQ(ega_start(), 0x1234);
  vga_mode_0d();
  EXPECT_EQ(ega_start(), 0);
  EXPECT_EQ(ega_line_compare(), 200);
}

TEST_F(Ega, PaletteValuesAsColours) {
  struct Case {
    uint8_t value;
    uint32_t colour;
  } cases[] = {{0x00, 0x000000}, {0x01, 0x0000AA}, {0x06, 0xAA5500}, {0x07, 0xAAAAAA}, {0x10, 0x555555},
               {0x14, 0xFF5555}, {0x17, 0xFFFFFF}, {0x3F, 0xFFFFFF}, {0x38, 0x555555}, {0x28, 0x000000},
               {0x3E, 0xFFFF55}, {0xC2, 0x00AA00}, {0x08, 0x000000}};
  for (const Case& c : cases) EXPECT_EQ(ega_colour(c.value), c.colour) << std::hex << int(c.value);

  compose();
  // Register 16 is stored but never drawn; index 17 is out of range and neither stored nor drawn.
  ega_set_palette_reg(16, 0x3F);
  ega_set_palette_reg(17, 0x3F);  // ignored
  EXPECT_EQ(ega_get_palette_reg(17), 0);
  EXPECT_EQ(ega_get_palette_reg(16), 0x3F);
  std::vector<uint32_t> f = compose();
  ASSERT_TRUE(composed);
  EXPECT_EQ(f[0], 0x000000u) << "the overscan register is not shown";
  ega_set_palette_reg(0, 0x3F);
  EXPECT_EQ(compose()[0], 0xFFFFFFu);
  // Writing a register's current value must not mark the picture as changed.
  ega_set_palette_reg(0, 0x3F);
  compose();
  EXPECT_FALSE(composed) << "setting a register to its value changes nothing";
}

TEST_F(Ega, CompositionPixelByPixel) {
  // A pseudo-random picture over the whole of every plane.
  uint32_t seed = 12345;
  for (unsigned p = 0; p < 4; ++p)
    for (int o = 0; o < 0x10000; ++o) {
      seed = seed * 1103515245u + 12345u;
      ega_plane(p)[o] = uint8_t(seed >> 16);
    }
  for (unsigned k = 0; k < 16; ++k) ega_set_palette_reg(k, uint8_t(0x3F - k * 3));
  struct Case {
    uint16_t start;
    int split;
  } cases[] = {{0, 200}, {0x2000, 200}, {0xFFF0, 200}, {0x4000, 0}, {0xFFD8, 77}, {0x1234, 1}, {0x8000, 199}};
  for (const Case& c : cases) {
    ega_set_start(c.start);
    ega_set_line_compare(c.split);
    std::vector<uint32_t> f = compose();
    ASSERT_TRUE(composed);
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
      // Rows below the split restart at video offset 0; rows above it advance 40 bytes each from
      // the start, wrapping at 16 bits, so start FFF0h puts row 1 at 0018h.
      uint16_t row = y < c.split ? uint16_t(c.start + 40 * y) : uint16_t(40 * (y - c.split));
      for (int x = 0; x < 320; ++x) {
        uint32_t want = ega_colour(ega_get_palette_reg(unsigned(pixel(row, x))));
        // Only the first three mismatches of a case are reported, to keep the output short.
        if (f[size_t(y) * 320 + x] != want && ++wrong <= 3)
          ADD_FAILURE() << "start " << c.start << " split " << c.split << " pixel " << x << "," << y;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
  compose();
  EXPECT_FALSE(composed) << "nothing changed";
}

TEST_F(Ega, CompositionAtAScale) {
  for (int o = 0; o < 8000; ++o) ega_plane(o % 4)[o] = uint8_t(o * 7);
  ega_detail::model.scale = 3;
  std::vector<uint32_t> f = compose();
  ASSERT_TRUE(composed);
  const int w = 960;
  int wrong = 0;
  // At scale 3, each source pixel fills a 3×3 block of the 960×600 frame.
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < w; ++x)
      if (f[size_t(y) * w + x] != ega_colour(ega_get_palette_reg(unsigned(pixel(uint16_t(40 * (y / 3)), x / 3)))))
        ++wrong;
  EXPECT_EQ(wrong, 0);
}

TEST_F(Ega, WriteTrackingByLayer) {
  struct Case {
    int layer;
    uint8_t fg_before, mask, old_byte, cpu, fg_after;
  } cases[] = {
      {0, 0xAA, 0xF0, 0x00, 0xFF, 0xAA},  // no tracking: fg untouched
      {1, 0xFF, 0x3C, 0x00, 0xFF, 0xC3},  // background: written pixels stop being foreground
      {2, 0x01, 0xFF, 0x0F, 0xFF, 0xF1},  // foreground: pixels that really changed
      {2, 0x00, 0xF0, 0xF0, 0xFF, 0x00},  // drawn but unchanged
  };
  for (const Case& c : cases) {
    SetUp();
    ega_fg()[300] = c.fg_before;
    set_planes(300, {c.old_byte, c.old_byte, c.old_byte, c.old_byte});
    vga_rd(300);
    gc(8, c.mask);
    ega_set_layer(c.layer);
    vga_wr(300, c.cpu);
    EXPECT_EQ(ega_fg()[300], c.fg_after) << "layer " << c.layer;
    EXPECT_EQ(ega_written()[300], c.mask) << "layer " << c.layer;
  }
  ega_fg()[0xFFFF] = ega_fg()[0] = ega_fg()[2] = 1;
  // Two bytes from FFFFh wrap to offset 0, and offset 2 is untouched; a count of 0 clears nothing.
  ega_clear_fg(0xFFFF, 2);
  EXPECT_EQ(ega_fg()[0xFFFF] | ega_fg()[0], 0);
  EXPECT_EQ(ega_fg()[2], 1);
  ega_clear_fg(2, 0);
  EXPECT_EQ(ega_fg()[2], 1);
}

TEST_F(Ega, BlockCopiesThroughTheCard) {
  for (int i = 0; i < 80; ++i) set_planes(uint16_t(0x100 + i), {uint8_t(i), uint8_t(i + 1), uint8_t(i + 2), 0xEE});
  for (int i = 0; i < 80; ++i) set_planes(uint16_t(0x900 + i), {0x11, 0x22, 0x33, 0x44});
  // Write mode 1 copies all four planes that the map mask enables.
  gc(5, 1);
  map_mask(0x7);
  // Segment A010h offset 0 is video offset 100h. Write mode 1 copies the latched planes enabled by
  // map mask 7, so plane 3 keeps 44h.
  vmovedata(0xA010, 0x0000, 0xA000, 0x0900, 80);
  int wrong = 0;
  for (int i = 0; i < 80; ++i)
    if (planes_at(uint16_t(0x900 + i)) != std::vector<uint8_t>{uint8_t(i), uint8_t(i + 1), uint8_t(i + 2), 0x44})
      ++wrong;
  EXPECT_EQ(wrong, 0);

  // Memory to video and back: video offsets are (segment x 16 + offset) mod 65536.
  gc(5, 0);
  map_mask(0xF);
  for (int i = 0; i < 16; ++i) mem_wb(0x2000, uint16_t(0xFFF8 + i), uint8_t(0xA0 + i));
  // AFFFh × 16 + 18h = 10008h, which wraps to video offset 8. The source runs from FFF8h and wraps
  // to 0 within its segment, just as the writes above did.
  vmovedata(0x2000, 0xFFF8, 0xAFFF, 0x0018, 16);  // video offset 0x0008, source wraps in its segment
  EXPECT_EQ(ega_plane(2)[0x0008], 0xA0);
  EXPECT_EQ(ega_plane(0)[0x0017], 0xAF);
  gc(4, 3);
  // With read map 3, the 16 bytes are read from FFFCh..FFFFh and then 0..0Bh, so destination 0Ch
  // holds video byte 8 (A0h) and 0Fh holds video byte 0Bh (A3h).
  vmovedata(0xA000, 0xFFFC, 0x3000, 0x0000, 16);  // video 0xFFFC wraps to 0
  EXPECT_EQ(mem_rb(0x3000, 0x000C), 0xA0);
  EXPECT_EQ(mem_rb(0x3000, 0x000F), 0xA3);
  // Memory to memory, byte by byte upwards.
  for (int i = 0; i < 4; ++i) mem_wb(0x3000, uint16_t(0x100 + i), uint8_t(i + 1));
  // An overlapping upward copy goes byte by byte, so the first byte is repeated forward into
  // offset 103h; a length of 0 copies nothing.
  vmovedata(0x3000, 0x100, 0x3000, 0x101, 3);
  EXPECT_EQ(mem_rb(0x3000, 0x103), 1);
  mem_wb(0x3000, 0x200, 0x5A);
  vmovedata(0x3000, 0x100, 0x3000, 0x200, 0);
  EXPECT_EQ(mem_rb(0x3000, 0x200), 0x5A);
}
