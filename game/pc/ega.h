// The EGA adapter in the 320x200 16-colour planar mode: its four bit planes,
// the page start address, the split line, the 16 palette registers, the
// per-pixel masks of what was written, and the composition of the visible
// picture into 32-bit pixels for the host.
//
// The video memory is not part of the machine image: the planes are a
// separate array, reached through the port and byte interface in vga.h.
#pragma once

#include <cstdint>

inline constexpr int EGA_ROW_BYTES = 40;     // 320 pixels, 8 per byte
inline constexpr int EGA_PAGE_BYTES = 8000;  // 200 rows
inline constexpr int EGA_MAX_SCALE = 8;

// The 16 colours as 00RRGGBB, by IRGB number.
inline constexpr uint32_t EGA_COLOURS[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                             0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                             0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// Palette registers 0-15 and the overscan register after a mode set.
inline constexpr uint8_t EGA_DEFAULT_PALETTE[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x10,
                                                    0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x00};

// A palette register value as a colour: bit 4 is the intensity, bits 0-2
// blue, green and red (the 200-line colour monitor ignores bits 3, 5-7).
constexpr uint32_t ega_colour(uint8_t v) { return EGA_COLOURS[((v >> 1) & 8) | (v & 7)]; }

namespace ega_detail {
struct Model {
  uint8_t planes[4][0x10000]{};
  uint8_t written[0x10000]{};  // per video offset, the pixels that were written
  uint8_t fg[0x10000]{};       // per video offset, the pixels the enhanced view keeps as foreground
  uint16_t start_addr = 0;
  int line_compare = 200;  // first screen row taken from offset 0; 200: no split
  uint8_t palette_reg[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x10,
                             0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x00};
  bool dirty = true;  // something visible changed since the last composed frame
  int scale = 1;
  int layer = 0;  // write tracking: 0 none, 1 background, 2 foreground
  bool enh_shown = false;
};
extern Model model;
}  // namespace ega_detail

// Builds the model and registers ega_compose as the host's frame source of
// (320 x scale) x (200 x scale) pixels, scale being the enhanced view's
// resolution scale (1 to EGA_MAX_SCALE).
void ega_init(int scale = 1);
// What the enhanced view lays over a composed frame (the 16 colours as the
// frame shows them); true when it drew. Null: nothing.
using EgaOverlay = bool (*)(uint32_t* frame, const uint32_t* colours);
void ega_set_overlay(EgaOverlay f);
uint8_t* ega_plane(unsigned p);
int ega_scale();

void ega_set_start(uint16_t offset);
uint16_t ega_start();
void ega_set_line_compare(int row);  // clamped to 0..200
int ega_line_compare();
void ega_set_palette_reg(unsigned index, uint8_t value);  // 0..16; others ignored
uint8_t ega_get_palette_reg(unsigned index);
void ega_touch();

// Records a write of the pixels in `written` of which `changed` really changed.
inline void ega_mark_written(uint16_t offset, uint8_t written, uint8_t changed) {
  auto& m = ega_detail::model;
  m.written[offset] |= written;
  if (m.layer == 1)
    m.fg[offset] &= uint8_t(~written);
  else if (m.layer == 2)
    m.fg[offset] |= changed;
}
void ega_set_layer(int mode);
uint8_t* ega_fg();
uint8_t* ega_written();
// Zero count bytes from first, offsets wrapping at 65536.
void ega_clear_fg(uint16_t first, uint16_t count);
void ega_clear_written(uint16_t first, uint16_t count);

// The host's frame source: composes the shown picture, then lets the
// enhanced view lay its road over it. False when nothing changed.
bool ega_compose(uint32_t* frame);
