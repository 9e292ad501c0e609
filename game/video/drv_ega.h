// The video driver: 15 operations reached through far code pointers in
// DGROUP, bound to the native EGA operations.
#pragma once

#include <cstdint>

#include "machine/mem.h"

inline constexpr int DRV_SLOTS = 15;
inline constexpr DsArray<farptr, DRV_SLOTS> ds_drv_vectors{0x78A2};       // the active table
inline constexpr DsArray<farptr, DRV_SLOTS> ds_drv_vector_block{0x5BD0};  // the driver's own block

enum DrvSlot {
  DRV_BLIT, DRV_BLIT_SHIFTED, DRV_BLIT_MASKED, DRV_DRAW_TEXT, DRV_DRAW_CURSOR, DRV_COPY_PAGE, DRV_RECOLOUR_RECT,
  DRV_PAL_BLACK, DRV_PAL_NORMAL, DRV_ANIM_STEP, DRV_BLINDS, DRV_SLIDE_SPRITE, DRV_LINE, DRV_HSPAN, DRV_FILL_ROWS,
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
