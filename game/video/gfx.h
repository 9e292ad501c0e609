// Graphics primitives: the start-up check and set-up of the screen pages,
// screen modes, palettes, rectangles, lines and frames in the current
// colours, fills and copies of far memory, retrace waits and text widths.
#pragma once

#include <cstdint>

#include "ds/ds_video.h"
#include "machine/mem.h"

// ---- Adapter and pages --------------------------------------------------------------

// The screen-page headers in the load image (3E3E:0000 and 3E3E:0030 at run
// time), the page-2 header template and the page-3 space that gfx_init fills.
inline constexpr farptr PAGE0_HEADER = fp_make(0x3E3E, 0x0000);
inline constexpr farptr PAGE1_HEADER = fp_make(0x3E3E, 0x0030);
inline constexpr farptr PAGE2_HEADER = fp_make(0x3E3E, 0x0060);
inline constexpr farptr PAGE3_HEADER = fp_make(0x3E68, 0x0000);
inline constexpr uint8_t KIND_SCREEN = 0xFE, KIND_BITMAP = 0xFF;

// ---- Native callers' blit rectangles --------------------------------------------------------
farptr gfx_rect(int16_t w, int16_t h, int16_t sx, int16_t sy, int16_t dx, int16_t dy);

// ---- Operations -------------------------------------------------------------------------------
// Checks the screen-page headers of the executable once per process, then
// sets up pages, adapter constants, colours and the normal palette.
void gfx_init(farptr page0, farptr page1);
void gfx_screen_mode(uint16_t mode);
// True when the adapter runs in the EGA mode (DS:0x8236 is 0xFFFA or 0xFFFE).
bool video_mode_ega();

void far_memset(farptr p, uint8_t value, uint16_t count);
void far_memcpy(farptr src, farptr dst, uint16_t count);
void wait_vretraces(int16_t n);
// Pumps the host until n timer ticks have run (the host's count, which runs
// whichever handler is installed); inside a tick handler, where no tick can
// run, n ticks at the BIOS rate end the wait instead.
void wait_timer_ticks(int16_t n);
int16_t font_string_width(farptr text);

// A colour number as a palette register value: 8..15 get the intensity bit.
constexpr uint8_t pal_value(uint8_t v) { return v <= 7 ? v : uint8_t(v | 0x10); }
void ega_set_palreg(int16_t index, uint8_t colour);
void ega_set_palette(uint16_t palette);
void pal_black();
void pal_normal();
void pal_reg12_5();
void pal_reg12_13();
void pal_shadow_patch();
void pal_shadow_swap();

// Rectangles, lines and frames in the current colours, through the line slot.
void fill_rect(farptr bitmap, int16_t x, int16_t y, int16_t w, int16_t h);
void vline(farptr bitmap, int16_t x, int16_t y, int16_t h);
void hline(farptr bitmap, int16_t x, int16_t y, int16_t w);
void draw_frame3(farptr bitmap, int16_t x, int16_t y, int16_t w, int16_t h);
void draw_box1(farptr bitmap, int16_t x, int16_t y, int16_t w, int16_t h);
// Copies the byte-aligned area x0..x1, y0..y1 to the same place.
void page_copy_rect(farptr src, farptr dst, int16_t x0, int16_t y0, int16_t x1, int16_t y1);

// Bracket span drawing: set/reset on with the drawing function, and off.
void ega_setreset_on();
void ega_setreset_off();
