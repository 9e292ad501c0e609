// Binding and dispatch of the video driver's operations, and the driver's
// own drawing: text, the pointer's cursor, page copies, recolouring, the
// venetian blinds, lines, spans and row fills, pages, split and retrace.
#include "video/drv_ega.h"

#include <algorithm>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/host.h"
#include "machine/codeptr.h"
#include "machine/memory.h"
#include "ds/ds_machine.h"
#include "video/blit.h"
#include "pc/ega.h"
#include "video/gfx.h"

void video_register_codeptrs() {
  auto key = [](DrvSlot s) { return codeptr_key(drv_bindings[s].seg, drv_bindings[s].off); };
  codeptr_register(key(DRV_BLIT), ega_blit);
  codeptr_register(key(DRV_BLIT_SHIFTED), ega_blit_shifted);
  codeptr_register(key(DRV_BLIT_MASKED), ega_blit_masked);
  codeptr_register(key(DRV_DRAW_TEXT), ega_draw_text);
  codeptr_register(key(DRV_DRAW_CURSOR), ega_draw_cursor);
  codeptr_register(key(DRV_COPY_PAGE), ega_copy_page);
  codeptr_register(key(DRV_RECOLOUR_RECT), ega_recolour_rect);
  codeptr_register(key(DRV_PAL_BLACK), pal_black);
  codeptr_register(key(DRV_PAL_NORMAL), pal_normal);
  codeptr_register(key(DRV_ANIM_STEP), ega_anim_step);
  codeptr_register(key(DRV_BLINDS), ega_blinds);
  codeptr_register(key(DRV_SLIDE_SPRITE), ega_slide_sprite);
  codeptr_register(key(DRV_LINE), ega_line);
  codeptr_register(key(DRV_HSPAN), ega_hspan);
  codeptr_register(key(DRV_FILL_ROWS), ega_fill_rows);
}

void ega_install_vectors() {
  for (int i = 0; i < DRV_SLOTS; ++i) ds_drv_vectors.set(i, ds_drv_vector_block.get(i));
}

namespace {
// Calls the operation bound to slot s as a function of type F.
template <typename F, typename... A>
auto dispatch(DrvSlot s, A... args) {
  using R = decltype(std::declval<F*>()(args...));
  // A null lookup (no function registered for the slot's vector) is not an error: void operations
  // then do nothing and value operations return R{}, which is 0 for the int16_t slots.
  F* f = codeptr_lookup_as<F>(ds_drv_vectors.get(s));
  if constexpr (std::is_void_v<R>) {
    if (f) f(args...);
  } else {
    return f ? f(args...) : R{};
  }
}
}  // namespace

// Each drv_* wrapper passes its arguments through unchanged; decltype of the matching ega_*
// function fixes the signature that dispatch looks up and calls, so a wrapper and its slot's
// function must keep the same parameter list.
int16_t drv_blit(farptr src, farptr dst, farptr rect, uint8_t flags) {
  return dispatch<decltype(ega_blit)>(DRV_BLIT, src, dst, rect, flags);
}
void drv_blit_shifted(farptr src, farptr dst, farptr rect) {
  dispatch<decltype(ega_blit_shifted)>(DRV_BLIT_SHIFTED, src, dst, rect);
}
void drv_blit_masked(farptr src, farptr dst, farptr rect, int16_t mode) {
  dispatch<decltype(ega_blit_masked)>(DRV_BLIT_MASKED, src, dst, rect, mode);
}
void drv_draw_text(farptr dst, int16_t x, int16_t y, farptr text) {
  dispatch<decltype(ega_draw_text)>(DRV_DRAW_TEXT, dst, x, y, text);
}
void drv_draw_cursor(farptr image, farptr mask, farptr save, farptr screen, int16_t column, int16_t row,
                     int16_t width_bytes, int16_t rows) {
  dispatch<decltype(ega_draw_cursor)>(DRV_DRAW_CURSOR, image, mask, save, screen, column, row, width_bytes, rows);
}
int16_t drv_copy_page(farptr src, farptr dst) { return dispatch<decltype(ega_copy_page)>(DRV_COPY_PAGE, src, dst); }
void drv_recolour_rect(farptr bitmap, uint8_t old_colour, uint8_t new_colour, int16_t x0, int16_t y0, int16_t x1,
                       int16_t y1) {
  dispatch<decltype(ega_recolour_rect)>(DRV_RECOLOUR_RECT, bitmap, old_colour, new_colour, x0, y0, x1, y1);
}
void drv_pal_black() { dispatch<decltype(pal_black)>(DRV_PAL_BLACK); }
void drv_pal_normal() { dispatch<decltype(pal_normal)>(DRV_PAL_NORMAL); }
int16_t drv_anim_step(uint16_t record) { return dispatch<decltype(ega_anim_step)>(DRV_ANIM_STEP, record); }
void drv_blinds(farptr dst, farptr src) { dispatch<decltype(ega_blinds)>(DRV_BLINDS, dst, src); }
void drv_slide_sprite(int16_t top, int16_t bottom, int16_t x, int16_t start_row, int16_t end_row, farptr sprite) {
  dispatch<decltype(ega_slide_sprite)>(DRV_SLIDE_SPRITE, top, bottom, x, start_row, end_row, sprite);
}
void drv_line(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t colour) {
  dispatch<decltype(ega_line)>(DRV_LINE, x0, y0, x1, y1, colour);
}
void drv_hspan(int16_t x0, int16_t x1, int16_t y, uint8_t colour) {
  dispatch<decltype(ega_hspan)>(DRV_HSPAN, x0, x1, y, colour);
}
void drv_fill_rows(int16_t first_row, uint8_t colour) {
  dispatch<decltype(ega_fill_rows)>(DRV_FILL_ROWS, first_row, colour);
}

// ---- Text -----------------------------------------------------------------------------

namespace {

constexpr int kTextRows = 8;
constexpr int kLayoutBits = 320;
// 40 bytes hold the 320 bits of a row; a glyph that starts before bit 320
// spills its 8 bits into one more byte, and a glyph of no width at bit 320
// into one after that.
constexpr int kLayoutBytes = kLayoutBits / 8 + 2;

// The pixel mask table, with entry 8 (a whole byte) added.
struct EdgeMasks {
  uint8_t m[9];
  EdgeMasks() {
    for (int k = 0; k < 8; ++k) m[k] = ds_pixel_masks.get(k);
    m[8] = 0xFF;
  }
  uint8_t left(int k) const { return m[k]; }            // the k leftmost pixels
  uint8_t from(int k) const { return uint8_t(~m[k]); }  // pixels k..7
};

// Writes the CPU byte to `off` after a read that loads the latches.
inline void rmw(uint16_t off) {
  // The read loads the latches so that pixels outside the bit mask are written back unchanged; the
  // FFh byte only matters where set/reset or the write mode does not supply the colour.
  vga_rd(off);
  vga_wr(off, 0xFF);
}

}  // namespace

void ega_draw_text(farptr dst, int16_t x, int16_t y, farptr text) {
  uint8_t layout[kTextRows][kLayoutBytes] = {};
  // The layout starts at the pixel's bit within its byte, so layout byte 0 lines up with screen
  // byte x >> 3.
  const int start = x & 7;
  int pos = start;
  const uint16_t font = ds_font_seg.get();
  for (uint16_t i = 0;; ++i) {
    uint8_t c = far_rb(text, i);
    if (c == 0) break;
    if (c < FONT_FIRST || c > FONT_LAST) c = FONT_FIRST;
    // Each glyph record is FONT_GLYPH bytes: an advance byte followed by one byte for each of the
    // 8 rows.
    const uint16_t glyph = uint16_t((c - FONT_FIRST) * FONT_GLYPH);
    const int advance = mem_rb(font, glyph);
    // Text that would run past bit 320 stops here, and the rest of the string is not laid out.
    if (pos + advance > kLayoutBits) break;
    for (int r = 0; r < kTextRows; ++r) {
      // The row byte is shifted into 16 bits so its high byte lands in byte pos >> 3 and its low
      // byte in the next. For example, pos 13 with row F0h gives F0h << 3 = 0780h: 07h becomes
      // pixels 13-15 of byte 1 and 80h becomes pixel 16 of byte 2.
      const uint16_t bits = uint16_t(mem_rb(font, uint16_t(glyph + 1 + r)) << (8 - (pos & 7)));
      layout[r][pos >> 3] |= uint8_t(bits >> 8);
      layout[r][(pos >> 3) + 1] |= uint8_t(bits);
    }
    pos += advance;
  }

  const int width = int16_t(far_rw(dst, BM_WIDTH)), height = int16_t(far_rw(dst, BM_HEIGHT));
  const int laid_out = pos - start;
  int end = pos;  // the layout's end, in bits from pixel x AND FFF8h
  // The layout is cut when it would pass the bitmap's right edge; then both end and the recorded
  // end x come from the width rather than from the laid-out length.
  const bool cut = x + laid_out > width;
  if (!cut) {
    ds_text_end_x.set(int16_t(x + laid_out));
  } else {
    end = width - x;
    ds_text_end_x.set(int16_t(width - start));
  }
  ds_text_y.set(y);
  // Rows are clamped to the bitmap's bottom; a y at or below the height leaves rows <= 0, and an
  // empty string leaves end == start.
  const int rows = std::min(kTextRows, height - y);
  if (rows <= 0 || end <= start) return;

  const EdgeMasks edge;
  const int bytes = (end + 7) >> 3;
  const uint16_t pitch = far_rw(dst, BM_ROW_BYTES);
  const farptr base = fp_add(far_rd(dst, BM_DATA), uint32_t(y * pitch + (x >> 3)));
  const uint8_t fg = ds_text_fg.get(), bg = ds_text_bg.get();
  // The opaque background box covers pixels start..7 of the first byte, pixels before end in the
  // last byte and whole bytes between. With start 3 and end 20 there are 3 bytes: byte 0 gets
  // from(3) and byte 2 gets left(4).
  auto coverage = [&](int i) {
    uint8_t cov = 0xFF;
    if (i == 0) cov &= edge.from(start);
    if (i == bytes - 1) cov &= edge.left(end - 8 * i);
    return cov;
  };
  // The glyph bits are the foreground's own mask: a glyph may ink past its
  // advance. Only a layout cut at the bitmap's edge loses the bits after it.
  auto ink = [&](int r, int i) {
    const uint8_t bits = layout[r][i];
    return cut && i == bytes - 1 ? uint8_t(bits & edge.left(end - 8 * i)) : bits;
  };

  if (!fp_is_video(base)) {
    // A bitmap in memory: the same opaque box, plane by plane.
    const uint16_t plane = uint16_t(far_rw(dst, BM_HEIGHT) * pitch);
    for (int r = 0; r < rows; ++r)
      for (int i = 0; i < bytes; ++i) {
        const uint8_t cov = coverage(i), glyph = ink(r, i);
        for (int k = 0; k < 4; ++k) {
          const farptr p = fp_add(base, uint32_t(r * pitch + i + k * plane));
          uint8_t v = uint8_t((far_rb(p) & ~cov) | ((bg >> k & 1) ? cov : 0));
          v = uint8_t((v & ~glyph) | ((fg >> k & 1) ? glyph : 0));
          far_wb(p, 0, v);
        }
      }
    return;
  }

  const uint16_t off0 = fp_video_off(base);
  // Write mode 2 with all four planes enabled: the CPU byte's low four bits are the colour and the
  // bit mask picks the pixels.
  ega_gc(5, 2);
  ega_map_mask(0x0F);
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i < bytes; ++i) {
      const uint16_t off = uint16_t(off0 + r * pitch + i);
      const uint8_t cov = coverage(i);
      ega_gc(8, cov);
      // Only a partial byte needs the latches loaded first; a full mask replaces every pixel.
      if (cov != 0xFF) vga_rd(off);
      vga_wr(off, bg);
      const uint8_t glyph = ink(r, i);
      if (glyph == 0) continue;  // a bit mask of 0 writes the latches back
      // Reading again loads the background that was just written, so the foreground only replaces
      // the glyph bits.
      vga_rd(off);
      ega_gc(8, glyph);
      vga_wr(off, fg);
    }
  // The bit mask and write mode 0 are restored for the code that draws next.
  ega_gc(8, 0xFF);
  ega_gc(5, 0);
}

// ---- The pointer's cursor --------------------------------------------------------------

void ega_draw_cursor(farptr image, farptr mask, farptr save, farptr screen, int16_t column, int16_t row,
                     int16_t width_bytes, int16_t rows) {
  const uint16_t screen_off = fp_video_off(screen), save_off = fp_video_off(save);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < width_bytes; ++c) {
      const uint16_t off = uint16_t(screen_off + (row + r) * EGA_ROW_BYTES + column + c);
      const uint16_t sheet = uint16_t(r * CURSOR_SHEET_ROW + c);
      // With bit mask 0 the write stores the latches: the screen byte, all planes.
      vga_rd(off);
      ega_gc(8, 0x00);
      vga_wr(uint16_t(save_off + r * CURSOR_SAVE_ROW + c), 0);
      // With the bit mask set to the cursor's mask byte, each single-plane write changes only the
      // masked pixels; the latches still hold the screen byte for the rest.
      ega_gc(8, far_rb(mask, sheet));
      for (int k = 0; k < 4; ++k) {
        ega_map_mask(uint8_t(1 << k));
        vga_wr(off, far_rb(image, uint16_t(sheet + k * CURSOR_SHEET_PLANE)));
      }
      ega_map_mask(0x0F);
    }
  ega_gc(8, 0xFF);
}

// ---- Pages ----------------------------------------------------------------------------------

int16_t ega_copy_page(farptr src, farptr dst) {
  // In write mode 1 each byte moved copies the latches, so one pass of EGA_PAGE_BYTES carries all
  // four planes. The function always returns 0.
  ega_map_mask(0x0F);
  ega_gc(5, 1);
  vmovedata(fp_seg(src), fp_off(src), fp_seg(dst), fp_off(dst), EGA_PAGE_BYTES);
  ega_gc(5, 0);
  return 0;
}

void ega_recolour_rect(farptr bitmap, uint8_t old_colour, uint8_t new_colour, int16_t x0, int16_t y0, int16_t x1,
                       int16_t y1) {
  const int width = int16_t(far_rw(bitmap, BM_WIDTH)), height = int16_t(far_rw(bitmap, BM_HEIGHT));
  // x1 and y1 are exclusive bounds, clamped to the bitmap.
  const int right = std::min<int>(x1, width), bottom = std::min<int>(y1, height);
  const uint16_t pitch = far_rw(bitmap, BM_ROW_BYTES);
  const farptr data = far_rd(bitmap, BM_DATA);
  const EdgeMasks edge;
  // In read mode 1 a read returns 1 bits for the pixels whose colour equals the colour compare
  // register (index 2, set to old_colour). Write mode 2 then writes new_colour only to those
  // pixels.
  ega_gc(5, 0x0A);  // read mode 1, write mode 2
  ega_gc(2, old_colour);
  ega_map_mask(0x0F);
  if (right > x0) {
    const int first = x0 >> 3, last = (right - 1) >> 3;
    // For example, x0 5 and right 19 give first 0 and last 2, with lm covering pixels 5-7 and rm
    // covering pixels 16-18.
    const uint8_t lm = edge.from(x0 & 7), rm = edge.left(((right - 1) & 7) + 1);
    for (int y = y0; y < bottom; ++y)
      for (int b = first; b <= last; ++b) {
        uint8_t m = 0xFF;
        if (b == first) m &= lm;
        if (b == last) m &= rm;
        const farptr p = fp_add(data, uint32_t(y * pitch + b));
        if (!fp_is_video(p)) {
          // A bitmap in memory: compare and recolour the pixels directly.
          const uint16_t plane = uint16_t(height * pitch);
          // This emulates the colour compare: each plane keeps only the bits where it matches the
          // old colour's bit k, and a byte with no match is left unwritten.
          uint8_t same = m;
          for (int k = 0; k < 4; ++k) {
            const uint8_t v = far_rb(p, uint16_t(k * plane));
            same &= (old_colour >> k & 1) ? v : uint8_t(~v);
          }
          for (int k = 0; same && k < 4; ++k) {
            const uint16_t d = uint16_t(k * plane);
            far_wb(p, d, uint8_t((far_rb(p, d) & ~same) | ((new_colour >> k & 1) ? same : 0)));
          }
          continue;
        }
        const uint16_t off = fp_video_off(p);
        const uint8_t same = uint8_t(vga_rd(off) & m);
        if (!same) continue;
        ega_gc(8, same);
        vga_wr(off, new_colour);
      }
  }
  ega_gc(8, 0xFF);
  ega_gc(5, 0);
}

void ega_blinds(farptr dst, farptr src) {
  ega_map_mask(0x0F);
  ega_gc(8, 0xFF);
  ega_gc(5, 1);
  // Each of the five passes copies every fifth row, starting at the offset in ds_blinds_rows for
  // that pass, through write-mode-1 latch copies. A wait of 3 timer ticks after each pass makes
  // the reveal take about 15 ticks.
  for (int pass = 0; pass < 5; ++pass) {
    for (uint32_t o = ds_blinds_rows.get(pass); o < EGA_PAGE_BYTES; o += 5 * EGA_ROW_BYTES)
      vmovedata(fp_seg(src), uint16_t(fp_off(src) + o), fp_seg(dst), uint16_t(fp_off(dst) + o), EGA_ROW_BYTES);
    wait_timer_ticks(3);
  }
  ega_gc(5, 0);
}

// ---- Lines, spans and row fills ----------------------------------------------------------

namespace {

// Pixels xl..xr (xl <= xr) of the row at video offset `row`: edge masks for
// partial bytes, FFh between. The last mask stays in the bit mask register.
void draw_run(uint16_t row, int xl, int xr) {
  const EdgeMasks edge;
  const int first = xl >> 3, last = xr >> 3;
  const uint8_t lm = edge.from(xl & 7), rm = edge.left((xr & 7) + 1);
  // When both ends fall in one byte the two edge masks are ANDed; for example xl 3 and xr 5 give
  // pixels 3-5.
  if (first == last) {
    ega_gc(8, uint8_t(lm & rm));
    rmw(uint16_t(row + first));
    return;
  }
  ega_gc(8, lm);
  rmw(uint16_t(row + first));
  if (last - first > 1) {
    ega_gc(8, 0xFF);
    for (int b = first + 1; b < last; ++b) rmw(uint16_t(row + b));
  }
  ega_gc(8, rm);
  rmw(uint16_t(row + last));
}

// Segments A000h-AFFFh times 16 wrap within 16 bits to an offset from the A000h window; for
// example, segment A200h with offset 0 gives 2000h.
uint16_t draw_base() { return uint16_t(ds_draw_seg.get() * 16 + ds_draw_off.get()); }
bool draw_page_is_video() { return fp_is_video(fp_make(ds_draw_seg.get(), 0)); }
// The high byte becomes the data rotate/function register value (index 3), which selects replace,
// AND, OR or XOR for the writes.
uint8_t draw_function() { return uint8_t(ds_draw_function.get() >> 8); }

}  // namespace

void ega_line(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t colour) {
  // Nothing draws lines into memory bitmaps; such a page draws nothing.
  if (!draw_page_is_video()) return;
  const uint16_t base = draw_base();
  auto at = [base](int x, int y) { return uint16_t(base + y * EGA_ROW_BYTES + (x >> 3)); };
  // Set/reset holds the colour and is enabled on all planes, so the CPU byte's value does not
  // matter and only the bit mask chooses pixels.
  ega_gc(0, colour);
  ega_gc(1, 0x0F);
  ega_gc(3, draw_function());

  if (x0 == x1) {
    // A vertical line is one bit per row, with both end rows included.
    ega_gc(8, uint8_t(0x80 >> (x0 & 7)));
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) rmw(at(x0, y));
  } else {
    int xl = x0, yl = y0, xr = x1, yr = y1;
    // Swapping the endpoints makes x always increase; dir carries the sign of the y step.
    if (xl > xr) std::swap(xl, xr), std::swap(yl, yr);
    const int dx = xr - xl, dy = std::abs(yr - yl), dir = yr < yl ? -1 : 1;
    if (dy == 0) {
      draw_run(at(0, yl), xl, xr);
    } else if (dx >= dy) {
      // Pixels that fall into one byte of one row are written together.
      int e = 2 * dy - dx, x = xl, y = yl;
      uint8_t acc = 0;
      for (int i = 0; i <= dx; ++i) {
        acc |= uint8_t(0x80 >> (x & 7));
        const bool step = e >= 0;
        e += step ? 2 * dy - 2 * dx : 2 * dy;
        if (step || ((x + 1) & 7) == 0 || i == dx) {
          ega_gc(8, acc);
          rmw(at(x, y));
          acc = 0;
        }
        ++x;
        if (step) y += dir;
      }
    } else {
      // A steep line moves one row per pixel, so each pixel gets its own write.
      int e = 2 * dx - dy, x = xl, y = yl;
      for (int i = 0; i <= dy; ++i) {
        ega_gc(8, uint8_t(0x80 >> (x & 7)));
        rmw(at(x, y));
        y += dir;
        if (e >= 0) {
          ++x;
          e += 2 * dx - 2 * dy;
        } else {
          e += 2 * dx;
        }
      }
    }
  }
  // Set/reset, its enable, the function and the bit mask go back to their defaults.
  ega_gc(0, 0);
  ega_gc(1, 0);
  ega_gc(3, 0);
  ega_gc(8, 0xFF);
}

void ega_hspan(int16_t x0, int16_t x1, int16_t y, uint8_t colour) {
  if (!draw_page_is_video()) return;
  // Spans are clipped to the inclusive rectangle ds_span_left..right by ds_span_top..bottom.
  if (y < ds_span_top.get() || y > ds_span_bottom.get()) return;
  const int left = ds_span_left.get(), right = ds_span_right.get();
  if (x1 < left || x0 > right) return;
  const int xl = std::max<int>(x0, left), xr = std::min<int>(x1, right);
  // This is reached only when x0 > x1, because the previous test has already rejected spans
  // outside the clip range.
  if (xl > xr) return;  // an empty span
  ega_gc(0, colour);
  draw_run(uint16_t(draw_base() + y * EGA_ROW_BYTES), xl, xr);
}

void ega_fill_rows(int16_t first_row, uint8_t colour) {
  if (!draw_page_is_video()) return;
  const int bottom = ds_span_bottom.get();
  if (first_row > bottom) return;
  ega_gc(0, colour);
  ega_gc(1, 0x0F);
  ega_gc(3, draw_function());
  ega_gc(8, 0xFF);
  const uint16_t base = draw_base();
  // Every byte of rows first_row..bottom-1 is filled; the bottom row itself is excluded, unlike in
  // ega_hspan.
  for (int y = first_row; y < bottom; ++y)
    for (int b = 0; b < EGA_ROW_BYTES; ++b) rmw(uint16_t(base + y * EGA_ROW_BYTES + b));
  ega_gc(0, 0);
  ega_gc(1, 0);
  ega_gc(3, 0);
  ega_gc(8, 0xFF);
}

// ---- Pages, split and retrace --------------------------------------------------------------

void ega_show_page(int16_t page) {
  // The CRTC start address becomes page x 32 in its high byte and 0 in its low byte, which is page
  // x 2000h bytes; page 1 starts at 2000h.
  vga_outw(0x3D4, uint16_t(uint8_t(page * 32) << 8 | 0x0C));
  vga_outw(0x3D4, 0x000D);
  vga_wait_retrace_edge();
}

// The split row goes into the line compare register (18h); bit 8 goes into overflow (07h) bit 4
// and, past the EGA branch, bit 9 into 09h bit 6. The value -1 sets every one of those bits.
void ega_set_split(int16_t row) {
  vga_wait_retrace_edge();
  auto crt = [](uint8_t index, uint8_t value) { vga_outw(0x3D4, uint16_t(value << 8 | index)); };
  auto crt_read = [](uint8_t index) {
    vga_out(0x3D4, index);
    return uint8_t(vga_in(0x3D5));
  };
  // When ds_vga_adapter is 0, register 07h is written outright with fixed bits rather than read
  // back and modified.
  if (ds_vga_adapter.get() == 0) {
    if (row == -1) {
      crt(0x18, 0xFF);
      crt(0x07, 0x11);
    } else {
      crt(0x18, uint8_t(row));
      crt(0x07, uint8_t(0x01 | (row >> 8 & 1) << 4));
    }
    return;
  }
  int v = row;
  if (row == -1) {
    crt(0x18, 0xFF);
    crt(0x07, uint8_t(crt_read(0x07) | 0x10));
    crt(0x09, uint8_t(crt_read(0x09) | 0x40));
    return;
  }
  // Rows up to 200 are raised by 100 before being written; for example, row 200 becomes 300, which
  // puts 2Ch in 18h, sets bit 4 of 07h and clears bit 6 of 09h.
  if (v <= 200) v += 100;
  crt(0x18, uint8_t(v));
  crt(0x07, uint8_t((crt_read(0x07) & ~0x10) | (v >> 8 & 1) << 4));
  crt(0x09, uint8_t((crt_read(0x09) & ~0x40) | (v >> 9 & 1) << 6));
}

void ega_wait_vretrace() { vga_wait_retrace_edge(); }
