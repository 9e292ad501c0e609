// Graphics primitives: screen-page set-up, screen modes, palettes,
// rectangles, lines and frames, far fills and copies, retrace waits.
#include "video/gfx.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/clock.h"
#include "platform/host.h"
#include "machine/memory.h"
#include "video/blit.h"
#include "video/drv_ega.h"
#include "pc/ega.h"
#include "ds/ds_timer.h"
#include "video/screen.h"
#include "pc/vga.h"
#include "ds/ds_garage.h"
#include "ds/ds_race.h"
#include "ds/ds_ui.h"
#include "machine/fatal.h"

// ---- Native callers' blit rectangles ------------------------------------------------------

farptr gfx_rect(int16_t w, int16_t h, int16_t sx, int16_t sy, int16_t dx, int16_t dy) {
  static unsigned next = 0;
  // Slots rotate through a ring of six-word records, so a returned pointer stays valid only until
  // the ring wraps; with a ring of 24 words there are 4 slots and the fifth call reuses the first.
  const unsigned slot = next++ % (ds_rect_ring.size / 6);
  const int16_t v[6] = {w, h, sx, sy, dx, dy};
  for (unsigned i = 0; i < 6; ++i) ds_rect_ring.set(slot * 6 + i, v[i]);
  return ds_rect_ring.ptr(slot * 6);
}

// ---- Start-up -----------------------------------------------------------------------------

namespace {

using Header = std::array<uint8_t, BITMAP_HEADER>;

// A screen-page header as the executable holds it.
Header page_header(uint16_t plane_size, farptr planes, uint16_t row_bytes, uint8_t kind) {
  Header h{};
  // Stores the word little-endian, low byte first, as the executable holds it.
  auto put16 = [&h](int at, uint16_t v) {
    h[size_t(at)] = uint8_t(v);
    h[size_t(at) + 1] = uint8_t(v >> 8);
  };
  put16(BM_WIDTH, 320);
  put16(BM_HEIGHT, 200);
  put16(BM_SIZE, plane_size);
  put16(BM_DATA, fp_off(planes));
  put16(BM_DATA + 2, fp_seg(planes));
  put16(BM_ROW_BYTES, row_bytes);
  h[BM_FLAGS] = kind;
  return h;
}

bool image_matches(farptr at, const Header& want) {
  // Compares the whole header byte for byte, so any differing field fails the check.
  Header got;
  mem_read(at, got.data(), uint32_t(got.size()));
  return got == want;
}

// The executable's screen-page headers must be exactly these; the drawing
// code relies on their fields.
void check_descriptors() {
  // Page 1's planes at A200:0000 are the same linear address as A000:2000, where page 2's planes
  // start; each header also gets its own trailing FFh bytes.
  Header page0 = page_header(8000, fp_make(0xA000, 0x0000), EGA_ROW_BYTES, KIND_SCREEN);
  page0[28] = page0[29] = 0xFF;
  Header page1 = page_header(8000, fp_make(0xA200, 0x0000), EGA_ROW_BYTES, KIND_SCREEN);
  page1[30] = 0xFF;
  Header page2 = page_header(0x4000, fp_make(0xA000, 0x2000), 80, 0xFD);
  page2[30] = 0xFF;
  const struct {
    farptr at;
    const Header& want;
  } checks[] = {{PAGE0_HEADER, page0}, {PAGE1_HEADER, page1}, {PAGE2_HEADER, page2}};
  for (const auto& c : checks)
    if (!image_matches(c.at, c.want))
      fatal_error("gfx_init: static descriptor 2e3e:%04x differs from the expected image", fp_off(c.at));
  // The page-3 space must still be all zero, since gfx_init later writes a header there.
  if (!image_matches(PAGE3_HEADER, Header{})) fatal_error("gfx_init: static descriptor 2e68:0000 is not zero");
}

// Page 1's header with its plane pointer moved.
void copy_page_header(farptr from, farptr to, farptr planes) {
  // The whole header is copied and only the plane pointer is replaced, so width, height, size and
  // kind stay those of page 1.
  Header h;
  mem_read(from, h.data(), uint32_t(h.size()));
  mem_write(to, h.data(), uint32_t(h.size()));
  far_wd(to, BM_DATA, planes);
}

}  // namespace

namespace {
// The normal palette back when the program ends, once the game set its mode.
void palette_exit_step() {
  if (ds_video_mode_set.get()) drv_pal_normal();
}
}  // namespace

void gfx_init(farptr page0, farptr page1) {
  host_add_exit_step(EXIT_STEP_PALETTE, palette_exit_step);
  // The check runs only once per process because a first EGA set-up overwrites the page-2 and
  // page-3 headers, which would then fail a second check.
  static bool checked = false;
  if (!checked) {
    check_descriptors();
    checked = true;
  }
  ds_shown_page.set(page0);
  ds_draw_page.set(page1);
  ds_two_pages.set(1);
  ds_gfx_8232.set(0);
  // The adapter is chosen from page 0's kind byte alone.
  const bool ega = far_rb(page0, BM_FLAGS) == KIND_SCREEN;
  // The kind byte is sign-extended, so KIND_SCREEN (FEh) is stored as FFFEh, a value
  // video_mode_ega accepts.
  ds_video_mode.set(uint16_t(int16_t(int8_t(far_rb(page0, BM_FLAGS)))));
  if (ega) {
    ds_gfx_planes.set(4);
    ds_gfx_pixel_shift.set(3);
    ds_gfx_unit_pixels.set(1);
    ds_gfx_align_mask.set(0xFFF8);
    ds_settings_block.set(0x03A0);
    // Both CRT start address registers are set to zero, so the display starts at the beginning of
    // video memory.
    vga_outw(0x3D4, 0x000C);
    vga_outw(0x3D4, 0x000D);
  }
  // Colour scheme 1 of the settings block.
  for (uint16_t i = 0; i < SCHEME_BYTES; ++i)
    ds_wb(uint16_t(ds_text_fg.off + i), ds_rb(uint16_t(ds_settings_block.get() + SCHEME_BYTES + i)));
  for (uint16_t k = 0; k < ANIM_SLOT_COUNT; ++k)
    ds_wd(ds_anim_slots[k].off, 0xFFFFFFFF);  // free, and the next command word
  ds_car_point3_x.set(-1);
  ds_car_point3_y.set(-1);

  // The normal palette is loaded before the cursor and hotspot state is reset.
  drv_pal_normal();
  ds_cursor_state.set(1);
  ds_hotspot_bottom.set(0);
  ds_first_hotspot.set(0);
  ds_wd(ds_hotspot_id.off, 0);  // the last answer and the word after it
  ds_wd(ds_ui_depth.off, 0);
  ds_wd(uint16_t(ds_ui_depth.off + 4), 0);
  ds_page_ptrs.set(0, page0);
  ds_page_ptrs.set(1, page1);
  ds_page2.set(PAGE2_HEADER);
  if (ega) {
    // Pages 2 and 3 become copies of page 1's header with planes at A000:4000 and A000:6000; page
    // 3 is registered only on EGA.
    copy_page_header(page1, PAGE2_HEADER, fp_make(0xA000, 0x4000));
    copy_page_header(page1, PAGE3_HEADER, fp_make(0xA000, 0x6000));
    ds_page3.set(PAGE3_HEADER);
  }
}

// ---- Screen modes ---------------------------------------------------------------------------

namespace {
void start_address(uint16_t offset) {
  // The high byte of the offset goes to register 0Ch and the low byte to 0Dh; for offset 2000h the
  // writes are 200Ch and 000Dh.
  vga_outw(0x3D4, uint16_t((offset & 0xFF00) | 0x0C));
  vga_outw(0x3D4, uint16_t(offset << 8 | 0x0D));
}
}  // namespace

// Masking out bit 2 lets both FFFAh and FFFEh match, and nothing else.
bool video_mode_ega() { return (ds_video_mode.get() & 0xFFFB) == 0xFFFA; }

void gfx_screen_mode(uint16_t mode) {
  switch (mode) {
    case 0:
      // Only the first mode-0 call saves the pages; modes 1, 3 and 4 read the saved pair without
      // clearing it here.
      if (ds_saved_shown_page.get() == 0) {
        ds_saved_shown_page.set(ds_shown_page.get());
        ds_saved_draw_page.set(ds_draw_page.get());
      }
      ds_screen_mode0.set(1);
      break;
    case 1:
    case 4:
      ds_shown_page.set(ds_saved_shown_page.get());
      ds_draw_page.set(ds_saved_draw_page.get());
      vga_outw(0x3D4, 0x1413);  // offset register: 40 words a row
      ega_set_split(-1);
      start_address(0);
      ds_two_pages.set(1);
      if (mode == 1)
        status_init(190);
      else
        drv_pal_normal();
      break;
    case 2:
      start_address(0);
      ds_two_pages.set(1);
      break;
    case 3:
      // Draw straight onto the shown page.
      ds_shown_page.set(ds_saved_shown_page.get());
      ds_draw_page.set(ds_saved_shown_page.get());
      ds_two_pages.set(0);
      status_init(90);
      if (ds_race_running.get()) status_label(ds_race_label.get());
      break;
    default:
      break;
  }
}

// ---- Palettes ---------------------------------------------------------------------------------

namespace {
void load_palette(uint16_t colours) {
  // The 16 colour registers go through pal_value, while register 16 (overscan) takes ds_overscan
  // unchanged.
  for (unsigned i = 0; i < 16; ++i) ega_set_palette_reg(i, pal_value(ds_rb(uint16_t(colours + i))));
  ega_set_palette_reg(16, ds_overscan.get());
}
}  // namespace

void ega_set_palette(uint16_t palette) { load_palette(palette); }

void pal_normal() {
  load_palette(ds_palette_start.off);
  ds_palette_normal.set(1);
}

void pal_black() {
  load_palette(ds_palette_dark.off);
  ds_palette_normal.set(0);
}

void ega_set_palreg(int16_t index, uint8_t colour) {
  const uint8_t v = pal_value(colour);
  // The shadow copy is written first, so a later load from ds_palette_start keeps the change.
  ds_wb(uint16_t(ds_palette_start.off + index), v);
  // Waits for retrace before touching the attribute controller.
  vga_wait_in_retrace();
  // The card register is written only for a non-negative index, and any index above 16 programs
  // register 16.
  if (index >= 0) ega_set_palette_reg(std::min<unsigned>(unsigned(index), 16), v);
}

namespace {
void set_reg12(uint8_t v) {
  ds_wb(uint16_t(ds_palette_start.off + 12), v);
  vga_wait_in_retrace();
  ega_set_palette_reg(12, v);
}
}  // namespace

void pal_reg12_5() { set_reg12(0x05); }
// pal_value(13) is 1Dh with the intensity bit, while pal_reg12_5 writes 05h unchanged.
void pal_reg12_13() { set_reg12(pal_value(13)); }

void pal_shadow_patch() {
  // Only the shadow bytes 6 to 8 change; the card shows them at the next load of this palette,
  // such as pal_normal.
  ds_wb(uint16_t(ds_palette_start.off + 6), 0x09);
  ds_wb(uint16_t(ds_palette_start.off + 7), 0x01);
  ds_wb(uint16_t(ds_palette_start.off + 8), 0x03);
}

void pal_shadow_swap() {
  // Exchanges the first PALETTE_SHADOW_BYTES bytes of the normal and alternate shadow palettes in
  // place.
  for (uint16_t i = 0; i < PALETTE_SHADOW_BYTES; ++i) {
    const uint16_t a = uint16_t(ds_palette_start.off + i), b = uint16_t(ds_palette_alt.off + i);
    const uint8_t t = ds_rb(a);
    ds_wb(a, ds_rb(b));
    ds_wb(b, t);
  }
}

// ---- Rectangles, lines and frames ---------------------------------------------------------------

namespace {

// Runs f with the line slot drawing into the bitmap's page.
template <typename F>
void on_page(farptr bitmap, F f) {
  // The line slot's target page is saved and restored around f, so the drawing calls leave
  // ds_draw_seg:ds_draw_off as they found it.
  const uint16_t seg = ds_draw_seg.get(), off = ds_draw_off.get();
  const farptr planes = far_rd(bitmap, BM_DATA);
  ds_draw_seg.set(fp_seg(planes));
  ds_draw_off.set(fp_off(planes));
  f();
  ds_draw_seg.set(seg);
  ds_draw_off.set(off);
}

// Rows y.. of the rectangle that lie inside the bitmap's height, each a line
// from x to x + cols - 1 with cols the pixels inside its width. The line
// draws both its ends, so a rectangle of no width still draws x - 1 and x on
// every row; a negative width draws nothing.
void rect_rows(farptr bitmap, int x, int y, int w, int h, uint8_t colour) {
  // Only the bottom and right edges are clipped; for a 320 by 200 bitmap, x 315 with w 10 gives
  // cols 5 (pixels 315 to 319), and y 195 with h 10 gives 5 rows.
  const int rows = std::min(h, int(int16_t(far_rw(bitmap, BM_HEIGHT))) - y);
  const int cols = std::min(w, int(int16_t(far_rw(bitmap, BM_WIDTH))) - x);
  if (cols < 0) return;
  for (int r = 0; r < rows; ++r) drv_line(int16_t(x), int16_t(y + r), int16_t(x + cols - 1), int16_t(y + r), colour);
}

void column(farptr bitmap, int x, int y, int h, uint8_t colour) {
  // A column clipped to no rows, or given a height of zero or less, draws nothing.
  const int rows = std::min(h, int(int16_t(far_rw(bitmap, BM_HEIGHT))) - y);
  if (rows > 0) drv_line(int16_t(x), int16_t(y), int16_t(x), int16_t(y + rows - 1), colour);
}

}  // namespace

void fill_rect(farptr bitmap, int16_t x, int16_t y, int16_t w, int16_t h) {
  on_page(bitmap, [&] { rect_rows(bitmap, x, y, w, h, ds_fill_colour.get()); });
}

void vline(farptr bitmap, int16_t x, int16_t y, int16_t h) {
  on_page(bitmap, [&] { column(bitmap, x, y, h, ds_line_colour.get()); });
}

void hline(farptr bitmap, int16_t x, int16_t y, int16_t w) {
  on_page(bitmap, [&] { rect_rows(bitmap, x, y, w, 1, ds_line_colour.get()); });
}

// Three-pixel bars surround the rectangle outside its edges; with x 10 and w 20 the side bars
// cover columns 7 to 9 and 30 to 32.
void draw_frame3(farptr bitmap, int16_t x, int16_t y, int16_t w, int16_t h) {
  on_page(bitmap, [&] {
    const uint8_t style = ds_frame_style.get(), line = ds_line_colour.get();
    // Style 3 draws solid bars in the line colour; other styles fill the bars and draw an outline
    // two pixels out, and style 2 adds a second outline one pixel out.
    const uint8_t bars = style == 3 ? line : ds_fill_colour.get();
    rect_rows(bitmap, x - 3, y - 3, 3, h + 6, bars);
    rect_rows(bitmap, x, y + h, w, 3, bars);
    rect_rows(bitmap, x + w, y - 3, 3, h + 6, bars);
    rect_rows(bitmap, x, y - 3, w, 3, bars);
    if (style == 3) return;
    column(bitmap, x - 2, y - 2, h + 4, line);
    column(bitmap, x + w + 1, y - 2, h + 4, line);
    rect_rows(bitmap, x - 2, y + h + 1, w + 4, 1, line);
    rect_rows(bitmap, x - 2, y - 2, w + 4, 1, line);
    if (style != 2) return;
    column(bitmap, x - 1, y - 1, h + 2, line);
    column(bitmap, x + w, y - 1, h + 2, line);
    rect_rows(bitmap, x - 1, y + h, w + 2, 1, line);
    rect_rows(bitmap, x - 1, y - 1, w + 2, 1, line);
  });
}

void draw_box1(farptr bitmap, int16_t x, int16_t y, int16_t w, int16_t h) {
  on_page(bitmap, [&] {
    const uint8_t line = ds_line_colour.get();
    // A one-pixel outline just outside the rectangle; the side columns run from y - 1 to y + h and
    // cover the corners.
    column(bitmap, x - 1, y - 1, h + 2, line);
    column(bitmap, x + w, y - 1, h + 2, line);
    rect_rows(bitmap, x, y + h, w, 1, line);
    rect_rows(bitmap, x, y - 1, w, 1, line);
  });
}

void page_copy_rect(farptr src, farptr dst, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  // The left and right edges are clamped to 0 and 319, and the bottom to 199; y0 is passed as
  // given.
  const int left = std::max<int>(x0, 0);
  const int right = std::min(std::max<int>(x1, 0), 319), bottom = std::min<int>(y1, 199);
  // The width runs from the byte boundary at or below left to the one above right; x0 5 and x1 20
  // give (28 & FFF8h) - 0 = 24 pixels.
  const int w = ((right + 8) & 0xFFF8) - (left & 0xFFF8), h = bottom - y0 + 1;
  drv_blit(src, dst, gfx_rect(int16_t(w), int16_t(h), int16_t(left), y0, int16_t(left), y0), 1);
}

// ---- Far memory, waits, text widths -----------------------------------------------------------

void far_memset(farptr p, uint8_t value, uint16_t count) {
  // Byte by byte through gfx_wb, so addresses in video memory go through the card; a count of zero
  // writes nothing.
  for (uint16_t i = 0; i < count; ++i) gfx_wb(fp_add(p, i), value);
}

void far_memcpy(farptr src, farptr dst, uint16_t count) {
  vmovedata(fp_seg(src), fp_off(src), fp_seg(dst), fp_off(dst), count);
}

void wait_vretraces(int16_t n) {
  // A count of zero or less waits for nothing; each pass waits for one retrace edge.
  for (int i = 0; i < n; ++i) vga_wait_retrace_edge();
}

void wait_timer_ticks(int16_t n) {
  if (n <= 0) return;
  const uint64_t since = host_ticks_run(), began = host_now_ns(), longest = host_tick_offset_ns(uint64_t(n), 65536);
  for (;;) {
    const uint64_t ticks = host_ticks_run(), now = host_now_ns();
    // A tick count that goes backwards also ends the wait.
    if (ticks < since || ticks - since >= uint64_t(n) || now - began >= longest) return;
    host_pump();
    // A pump that could neither run a tick nor wait for one: let time pass.
    if (host_ticks_run() == ticks && host_now_ns() == now) host_sleep_ns(1'000'000);
  }
}

int16_t font_string_width(farptr text) {
  const farptr font = ds_font_ptr.get();
  int width = 0;
  for (uint16_t i = 0;; ++i) {
    // The string ends at its first zero byte, so an empty string measures 0.
    uint8_t c = far_rb(text, i);
    if (c == 0) break;
    // Characters outside the font's range are measured as FONT_FIRST.
    if (c < FONT_FIRST || c > FONT_LAST) c = FONT_FIRST;
    // A glyph's width is the first byte of its FONT_GLYPH-byte record.
    width += far_rb(font, uint16_t((c - FONT_FIRST) * FONT_GLYPH));
  }
  return int16_t(width);
}

void ega_setreset_on() {
  // Enables set/reset on all four planes and takes the function select from the high byte of
  // ds_draw_function.
  ega_gc(1, 0x0F);
  ega_gc(3, uint8_t(ds_draw_function.get() >> 8));
}

void ega_setreset_off() {
  // Clears set/reset, its enable and the function select, and restores bit mask FFh, the state the
  // driver header expects after span drawing.
  ega_gc(0, 0);
  ega_gc(1, 0);
  ega_gc(3, 0);
  ega_gc(8, 0xFF);
}
