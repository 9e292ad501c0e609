// Graphics primitives: the start-up check and set-up of the screen pages,
// screen modes, palettes, rectangles, lines and frames in the current
// colours, fills and copies of far memory, retrace waits and text widths.
#pragma once

#include <cstdint>

#include "pc/timer.h"
#include "machine/mem.h"
#include "ui/ui_menu.h"

// ---- Adapter and pages --------------------------------------------------------------
inline constexpr DsVar<uint16_t> ds_video_mode{0x8236};       // -2 (0xFFFE) selects EGA everywhere
inline constexpr DsVar<uint16_t> ds_gfx_planes{0x8238};       // planes per bitmap
inline constexpr DsVar<uint16_t> ds_gfx_pixel_shift{0x823A};  // 3: eight pixels per byte
inline constexpr DsVar<uint16_t> ds_gfx_unit_pixels{0x823C};  // pixels per unit, 1
inline constexpr DsVar<uint16_t> ds_gfx_align_mask{0x823E};   // FFF8h: x aligned to a byte
inline constexpr DsVar<farptr> ds_shown_page{0x822A};         // header of the page on screen
inline constexpr DsVar<farptr> ds_draw_page{0x822E};          // header of the page drawn into
inline constexpr DsVar<uint16_t> ds_two_pages{0x8240};        // 1 while two-page drawing is active
inline constexpr DsVar<uint32_t> ds_gfx_8232{0x8232};         // cleared by gfx_init
inline constexpr DsArray<farptr, 2> ds_page_ptrs{0x7316};     // the shown and drawing page at gfx_init
inline constexpr DsVar<farptr> ds_page2{0x731E};              // headers of pages 2 and 3
inline constexpr DsVar<farptr> ds_page3{0x7322};
inline constexpr DsVar<farptr> ds_saved_draw_page{0x02E6};    // kept by the screen modes
inline constexpr DsVar<farptr> ds_saved_shown_page{0x02EA};
inline constexpr DsVar<uint16_t> ds_screen_mode0{0x004C};     // set by screen mode 0
inline constexpr DsVar<uint16_t> ds_settings_block{0x787E};   // DS offset of the colour schemes
inline constexpr uint16_t SCHEME_BYTES = 5;

// The screen-page headers in the load image (3E3E:0000 and 3E3E:0030 at run
// time), the page-2 header template and the page-3 space that gfx_init fills.
inline constexpr farptr PAGE0_HEADER = fp_make(0x3E3E, 0x0000);
inline constexpr farptr PAGE1_HEADER = fp_make(0x3E3E, 0x0030);
inline constexpr farptr PAGE2_HEADER = fp_make(0x3E3E, 0x0060);
inline constexpr farptr PAGE3_HEADER = fp_make(0x3E68, 0x0000);
inline constexpr uint8_t KIND_SCREEN = 0xFE, KIND_BITMAP = 0xFF;

// ---- Current colours ------------------------------------------------------------------
inline constexpr DsVar<uint8_t> ds_text_fg{0x8242};
inline constexpr DsVar<uint8_t> ds_text_bg{0x8243};
inline constexpr DsVar<uint8_t> ds_fill_colour{0x8244};
inline constexpr DsVar<uint8_t> ds_line_colour{0x8245};
inline constexpr DsVar<uint8_t> ds_frame_style{0x8246};

// ---- Palettes -----------------------------------------------------------------------------
inline constexpr DsBytes<17> ds_palette_start{0x0440};  // the normal palette's shadow, then one more byte
inline constexpr DsBytes<16> ds_palette_dark{0x0452};
inline constexpr DsBytes<17> ds_palette_alt{0x0462};    // exchanged with the shadow by pal_shadow_swap
inline constexpr DsVar<uint8_t> ds_overscan{0x8248};
inline constexpr DsVar<uint8_t> ds_palette_normal{0x8249};  // 1 while the normal palette is loaded
inline constexpr uint16_t PALETTE_SHADOW_BYTES = 17;

// ---- Fonts ---------------------------------------------------------------------------------
inline constexpr DsVar<farptr> ds_font_ptr{0x6918};  // the font as text widths measure it

// ---- State of other modules that gfx_init resets ------------------------------------------
// The five screen-animation slots of 44 bytes (first word: animation number, -1 free).
inline constexpr DsVar<uint32_t> ds_anim_slots{0x7568};
inline constexpr uint16_t ANIM_SLOT_BYTES = 44, ANIM_SLOT_COUNT = 5;
inline constexpr DsVar<uint32_t> ds_car_point4{0x8266};     // a pair of words of the car drawing
inline constexpr DsVar<uint16_t> ds_first_hotspot{0x8BA6};
inline constexpr DsVar<uint16_t> ds_status_text_ref{0x49DE};  // DS offset of the status label's text

// ---- Native callers' blit rectangles --------------------------------------------------------
// The DOS program built blit rectangles on its stack at the top of DGROUP;
// native callers take one of a small ring of slots there. A slot stays valid
// until eight more have been taken.
inline constexpr DsArray<int16_t, 48> ds_rect_ring{0xFF00};
farptr gfx_rect(int16_t w, int16_t h, int16_t sx, int16_t sy, int16_t dx, int16_t dy);

// ---- Operations -------------------------------------------------------------------------------
// Checks the screen-page headers of the executable once per process, then
// sets up pages, adapter constants, colours and the normal palette.
void gfx_init(farptr page0, farptr page1);
void gfx_screen_mode(uint16_t mode);

void far_memset(farptr p, uint8_t value, uint16_t count);
void far_memcpy(farptr src, farptr dst, uint16_t count);
void wait_vretraces(int16_t n);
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
