// The video driver: 15 operations reached through far code pointers in
// DGROUP, bound to the native EGA operations, and the page, split and
// retrace operations beside them.
//
// The operations program the EGA card (vga.h) exactly as the DOS driver
// did. After any of them but ega_hspan the card is back in write mode 0 with
// map mask 0Fh and bit mask FFh; ega_hspan leaves its last edge mask and the
// set/reset state in place (span drawing is bracketed by ega_setreset_on and
// ega_setreset_off). Read map select and colour compare keep their last values.
#pragma once

#include <cstdint>

#include "ds/ds_video.h"
#include "machine/mem.h"
#include "pc/vga.h"

enum DrvSlot {
  DRV_BLIT,
  DRV_BLIT_SHIFTED,
  DRV_BLIT_MASKED,
  DRV_DRAW_TEXT,
  DRV_DRAW_CURSOR,
  DRV_COPY_PAGE,
  DRV_RECOLOUR_RECT,
  DRV_PAL_BLACK,
  DRV_PAL_NORMAL,
  DRV_ANIM_STEP,
  DRV_BLINDS,
  DRV_SLIDE_SPRITE,
  DRV_LINE,
  DRV_HSPAN,
  DRV_FILL_ROWS,
};

// The DOS code addresses of the driver's operations, relative to the executable.
struct DrvBinding {
  uint16_t seg, off;
};
inline constexpr DrvBinding drv_bindings[DRV_SLOTS] = {
    {0x21A0, 0x1862}, {0x21A0, 0x223B}, {0x21A0, 0x1CD5}, {0x21A0, 0x113A}, {0x0E6C, 0x0175},
    {0x21A0, 0x16DC}, {0x21A0, 0x1508}, {0x0F38, 0x0B2D}, {0x0F38, 0x0B3F}, {0x21A0, 0x25D9},
    {0x21A0, 0x1722}, {0x21A0, 0x28EC}, {0x21A0, 0x23BC}, {0x2645, 0x0034}, {0x2645, 0x00E7},
};

// ---- Small helpers over the card --------------------------------------------------
inline void ega_map_mask(uint8_t mask) { vga_outw(0x3C4, uint16_t(mask << 8 | 0x02)); }
inline void ega_gc(uint8_t index, uint8_t value) { vga_outw(0x3CE, uint16_t(value << 8 | index)); }
// A byte of a bitmap: video memory through the card, other memory directly.
inline uint8_t gfx_rb(farptr p) { return fp_is_video(p) ? vga_rd(fp_video_off(p)) : far_rb(p); }
inline void gfx_wb(farptr p, uint8_t v) {
  if (fp_is_video(p))
    vga_wr(fp_video_off(p), v);
  else
    far_wb(p, 0, v);
}

// ---- Binding and dispatch ---------------------------------------------------------
void video_register_codeptrs();
void ega_install_vectors();

// Dispatch: each reads its slot, looks the native operation up and calls it.
// A null slot does nothing (and returns 0).
int16_t drv_blit(farptr src, farptr dst, farptr rect, uint8_t flags);
void drv_blit_shifted(farptr src, farptr dst, farptr rect);
void drv_blit_masked(farptr src, farptr dst, farptr rect, int16_t mode);
void drv_draw_text(farptr dst, int16_t x, int16_t y, farptr text);
void drv_draw_cursor(farptr image, farptr mask, farptr save, farptr screen, int16_t column, int16_t row,
                     int16_t width_bytes, int16_t rows);
int16_t drv_copy_page(farptr src, farptr dst);
void drv_recolour_rect(farptr bitmap, uint8_t old_colour, uint8_t new_colour, int16_t x0, int16_t y0, int16_t x1,
                       int16_t y1);
void drv_pal_black();
void drv_pal_normal();
int16_t drv_anim_step(uint16_t record);
void drv_blinds(farptr dst, farptr src);
void drv_slide_sprite(int16_t top, int16_t bottom, int16_t x, int16_t start_row, int16_t end_row, farptr sprite);
void drv_line(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t colour);
void drv_hspan(int16_t x0, int16_t x1, int16_t y, uint8_t colour);
void drv_fill_rows(int16_t first_row, uint8_t colour);

// ---- The native operations --------------------------------------------------------
// Blits, masked and shifted copies, the sprite animation and the sliding
// sprite are in blit.h; the palette loads (slots 7 and 8) in gfx.h.

// Opaque text in the text colours, 8 rows high, at pixel x, row y of the bitmap.
void ega_draw_text(farptr dst, int16_t x, int16_t y, farptr text);
// Saves the screen bytes under the pointer's cursor into the save area (rows
// of 3 bytes) and draws the cursor's four planes through its mask. The image
// and the mask are in the pointer's shape sheet: 24 bytes a row, planes 1536
// bytes apart.
void ega_draw_cursor(farptr image, farptr mask, farptr save, farptr screen, int16_t column, int16_t row,
                     int16_t width_bytes, int16_t rows);
inline constexpr uint16_t CURSOR_SHEET_ROW = 24, CURSOR_SHEET_PLANE = 1536, CURSOR_SAVE_ROW = 3;
// Latch copy of one 8000-byte page, all four planes; returns 0.
int16_t ega_copy_page(farptr src, farptr dst);
// Pixels of the old colour in x0..x1-1, y0..y1-1 become the new colour.
void ega_recolour_rect(farptr bitmap, uint8_t old_colour, uint8_t new_colour, int16_t x0, int16_t y0, int16_t x1,
                       int16_t y1);
// Venetian blinds from the source page to the destination page, 3 timer ticks a pass.
void ega_blinds(farptr dst, farptr src);
// A one-pixel line (both ends drawn) into the page at ds_draw_seg:ds_draw_off.
void ega_line(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t colour);
// A horizontal span clipped to the span window.
void ega_hspan(int16_t x0, int16_t x1, int16_t y, uint8_t colour);
// Whole rows from first_row up to (not including) the span window's bottom.
void ega_fill_rows(int16_t first_row, uint8_t colour);

// Shows page n (CRT start address n x 2000h), then waits for the next retrace.
void ega_show_page(int16_t page);
// Programs the split line after the next retrace; -1 removes it.
void ega_set_split(int16_t row);
void ega_wait_vretrace();
