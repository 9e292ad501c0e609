// DGROUP: the graphics (adapter, pages, colours, palettes, fonts), the video
// driver's vectors and variables, blits and sprite animations.
#pragma once

#include <cstdint>

#include "machine/mem.h"

// ---- Adapter and pages --------------------------------------------------------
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
inline constexpr DsVar<farptr> ds_saved_draw_page{0x02E6};  // kept by the screen modes
inline constexpr DsVar<farptr> ds_saved_shown_page{0x02EA};
inline constexpr DsVar<uint16_t> ds_screen_mode0{0x004C};    // set by screen mode 0
inline constexpr DsVar<uint16_t> ds_settings_block{0x787E};  // DS offset of the colour schemes
inline constexpr uint16_t SCHEME_BYTES = 5;

// ---- Current colours, palettes and fonts -------------------------------------
inline constexpr DsVar<uint8_t> ds_text_fg{0x8242};
inline constexpr DsVar<uint8_t> ds_text_bg{0x8243};
inline constexpr DsVar<uint8_t> ds_fill_colour{0x8244};
inline constexpr DsVar<uint8_t> ds_line_colour{0x8245};
inline constexpr DsVar<uint8_t> ds_frame_style{0x8246};
inline constexpr DsBytes<17> ds_palette_start{0x0440};  // the normal palette's shadow, then one more byte
inline constexpr DsBytes<16> ds_palette_dark{0x0452};
inline constexpr DsBytes<17> ds_palette_alt{0x0462};  // exchanged with the shadow by pal_shadow_swap
inline constexpr DsVar<uint8_t> ds_overscan{0x8248};
inline constexpr DsVar<uint8_t> ds_palette_normal{0x8249};  // 1 while the normal palette is loaded
inline constexpr uint16_t PALETTE_SHADOW_BYTES = 17;
inline constexpr DsVar<farptr> ds_font_ptr{0x6918};    // the font as text widths measure it
inline constexpr DsVar<uint16_t> ds_font_seg{0x6A2A};  // glyphs of characters 32..122 at offset 0
// The x just after the last text drawn, and its y.
inline constexpr DsVar<int16_t> ds_text_end_x{0x824C};
inline constexpr DsVar<int16_t> ds_text_y{0x824E};
inline constexpr uint8_t FONT_FIRST = 32, FONT_LAST = 122;
inline constexpr uint16_t FONT_GLYPH = 9;  // advance width, then 8 rows, bit 7 leftmost

// ---- The video driver ----------------------------------------------------------
inline constexpr int DRV_SLOTS = 15;
inline constexpr DsArray<farptr, DRV_SLOTS> ds_drv_vectors{0x78A2};       // the active table
inline constexpr DsArray<farptr, DRV_SLOTS> ds_drv_vector_block{0x5BD0};  // the driver's own block
// The page that lines, spans and row fills draw into (40 bytes a row): its
// segment (A000h, A200h, ...) and offset.
inline constexpr DsVar<uint16_t> ds_draw_seg{0x787A};
inline constexpr DsVar<uint16_t> ds_draw_off{0x767C};
// Its high byte is the graphics controller's function register value used by
// lines, spans and row fills.
inline constexpr DsVar<uint16_t> ds_draw_function{0x5C1E};
// The span clip window, inclusive.
inline constexpr DsVar<int16_t> ds_span_left{0x5E4E};
inline constexpr DsVar<int16_t> ds_span_top{0x5E50};
inline constexpr DsVar<int16_t> ds_span_bottom{0x5E52};
inline constexpr DsVar<int16_t> ds_span_right{0x5E54};
// Byte offsets of the first row of each of the five venetian-blinds passes.
// The last word's high byte is the first byte of the pixel masks after it.
inline constexpr DsArray<uint16_t, 5> ds_blinds_rows{0x5C0C};
// Entry k marks the k leftmost pixels of a byte.
inline constexpr DsArray<uint8_t, 8> ds_pixel_masks{0x5C15};

// ---- Native callers' blit rectangles -------------------------------------------
// The DOS program built blit rectangles on its stack at the top of DGROUP;
// native callers take one of a small ring of slots there. A slot stays valid
// until eight more have been taken.
inline constexpr DsArray<int16_t, 48> ds_rect_ring{0xFF00};

// ---- Sprite animations ----------------------------------------------------------
// The animation record and the records it names, all at DS offsets.
struct SpriteAnim : DsRecord<22> {
  using DsRecord::DsRecord;
  constexpr DsVar<uint16_t> slot() const { return field<uint16_t>(0); }       // the current frame slot
  constexpr DsVar<farptr> background() const { return field<farptr>(2); }     // the clean page's header
  constexpr DsVar<farptr> scene() const { return field<farptr>(6); }          // with a mask plane
  constexpr DsVar<uint16_t> overlay1() const { return field<uint16_t>(10); }  // rectangles in front, 0 none
  constexpr DsVar<uint16_t> overlay2() const { return field<uint16_t>(12); }
  constexpr DsVar<int16_t> x() const { return field<int16_t>(14); }
  constexpr DsVar<int16_t> y() const { return field<int16_t>(16); }
  constexpr DsVar<uint16_t> step() const { return field<uint16_t>(18); }  // the current step entry
  constexpr DsVar<uint16_t> page() const { return field<uint16_t>(20); }  // the current page record
};
// A frame slot: the frame's bitmap, an optional bottom record, then the
// next-frame slots indexed by speed.
struct FrameSlot : DsRecord<6> {
  using DsRecord::DsRecord;
  constexpr DsVar<farptr> frame() const { return field<farptr>(0); }
  constexpr DsVar<uint16_t> bottom() const { return field<uint16_t>(4); }
  constexpr DsVar<uint16_t> next_slot(int speed) const { return field<uint16_t>(uint16_t(6 + 2 * speed)); }
};
// Replacement rows for the bottom of a frame: a far pointer, an unused word, the row count.
struct BottomRec : DsRecord<8> {
  using DsRecord::DsRecord;
  constexpr DsVar<farptr> rows_ptr() const { return field<farptr>(0); }
  constexpr DsVar<int16_t> rows() const { return field<int16_t>(6); }
};
// A page the animation draws into: its header, the sprite's last rectangle
// there (x0, y0, x1, y1), the page to show, the next page record.
struct PageRec : DsRecord<16> {
  using DsRecord::DsRecord;
  constexpr DsVar<farptr> header() const { return field<farptr>(0); }
  constexpr DsArray<int16_t, 4> rect() const { return block<int16_t, 4>(4); }
  constexpr DsVar<uint16_t> show() const { return field<uint16_t>(12); }
  constexpr DsVar<uint16_t> next() const { return field<uint16_t>(14); }
};
// A step of the motion: count (-1 ends the list), then dx and dy.
struct AnimStep : DsRecord<4> {
  using DsRecord::DsRecord;
  constexpr DsVar<int16_t> count() const { return field<int16_t>(0); }
  constexpr DsVar<int8_t> dx() const { return field<int8_t>(2); }
  constexpr DsVar<int8_t> dy() const { return field<int8_t>(3); }
};

// The garage's car animations: the record, and in one fixed block at the top
// of DGROUP its frame slots (12 bytes each: the frame, the bottom record,
// three next slots), its two page records, two overlay rectangles and the
// step list.
inline constexpr SpriteAnim ds_car_anim{0x7D18};
inline constexpr int ANIM_FRAME_SLOTS = 4, ANIM_SLOT_BYTES = 12, ANIM_STEPS = 8;
inline constexpr DsBytes<ANIM_FRAME_SLOTS * ANIM_SLOT_BYTES> ds_anim_frame_slots{0xFC00};
inline constexpr DsTable<PageRec, 2> ds_anim_pages{0xFC30};
inline constexpr DsArray<int16_t, 8> ds_anim_overlays{0xFC50};
inline constexpr DsTable<AnimStep, ANIM_STEPS> ds_anim_steps{0xFC60};

// ---- Blits ----------------------------------------------------------------------
inline constexpr DsVar<farptr> ds_last_picture{0x70A8};          // header of the last picture pic_blit_at drew
inline constexpr DsVar<uint8_t> ds_composite_keep_mask{0x5AA6};  // set: compositing leaves the mask alone
// The sliding sprite's overlay (a bitmap drawn over the band each frame in
// two-page mode) and its blit rectangle.
inline constexpr DsVar<farptr> ds_slide_overlay{0x0792};
inline constexpr DsArray<int16_t, 6> ds_slide_overlay_rect{0x70AC};
// Rows at the bottom of a car picture that a scene hides (the sprite animation leaves them out).
inline constexpr DsVar<int16_t> ds_hidden_rows{0x02D0};
inline constexpr DsArray<int16_t, 12> ds_scene6_spans{0x539A};  // six spans (x, width) of scene 6
inline constexpr uint16_t SLIDE_SAVE_OFFSET = 0x2AF0;           // the band's save area past the page start
// The view the screen animations tile into: a bitmap placed on the screen.
inline constexpr DsVar<farptr> ds_view_bitmap{0x825A};
inline constexpr DsVar<uint16_t> ds_view_x{0x825E};
inline constexpr DsVar<int16_t> ds_view_y{0x8260};
inline constexpr DsVar<int16_t> ds_view_height{0x8262};
// What the last animation step left: the frame's far pointer (offset word,
// then segment word) before it moved on.
inline constexpr DsVar<farptr> ds_anim_frame{0x0288};
inline constexpr DsVar<uint16_t> ds_anim_car_x{0x8B7C};  // the driven car's x, as the animation left it
