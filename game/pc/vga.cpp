// The EGA card's ports and video memory accesses.
#include "pc/vga.h"

#include <algorithm>
#include <cstring>

#include "platform/host.h"
#include "machine/mem.h"
#include "pc/ega.h"
#include "machine/vmem.h"

namespace {

// CRT controller registers 00h-18h after a mode 0Dh set.
constexpr uint8_t kCrtMode0D[25] = {0x2D, 0x27, 0x28, 0x90, 0x2B, 0x80, 0xBF, 0x1F, 0x00, 0xC0, 0x00, 0x00, 0x00,
                                    0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x14, 0x00, 0x96, 0xB9, 0xE3, 0xFF};
// The last CRT register index kept: writes beyond it are dropped, and reads beyond it return 0.
constexpr uint8_t CRT_LAST = 0x18;

// The register state shared by port I/O and the video memory accessors; latch holds the four
// planes' bytes from the last vga_rd.
struct Registers {
  uint8_t seq_index, gc_index, crt_index;
  uint8_t map_mask;          // sequencer 2, low 4 bits
  uint8_t set_reset;         // graphics 0
  uint8_t enable_set_reset;  // graphics 1
  uint8_t colour_compare;    // graphics 2
  uint8_t function;          // graphics 3: bits 3-4 the logical function
  uint8_t read_map;          // graphics 4
  uint8_t mode;              // graphics 5: bits 0-1 write mode, bit 3 read mode
  uint8_t dont_care;         // graphics 7
  uint8_t bit_mask;          // graphics 8
  uint8_t latch[4];
  uint8_t crt[CRT_LAST + 1];
};

// Starts with all planes writable, all four planes compared, all bits writable and the mode 0Dh
// CRT values, the same state that vga_mode_0d sets.
Registers r = [] {
  Registers x{};
  x.map_mask = 0x0F;
  x.dont_care = 0x0F;
  x.bit_mask = 0xFF;
  std::memcpy(x.crt, kCrtMode0D, sizeof x.crt);
  return x;
}();

// The start address and the split line follow the CRT registers.
void crt_recompute() {
  // The start address is built from CRT register 0Ch (high byte) and 0Dh (low byte).
  ega_set_start(uint16_t(r.crt[0x0C] << 8 | r.crt[0x0D]));
  // The compare value has ten bits: register 18h, plus bit 4 of 07h as bit 8 and bit 6 of 09h as
  // bit 9. The initial values give 0x3FF, and (1023 + 2) >> 1 = 512 is clamped to 200, so there is
  // no split.
  int compare = r.crt[0x18] | (r.crt[0x07] >> 4 & 1) << 8 | (r.crt[0x09] >> 6 & 1) << 9;
  // Double-scanned: 400 scan lines show 200 rows, and the row after the
  // compare line is the first one taken from offset 0.
  ega_set_line_compare(std::min((compare + 2) >> 1, 200));
}

void gc_write(uint8_t value) {
  // Only the low four bits of the index select a register; index 6 and the others are ignored on
  // write and read as 0.
  switch (r.gc_index & 0x0F) {
    case 0:
      r.set_reset = value & 0x0F;
      break;
    case 1:
      r.enable_set_reset = value & 0x0F;
      break;
    case 2:
      r.colour_compare = value & 0x0F;
      break;
    case 3:
      r.function = value;
      break;
    case 4:
      r.read_map = value & 3;
      break;
    case 5:
      r.mode = value;
      break;
    case 7:
      r.dont_care = value & 0x0F;
      break;
    case 8:
      r.bit_mask = value;
      break;
    default:
      break;
  }
}

uint8_t gc_read() {
  switch (r.gc_index & 0x0F) {
    case 0:
      return r.set_reset;
    case 1:
      return r.enable_set_reset;
    case 2:
      return r.colour_compare;
    case 3:
      return r.function;
    case 4:
      return r.read_map;
    case 5:
      return r.mode;
    case 7:
      return r.dont_care;
    case 8:
      return r.bit_mask;
    default:
      return 0;
  }
}

// Spreads bit 0 of a value across a whole byte, turning one plane's colour bit into 0x00 or 0xFF.
inline uint8_t fill(unsigned bit) { return bit & 1 ? 0xFF : 0x00; }

}  // namespace

void vga_wr(uint16_t offset, uint8_t d) {
  auto& m = ega_detail::model;
  const uint8_t map_mask = r.map_mask;
  // The model is marked dirty even when the map mask blocks every plane.
  m.dirty = true;
  if (!map_mask) return;
  const unsigned write_mode = r.mode & 3;
  uint8_t changed = 0;
  // Write mode 1 stores the latches from the last vga_rd in every enabled plane, ignoring the bit
  // mask, so a read followed by a write copies all four planes at once.
  if (write_mode == 1) {  // the latches are copied
    for (unsigned i = 0; i < 4; ++i) {
      if (!(map_mask >> i & 1)) continue;
      uint8_t& cell = m.planes[i][offset];
      changed |= uint8_t(cell ^ r.latch[i]);
      cell = r.latch[i];
    }
    ega_mark_written(offset, 0xFF, changed);
    return;
  }
  const unsigned function = r.function >> 3 & 3;
  // In write mode 3, the data byte is ANDed into the bit mask: a bit mask of 0xF0 with data 0x3C
  // keeps only bits 0x30.
  const uint8_t mask = write_mode == 3 ? uint8_t(r.bit_mask & d) : r.bit_mask;
  for (unsigned i = 0; i < 4; ++i) {
    if (!(map_mask >> i & 1)) continue;
    const uint8_t latch = r.latch[i];
    uint8_t x;
    // Mode 0 uses the data byte, or the set/reset colour for enabled planes; mode 2 spreads data
    // bit i over plane i; mode 3 uses set/reset.
    if (write_mode == 0)
      x = r.enable_set_reset >> i & 1 ? fill(r.set_reset >> i) : d;
    else if (write_mode == 2)
      x = fill(d >> i);
    else
      x = fill(r.set_reset >> i);
    switch (function) {
      case 1:
        x &= latch;
        break;
      case 2:
        x |= latch;
        break;
      case 3:
        x ^= latch;
        break;
      default:
        break;
    }
    // Bits outside the mask take the latched byte, not the cell's current value.
    const uint8_t value = uint8_t((x & mask) | (latch & ~mask));
    uint8_t& cell = m.planes[i][offset];
    changed |= uint8_t(cell ^ value);
    cell = value;
  }
  // changed gathers the bits altered in any plane and is passed on with the mask.
  ega_mark_written(offset, mask, changed);
}

uint8_t vga_rd(uint16_t offset) {
  const auto& p = ega_detail::model.planes;
  // Every read loads all four latches, which write mode 1 and the logical functions use later.
  for (unsigned i = 0; i < 4; ++i) r.latch[i] = p[i][offset];
  if (!(r.mode & 0x08)) return r.latch[r.read_map & 3];
  // Read mode 1: a 1 for each pixel whose colour matches the colour compare
  // register in every plane that is not "don't care".
  uint8_t mismatch = 0;
  for (unsigned i = 0; i < 4; ++i)
    if (r.dont_care >> i & 1) mismatch |= uint8_t(r.latch[i] ^ fill(r.colour_compare >> i));
  // Example: with colour compare 5 and all planes compared, a pixel whose plane bits are 0101
  // gives 1, and any other pixel gives 0.
  return uint8_t(~mismatch);
}

void vga_out(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3C4:
      r.seq_index = value;
      break;
    case 0x3C5:
      // Only sequencer register 2 is kept.
      if ((r.seq_index & 7) == 2) r.map_mask = value & 0x0F;
      break;
    case 0x3CE:
      r.gc_index = value;
      break;
    case 0x3CF:
      gc_write(value);
      break;
    case 0x3D4:
      r.crt_index = value;
      break;
    case 0x3D5:
      if (r.crt_index <= CRT_LAST) {
        r.crt[r.crt_index] = value;
        // Every CRT write recomputes the start address and the split line.
        crt_recompute();
      }
      break;
    default:
      break;
  }
}

// The low byte selects the index at port, and the high byte goes to port + 1 as data.
void vga_outw(uint16_t port, uint16_t value) {
  vga_out(port, uint8_t(value));
  vga_out(uint16_t(port + 1), uint8_t(value >> 8));
}

uint32_t vga_in(uint16_t port) {
  switch (port) {
    case 0x3C5:
      return (r.seq_index & 7) == 2 ? r.map_mask : 0;
    case 0x3CF:
      return gc_read();
    case 0x3D5:
      return r.crt_index <= CRT_LAST ? r.crt[r.crt_index] : 0;
    case 0x3DA:
      return host_in_vretrace() ? 9 : 0;  // vertical retrace and display disabled
    default:
      // Unhandled ports read as all ones.
      return 0xFFFFFFFF;
  }
}

void vmovedata(uint16_t src_seg, uint16_t src_off, uint16_t dst_seg, uint16_t dst_off, uint16_t count) {
  const bool src_video = seg_is_video(src_seg), dst_video = seg_is_video(dst_seg);
  // Video addresses are linear offsets (segment × 16 + offset, truncated to 16 bits); other memory
  // is accessed by segment through mem_rb and mem_wb.
  const uint16_t src_video_off = uint16_t(src_seg * 16 + src_off);
  const uint16_t dst_video_off = uint16_t(dst_seg * 16 + dst_off);
  for (uint16_t i = 0; i < count; ++i) {
    // Copies byte by byte through vga_rd and vga_wr, so reads from video memory load the latches,
    // and writes follow the current write mode.
    uint8_t b = src_video ? vga_rd(uint16_t(src_video_off + i)) : mem_rb(src_seg, uint16_t(src_off + i));
    if (dst_video)
      vga_wr(uint16_t(dst_video_off + i), b);
    else
      mem_wb(dst_seg, uint16_t(dst_off + i), b);
  }
}

// Clears all planes and restores the starting registers, sets 17 palette registers, recomputes
// start and split, then installs the accessors.
void vga_mode_0d() {
  std::memset(ega_detail::model.planes, 0, sizeof ega_detail::model.planes);
  r = Registers{};
  r.map_mask = 0x0F;
  r.dont_care = 0x0F;
  r.bit_mask = 0xFF;
  std::memcpy(r.crt, kCrtMode0D, sizeof r.crt);
  for (unsigned i = 0; i < 17; ++i) ega_set_palette_reg(i, EGA_DEFAULT_PALETTE[i]);
  crt_recompute();
  ega_touch();
  vmem_install({vga_rd, vga_wr});
}

void vga_wait_retrace_edge() { host_wait_vretrace(); }
void vga_wait_blank_then_retrace() { host_wait_vretrace(); }
// Returns at once when retrace is already under way.
void vga_wait_in_retrace() {
  if (!host_in_vretrace()) host_wait_vretrace();
}
