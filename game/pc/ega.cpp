// The EGA model's state and the composition of the shown picture.
#include "pc/ega.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/host.h"

namespace ega_detail {
// Holds the one adapter model and turns its planes into host pixels. The setters mark the model
// dirty only when a value really changes. ega_compose, which ega_init registers as the host's
// frame source, rebuilds the whole frame only when the model is dirty or the overlay drew last
// time. It then passes the frame to the overlay.
Model model;
}  // namespace ega_detail

using ega_detail::model;

namespace {
bool no_overlay(uint32_t*, const uint32_t*) { return false; }
EgaOverlay overlay = no_overlay;
}  // namespace

// A null overlay becomes one that never draws, so ega_compose can always call it.
void ega_set_overlay(EgaOverlay f) { overlay = f ? f : no_overlay; }

void ega_init(int scale) {
  std::memset(model.planes, 0, sizeof model.planes);
  std::memset(model.written, 0, sizeof model.written);
  model.start_addr = 0;
  model.line_compare = 200;
  model.dirty = true;
  model.scale = std::clamp(scale, 1, EGA_MAX_SCALE);
  host_set_frame_source(ega_compose, 320 * model.scale, 200 * model.scale);
}

uint8_t* ega_plane(unsigned p) { return model.planes[p & 3]; }
int ega_scale() { return model.scale; }

void ega_set_start(uint16_t offset) {
  if (offset != model.start_addr) model.dirty = true;
  model.start_addr = offset;
}
uint16_t ega_start() { return model.start_addr; }

void ega_set_line_compare(int row) {
  row = std::clamp(row, 0, 200);
  if (row != model.line_compare) model.dirty = true;
  model.line_compare = row;
}
int ega_line_compare() { return model.line_compare; }

void ega_set_palette_reg(unsigned index, uint8_t value) {
  // Index 16 is the overscan register, which is kept but never shown by ega_compose.
  if (index > 16) return;
  if (model.palette_reg[index] != value) model.dirty = true;
  model.palette_reg[index] = value;
}
uint8_t ega_get_palette_reg(unsigned index) { return index > 16 ? 0 : model.palette_reg[index]; }

void ega_touch() { model.dirty = true; }
void ega_set_layer(int mode) { model.layer = mode; }
uint8_t* ega_fg() { return model.fg; }
uint8_t* ega_written() { return model.written; }

static void clear_wrapping(uint8_t* a, uint16_t first, uint16_t count) {
  // Example: first 0xFFF0 and count 32 clear 0xFFF0-0xFFFF and then offsets 0-15.
  size_t head = std::min<size_t>(count, 0x10000 - first);
  std::memset(a + first, 0, head);
  std::memset(a, 0, count - head);
}
void ega_clear_fg(uint16_t first, uint16_t count) { clear_wrapping(model.fg, first, count); }
void ega_clear_written(uint16_t first, uint16_t count) { clear_wrapping(model.written, first, count); }

namespace {

// Byte j of spread[b] is bit 7 - j of b: the eight pixels of a plane byte,
// leftmost first, one per byte.
constexpr std::array<uint64_t, 256> kSpread = [] {
  std::array<uint64_t, 256> t{};
  for (int b = 0; b < 256; ++b)
    for (int j = 0; j < 8; ++j)
      if (b >> (7 - j) & 1) t[b] |= uint64_t(1) << (8 * j);
  return t;
}();

// One screen row of 40 bytes from video offset `off`, each pixel s times.
void compose_row(uint32_t* out, uint16_t off, const uint32_t* colours, int s) {
  const auto& p = model.planes;
  for (int bx = 0; bx < EGA_ROW_BYTES; ++bx) {
    uint16_t o = uint16_t(off + bx);
    // Shifting plane k's spread bits left by k builds a 4-bit colour index in each byte, so a
    // pixel set in planes 0 and 2 gets 5.
    uint64_t idx = kSpread[p[0][o]] | kSpread[p[1][o]] << 1 | kSpread[p[2][o]] << 2 | kSpread[p[3][o]] << 3;
    if (s == 1) {
      for (int j = 0; j < 8; ++j) *out++ = colours[(idx >> (8 * j)) & 15];
    } else {
      for (int j = 0; j < 8; ++j) {
        out = std::fill_n(out, s, colours[(idx >> (8 * j)) & 15]);
      }
    }
  }
}

}  // namespace

bool ega_compose(uint32_t* frame) {
  if (!model.dirty && !model.enh_shown) return false;
  model.dirty = false;
  uint32_t colours[16];
  for (int k = 0; k < 16; ++k) colours[k] = ega_colour(model.palette_reg[k]);  // the overscan is not shown
  const int s = model.scale;
  const size_t pitch = size_t(320) * s;
  // Rows before the split show the page from start_addr, and from the split on, rows restart at
  // offset 0. With line_compare 150, row 150 reads offset 0 and row 151 reads offset 40.
  const int split = std::min(model.line_compare, 200);
  for (int row = 0; row < 200; ++row) {
    uint16_t off =
        row < split ? uint16_t(model.start_addr + EGA_ROW_BYTES * row) : uint16_t(EGA_ROW_BYTES * (row - split));
    uint32_t* line = frame + size_t(row) * s * pitch;
    compose_row(line, off, colours, s);
    // Each source row is composed once at s times the width, then copied to the s - 1 lines below
    // it.
    for (int k = 1; k < s; ++k) std::memcpy(line + k * pitch, line, pitch * sizeof(uint32_t));
  }
  // Keeping this answer makes the next call compose again even when nothing changed, for as long
  // as the overlay keeps drawing.
  model.enh_shown = overlay(frame, colours);
  return true;
}
