// The enhanced view's rasterizer: every command kind against a plain
// pixel-by-pixel reference drawing, the averaging into the frame against a
// pixel-by-pixel reference, stripes and worker counts, the row limit, the
// kept classic pixels, the command limit and its message, and commands
// with coordinates that are not usable numbers.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "enhanced/enh_raster.h"
#include "enhanced/enh_sprite.h"
#include "platform/host.h"
#include "pc/ega.h"
#include "pc/vga.h"

namespace {

// Every blank frame is filled with this value, so an output pixel that still holds it was not
// written by the resolve.
constexpr uint32_t SENTINEL = 0xDEADBEEF;
// The exact text expected on stderr the first time in a run that a frame drops a command after the
// list is full.
const char* const FULL_MESSAGE = "enhanced view: a frame filled the 16384 drawing commands, any more are dropped\n";

// A colour index for every pixel of rows 102..183 of the page at 0x2000,
// with a few rows alike.
int sky_colour(int row, int x) {
  // Classic rows 165 to 170 are a single colour, 6, across the whole width.
  if (row >= 165 && row < 171) return 6;
  // Rows 110 to 125 all reuse row 110's pattern, so a wrong source row inside that range gives the
  // same pixels. For example, row 102 at x 9 gives 3 + 510 + 918 % 7 = 514, and 514 & 15 = 2.
  if (row >= 110 && row < 126) row = 110;
  return (x / 3 + row * 5 + (x * row) % 7) & 15;
}

void paint_sky_source() {
  // The colours are written into all four EGA planes of the page at 0x2000, at 40 bytes per row
  // and eight pixels per byte, with the leftmost pixel in bit 0x80. For example, row 102 at x 9 is
  // byte 0x2000 + 4080 + 1 under mask 0x40.
  for (int row = 102; row < 184; ++row)
    for (int x = 0; x < 320; ++x) {
      const uint16_t o = uint16_t(0x2000 + 40 * row + x / 8);
      const uint8_t bit = uint8_t(0x80 >> (x & 7));
      for (unsigned p = 0; p < 4; ++p) {
        uint8_t& b = ega_plane(p)[o];
        // Bit p of the colour index goes to plane p. Setting or clearing only this pixel's bit
        // leaves the other seven pixels of the byte as they were.
        b = (sky_colour(row, x) >> p & 1) ? uint8_t(b | bit) : uint8_t(b & ~bit);
      }
    }
}

// A test image where index i is transparent when (i * 7 + seed) % 5 is 0, and otherwise holds (i +
// seed) & 15. img.pixels points into px, so a copy of an Image would still point at the original's
// storage.
struct Image {
  std::vector<uint8_t> px;
  enh_image img;
  Image(int w, int h, int seed) : px(size_t(w) * h) {
    for (int i = 0; i < w * h; ++i)
      px[size_t(i)] = (i * 7 + seed) % 5 == 0 ? ENH_TRANSPARENT : uint8_t((i + seed) & 15);
    img = enh_image{w, h, px.data()};
  }
};

// The drawing commands done the plain way: every buffer pixel on its own,
// from the definitions, for the buffer of s samples per classic pixel.
class Reference {
 public:
  // The buffer covers classic rows 18 to 101, which is 84 rows, at s samples per classic pixel
  // each way. The clip starts as the whole buffer.
  explicit Reference(int s) : s_(s), w_(320 * s), h_(84 * s), px_(size_t(w_) * h_, 0) { clip_view(); }
  const std::vector<uint8_t>& pixels() const { return px_; }

  // The clip corners are turned into buffer pixels by the same centre rule as drawing, then
  // clamped into the buffer.
  void clip(double x0, double y0, double x1, double y1) {
    cx0_ = std::clamp(bx(x0), 0, w_), cy0_ = std::clamp(by(y0), 0, h_);
    cx1_ = std::clamp(bx(x1), 0, w_), cy1_ = std::clamp(by(y1), 0, h_);
  }
  void clip_view() { cx0_ = 0, cy0_ = 0, cx1_ = w_, cy1_ = h_; }
  // Only the rows are given. The columns come from the current clip, and put also applies the
  // clip's rows.
  void rows(double y0, double y1, uint8_t c) {
    for (int y = by(y0); y < by(y1); ++y)
      for (int x = cx0_; x < cx1_; ++x) put(x, y, c);
  }
  // The corners may come in either order. The minimum and maximum give the span, and put still
  // applies the clip.
  void rect(double x0, double y0, double x1, double y1, uint8_t c) {
    for (int y = by(std::min(y0, y1)); y < by(std::max(y0, y1)); ++y)
      for (int x = bx(std::min(x0, x1)); x < bx(std::max(x0, x1)); ++x) put(x, y, c);
  }
  // A scanline fill at pixel centres. Each buffer row takes the edges that cross y + 0.5 and fills
  // from the leftmost crossing to the rightmost, so a concave row is filled across its notches.
  void poly(const std::vector<double>& xs, const std::vector<double>& ys, uint8_t c) {
    const size_t n = xs.size();
    for (int y = 0; y < h_; ++y) {
      const double yc = y + 0.5;
      double lo = 1e300, hi = -1e300;
      bool any = false;
      for (size_t k = 0; k < n; ++k) {
        const size_t k1 = (k + 1) % n;
        const double ya = (ys[k] - 18) * s_, yb = (ys[k1] - 18) * s_, xa = xs[k] * s_, xb = xs[k1] * s_;
        // An edge counts only when its two ends lie on different sides of the centre line.
        // Horizontal edges are skipped this way, and a shared vertex is counted by exactly one of
        // its two edges.
        if ((ya > yc) == (yb > yc)) continue;
        const double x = xa + (xb - xa) * (yc - ya) / (yb - ya);
        lo = std::min(lo, x), hi = std::max(hi, x), any = true;
      }
      if (!any) continue;
      // A pixel is filled when its centre x + 0.5 lies in [lo, hi). For example, lo 10.3 gives a
      // first pixel of ceil(9.8) = 10, and hi 20.5 gives ceil(20) = 20 as the exclusive end.
      for (int x = int(std::ceil(lo - 0.5)); x < int(std::ceil(hi - 0.5)); ++x) put(x, y, c);
    }
  }
  void image(const enh_image& im, double x0, double y0, double x1, double y1) {
    // A left edge greater than the right edge means a mirrored image. The edges are swapped, and
    // the columns are read from the right later.
    const bool mirror = x0 > x1;
    if (mirror) std::swap(x0, x1);
    const double X0 = x0 * s_, X1 = x1 * s_, Y0 = (y0 - 18) * s_, Y1 = (y1 - 18) * s_;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        // Only pixels whose centres fall inside the scaled rectangle are drawn, by the same ceil(p
        // - 0.5) rule as bx and by.
        if (y < std::ceil(Y0 - 0.5) || y >= std::ceil(Y1 - 0.5) || x < std::ceil(X0 - 0.5) || x >= std::ceil(X1 - 0.5))
          continue;
        // Each buffer pixel's centre is mapped into image space. The check that follows drops
        // centres that rounding puts just outside the image.
        const double v = (y + 0.5 - Y0) * (im.height / (Y1 - Y0)), u = (x + 0.5 - X0) * (im.width / (X1 - X0));
        if (v < 0 || v >= im.height || u < 0 || u >= im.width) continue;
        // In a mirrored image, image column u is read from width - 1 - u.
        const int iu = mirror ? im.width - 1 - int(u) : int(u);
        const uint8_t b = im.pixels[size_t(int(v)) * im.width + iu];
        if (b != ENH_TRANSPARENT) put(x, y, b);
      }
  }
  // v is the classic row at the centre of buffer row y. For the town, classic rows below 47 copy
  // source rows from 102, rows below 63 copy from 163, and the rest are filled with colour 1.
  // Otherwise, rows above h - 12 copy from a clamped source row with a scroll of 2e, the next 20
  // rows copy from 163 with a scroll of 4e, and lower rows are filled with 9.
  void sky(bool town, double h, double e) {
    for (int y = cy0_; y < cy1_; ++y) {
      const double v = (y + 0.5) / s_ + 18;
      int src = -1, fill = 0;
      double shift = 0;
      if (town) {
        if (v < 47)
          src = std::min(int(std::floor(v - 18)) + 102, 183);
        else if (v < 63)
          src = std::min(int(std::floor(v - 47)) + 163, 183);
        else
          fill = 1;
      } else if (v < h - 12) {
        // For example, with h = 61.3 and s = 1, buffer row 0 has v = 18.5. Since 18.5 < 49.3, the
        // source is floor(123.2) = 123, and e = -37.77 gives a shift of -75.54.
        src = std::clamp(int(std::floor(v + 166 - h)), 102, 183), shift = 2 * e;
      } else if (v < h + 8) {
        src = std::min(int(std::floor(v - (h - 12))) + 163, 183), shift = 4 * e;
      } else {
        fill = 9;
      }
      for (int x = cx0_; x < cx1_; ++x) {
        if (src < 0) {
          put(x, y, uint8_t(fill));
          continue;
        }
        // The column is taken at the pixel centre, minus the scroll, and held in a long long so
        // that large shifts still fit. In the example above, x 0 gives floor(0.5 + 75.54) = 76.
        long long k = (long long)std::floor((x + 0.5) / s_ - shift);
        // C++ % keeps the sign of the dividend, so the second % brings negative columns into
        // 0..319. For example, -5 becomes 315.
        k = ((k % 320) + 320) % 320;
        put(x, y, uint8_t(sky_colour(src, int(k))));
      }
    }
  }

 private:
  // This is the first buffer column whose centre is at or right of x * s. For example, with x =
  // 10.3 and s = 2 it gives ceil(20.1) = 21, because the centre 20.5 of column 20 lies left of
  // 20.6. by also subtracts 18, since buffer row 0 is classic row 18.
  int bx(double x) const { return int(std::ceil(x * s_ - 0.5)); }
  int by(double y) const { return int(std::ceil((y - 18) * s_ - 0.5)); }
  void put(int x, int y, uint8_t c) {
    if (x >= cx0_ && x < cx1_ && y >= cy0_ && y < cy1_) px_[size_t(y) * w_ + x] = c;
  }
  int s_, w_, h_;
  std::vector<uint8_t> px_;
  int cx0_ = 0, cy0_ = 0, cx1_ = 0, cy1_ = 0;
};

// The frame the buffer gives, pixel by pixel: the A x A samples of an output
// pixel added per channel in linear light row by row, left to right, times
// 4095 / (A x A), truncated, to sRGB; pixels kept by the masks untouched.
std::vector<uint32_t> reference_frame(const std::vector<uint8_t>& buf, int R, int A, const uint32_t* colours,
                                      uint16_t page, int rows, std::vector<uint32_t> frame) {
  // lin maps an 8-bit sRGB level to linear light. srgb maps a linear level from 0 to 4095 back to
  // an 8-bit level.
  const float* lin = enh_raster_detail::to_lin();
  const uint8_t* srgb = enh_raster_detail::to_srgb();
  const int s = R * A, w = 320 * s;
  // Only band rows below the row limit are written. Every other pixel keeps the value the caller
  // passed in.
  for (int y = 18; y < std::min(rows, 102); ++y)
    for (int x = 0; x < 320; ++x) {
      const uint16_t o = uint16_t(page + 40 * y + x / 8);
      // The offset is 16-bit, so a page near 0xFFFF wraps to the bottom of the masks. A pixel set
      // in either mask is skipped.
      if ((ega_written()[o] | ega_fg()[o]) & (0x80 >> (x & 7))) continue;
      for (int j = 0; j < R; ++j)
        for (int i = 0; i < R; ++i) {
          float sum[3] = {0, 0, 0};
          for (int a = 0; a < A; ++a)
            for (int k = 0; k < A; ++k) {
              // For example, with R = 2 and A = 2, y = 18, j = 1 and a = 1 read buffer row (0 * 2
              // + 1) * 2 + 1 = 3.
              const uint32_t c = colours[buf[size_t(((y - 18) * R + j) * A + a) * w + (x * R + i) * A + k]];
              sum[0] += lin[(c >> 16) & 0xFF], sum[1] += lin[(c >> 8) & 0xFF], sum[2] += lin[c & 0xFF];
            }
          uint32_t p = 0;
          // Red is taken from bits 16 to 23, and the channels are packed back in the same order.
          // For example, with A = 2 and four samples at lin 1.0, the sum 4 scaled by 1023.75 is
          // 4095, which gives 255.
          for (float ch : sum) p = p << 8 | srgb[std::clamp(int(ch * (4095.0f / float(A * A))), 0, 4095)];
          frame[size_t(y * R + j) * 320 * R + x * R + i] = p;
        }
    }
  return frame;
}

class EnhRaster : public KxTest {
 protected:
  // The masks are cleared so that no pixel is kept, images are flushed, and the full-list message
  // is allowed again. Each test starts from the EGA colours.
  void SetUp() override {
    KxTest::SetUp();
    vga_mode_0d();
    std::memset(ega_written(), 0, 0x10000);
    std::memset(ega_fg(), 0, 0x10000);
    enh_images_reset();
    enh_raster_detail::allow_full_message_again();
    for (int k = 0; k < 16; ++k) colours[k] = EGA_COLOURS[k];
  }
  // These restore scale 1, aa 2 and a single worker, so that each test starts with the same
  // settings.
  void TearDown() override {
    ega_detail::model.scale = 1;
    enh_raster_set_scale(1, 2);
    enh_raster_set_workers(1);
  }
  void use(int R, int A, int workers = 1) {
    // The EGA model's scale must equal R. The AFrameOfAnotherScaleStaysClassic test shows that a
    // dispatch refuses to draw when they differ.
    ega_detail::model.scale = R;
    enh_raster_set_scale(R, A);
    ASSERT_EQ(enh_raster_set_workers(workers), workers);
  }
  // The frame is 320R by 200R output pixels, all set to SENTINEL.
  std::vector<uint32_t> blank_frame() const {
    const int R = enh_raster_res_scale();
    return std::vector<uint32_t>(size_t(320) * R * 200 * R, SENTINEL);
  }
  static std::vector<uint8_t> buffer() {
    const uint8_t* b = enh_raster_detail::buffer();
    return std::vector<uint8_t>(b, b + size_t(enh_raster_detail::buffer_w()) * enh_raster_detail::buffer_h());
  }
  bool dispatch(std::vector<uint32_t>& f, int rows = 102, uint16_t page = 0) {
    return enh_raster_dispatch_and_resolve(f.data(), colours, 16, page, rows);
  }
  uint32_t colours[16];
};

// A scene with every command kind, built into the rasterizer and the reference.
void build_scene(Reference& ref, const Image& a, const Image& b, bool town) {
  // Every command below is issued both to the rasterizer and to the reference, in the same order,
  // so that later commands overdraw earlier ones identically in both.
  enh_raster_begin();
  enh_draw_sky(town, 61.3, -37.77);
  ref.sky(town, 61.3, -37.77);
  enh_fill_rows(70.2, 101.5, 9);
  ref.rows(70.2, 101.5, 9);
  // This quadrilateral runs past both the left edge (-20.5) and the right edge (310) at its lower
  // rows.
  const std::vector<double> road_x = {150.25, 170.6, 310, -20.5}, road_y = {62.1, 62.1, 101.9, 101.9};
  enh_fill_poly(road_x.data(), road_y.data(), 4, 1);
  ref.poly(road_x, road_y, 1);
  const std::vector<double> star_x = {40, 52, 70, 55, 62, 40, 18, 26, 13},
                            star_y = {20, 38, 40, 50, 70, 58, 70, 50, 40};
  enh_fill_poly(star_x.data(), star_y.data(), 8, 14);  // the first eight vertices: a concave shape
  ref.poly({star_x.begin(), star_x.begin() + 8}, {star_y.begin(), star_y.begin() + 8}, 14);
  enh_fill_rect(300.4, 90.7, 250.3, 80.1, 12);  // corners swapped
  ref.rect(300.4, 90.7, 250.3, 80.1, 12);
  enh_draw_image(&a.img, 100.3, 30.6, 131.9, 77.2);
  ref.image(a.img, 100.3, 30.6, 131.9, 77.2);
  enh_draw_image(&b.img, 230.5, 50, 201.2, 99.8);  // mirrored
  ref.image(b.img, 230.5, 50, 201.2, 99.8);
  enh_draw_image(&a.img, -20.2, 10, 12.7, 30.3);  // partly outside the band
  ref.image(a.img, -20.2, 10, 12.7, 30.3);
  // The clip confines rows 0 to 120, the second sky, the triangle and the image to a small box.
  // The rows span reaches past both ends of the band.
  enh_clip(242, 22.3, 318, 43.6);
  ref.clip(242, 22.3, 318, 43.6);
  enh_fill_rows(0, 120, 9);
  ref.rows(0, 120, 9);
  enh_draw_sky(!town, 40, 3.3);
  ref.sky(!town, 40, 3.3);
  enh_fill_poly(road_x.data(), road_y.data(), 3, 15);
  ref.poly({road_x.begin(), road_x.begin() + 3}, {road_y.begin(), road_y.begin() + 3}, 15);
  enh_draw_image(&b.img, 250, 20, 300, 60);
  ref.image(b.img, 250, 20, 300, 60);
  enh_clip_view();
  ref.clip_view();
  // This one-column rectangle sits just left of the earlier clip box, and it is drawn only after
  // the full view has been restored.
  enh_fill_rect(240, 23, 241, 43, 2);
  ref.rect(240, 23, 241, 43, 2);
}

}  // namespace

using EnhRasterStripes = KxTest;

TEST_F(EnhRasterStripes, ClassicRowsPerWorker) {
  struct Case {
    int n;
    // The expected starts fit first = 18 + 84w / n rounded down. For example, with five workers,
    // stripe 2 starts at 18 + 33 = 51, so the first stripe is one row shorter than the others.
    std::vector<int> firsts;  // each stripe's first classic row; the last ends at 102
  } cases[] = {{1, {18}}, {2, {18, 60}}, {3, {18, 46, 74}}, {4, {18, 39, 60, 81}}, {5, {18, 34, 51, 68, 85}}};
  for (const Case& c : cases) {
    for (int w = 0; w < c.n; ++w) {
      int first = 0, last = 0;
      // Each stripe is a half-open range of classic rows [first, last), and the ranges tile
      // 18..101.
      enh_raster_detail::stripe(w, c.n, &first, &last);
      EXPECT_EQ(first, c.firsts[size_t(w)]) << c.n << " workers, stripe " << w;
      EXPECT_EQ(last, w + 1 < c.n ? c.firsts[size_t(w) + 1] : 102) << c.n << " workers, stripe " << w;
    }
  }
}

// Every command kind, clips, both skies, images plain, mirrored and cut,
// against the reference; then the frame against the reference averaging,
// with kept pixels, a page whose masks wrap at 65536 and a row limit.
TEST_F(EnhRaster, CommandsAndAveragingMatchTheReference) {
  struct Case {
    int R, A, workers;
    bool town;
    uint16_t page;
    int rows;
  } cases[] = {{1, 1, 1, false, 0, 102},     {1, 3, 2, true, 0x2000, 102}, {2, 2, 3, false, 0xFF00, 90},
               {3, 2, 5, true, 0, 102},      {2, 4, 2, false, 0, 60},      {1, 4, 1, true, 0x4000, 102},
               {4, 2, 2, false, 0xFFE0, 101}};
  paint_sky_source();
  const Image a(9, 7, 3), b(16, 11, 1);
  // Colours off the EGA levels, so that averaging rounds in every channel.
  for (int k = 0; k < 16; ++k) colours[k] = uint32_t(k * 0x0F1B37 + 0x203040) & 0xFFFFFF;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "res " << c.R << " aa " << c.A << " workers " << c.workers);
    use(c.R, c.A, c.workers);
    std::memset(ega_written(), 0, 0x10000);
    std::memset(ega_fg(), 0, 0x10000);
    for (int i = 0; i < 400; ++i) {  // scattered kept pixels in the shown page
      // The band is 84 rows of 40 bytes, which is 3360 bytes. The 16-bit cast wraps these offsets
      // the same way the resolve does.
      ega_written()[uint16_t(c.page + 40 * 18 + i * 97 % 3360)] |= uint8_t(1 << (i % 8));
      // 0x81 >> (i % 2) alternates between marking pixels 0 and 7 of a byte and marking pixel 1.
      ega_fg()[uint16_t(c.page + 40 * 18 + i * 61 % 3360)] |= uint8_t(0x81 >> (i % 2));
    }
    // The reference works at R * A samples per classic pixel, which matches the rasterizer's
    // buffer.
    Reference ref(c.R * c.A);
    build_scene(ref, a, b, c.town);
    auto f = blank_frame();
    ASSERT_TRUE(dispatch(f, c.rows, c.page));
    // The buffer must match sample for sample before the averaging is compared.
    ASSERT_EQ(buffer(), ref.pixels());
    EXPECT_EQ(f, reference_frame(ref.pixels(), c.R, c.A, colours, c.page, c.rows, blank_frame()));
  }
}

TEST_F(EnhRaster, FramesAreTheSameForAnyNumberOfWorkers) {
  paint_sky_source();
  const Image a(9, 7, 3), b(16, 11, 1);
  for (bool town : {false, true}) {
    std::vector<uint32_t> first;
    for (int workers : {1, 2, 5}) {
      use(4, 2, workers);
      // build_scene needs a reference, but only the frames are compared here, each against the
      // frame from one worker.
      Reference ref(8);
      build_scene(ref, a, b, town);
      auto f = blank_frame();
      ASSERT_TRUE(dispatch(f));
      if (first.empty())
        first = f;
      else
        EXPECT_TRUE(f == first) << workers << " workers";
    }
  }
}

TEST_F(EnhRaster, OneSamplePerPixelShowsTheBufferColours) {
  use(1, 1);
  paint_sky_source();
  const Image a(9, 7, 3), b(16, 11, 1);
  Reference ref(1);
  build_scene(ref, a, b, false);
  auto f = blank_frame();
  ASSERT_TRUE(dispatch(f));
  const auto buf = buffer();
  for (int y = 18; y < 102; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(f[size_t(y) * 320 + x], EGA_COLOURS[buf[size_t(y - 18) * 320 + x]]) << x << "," << y;
}

TEST_F(EnhRaster, RowLimitAndKeptPixelsStayClassic) {
  use(2, 2);
  // Byte 5 of row 30 holds pixels 40 to 47, and 0x81 marks the first and last of them. At R = 2
  // these become output columns 80, 81, 94 and 95 on output rows 60 and 61.
  ega_fg()[40 * 30 + 5] = 0x81;        // pixels 40 and 47 of row 30
  // Bit 0x01 of byte 39 is pixel 319, which becomes output columns 638 and 639 on rows 80 and 81.
  ega_written()[40 * 40 + 39] = 0x01;  // pixel 319 of row 40
  enh_raster_begin();
  // Rows 0 to 200 lie beyond the band, and the span is cut to the band.
  enh_fill_rows(0, 200, 4);
  auto f = blank_frame();
  ASSERT_TRUE(dispatch(f, 60));
  auto at = [&](int x, int y) { return f[size_t(y) * 640 + x]; };
  for (int y = 0; y < 400; ++y) {
    const bool band = y >= 36 && y < 120;  // classic rows 18..59
    EXPECT_EQ(at(0, y), band ? EGA_COLOURS[4] : SENTINEL) << "output row " << y;
  }
  for (int y : {60, 61})
    for (int x : {80, 81, 94, 95}) EXPECT_EQ(at(x, y), SENTINEL) << x << "," << y;
  EXPECT_EQ(at(82, 60), EGA_COLOURS[4]);
  EXPECT_EQ(at(638, 80), SENTINEL);
  EXPECT_EQ(at(639, 81), SENTINEL);
  EXPECT_EQ(at(637, 80), EGA_COLOURS[4]);
}

TEST_F(EnhRaster, TransparentImagePixelsKeepWhatIsBelow) {
  use(1, 1);
  std::vector<uint8_t> px = {ENH_TRANSPARENT, 7, 7, ENH_TRANSPARENT};
  const enh_image img{2, 2, px.data()};
  enh_raster_begin();
  enh_fill_rows(18, 102, 3);
  // At s = 1 the image covers buffer rows 2 and 3 (classic rows 20 and 21) and columns 10 and 11.
  // Its transparent corners should show colour 3.
  enh_draw_image(&img, 10, 20, 12, 22);
  auto f = blank_frame();
  ASSERT_TRUE(dispatch(f));
  const auto buf = buffer();
  EXPECT_EQ(buf[2 * 320 + 10], 3);
  EXPECT_EQ(buf[2 * 320 + 11], 7);
  EXPECT_EQ(buf[3 * 320 + 10], 7);
  EXPECT_EQ(buf[3 * 320 + 11], 3);
}

TEST_F(EnhRaster, CommandsThatAddNothing) {
  use(1, 2);
  const double xs[9] = {10, 20, 30, 40, 50, 60, 70, 80, 90}, ys[9] = {20, 30, 20, 30, 20, 30, 20, 30, 20};
  std::vector<uint8_t> px(4, 1);
  const enh_image img{2, 2, px.data()}, empty{0, 2, px.data()};
  const double nan = std::nan(""), inf = INFINITY;
  enh_raster_begin();
  // Every call below must leave the command count at this value.
  const int base = enh_raster_detail::commands();
  enh_fill_poly(xs, ys, 2, 5);
  // A count of nine, like a count of two, must add no command.
  enh_fill_poly(xs, ys, 9, 5);
  enh_fill_rect(10, 20, 10, 30, 5);    // zero width
  // At s = 2, both edges round to column 20: ceil(19.5) = 20 and ceil(19.7) = 20.
  enh_fill_rect(10, 20, 10.1, 30, 5);  // empty once rounded
  enh_fill_rect(10, 20, 30, 20, 5);    // zero height
  enh_draw_image(nullptr, 0, 20, 10, 30);
  enh_draw_image(&empty, 0, 20, 10, 30);
  enh_draw_image(&img, 0, 30, 10, 30);  // no height
  enh_draw_image(&img, 5, 20, 5, 30);   // no width
  // Numbers that cannot become pixel positions.
  enh_fill_rect(nan, 20, 30, 30, 5);
  enh_fill_rect(0, 20, inf, 30, 5);
  enh_fill_rows(20, nan, 5);
  enh_draw_sky(false, nan, 0);
  enh_draw_sky(true, 50, -inf);
  const double bad_y[3] = {20, nan, 30};
  enh_fill_poly(xs, bad_y, 3, 5);
  enh_draw_image(&img, 0, 20, inf, 30);
  enh_draw_image(&img, 0, 20, 1e-310, 30);  // a scale beyond any number
  enh_clip(0, 0, nan, 100);
  EXPECT_EQ(enh_raster_detail::commands(), base);
}

// Finite but far-off numbers are clamped before they become integers, and
// the sky's columns wrap into 0..319 whatever the scroll.
TEST_F(EnhRaster, FarOffNumbersAreClamped) {
  use(1, 2);
  paint_sky_source();
  enh_raster_begin();
  // A rectangle this large is clamped to the buffer and covers every sample.
  enh_fill_rect(-1e300, -1e300, 1e300, 1e300, 6);
  auto f = blank_frame();
  ASSERT_TRUE(dispatch(f));
  for (uint8_t b : buffer()) ASSERT_EQ(b, 6);

  const double xs[3] = {-1e300, 1e300, 160}, ys[3] = {-1e300, -1e300, 1e300};
  std::vector<uint8_t> px(4, 2);
  const enh_image img{2, 2, px.data()};
  for (double scroll : {1e300, -1e300, 3e15, -7.5e9, 1.7e308}) {
    SCOPED_TRACE(scroll);
    for (bool town : {false, true}) {
      enh_raster_begin();
      enh_draw_sky(town, 1e300 * (scroll > 0 ? 1 : -1), scroll);
      enh_fill_poly(xs, ys, 3, 7);
      enh_draw_image(&img, -1e300, 1e300, 1e300, 1e300 * 2);
      enh_draw_image(&img, 1e300, -1e300, -1e300, 60);
      ASSERT_TRUE(dispatch(f));
      // Any index of 16 or more would mean that a huge value wrapped into an index that is not a
      // colour.
      for (uint8_t b : buffer()) ASSERT_LT(b, 16);
    }
  }
  // The scale is 2 because use(1, 2) gives R * A = 2. A scroll of -1e7 - 0.25 shifts the main sky
  // by -2e7 - 0.5, and the columns must still wrap exactly as in the reference.
  Reference ref(2);
  enh_raster_begin();
  enh_draw_sky(false, 70, -1e7 - 0.25);
  ref.sky(false, 70, -1e7 - 0.25);
  ASSERT_TRUE(dispatch(f));
  EXPECT_EQ(buffer(), ref.pixels());
}

TEST_F(EnhRaster, FullListDropsCommandsAndSaysSoOncePerRun) {
  use(1, 1);
  auto f = blank_frame();
  enh_raster_begin();
  while (enh_raster_detail::commands() < ENH_MAX_COMMANDS) enh_fill_rows(20, 21, 3);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(dispatch(f));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a full list that dropped nothing";

  // This rectangle is dropped, so the count stays at the limit.
  enh_fill_rect(0, 30, 10, 40, 12);
  EXPECT_EQ(enh_raster_detail::commands(), ENH_MAX_COMMANDS);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(dispatch(f));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), FULL_MESSAGE);
  // Classic row 30 is buffer row 12, and only rows 20 and 21 were filled, so a drawn rectangle
  // would make this sample 12.
  EXPECT_EQ(buffer()[12 * 320], 0) << "the dropped rectangle was drawn";

  enh_raster_begin();
  while (enh_raster_detail::commands() < ENH_MAX_COMMANDS) enh_fill_rows(20, 21, 3);
  // The message is allowed again only by allow_full_message_again, which SetUp calls. A second
  // overflow in the same run prints nothing.
  enh_fill_rows(20, 21, 3);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(dispatch(f));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "said once per run";
}

TEST_F(EnhRaster, AFrameOfAnotherScaleStaysClassic) {
  use(2, 2);
  enh_raster_begin();
  enh_fill_rows(18, 102, 4);
  ega_detail::model.scale = 4;  // the frame is not the one the buffer was made for
  // This frame is 320 * 4 by 200 * 4. A refused dispatch must leave every pixel as SENTINEL.
  auto f = std::vector<uint32_t>(size_t(1280) * 800, SENTINEL);
  EXPECT_FALSE(dispatch(f));
  for (uint32_t p : f) ASSERT_EQ(p, SENTINEL);
}

TEST_F(EnhRaster, SettingsAreClampedAsTheOptions) {
  struct Case {
    int res, aa, want_res, want_aa;
  } cases[] = {{8, 4, 8, 2}, {5, 4, 5, 3}, {0, 0, 1, 1}, {-3, 9, 1, 4}, {12, 1, 8, 1}, {4, 2, 4, 2}};
  for (const Case& c : cases) {
    enh_raster_set_scale(c.res, c.aa);
    EXPECT_EQ(enh_raster_res_scale(), c.want_res) << c.res << " x " << c.aa;
    EXPECT_EQ(enh_raster_aa(), c.want_aa) << c.res << " x " << c.aa;
  }
}

using EnhRasterTables = KxTest;

TEST_F(EnhRasterTables, LinearAndSrgbLevels) {
  const float* lin = enh_raster_detail::to_lin();
  const uint8_t* srgb = enh_raster_detail::to_srgb();
  EXPECT_EQ(lin[0], 0.0f);
  EXPECT_EQ(lin[255], 1.0f);
  EXPECT_FLOAT_EQ(lin[10], float(10 / 255.0 / 12.92));
  EXPECT_FLOAT_EQ(lin[128], float(std::pow((128 / 255.0 + 0.055) / 1.055, 2.4)));
  EXPECT_EQ(srgb[0], 0);
  EXPECT_EQ(srgb[4095], 255);
  EXPECT_EQ(srgb[12], int(12 / 4095.0 * 12.92 * 255 + 0.5));
  EXPECT_EQ(srgb[2048], int((1.055 * std::pow(2048 / 4095.0, 1 / 2.4) - 0.055) * 255 + 0.5));
  // The table to sRGB must never decrease, so a brighter linear sum never gives a darker level.
  for (int j = 1; j < 4096; ++j) ASSERT_LE(srgb[j - 1], srgb[j]);
}

// The pool stops when the host shuts down; the game thread then draws alone.
TEST_F(EnhRaster, WorkersStopWithTheHost) {
  enh_raster_init();
  EXPECT_GE(enh_raster_workers(), 1);
  host_shutdown();
  EXPECT_EQ(enh_raster_workers(), 1);
  // use asserts that setting three workers is still accepted after the host has shut down.
  use(1, 1, 3);
  enh_raster_shutdown();
  EXPECT_EQ(enh_raster_workers(), 1);
  enh_raster_begin();
  enh_fill_rows(18, 102, 5);
  auto f = blank_frame();
  ASSERT_TRUE(dispatch(f));
  // Output index 320 * 101 is column 0 of classic row 101, the last row of the band, drawn by the
  // game thread alone.
  EXPECT_EQ(f[320 * 101], EGA_COLOURS[5]);
}
