// Bitmaps and blits: the blit rectangle and its clipping, the driver's blits
// (plain, pixel-exact and masked), latch copies and row combiners, the sprite
// animation step and the sliding sprite, and the bitmap operations built on
// them (allocation, extraction, copies, shifts, masks, pictures).
//
// A bitmap is a far pointer to a 48-byte header (memory.h: BM_*). Its planes
// are in video memory when the plane pointer's segment is A000h-AFFFh (a
// screen page: planes reached through the card, one pitch for all four), else
// in memory one after another (plane step = height x bytes per row), with the
// mask plane (1 = transparent) at the mask pointer.
#pragma once

#include <cstdint>

#include "ds/ds_video.h"
#include "machine/mem.h"

// The clipped form of a blit rectangle: bytes per row, rows, source byte
// column and row, destination byte column and row.
struct ClipRect {
  int bytes, rows, src_col, src_row, dst_col, dst_row;
};
// Clips rectangle `rect` (width, height, source x, y, destination x, y) between
// the two bitmaps; true when anything remains. `rect` is a far pointer to six words.
bool clip_rect(farptr src, farptr dst, farptr rect, ClipRect* out);
bool clip_rect_values(farptr src, farptr dst, int w, int h, int sx, int sy, int dx, int dy, ClipRect* out);

// ---- Driver operations (slots 0, 1, 2, 9, 11) -------------------------------------
// Byte-aligned copy; flags bit 0 the colour planes, bit 1 the mask plane when
// both have one. 1 when something was copied.
int16_t ega_blit(farptr src, farptr dst, farptr rect, uint8_t flags);
// Pixel-exact opaque copy.
void ega_blit_shifted(farptr src, farptr dst, farptr rect);
// Copy through the source's mask: mode nonzero dst AND mask OR src, mode 0
// dst where the mask is set and src elsewhere.
void ega_blit_masked(farptr src, farptr dst, farptr rect, int16_t mode);
// One step of the sprite animation whose record is at DS offset `record`; 0 when it has ended.
int16_t ega_anim_step(uint16_t record);
// Slides a masked sprite from row start_row to end_row within the band top..bottom.
void ega_slide_sprite(int16_t top, int16_t bottom, int16_t x, int16_t start_row, int16_t end_row, farptr sprite);

// ---- Latch copies and row combiners ----------------------------------------------
// Write-mode-1 copy of `bytes` x `rows` at byte column, row and the same pitch on both sides.
void ega_latch_copy(farptr src, farptr dst, int16_t bytes, int16_t rows, int16_t column, int16_t row, int16_t pitch);
// Write-mode-1 copy of rows at src_pitch into a 40-byte-pitch page.
void ega_latch_copy_to40(farptr src, int16_t bytes, int16_t rows, farptr dst, int16_t src_pitch);
// Latch copy of a rectangle of a 40-byte-pitch page into a save area packed at `bytes` a row.
void ega_save_rect(farptr page, int16_t column, int16_t row, int16_t bytes, int16_t rows, farptr save);
// The combiners work on one plane (the caller selects read map and map mask)
// of bytes x rows, on screen bytes through the card or on memory directly.
// dst := dst AND mask OR src
void rows_mask_or(farptr dst, int16_t dst_pitch, farptr src, farptr mask, int16_t src_pitch, int16_t bytes,
                  int16_t rows);
// dst := (dst AND mask) OR (src AND NOT mask)
void rows_mask_blend(farptr dst, int16_t dst_pitch, farptr src, farptr mask, int16_t src_pitch, int16_t bytes,
                     int16_t rows);
// dst := src OR (bg AND mask), the background at its own pitch
void rows_composite(farptr dst, int16_t dst_pitch, farptr src, farptr mask, int16_t src_pitch, farptr bg,
                    int16_t bg_pitch, int16_t bytes, int16_t rows);
// The frame composited over the scene's background into the page (one
// animation frame); `bottom` is the DS offset of the bottom record or 0, and
// x0..y1 the frame's clipped rectangle in the page.
void ega_sprite_over_bg(farptr frame, farptr page, farptr scene, uint16_t bottom, int16_t x, int16_t y, int16_t x0,
                        int16_t y0, int16_t x1, int16_t y1);

// ---- Bitmaps ---------------------------------------------------------------------
// A new bitmap in the work arena: 4 colour planes (flag 0), with a mask plane
// (other flags without bit 1), or one mask-sized plane (flag with bit 1).
farptr arena_bitmap_alloc(uint16_t width, uint16_t height, uint8_t planes_flag, uint16_t arena_kind);
// mask := NOT (plane 0 OR plane 1 OR plane 2 OR plane 3), the planes size / 4 bytes each.
void make_mask_plane(farptr planes, farptr mask, uint16_t size);
// The whole source at (x, y) through slot 0.
void bitmap_blit_at(farptr dst, farptr src, int16_t x, int16_t y, uint8_t flags);
// A new bitmap of the packed size (low word width, high word height) holding the source's top-left part.
farptr bitmap_extract(farptr src, uint32_t size, uint16_t arena_kind);
void bitmap_copy_into(farptr src, farptr dst, uint8_t flags);
// The first and last opaque pixel columns.
void bitmap_opaque_extent(farptr bitmap, int16_t* left, int16_t* right);
// The source shifted right by 1-7 pixels into dst (one byte wider when the shift carries opaque pixels out).
void bitmap_make_shifted(farptr src, int16_t shift, farptr dst);
void bitmap_blit_masked_shift(farptr src, farptr dst, farptr rect, int16_t combine);
void bitmap_composite_behind(farptr src, farptr dst, int16_t x, int16_t y);
void mask_and_rect(farptr src, farptr dst, farptr rect);
void pic_blit_at(farptr dst, uint16_t picture, int16_t x, int16_t y);
void pic_draw_masked(farptr dst, uint16_t picture, int16_t x, int16_t y, int16_t combine);
