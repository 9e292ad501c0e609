// Blits, latch copies, row combiners, the sprite animation and the sliding
// sprite, and the bitmap operations built on them.
#include "video/blit.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "data/lib.h"
#include "ds/ds_flow.h"
#include "machine/memory.h"
#include "video/anim_rect.h"
#include "video/drv_ega.h"
#include "pc/ega.h"
#include "video/gfx.h"

namespace {

// A bitmap header as the drawing code reads it.
struct Bitmap {
  // Width and height are read as signed words. Size, pitch (bytes per row) and both pointers are
  // taken from the header as stored.
  int width, height;  // signed words
  uint16_t size, pitch;
  farptr data, mask;
  // True when the plane data lies in video memory. Planes are then chosen through the card's
  // registers, not by address.
  bool screen;  // planes in video memory, reached through the card
  // Distance from one colour plane to the next: 0 on screen.
  uint32_t step() const { return screen ? 0 : uint32_t(height) * pitch; }
  // Plane p (4: the mask plane) at byte column col, row row.
  farptr at(int p, int col, int row) const {
    // Plane 4 is the separate mask plane. Colour plane p of a bitmap in memory starts p * height *
    // pitch bytes after the data.
    const farptr base = p == 4 ? mask : fp_add(data, uint32_t(p) * step());
    return fp_add(base, uint32_t(row * int(pitch) + col));
  }
};

Bitmap bitmap(farptr h) {
  Bitmap b;
  b.width = int16_t(far_rw(h, BM_WIDTH));
  b.height = int16_t(far_rw(h, BM_HEIGHT));
  b.size = far_rw(h, BM_SIZE);
  b.pitch = far_rw(h, BM_ROW_BYTES);
  b.data = far_rd(h, BM_DATA);
  b.mask = far_rd(h, BM_MASK);
  b.screen = fp_is_video(b.data);
  return b;
}

// Six signed words in the order w, h, sx, sy, dx, dy: the size of the copy and its source and
// destination corners in pixels.
struct Rect6 {
  int w, h, sx, sy, dx, dy;
};
Rect6 read_rect(farptr r) {
  auto w = [r](uint16_t i) { return int(int16_t(far_rw(r, uint16_t(2 * i)))); };
  return {w(0), w(1), w(2), w(3), w(4), w(5)};
}

// Copies bytes x rows between two rectangles given by their first bytes and
// pitches, as one block when both are exactly the copied width.
void copy_rows(farptr src, int src_pitch, farptr dst, int dst_pitch, int bytes, int rows) {
  // When both pitches equal the copied width and the total fits in 16 bits, the rows are
  // contiguous and move as one block. Otherwise the rows move one at a time. Offsets are 16-bit,
  // so they wrap within the segment.
  if (bytes <= 0 || rows <= 0) return;
  if (src_pitch == bytes && dst_pitch == bytes && bytes * rows <= 0xFFFF) {
    vmovedata(fp_seg(src), fp_off(src), fp_seg(dst), fp_off(dst), uint16_t(bytes * rows));
    return;
  }
  for (int r = 0; r < rows; ++r)
    vmovedata(fp_seg(src), uint16_t(fp_off(src) + r * src_pitch), fp_seg(dst), uint16_t(fp_off(dst) + r * dst_pitch),
              uint16_t(bytes));
}

// A latch copy (write mode 1) between two rectangles of video memory.
void latch_rows(farptr src, int src_pitch, farptr dst, int dst_pitch, int bytes, int rows) {
  // Write mode 1 writes the latched bytes of all four planes at once. The card is put back in mode
  // 0 afterwards, because the other writes here depend on it.
  ega_gc(5, 1);
  copy_rows(src, src_pitch, dst, dst_pitch, bytes, rows);
  ega_gc(5, 0);
}

// Applies f(r, b, old) -> new to every byte of a rectangle of one plane,
// through the card on screen (a read loads the latches before each write).
template <typename F>
void rows_apply(farptr dst, int pitch, int bytes, int rows, F f) {
  // On screen, each byte is read before it is written. The read fills the latches from the planes
  // selected by the caller's read-map and map-mask settings. Within a row, bytes are processed
  // from right to left.
  if (fp_is_video(dst)) {
    const uint16_t base = fp_video_off(dst);
    for (int r = 0; r < rows; ++r)
      for (int b = bytes - 1; b >= 0; --b) {
        const uint16_t off = uint16_t(base + r * pitch + b);
        const uint8_t v = f(r, b, vga_rd(off));
        vga_wr(off, v);
      }
    return;
  }
  for (int r = 0; r < rows; ++r)
    for (int b = bytes - 1; b >= 0; --b) {
      const uint16_t d = uint16_t(r * pitch + b);
      far_wb(dst, d, f(r, b, far_rb(dst, d)));
    }
}

inline uint8_t byte_at(farptr base, int pitch, int r, int b) { return gfx_rb(fp_add(base, uint32_t(r * pitch + b))); }

}  // namespace

// ---- Clipping --------------------------------------------------------------------------

bool clip_rect_values(farptr src, farptr dst, int w, int h, int sx, int sy, int dx, int dy, ClipRect* out) {
  // Column positions are pixel positions shifted by the pixel shift. Example with shift 3: sx = 16
  // and dx = -8 give v = -1, so source column 3 goes to destination column 0. Rows work the same
  // way: h = 20, dy = -5 and room in both bitmaps give 15 rows from source row 5 to destination
  // row 0.
  const int s = ds_gfx_pixel_shift.get() & 15;
  const Bitmap a = bitmap(src), b = bitmap(dst);
  const int src_bytes = int16_t(a.pitch), dst_bytes = int16_t(b.pitch);
  const int v = dx >> s;
  ClipRect c;
  c.src_col = v < 0 ? (sx >> s) - v : sx >> s;
  c.dst_col = std::max(v, 0);
  c.src_row = dy < 0 ? sy - dy : sy;
  c.dst_row = dy < 0 ? 0 : dy;
  const int r = a.height < sy + h ? a.height - sy : h;
  if (b.height < r + dy)
    c.rows = b.height - std::max(dy, 0);
  else
    c.rows = dy < 0 ? r + dy : r;
  const int cols = src_bytes < (w >> s) + (sx >> s) ? src_bytes - (sx >> s) : w >> s;
  if (dst_bytes < cols + v)
    c.bytes = dst_bytes - std::max(v, 0);
  else
    c.bytes = v < 0 ? cols + v : cols;
  *out = c;
  // True only when at least one row and one byte remain after clipping.
  return c.rows > 0 && c.bytes > 0;
}

bool clip_rect(farptr src, farptr dst, farptr rect, ClipRect* out) {
  const Rect6 r = read_rect(rect);
  return clip_rect_values(src, dst, r.w, r.h, r.sx, r.sy, r.dx, r.dy, out);
}

// ---- Latch copies and row combiners --------------------------------------------------------

void ega_latch_copy(farptr src, farptr dst, int16_t bytes, int16_t rows, int16_t column, int16_t row, int16_t pitch) {
  // Source and destination share the offset and pitch, so the same rectangle is copied between two
  // pages.
  const uint32_t at = uint32_t(row * pitch + column);
  latch_rows(fp_add(src, at), pitch, fp_add(dst, at), pitch, bytes, rows);
}

void ega_latch_copy_to40(farptr src, int16_t bytes, int16_t rows, farptr dst, int16_t src_pitch) {
  latch_rows(src, src_pitch, dst, EGA_ROW_BYTES, bytes, rows);
}

// The saved copy is packed, with its pitch equal to its width in bytes.
void ega_save_rect(farptr page, int16_t column, int16_t row, int16_t bytes, int16_t rows, farptr save) {
  latch_rows(fp_add(page, uint32_t(row * EGA_ROW_BYTES + column)), EGA_ROW_BYTES, save, bytes, bytes, rows);
}

// Mask bits set keep the destination, and the source is ORed over it: d = 0xFF, m = 0x0F, s = 0x30
// give 0x3F.
void rows_mask_or(farptr dst, int16_t dst_pitch, farptr src, farptr mask, int16_t src_pitch, int16_t bytes,
                  int16_t rows) {
  rows_apply(dst, dst_pitch, bytes, rows, [&](int r, int b, uint8_t d) {
    const uint8_t s = byte_at(src, src_pitch, r, b), m = byte_at(mask, src_pitch, r, b);
    return uint8_t((d & m) | s);
  });
}

// Unlike rows_mask_or, source bits under set mask bits are dropped, so the source shows only where
// the mask is clear.
void rows_mask_blend(farptr dst, int16_t dst_pitch, farptr src, farptr mask, int16_t src_pitch, int16_t bytes,
                     int16_t rows) {
  rows_apply(dst, dst_pitch, bytes, rows, [&](int r, int b, uint8_t d) {
    const uint8_t s = byte_at(src, src_pitch, r, b), m = byte_at(mask, src_pitch, r, b);
    return uint8_t((d & m) | (s & ~m));
  });
}

// The destination's old bytes are ignored: each result is the source with the background showing
// through the set mask bits.
void rows_composite(farptr dst, int16_t dst_pitch, farptr src, farptr mask, int16_t src_pitch, farptr bg,
                    int16_t bg_pitch, int16_t bytes, int16_t rows) {
  rows_apply(dst, dst_pitch, bytes, rows, [&](int r, int b, uint8_t) {
    const uint8_t s = byte_at(src, src_pitch, r, b), m = byte_at(mask, src_pitch, r, b);
    return uint8_t(s | (byte_at(bg, bg_pitch, r, b) & m));
  });
}

// ---- Blits -----------------------------------------------------------------------------------

int16_t ega_blit(farptr src, farptr dst, farptr rect, uint8_t flags) {
  const Bitmap s = bitmap(src), d = bitmap(dst);
  const bool with_mask = (flags & 2) && !fp_null(s.mask) && !fp_null(d.mask);
  ClipRect c;
  if (!clip_rect(src, dst, rect, &c)) return 0;
  const int first = (flags & 1) ? 0 : 4, last = with_mask ? 4 : 3;
  if (first > last) return 0;
  // When both bitmaps are on screen, all planes move in one latch copy, and the mask flag is not
  // used.
  if (s.screen && d.screen) {  // all four planes at once through the latches
    latch_rows(s.at(0, c.src_col, c.src_row), s.pitch, d.at(0, c.dst_col, c.dst_row), d.pitch, c.bytes, c.rows);
    return 1;
  }
  for (int p = first; p <= last; ++p) {
    // The read map selects the source plane on screen. The map mask selects the destination plane
    // on screen.
    if (s.screen) ega_gc(4, uint8_t(p));
    if (d.screen) ega_map_mask(uint8_t(1 << p));
    copy_rows(s.at(p, c.src_col, c.src_row), s.pitch, d.at(p, c.dst_col, c.dst_row), d.pitch, c.bytes, c.rows);
  }
  ega_map_mask(0x0F);
  return 1;
}

void ega_blit_masked(farptr src, farptr dst, farptr rect, int16_t mode) {
  ClipRect c;
  if (!clip_rect(src, dst, rect, &c)) return;
  const Bitmap s = bitmap(src), d = bitmap(dst);
  // The mask is always taken from the source's plane 4 at the clipped source position. A nonzero
  // mode ORs the source in; mode 0 blends.
  const farptr mask = s.at(4, c.src_col, c.src_row);
  for (int p = 0; p < 4; ++p) {
    if (d.screen) {
      ega_gc(4, uint8_t(p));
      ega_map_mask(uint8_t(1 << p));
    }
    const farptr from = s.at(p, c.src_col, c.src_row), to = d.at(p, c.dst_col, c.dst_row);
    if (mode)
      rows_mask_or(to, d.pitch, from, mask, s.pitch, c.bytes, c.rows);
    else
      rows_mask_blend(to, d.pitch, from, mask, s.pitch, c.bytes, c.rows);
  }
  if (d.screen) ega_map_mask(0x0F);
}

void ega_blit_shifted(farptr src, farptr dst, farptr rect) {
  const Bitmap s = bitmap(src), d = bitmap(dst);
  Rect6 r = read_rect(rect);
  // Clipped to both bitmaps, to the pixel.
  if (r.dx < 0) r.sx -= r.dx, r.w += r.dx, r.dx = 0;
  if (r.sx < 0) r.dx -= r.sx, r.w += r.sx, r.sx = 0;
  if (r.dy < 0) r.sy -= r.dy, r.h += r.dy, r.dy = 0;
  if (r.sy < 0) r.dy -= r.sy, r.h += r.sy, r.sy = 0;
  r.w = std::min({r.w, s.pitch * 8 - r.sx, d.pitch * 8 - r.dx});
  r.h = std::min({r.h, s.height - r.sy, d.height - r.dy});
  if (r.w <= 0 || r.h <= 0) return;

  uint8_t masks[9];
  for (int k = 0; k < 8; ++k) masks[k] = ds_pixel_masks.get(k);
  masks[8] = 0xFF;
  // se and de are the bit positions inside the first source and destination bytes, and shift is
  // how far each row moves right. Example: sx = 3 and dx = 6 give a shift of 3.
  const int se = r.sx & 7, de = r.dx & 7, shift = de - se;
  const int n_src = (se + r.w + 7) >> 3, n_dst = (de + r.w + 7) >> 3;
  // One row of each plane, with room for the byte a right shift carries into.
  std::vector<uint8_t> in(size_t(n_src) + 1), out[4];
  for (auto& o : out) o.assign(size_t(n_src) + 1, 0);
  // Plane k of a bitmap in memory lies a quarter of the plane data further on;
  // a screen page's planes are read through the card at the same offset.
  const uint32_t plane_size = s.screen ? 0 : s.size / 4u;
  // True when the whole width ends inside the first destination byte, which then needs a mask on
  // both sides.
  const bool tail = de + r.w < 8;
  for (int row = 0; row < r.h; ++row) {
    for (int k = 0; k < 4; ++k) {
      const farptr from = fp_add(s.data, uint32_t(k) * plane_size + uint32_t((r.sy + row) * s.pitch + (r.sx >> 3)));
      if (s.screen) ega_gc(4, uint8_t(k));
      for (int j = 0; j < n_src; ++j) in[size_t(j)] = gfx_rb(fp_add(from, uint32_t(j)));
      in[size_t(n_src)] = 0;
      std::vector<uint8_t>& o = out[k];
      // Each byte is rotated right. Its wrapped top bits are replaced by the previous byte's
      // rotated bits chosen by m, so n_src + 1 bytes come out.
      if (shift > 0) {
        const uint8_t m = masks[shift];  // the bits that wrap to the top move right
        uint8_t carry = 0;
        for (int j = 0; j <= n_src; ++j) {
          const uint8_t v = in[size_t(j)], rot = uint8_t(v >> shift | v << (8 - shift));
          o[size_t(j)] = uint8_t((rot & ~m) | (carry & m));
          carry = rot;
        }
      } else if (shift < 0) {
        const int e = -shift;
        const uint8_t m = uint8_t(~masks[8 - e]);  // the bits that wrap to the bottom move left
        for (int j = 0; j < n_src; ++j) {
          const uint8_t v = in[size_t(j)], rot = uint8_t(v << e | v >> (8 - e));
          const uint8_t next = uint8_t(in[size_t(j) + 1] << e | in[size_t(j) + 1] >> (8 - e));
          o[size_t(j)] = uint8_t((rot & ~m) | (next & m));
        }
      } else {
        std::copy(in.begin(), in.end(), o.begin());
      }
    }
    const farptr to = fp_add(d.data, uint32_t((r.dy + row) * d.pitch + (r.dx >> 3)));
    for (int j = 0; j < n_dst; ++j) {
      // Only the first and last destination bytes are partly written. Example: de = 6 and w = 5
      // give n_dst = 2; the first byte is masked by ~masks[6], and the last by masks[11 & 7],
      // which is masks[3].
      uint8_t bm = 0xFF;
      if (j == 0) {
        bm = uint8_t(~masks[de]);
        if (tail) bm &= masks[de + r.w];
      } else if (j == n_dst - 1 && ((de + r.w) & 7)) {
        bm = masks[(de + r.w) & 7];
      }
      const farptr p = fp_add(to, uint32_t(j));
      if (d.screen) {
        const uint16_t off = fp_video_off(p);
        // On screen, the bit mask register keeps every bit it leaves clear from the latches.
        // Reading each plane first loads them, so pixels outside bm survive.
        ega_gc(8, bm);
        for (int k = 0; k < 4; ++k) {
          ega_map_mask(uint8_t(1 << k));
          vga_rd(off);
          vga_wr(off, out[k][size_t(j)]);
        }
      } else {
        for (int k = 0; k < 4; ++k) {
          const farptr q = fp_add(p, uint32_t(k) * d.step());
          // In memory, the same merge is done by hand, plane by plane, d.step() bytes apart.
          far_wb(q, 0, uint8_t((far_rb(q) & ~bm) | (out[k][size_t(j)] & bm)));
        }
      }
    }
  }
  // Bit mask and map mask are put back to all bits and all planes for the drawing that follows.
  ega_gc(8, 0xFF);
  ega_map_mask(0x0F);
}

// ---- Sprite animation ------------------------------------------------------------------------

void ega_sprite_over_bg(farptr frame, farptr page, farptr scene, uint16_t bottom, int16_t x, int16_t y, int16_t x0,
                        int16_t y0, int16_t x1, int16_t y1) {
  const Bitmap f = bitmap(frame), p = bitmap(page), sc = bitmap(scene);
  ClipRect c;
  if (!clip_rect_values(frame, page, f.width, f.height, 0, 0, x, y, &c)) return;
  (void)x0, (void)x1;
  // The page rows drawn are limited to the rows between y0 and y1 as well as to the clipped rows.
  // x0 and x1 are not used.
  const int rows = std::min(c.rows, y1 - y0 + 1);
  if (rows <= 0) return;
  const int below = bottom ? BottomRec{bottom}.rows().get() : 0;
  // The last `below` rows are copied whole from the bottom record instead of being composited: 30
  // rows with below = 8 give 22 composited rows and 8 copied.
  const int composited = std::clamp(rows - below, 0, rows);
  // The scene is a band of the screen: as wide as the frame (a vertical band,
  // read at the destination row from its column 0, which lies under the first
  // column drawn) or as tall as it (read at the destination column and the
  // frame's row).
  const bool vertical = f.pitch == sc.pitch;

  // Composites byte columns src_col.. (frame) = dst_col.. (page), `bytes` wide.
  auto composite = [&](int src_col, int dst_col, int bytes) {
    if (bytes <= 0) return;
    // In a vertical band, the background column counts from the first drawn column and the row is
    // the destination row. Otherwise the background is read at the destination column and the
    // frame's row.
    const int bg_col = vertical ? dst_col - c.dst_col : dst_col, bg_row = vertical ? c.dst_row : c.src_row;
    const farptr mask = f.at(4, src_col, c.src_row);
    for (int k = 0; k < 4; ++k) {
      if (p.screen) ega_map_mask(uint8_t(1 << k));
      rows_composite(p.at(k, dst_col, c.dst_row), p.pitch, f.at(k, src_col, c.src_row), mask, f.pitch,
                     sc.at(k, bg_col, bg_row), sc.pitch, bytes, composited);
    }
    if (p.screen) ega_map_mask(0x0F);
    if (rows > composited) {
      // The copied bottom rows are read from the bottom record's row data at the frame's column,
      // with the frame's pitch.
      const farptr from = fp_add(BottomRec{bottom}.rows_ptr().get(), uint32_t(src_col));
      latch_rows(from, f.pitch, p.at(0, dst_col, c.dst_row + composited), p.pitch, bytes, rows - composited);
    }
  };

  if (ds_scene.get() != 6) {
    composite(c.src_col, c.dst_col, c.bytes);
    return;
  }
  // Scene 6 shows the sprite only through six spans of the screen.
  const int sprite_x = x & int16_t(ds_gfx_align_mask.get());
  for (int i = 0; i < 6; ++i) {
    SpanClip sp;
    const int16_t span_x = ds_scene6_spans.get(uint32_t(2 * i)), span_w = ds_scene6_spans.get(uint32_t(2 * i + 1));
    if (!sprite_hspan_clip(span_x, span_w, int16_t(sprite_x), int16_t(f.width), &sp)) continue;
    // Each span's part of the sprite is turned into frame byte columns and cut to the clipped
    // columns. composite ignores empty results.
    const int a = std::max(sp.src_x >> 3, c.src_col);
    const int b = std::min((sp.src_x + sp.width) >> 3, c.src_col + c.bytes);
    composite(a, c.dst_col + (a - c.src_col), b - a);
  }
}

// Returns 0 once the animation is over and 1 after drawing a frame on the next page.
int16_t ega_anim_step(uint16_t record) {
  const SpriteAnim anim{record};
  const AnimStep step{anim.step().get()};
  PageRec page_rec{anim.page().get()};
  const PageRec next_rec{page_rec.next().get()};

  if (step.count().get() < 0) {  // the animation is over
    const farptr from = far_rd(page_rec.header().get(), BM_DATA);
    const farptr to = far_rd(next_rec.header().get(), BM_DATA);
    // When the animation is over, the first 190 rows of the current page are latch-copied to the
    // next page. If the current page has its show flag set, the next page's rectangle is taken
    // from the page after it, and page 0 is shown.
    ega_latch_copy(from, to, EGA_ROW_BYTES, 190, 0, 0, EGA_ROW_BYTES);
    if (page_rec.show().get()) {
      const PageRec after{next_rec.next().get()};
      rect_store(next_rec.rect(), rect_load(after.rect()));
      ega_show_page(0);
    }
    return 0;
  }

  // Drawing moves on to the page after the current one, and the animation remembers it.
  page_rec = next_rec;
  anim.page().set(page_rec.off);
  const FrameSlot slot{anim.slot().get()};
  const farptr frame = slot.frame().get();
  const uint16_t bottom = slot.bottom().get();
  const int16_t x = anim.x().get(), y = anim.y().get();
  const farptr page = page_rec.header().get();
  const Bitmap f = bitmap(frame), p = bitmap(page);
  // The sprite is clipped with ds_hidden_rows rows taken off its bottom.
  const AnimRect now = rect_clip_make(int16_t(f.width), int16_t(f.height - ds_hidden_rows.get()), x, y,
                                      int16_t(p.width), int16_t(p.height));

  // Put the clean background back where the sprite was and is no longer.
  const bool along_x = step.dx().get() != 0;
  AnimRect strip;
  // The part of this page's last sprite rectangle that the new one no longer covers is restored
  // from the animation's background. Along x, the background is read from its row 0 at the strip's
  // column; along y, from the strip's row at column 0.
  if (rect_subtract_edge(now, rect_load(page_rec.rect()), &strip, along_x)) {
    const Bitmap bg = bitmap(anim.background().get());
    const int col = strip.x0 >> 3, bytes = (strip.x1 >> 3) - col + 1, rows = strip.y1 - strip.y0 + 1;
    const farptr from = along_x ? fp_add(bg.data, uint32_t(col)) : fp_add(bg.data, uint32_t(strip.y0 * int(p.pitch)));
    latch_rows(from, p.pitch, p.at(0, col, strip.y0), p.pitch, bytes, rows);
  }
  // Stored before drawing, so that the next visit to this page subtracts from where the sprite is
  // now.
  rect_store(page_rec.rect(), now);

  const farptr scene = anim.scene().get();
  ega_sprite_over_bg(frame, page, scene, bottom, x, y, now.x0, now.y0, now.x1, now.y1);

  // Parts of the scene in front of the sprite are drawn again over it.
  const bool vertical = f.pitch == bitmap(scene).pitch;
  for (const uint16_t at : {anim.overlay1().get(), anim.overlay2().get()}) {
    if (!at) continue;
    AnimRect o = rect_load(AnimRectWords{at}), cut;
    // Overlay rectangles are relative to the sprite: in a vertical band, along x; otherwise, along
    // y.
    if (vertical)
      o.x0 = int16_t(o.x0 + x), o.x1 = int16_t(o.x1 + x);
    else
      o.y0 = int16_t(o.y0 + y), o.y1 = int16_t(o.y1 + y);
    if (!rect_intersect(o, now, &cut)) continue;
    // Source coordinates in the scene band: in a vertical band, x 0 and the cut's screen row;
    // otherwise, the cut's column and its row relative to the sprite.
    const int16_t sx = vertical ? 0 : cut.x0, sy = vertical ? cut.y0 : int16_t(cut.y0 - y);
    ega_blit_masked(scene, page,
                    gfx_rect(int16_t(cut.x1 - cut.x0 + 1), int16_t(cut.y1 - cut.y0 + 1), sx, sy, cut.x0, cut.y0), 0);
  }

  // The animation is advanced after the frame is drawn, so the next call draws the new position.
  sprite_anim_advance(record);
  ega_show_page(int16_t(page_rec.show().get()));
  return 1;
}

void ega_slide_sprite(int16_t top, int16_t bottom, int16_t x, int16_t start_row, int16_t end_row, farptr sprite) {
  const Bitmap s = bitmap(sprite);
  // The sprite's mask plane is rebuilt from its colour planes before any drawing.
  make_mask_plane(s.data, s.mask, s.size);
  const farptr draw_header = ds_draw_page.get();
  const farptr page = far_rd(draw_header, BM_DATA);
  const farptr save = fp_add(page, SLIDE_SAVE_OFFSET);
  const int col = x >> 3, bytes = s.pitch, band = bottom - top + 1;
  // The untouched band is saved at SLIDE_SAVE_OFFSET within the page and put back before each
  // position is drawn.
  ega_save_rect(page, int16_t(col), top, int16_t(bytes), int16_t(band), save);

  // Two rows a frame, ending on the end row: an odd distance starts one row further away.
  const int dir = end_row < start_row ? -1 : 1;
  int from = start_row;
  // Example: start 10 and end 3 give dir -1. The odd distance moves from to 11, so 5 positions are
  // drawn: 11, 9, 7, 5, 3.
  if (std::abs(end_row - start_row) & 1) from -= dir;
  const int positions = std::abs(end_row - from) / 2 + 1;
  const farptr band_at = fp_add(page, uint32_t(top * EGA_ROW_BYTES + col));
  for (int i = 0; i < positions; ++i) {
    const int at = from + 2 * dir * i;
    ega_latch_copy_to40(save, int16_t(bytes), int16_t(band), band_at, int16_t(bytes));
    // Only the sprite rows that fall inside the band are drawn: top 50, bottom 80, at 45 and a
    // height of 20 give rows 5..19.
    const int r0 = std::max(0, top - at), r1 = std::min(s.height - 1, bottom - at);
    if (r0 <= r1) {
      for (int k = 0; k < 4; ++k) {
        ega_gc(4, uint8_t(k));
        ega_map_mask(uint8_t(1 << k));
        rows_mask_or(fp_add(page, uint32_t((at + r0) * EGA_ROW_BYTES + col)), EGA_ROW_BYTES, s.at(k, 0, r0),
                     s.at(4, 0, r0), int16_t(bytes), int16_t(bytes), int16_t(r1 - r0 + 1));
      }
      ega_map_mask(0x0F);
    }
    // With two pages, the overlay is drawn over the band, and the band is copied to the shown page
    // between retrace edges.
    if (ds_two_pages.get()) {
      const farptr overlay = ds_slide_overlay.get();
      if (!fp_null(overlay)) drv_blit_masked(overlay, draw_header, ds_slide_overlay_rect.ptr(), 1);
      vga_wait_retrace_edge();
      ega_latch_copy(page, far_rd(ds_shown_page.get(), BM_DATA), int16_t(bytes), int16_t(band), int16_t(col), top,
                     EGA_ROW_BYTES);
      vga_wait_retrace_edge();
    }
  }
}

// ---- Bitmaps -----------------------------------------------------------------------------------

farptr arena_bitmap_alloc(uint16_t width, uint16_t height, uint8_t planes_flag, uint16_t arena_kind) {
  // Row bytes are width / 8 rounded up: 16 x 10 with flag 1 gives 2 bytes per row, 20 per plane
  // and 100 bytes in all. Flag 0 gives four planes, flag bit 1 one plane, and other flags five
  // planes.
  const uint16_t row = uint16_t(((width - 1) >> 3) + 1), plane = uint16_t(height * row);
  const uint16_t size = planes_flag == 0 ? uint16_t(4 * plane) : (planes_flag & 2) ? plane : uint16_t(5 * plane);
  const farptr h = arena_alloc(uint16_t(BITMAP_HEADER + size), arena_kind);
  // The data follows the header in the same allocation. bitmap_alloc then fills in the rest of the
  // header.
  far_wd(h, BM_DATA, fp_add(h, BITMAP_HEADER));
  return bitmap_alloc(width, height, planes_flag, KIND_BITMAP, h);
}

void make_mask_plane(farptr planes, farptr mask, uint16_t size) {
  const uint16_t p = size / 4;
  // A mask bit is set only where the pixel is 0 in all four planes, so colour-0 pixels become
  // transparent.
  for (uint16_t k = 0; k < p; ++k)
    far_wb(mask, k,
           uint8_t(~(far_rb(planes, k) | far_rb(planes, uint16_t(p + k)) | far_rb(planes, uint16_t(2 * p + k)) |
                     far_rb(planes, uint16_t(3 * p + k)))));
}

void bitmap_blit_at(farptr dst, farptr src, int16_t x, int16_t y, uint8_t flags) {
  drv_blit(src, dst, gfx_rect(int16_t(far_rw(src, BM_WIDTH)), int16_t(far_rw(src, BM_HEIGHT)), 0, 0, x, y), flags);
}

farptr bitmap_extract(farptr src, uint32_t size, uint16_t arena_kind) {
  // The size packs the width in its low word and the height in its high word. A mask plane is
  // allocated and copied only when the source has one.
  const uint16_t w = uint16_t(size), h = uint16_t(size >> 16);
  const farptr b = arena_bitmap_alloc(w, h, fp_null(far_rd(src, BM_MASK)) ? 0 : 1, arena_kind);
  drv_blit(src, b, gfx_rect(int16_t(w), int16_t(h), 0, 0, 0, 0), 3);
  return b;
}

void bitmap_copy_into(farptr src, farptr dst, uint8_t flags) {
  const uint16_t w = far_rw(src, BM_WIDTH), h = far_rw(src, BM_HEIGHT);
  // dst is reshaped to src's size, keeping its flags byte and its mask if it had one, and then
  // filled.
  bitmap_alloc(w, h, fp_null(far_rd(dst, BM_MASK)) ? 0 : 1, far_rb(dst, BM_FLAGS), dst);
  drv_blit(src, dst, gfx_rect(int16_t(w), int16_t(h), 0, 0, 0, 0), flags);
}

void bitmap_opaque_extent(farptr bm, int16_t* left, int16_t* right) {
  const Bitmap b = bitmap(bm);
  uint8_t first = 0xFF, last = 0xFF;
  // ANDing each row's first and last mask bytes leaves set only the bits transparent in every row.
  for (int r = 0; r < b.height; ++r) {
    first &= far_rb(b.at(4, 0, r));
    last &= far_rb(b.at(4, b.pitch - 1, r));
  }
  int lead = 0;
  while (lead < 8 && (first >> (7 - lead) & 1)) ++lead;
  int trail = 0;
  while (trail < 8 && (last >> trail & 1)) ++trail;
  const int unit = int16_t(ds_gfx_unit_pixels.get());
  // A unit of 0 raises the divide error before any division.
  if (unit == 0) div_error();
  *left = int16_t(lead / unit);
  *right = int16_t(b.pitch * 8 - trail - 1);
}

void bitmap_make_shifted(farptr src, int16_t shift, farptr dst) {
  const Bitmap s = bitmap(src);
  const bool has_mask = !fp_null(s.mask);
  if (shift <= 0) {
    bitmap_alloc(uint16_t(s.width), uint16_t(s.height), has_mask ? 1 : 0, KIND_BITMAP, dst);
    drv_blit(src, dst, gfx_rect(int16_t(s.width), int16_t(s.height), 0, 0, 0, 0), has_mask ? 3 : 1);
    return;
  }
  // The shift is capped at 7 pixels. right_bits are the last n pixels of a byte.
  const int n = std::min<int>(shift, 7);
  const int bytes = s.pitch;
  const uint8_t right_bits = uint8_t((1 << n) - 1);
  // One byte wider when pixels would be shifted out of the last column.
  bool wider = !has_mask;
  // Without a mask, the copy is always one byte wider. With a mask, it is wider only when some
  // row's last byte has an opaque pixel among those that would be pushed out.
  for (int r = 0; has_mask && !wider && r < s.height; ++r) wider = (~far_rb(s.at(4, bytes - 1, r)) & right_bits) != 0;
  bitmap_alloc(uint16_t(s.width + (wider ? 8 : 0)), uint16_t(s.height), has_mask ? 1 : 0, KIND_BITMAP, dst);
  const Bitmap d = bitmap(dst);
  const int out_bytes = d.pitch;
  for (int p = 0; p < (has_mask ? 5 : 4); ++p) {
    const bool mask = p == 4;
    for (int r = 0; r < s.height; ++r) {
      // Transparent pixels enter the mask at the left, blank ones the colour planes.
      uint8_t carry = mask ? uint8_t(0xFF << (8 - n)) : 0;
      for (int j = 0; j < bytes; ++j) {
        const uint8_t v = far_rb(s.at(p, j, r));
        if (j < out_bytes) far_wb(d.at(p, j, r), 0, uint8_t(v >> n | carry));
        carry = uint8_t(v << (8 - n));
      }
      // The extra byte takes the bits shifted out. In the mask, its remaining bits are filled
      // transparent: n = 3 and a last mask byte of 0x0F give 0xE1.
      if (out_bytes > bytes) far_wb(d.at(p, bytes, r), 0, uint8_t(carry | (mask ? 0xFF >> n : 0)));
    }
  }
}

void mask_and_rect(farptr src, farptr dst, farptr rect) {
  ClipRect c;
  if (!clip_rect(src, dst, rect, &c)) return;
  const Bitmap s = bitmap(src), d = bitmap(dst);
  if (fp_null(s.mask) || fp_null(d.mask)) return;  // no mask to combine
  const farptr from = s.at(4, c.src_col, c.src_row);
  // A destination mask bit stays set only where the source mask is set too. Nothing happens unless
  // both bitmaps have masks.
  rows_apply(d.at(4, c.dst_col, c.dst_row), d.pitch, c.bytes, c.rows,
             [&](int r, int b, uint8_t v) { return uint8_t(v & byte_at(from, s.pitch, r, b)); });
}

void bitmap_blit_masked_shift(farptr src, farptr dst, farptr rect, int16_t combine) {
  const Rect6 r = read_rect(rect);
  const int e = r.dx & 7;
  farptr from = src;
  // Whole bytes: a width that ends inside a byte keeps that byte (the mask
  // leaves the pixels past it as they were).
  farptr at = gfx_rect(int16_t((r.w + 7) & ~7), int16_t(r.h), int16_t(r.sx), int16_t(r.sy), int16_t(r.dx),
                       int16_t(r.dy));
  // An unaligned destination x uses a copy shifted right by x & 7, made on the high stack. The
  // copy is drawn from the aligned x and is wider by the shift: dx = 21 and w = 10 give e = 5,
  // width 16 and destination x 16.
  if (e > 0) {
    from = arena_bitmap_alloc(uint16_t(far_rw(src, BM_WIDTH) + 8), far_rw(src, BM_HEIGHT), 1, ARENA_HIGH_STACK);
    bitmap_make_shifted(src, int16_t(e), from);
    at = gfx_rect(int16_t((r.w + e + 7) & ~7), int16_t(r.h), int16_t(r.sx), int16_t(r.sy), int16_t(r.dx - e),
                  int16_t(r.dy));
  }
  drv_blit_masked(from, dst, at, 1);
  if (combine) mask_and_rect(from, dst, at);
  // The shifted copy is popped only after both the blit and the mask combine have used it.
  if (e > 0) arena_pop(1);
}

void bitmap_composite_behind(farptr src, farptr dst, int16_t x, int16_t y) {
  const int e = x & 7;
  farptr from = src;
  if (e > 0) {
    from = arena_bitmap_alloc(uint16_t(far_rw(src, BM_WIDTH) + 8), far_rw(src, BM_HEIGHT), 1, ARENA_HIGH_STACK);
    bitmap_make_shifted(src, int16_t(e), from);
  }
  const Bitmap s = bitmap(from), d = bitmap(dst);
  ClipRect c;
  // Every byte of the source: a width that ends inside a byte keeps that byte.
  if (clip_rect_values(from, dst, s.pitch * 8, s.height, 0, 0, x - e, y, &c)) {
    const farptr smask = s.at(4, c.src_col, c.src_row), dmask = d.at(4, c.dst_col, c.dst_row);
    for (int p = 0; p < 4; ++p) {
      const farptr sp = s.at(p, c.src_col, c.src_row);
      rows_apply(d.at(p, c.dst_col, c.dst_row), d.pitch, c.bytes, c.rows, [&](int r, int b, uint8_t v) {
        // A source pixel is ORed in only where the source is opaque and the destination is
        // transparent, so it lands behind what is already drawn.
        return uint8_t(v |
                       (byte_at(sp, s.pitch, r, b) & ~byte_at(smask, s.pitch, r, b) & byte_at(dmask, d.pitch, r, b)));
      });
    }
    // Unless ds_composite_keep_mask is set, the destination mask loses the transparency wherever
    // the source was opaque.
    if (!ds_composite_keep_mask.get())
      rows_apply(dmask, d.pitch, c.bytes, c.rows,
                 [&](int r, int b, uint8_t v) { return uint8_t(v & byte_at(smask, s.pitch, r, b)); });
  }
  if (e > 0) arena_pop(1);
}

void pic_blit_at(farptr dst, uint16_t picture, int16_t x, int16_t y) {
  const farptr bm = pic_get(picture, ARENA_HIGH_STACK);
  // x and y reach the rectangle as bytes, so only 0..255 are placed.
  drv_blit(bm, dst,
           gfx_rect(int16_t(far_rw(bm, BM_WIDTH)), int16_t(far_rw(bm, BM_HEIGHT)), 0, 0, uint8_t(x), uint8_t(y)), 3);
  ds_last_picture.set(bm);
  arena_pop(1);
}

void pic_draw_masked(farptr dst, uint16_t picture, int16_t x, int16_t y, int16_t combine) {
  const farptr bm = pic_get(picture, ARENA_HIGH_STACK);
  // Draws through bitmap_blit_masked_shift, so any x keeps pixel precision. x and y are again
  // passed as bytes.
  bitmap_blit_masked_shift(
      bm, dst, gfx_rect(int16_t(far_rw(bm, BM_WIDTH)), int16_t(far_rw(bm, BM_HEIGHT)), 0, 0, uint8_t(x), uint8_t(y)),
      combine);
  ds_last_picture.set(bm);
  arena_pop(1);
}
