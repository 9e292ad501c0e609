// The pointer's cursor, cursor-safe drawing, saved areas, full pictures and
// the status line.
#include "video/screen.h"

#include <algorithm>
#include <charconv>

#include "data/lib.h"
#include "ds/ds_flow.h"
#include "pc/kbd.h"
#include "machine/memory.h"
#include "video/blit.h"
#include "video/drv_ega.h"
#include "pc/ega.h"
#include "video/gfx.h"

namespace {

// The page every helper here draws into. screen_mirror copies from it to the shown page.
farptr drawing_page() { return ds_draw_page.get(); }
// The page's plane data, read from its bitmap header. cursor_redraw addresses it by row and byte
// column.
farptr page_planes(farptr page) { return far_rd(page, BM_DATA); }

// An x1 of -1 means no cursor box is recorded. cursor_init and cursor_redraw set it to -1, and
// every completed cursor_redraw sets it to x + 15.
bool cursor_box_drawn() { return ds_cursor_drawn_x1.get() != -1; }

// Where cursor_ctl draws: the last drawn position, or the pointer within the screen.
void cursor_position(int16_t* x, int16_t* y) {
  // With a recorded box the cursor is redrawn at its old top-left, so a shape change or a
  // show/hide does not move it to the pointer. Otherwise the pointer is clamped to the 320 by 200
  // screen: a pointer at (330, -4) gives (319, 0).
  if (cursor_box_drawn()) {
    *x = ds_cursor_drawn_x0.get();
    *y = ds_cursor_drawn_y0.get();
  } else {
    *x = std::clamp<int16_t>(ds_pointer_x.get(), 0, 319);
    *y = std::clamp<int16_t>(ds_pointer_y.get(), 0, 199);
  }
}

// cursor_ctl calls this right after setting ds_cursor_mode, so the redraw happens in that mode.
void redraw_at_position() {
  int16_t x = 0, y = 0;
  cursor_position(&x, &y);
  cursor_redraw(x, y);
}

}  // namespace

// ---- The cursor ---------------------------------------------------------------------------

void cursor_init() {
  // One far block holds the sheet's header, four shape planes of plane bytes each, one mask plane
  // of the same size, and a second header for the save area. That makes 5 * plane + 2 *
  // BITMAP_HEADER bytes.
  constexpr uint16_t plane = CURSOR_SHEET_PLANE, planes_size = 4 * plane;
  const farptr block = far_alloc(uint16_t(planes_size + plane + 2 * BITMAP_HEADER), 1);
  const farptr sheet = block, planes = fp_add(block, BITMAP_HEADER), mask = fp_add(planes, planes_size);
  const farptr save = fp_add(mask, plane);
  // The planes start at zero and the mask at 0xFF before the shapes are blitted in. The loop after
  // the blits then inverts every mask byte.
  mem_fill(planes, 0, planes_size);
  mem_fill(mask, 0xFF, plane);
  bitmap_init(sheet, planes, mask, CURSOR_SHEET_W, CURSOR_SHEET_H, KIND_BITMAP);
  // The save-area header describes 24 by 16 pixels at CURSOR_SAVE_AREA. That is the largest area
  // cursor_redraw saves, because w is at most 24 and rows at most 16.
  bitmap_init(save, CURSOR_SAVE_AREA, 0, 24, 16, KIND_SCREEN);
  // cursor_redraw and cursor_shape_offset read these globals, so cursor_init has to run before any
  // cursor call.
  ds_cursor_save_header.set(save);
  ds_cursor_planes.set(planes);
  ds_cursor_mask.set(mask);

  // Column block i holds every shape shifted right by i pixels.
  const farptr shapes = pic_get(CURSOR_PICTURE, ARENA_HIGH_STACK);
  drv_blit(shapes, sheet, gfx_rect(24, CURSOR_SHEET_H, 0, 0, 0, 0), 3);
  for (int16_t i = 1; i < 8; ++i) {
    // The copy is 8 pixels wider than a shape, but only 24 columns go into block i at x = 24 * i.
    // For i = 7 that is x 168..191, which ends exactly at the sheet's 192-pixel width.
    const farptr shifted = arena_bitmap_alloc(24 + 8, CURSOR_SHEET_H, 1, ARENA_HIGH_STACK);
    bitmap_make_shifted(shapes, i, shifted);
    drv_blit(shifted, sheet, gfx_rect(24, CURSOR_SHEET_H, 0, 0, int16_t(24 * i), 0), 3);
    arena_pop(1);
  }
  arena_pop(1);
  // The driver draws where the mask is set.
  for (uint16_t k = 0; k < plane; ++k) far_wb(mask, k, uint8_t(~far_rb(mask, k)));

  // Shape 1 starts selected at offset 384. The saved width of 0 and x1 of -1 mean the first
  // cursor_redraw restores nothing and sees no old box.
  ds_cursor_shape_bytes.set(CURSOR_SHAPE_BYTES);
  ds_cursor_shape.set(1);
  ds_cursor_shape_off.set(cursor_shape_offset(1));
  ds_cursor_saved_w.set(0);
  ds_cursor_drawn_x1.set(-1);
  ds_cursor_state.set(2);
  ds_pointer_x.set(POINTER_START_X);
  ds_pointer_y.set(POINTER_START_Y);
}

// Shape n starts n times the per-shape byte count into both the planes and the mask. At 384 bytes
// per shape, shape 2 starts at byte 768.
uint16_t cursor_shape_offset(int16_t n) { return uint16_t(n * ds_cursor_shape_bytes.get()); }

void cursor_ctl(int16_t n) {
  // Selecting a shape redraws at once only while the show level is above 0. Otherwise the new
  // offset takes effect at the next show.
  if (n >= 0) {
    ds_cursor_shape.set(uint16_t(n));
    ds_cursor_shape_off.set(cursor_shape_offset(n));
    if (ds_pointer_shown.get() > 0) redraw_at_position();
    return;
  }
  if (n == CURSOR_SHOW || n == CURSOR_SHOW_COPY) {
    // Show and hide keep a signed level. A show draws whenever the new level is above 0, and a
    // hide erases whenever the new level is 0 or more. From 0: show makes 1 and draws, hide makes
    // 0 and erases, another hide makes -1 and does nothing, and the next show only returns to 0.
    const int8_t level = int8_t(ds_pointer_shown.get() + 1);
    ds_pointer_shown.set(level);
    if (level > 0) {
      // CURSOR_SHOW draws in DRAW mode, which copies nothing to the shown page. CURSOR_SHOW_COPY
      // draws in SHOWN mode, which mirrors the box. The mode is left at SHOWN, so later moves
      // through cursor_redraw mirror too.
      ds_cursor_mode.set(n == CURSOR_SHOW ? CURSOR_MODE_DRAW : CURSOR_MODE_SHOWN);
      redraw_at_position();
      ds_cursor_mode.set(CURSOR_MODE_SHOWN);
    }
  } else if (n == CURSOR_HIDE || n == CURSOR_HIDE_COPY) {
    const int8_t level = int8_t(ds_pointer_shown.get() - 1);
    ds_pointer_shown.set(level);
    if (level >= 0) {
      // CURSOR_HIDE only puts the saved pixels back. CURSOR_HIDE_COPY also mirrors the old box, so
      // the shown page loses the cursor as well. Afterwards the mode is IDLE.
      ds_cursor_mode.set(n == CURSOR_HIDE ? CURSOR_MODE_ERASE : CURSOR_MODE_ERASE_COPY);
      redraw_at_position();
      ds_cursor_mode.set(CURSOR_MODE_IDLE);
    }
  }
}

// Each call first restores the pixels under the previous cursor. Unless the mode is an erase, it
// then saves the pixels at (x, y), draws the shape and records the new 16 by 16 box.
void cursor_redraw(int16_t x, int16_t y) {
  const uint8_t mode = ds_cursor_mode.get();
  const farptr page = page_planes(drawing_page());
  // Put back what the last cursor covered.
  if (const uint16_t w = ds_cursor_saved_w.get()) {
    // The saved area's start is row × EGA_ROW_BYTES + x / 8, since one byte holds eight pixels of
    // a plane row. saved_x is always a multiple of 8.
    const farptr at = fp_add(page, uint32_t(ds_cursor_saved_y.get() * EGA_ROW_BYTES + ds_cursor_saved_x.get() / 8));
    ega_latch_copy_to40(far_rd(ds_cursor_save_header.get(), BM_DATA), int16_t(w / 8),
                        int16_t(ds_cursor_saved_rows.get()), at, CURSOR_SAVE_ROW);
    // A saved width of 0 means nothing is saved, so a second restore without a draw in between
    // cannot paint stale pixels.
    ds_cursor_saved_w.set(0);
  } else {
    // With nothing saved there is no box either. Clearing x1 here keeps had_box false below.
    ds_cursor_drawn_x1.set(-1);
  }
  // The old box is read after the restore. ERASE_COPY then mirrors exactly the area it restored,
  // and SHOWN mode mirrors the old box together with the new one.
  const bool had_box = cursor_box_drawn();
  const int16_t bx0 = ds_cursor_drawn_x0.get(), by0 = ds_cursor_drawn_y0.get();
  const int16_t bx1 = ds_cursor_drawn_x1.get(), by1 = ds_cursor_drawn_y1.get();
  if (mode == CURSOR_MODE_ERASE) return;
  if (mode == CURSOR_MODE_ERASE_COPY) {
    if (had_box) screen_mirror(bx0, by0, bx1, by1);
    return;
  }

  // The save area is byte-aligned: sx is x rounded down to a multiple of 8. The remainder 0..7
  // selects the pre-shifted column block.
  const int16_t sx = int16_t(x & ~7);
  // Near the right edge the width shrinks to stay on screen: sx 296 keeps 24, sx 304 gives 16, sx
  // 312 gives 8.
  const int16_t w = sx > 295 ? int16_t(320 - sx) : 24;
  // Rows stop at the bottom edge, so y = 190 gives 10. For y of 200 or more nothing is saved or
  // drawn, but the box below is still recorded.
  const int16_t rows = std::min<int16_t>(int16_t(200 - y), 16);
  if (rows > 0 && w > 0) {
    ds_cursor_saved_x.set(uint16_t(sx));
    ds_cursor_saved_y.set(uint16_t(y));
    ds_cursor_saved_w.set(uint16_t(w));
    ds_cursor_saved_rows.set(uint16_t(rows));
    // Column block i starts 24·i pixels, or 3·i bytes, into a sheet row. x = 13 has x & 7 = 5 and
    // reads 15 bytes past the shape's start.
    const uint16_t shape = uint16_t(ds_cursor_shape_off.get() + 3 * (x & 7));
    drv_draw_cursor(fp_add(ds_cursor_planes.get(), shape), fp_add(ds_cursor_mask.get(), shape),
                    far_rd(ds_cursor_save_header.get(), BM_DATA), page, int16_t(sx / 8), y, int16_t(w / 8), rows);
  }
  // SHOWN mode mirrors the union of the old and new boxes in one copy. Old (100,50)-(115,65) and
  // new at (104,60) give (100,50)-(119,75).
  if (mode == CURSOR_MODE_SHOWN) {
    int16_t x0 = x, y0 = y, x1 = int16_t(x + 15), y1 = int16_t(y + 15);
    if (had_box) {
      x0 = std::min(x0, bx0), y0 = std::min(y0, by0);
      x1 = std::max(x1, bx1), y1 = std::max(y1, by1);
    }
    screen_mirror(x0, y0, x1, y1);
  }
  // The recorded box is always 16 by 16 from (x, y), even when the drawn area was clipped or
  // aligned to a byte.
  ds_cursor_drawn_x0.set(x);
  ds_cursor_drawn_y0.set(y);
  ds_cursor_drawn_x1.set(int16_t(x + 15));
  ds_cursor_drawn_y1.set(int16_t(y + 15));
}

// These plain hide and show copy nothing to the shown page, so each caller mirrors its own area
// after drawing.
void screen_hide() { cursor_ctl(CURSOR_HIDE); }
void screen_show() { cursor_ctl(CURSOR_SHOW); }

void screen_mirror(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  // With ds_two_pages at 0 this does nothing.
  if (ds_two_pages.get()) page_copy_rect(drawing_page(), ds_shown_page.get(), x0, y0, x1, y1);
}

// ---- Colour schemes -----------------------------------------------------------------------

void scheme_load(int16_t n) {
  // Scheme n lies SCHEME_BYTES·n bytes past the settings block. Its bytes overwrite the
  // consecutive colour bytes starting at ds_text_fg, so those variables must stay adjacent and in
  // that order.
  const uint16_t from = uint16_t(ds_settings_block.get() + SCHEME_BYTES * n);
  for (uint16_t i = 0; i < SCHEME_BYTES; ++i) ds_wb(uint16_t(ds_text_fg.off + i), ds_rb(uint16_t(from + i)));
}

Colours colours_save() {
  Colours c;
  // colours_save copies the same consecutive bytes, and colours_restore writes them back
  // unchanged.
  for (uint16_t i = 0; i < SCHEME_BYTES; ++i) c.b[i] = ds_rb(uint16_t(ds_text_fg.off + i));
  return c;
}

void colours_restore(const Colours& c) {
  for (uint16_t i = 0; i < SCHEME_BYTES; ++i) ds_wb(uint16_t(ds_text_fg.off + i), c.b[i]);
}

// ---- Drawing --------------------------------------------------------------------------------

void screen_fill_rect(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t colour) {
  // The cursor is hidden while drawing. Otherwise restoring its saved background later would paint
  // over the new pixels, and the cursor would not be redrawn on top of them.
  screen_hide();
  // fill_rect takes its colour from the global fill colour, so the requested colour is swapped in
  // and the old one put back.
  const uint8_t fill = ds_fill_colour.get();
  ds_fill_colour.set(colour);
  fill_rect(drawing_page(), x, y, w, h);
  ds_fill_colour.set(fill);
  screen_show();
  // The mirror runs after show, so the copied area includes the cursor wherever it overlaps.
  screen_mirror(x, y, int16_t(x + w - 1), int16_t(y + h - 1));
}

void screen_text(int16_t x, int16_t y, uint16_t text) {
  screen_hide();
  drv_draw_text(drawing_page(), x, y, ds_ptr(text));
  screen_show();
  // The right edge comes from ds_text_end_x after drawing. The text is 8 rows tall.
  screen_mirror(x, y, int16_t(ds_text_end_x.get() - 1), int16_t(y + 7));
}

void screen_hline(int16_t x, int16_t y, int16_t w) {
  screen_hide();
  hline(drawing_page(), x, y, w);
  screen_show();
  screen_mirror(x, y, int16_t(x + w - 1), y);
}

farptr screen_save_rect(int16_t x, int16_t y, int16_t w, int16_t h, farptr dst) {
  // Columns widen to whole bytes and are clipped at 320 and 200. x = 13 with w = 10 gives x0 = 8,
  // x1 = 24 and a width of 16.
  const int x0 = x & ~7, x1 = std::min((x + w + 7) & ~7, 320), y1 = std::min(y + h, 200);
  // An area that lies outside the screen saves nothing.
  const uint16_t width = uint16_t(std::max(x1 - x0, 0)), rows = uint16_t(std::max(y1 - y, 0));
  // An existing dst is re-made at the new size, keeping whether it had a mask and its flags.
  // Without dst, a maskless bitmap is pushed on the high stack and left there for the caller.
  if (dst)
    bitmap_alloc(width, rows, fp_null(far_rd(dst, BM_MASK)) ? 0 : 1, far_rb(dst, BM_FLAGS), dst);
  else
    dst = arena_bitmap_alloc(width, rows, 0, ARENA_HIGH_STACK);
  screen_hide();
  drv_blit(drawing_page(), dst, gfx_rect(int16_t(width), int16_t(rows), int16_t(x0), y, 0, 0), 1);
  screen_show();
  return dst;
}

void screen_put_bitmap(farptr bitmap, int16_t x, int16_t y) {
  screen_hide();
  // x is rounded down to a byte, as in screen_save_rect, so an area saved and put back at the same
  // x covers the same bytes. Nothing is mirrored here.
  bitmap_blit_at(drawing_page(), bitmap, int16_t(x & ~7), y, 1);
  screen_show();
}

void screen_put_bitmap_mirror(farptr bitmap, int16_t x, int16_t y) {
  screen_put_bitmap(bitmap, x, y);
  const int16_t x0 = int16_t(x & ~7);
  // The mirrored box starts at the aligned x and uses the bitmap's stored width and height.
  screen_mirror(x0, y, int16_t(x0 + far_rw(bitmap, BM_WIDTH) - 1), int16_t(y + far_rw(bitmap, BM_HEIGHT) - 1));
}

// ---- Pictures -------------------------------------------------------------------------------

void show_picture(uint16_t picture, int16_t fill) {
  screen_hide();
  // The picture stays on the high stack until the arena_pop at the end.
  const farptr pic = pic_get(picture, ARENA_HIGH_STACK);
  // ds_picture_rows limits both the fill and the picture's height.
  const int16_t limit = ds_picture_rows.get();
  if (fill >= 0) {
    const uint8_t old = ds_fill_colour.get();
    ds_fill_colour.set(uint8_t(fill));
    // The fill always covers the full width from row 0, wherever the picture is placed.
    fill_rect(drawing_page(), 0, 0, 320, limit);
    ds_fill_colour.set(old);
    screen_mirror(0, 0, 319, int16_t(limit - 1));
  }
  const int16_t x = ds_picture_x.get(), y = ds_picture_y.get();
  const int16_t w = int16_t(far_rw(pic, BM_WIDTH));
  const int16_t h = std::min<int16_t>(int16_t(far_rw(pic, BM_HEIGHT)), limit);
  drv_blit(pic, drawing_page(), gfx_rect(w, h, 0, 0, x, y), 1);
  screen_show();
  screen_mirror(x, y, int16_t(x + w - 1), int16_t(y + h - 1));
  // The placement is reset after use, so a position set by show_picture_at applies to one picture
  // only.
  ds_picture_x.set(0);
  ds_picture_y.set(0);
  arena_pop(1);
}

void show_picture_at(uint16_t picture, int16_t x, int16_t y, int16_t fill) {
  ds_picture_x.set(x);
  ds_picture_y.set(y);
  show_picture(picture, fill);
}

// ---- The status line ----------------------------------------------------------------------

void status_init(int16_t row) {
  ds_status_label_w.set(STATUS_LABEL_W);
  ds_status_field_w.set(STATUS_FIELD_W);
  // Status text is drawn one row below the line's top.
  ds_status_text_row.set(int16_t(row + 1));
  // The status colours stay loaded afterwards (unlike status_print, which puts
  // the caller's colours back).
  scheme_load(STATUS_SCHEME);
  screen_hide();
  // The fill uses the fill colour of the status scheme just loaded.
  fill_rect(drawing_page(), 0, row, 320, STATUS_ROWS);
  screen_show();
  screen_mirror(0, row, 319, int16_t(row + STATUS_ROWS - 1));
}

void status_print(int16_t x, uint16_t text, int16_t width) {
  const Colours c = colours_save();
  scheme_load(STATUS_SCHEME);
  // A width of 0 selects the default field width.
  if (width == 0) width = ds_status_field_w.get();
  int16_t at = x, field = x;
  // For x < 0 the field starts at the label width and the text is centred, rounded down to a byte.
  // With label 88, width 160 and text 40 wide, 88 + 60 = 148 becomes 144.
  if (x < 0) {
    field = ds_status_label_w.get();
    at = int16_t((field + (width - font_string_width(ds_ptr(text))) / 2) & ~7);
  }
  const int16_t row = ds_status_text_row.get();
  screen_hide();
  // The old text is cleared only when the last print left some.
  if (ds_status_not_empty.get()) {
    // The old text goes: from x - 1 (the screen's left edge at most) to pixel 318.
    const int16_t from = std::max<int16_t>(int16_t(field - 1), 0);
    fill_rect(drawing_page(), from, row, int16_t(319 - from), 8);
  }
  drv_draw_text(drawing_page(), at, row, ds_ptr(text));
  // The flag records whether the new text has any characters.
  ds_status_not_empty.set(ds_rb(text) != 0 ? 1 : 0);
  screen_show();
  // The copy starts 8 pixels left of the field, or at the field when it lies below 9. Field 88
  // copies from 80.
  screen_mirror(field < 9 ? field : int16_t(field - 8), row, 319, int16_t(row + 7));
  colours_restore(c);
}

void status_label(uint16_t text) {
  const Colours c = colours_save();
  scheme_load(STATUS_SCHEME);
  const int16_t label = ds_status_label_w.get(), row = ds_status_text_row.get();
  screen_hide();
  // Only the label area is cleared, from 0 to the label width rounded down to a byte.
  fill_rect(drawing_page(), 0, row, int16_t(label & ~7), 8);
  drv_draw_text(drawing_page(), 0, row, ds_ptr(text));
  screen_show();
  // The money field starts at the label's text width rounded up to a byte: 61 becomes 64.
  ds_money_x.set(int16_t((font_string_width(ds_ptr(text)) + 7) & ~7));
  // Unless the label's second character is 'G' or a space, the money is reprinted after it.
  // ds_two_pages is cleared meanwhile, so the status_print inside copies nothing. The only copy is
  // the label area below.
  const uint8_t second = ds_rb(uint16_t(text + 1));
  if (second != 'G' && second != ' ') {
    const uint16_t two = ds_two_pages.get();
    ds_two_pages.set(0);
    money_add(0);
    ds_two_pages.set(two);
  }
  screen_mirror(0, row, label, int16_t(row + 7));
  colours_restore(c);
}

void money_add(int32_t amount) {
  // The DOS program added a 16-bit amount; large amounts are kept whole here
  // and the sum stops at the dword's ends instead of wrapping.
  const int32_t money = int32_t(std::clamp<int64_t>(int64_t(ds_money.get()) + amount, INT32_MIN, INT32_MAX));
  // A sum past either end stays at INT32_MIN or INT32_MAX.
  ds_money.set(money);
  char digits[16];
  // One byte is kept free for the terminator. The longest value, INT32_MIN, takes 11 characters
  // and fits.
  const auto r = std::to_chars(digits, digits + sizeof digits - 1, money);
  *r.ptr = 0;
  mem_write(ds_money_text.ptr(), digits, uint32_t(r.ptr - digits + 1));
  // The flag is forced to 1 so status_print clears right of the money field before writing. A
  // shorter number would otherwise leave old digits. The flag is then put back so the line's own
  // state is unchanged.
  const uint16_t not_empty = ds_status_not_empty.get();
  ds_status_not_empty.set(1);
  status_print(ds_money_x.get(), ds_money_text.off, MONEY_FIELD_W);
  ds_status_not_empty.set(not_empty);
  // ds_text_end_x still holds the end of the money text drawn by status_print.
  ds_money_end_x.set(ds_text_end_x.get());
}
