// Screen-level drawing: the pointer's cursor drawn from a sheet of
// pre-shifted shapes, drawing with the cursor taken off and put back,
// saving and restoring screen areas, full pictures, colour schemes, and the
// status line with its label and the player's money.
//
// The game draws into the drawing page; in two-page mode every operation
// here copies what it changed to the shown page.
#pragma once

#include <cstdint>

#include "ds/ds_screen.h"
#include "machine/mem.h"

// ---- The cursor ---------------------------------------------------------------------------

// Redraw modes: idle, shown, drawing without a copy, erasing without and with a copy.
enum : uint8_t {
  CURSOR_MODE_IDLE = 0,
  CURSOR_MODE_SHOWN = 1,
  CURSOR_MODE_DRAW = 2,
  CURSOR_MODE_ERASE = 0xFE,
  CURSOR_MODE_ERASE_COPY = 0xFF
};
// cursor_ctl's commands (0 and up select a shape).
enum : int16_t { CURSOR_SHOW = -1, CURSOR_SHOW_COPY = -2, CURSOR_HIDE = -3, CURSOR_HIDE_COPY = -4 };

inline constexpr uint16_t CURSOR_SHEET_W = 192, CURSOR_SHEET_H = 64, CURSOR_SHAPE_BYTES = 384;
inline constexpr uint16_t CURSOR_PICTURE = 2;
inline constexpr farptr CURSOR_SAVE_AREA = fp_make(0xA000, 0x1F40);  // just past page 0
inline constexpr int16_t POINTER_START_X = 158, POINTER_START_Y = 128;

// Makes the sheet of shapes from picture 2 and the save area.
void cursor_init();
// n >= 0 selects shape n; or CURSOR_SHOW, CURSOR_SHOW_COPY, CURSOR_HIDE, CURSOR_HIDE_COPY.
void cursor_ctl(int16_t n);
// Moves the cursor to (x, y) in the current redraw mode.
void cursor_redraw(int16_t x, int16_t y);
uint16_t cursor_shape_offset(int16_t n);

// Drawing with the cursor taken off: hide, draw, show (without a copy); the
// caller then copies its area to the shown page.
void screen_hide();
void screen_show();
// Copies x0..x1, y0..y1 of the drawing page to the shown page in two-page mode.
void screen_mirror(int16_t x0, int16_t y0, int16_t x1, int16_t y1);

// ---- Colour schemes ---------------------------------------------------------------------
// Scheme n is five bytes at the settings block + 5n: text foreground and
// background, fill colour, line colour, frame style.
void scheme_load(int16_t n);
// The five current colour bytes, to put back later.
struct Colours {
  uint8_t b[5];
};
Colours colours_save();
void colours_restore(const Colours& c);

// ---- Drawing --------------------------------------------------------------------------------
void screen_fill_rect(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t colour);
void screen_text(int16_t x, int16_t y, uint16_t text);
void screen_hline(int16_t x, int16_t y, int16_t w);
// Saves the byte-aligned area into dst (re-initialised to its size) or, when
// dst is 0, into a new bitmap on the work arena's high stack; returns it.
farptr screen_save_rect(int16_t x, int16_t y, int16_t w, int16_t h, farptr dst);
void screen_put_bitmap(farptr bitmap, int16_t x, int16_t y);
void screen_put_bitmap_mirror(farptr bitmap, int16_t x, int16_t y);

// ---- Pictures -------------------------------------------------------------------------------
// A full picture at the placement; fill >= 0 first fills the rows it covers.
void show_picture(uint16_t picture, int16_t fill);
void show_picture_at(uint16_t picture, int16_t x, int16_t y, int16_t fill);

// ---- The status line ----------------------------------------------------------------------
inline constexpr int16_t STATUS_SCHEME = 11, STATUS_ROWS = 10, STATUS_LABEL_W = 88, STATUS_FIELD_W = 160;
inline constexpr int16_t MONEY_FIELD_W = 48;

void status_init(int16_t row);
// One field: x < 0 centres the text in the field after the label; width 0 is the default.
void status_print(int16_t x, uint16_t text, int16_t width);
void status_label(uint16_t text);
// Adds a signed amount to the money and prints it; the sum is kept within
// the money dword's range.
void money_add(int32_t amount);
