// The enhanced view's image cache: planar bitmaps of the machine image and
// areas of the EGA planes as colour indices, the limits on what may be
// read, the keys, and the flushes.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include <cstring>
#include <vector>

#include "enhanced/enh_sprite.h"
#include "machine/mem.h"
#include "machine/memory.h"
#include "pc/ega.h"
#include "pc/vga.h"

namespace {

constexpr uint16_t SEG = 0x2000;

class EnhSprite : public KxTest {
 protected:
  void SetUp() override {
    KxTest::SetUp();
    mem_clear();
    vga_mode_0d();
    enh_images_reset();
    uint32_t seed = 7;
    for (uint32_t i = 0; i < 0x20000; ++i) {  // plane bytes for any bitmap at SEG
      seed = seed * 1103515245u + 12345u;
      mem_wb(uint16_t(SEG + (i >> 4)), uint16_t(i & 15), uint8_t(seed >> 16));
    }
    for (unsigned p = 0; p < 4; ++p)
      for (int o = 0; o < 0x10000; ++o) {
        seed = seed * 1103515245u + 12345u;
        ega_plane(p)[o] = uint8_t(seed >> 16);
      }
  }
  void TearDown() override { enh_images_reset(); }

  // A 48-byte header at SEG:off.
  static farptr header(uint16_t off, uint16_t w, uint16_t h, uint16_t row_bytes, farptr data, farptr mask) {
    const farptr p = fp_make(SEG, off);
    far_ww(p, BM_WIDTH, w);
    far_ww(p, BM_HEIGHT, h);
    far_ww(p, BM_ROW_BYTES, row_bytes);
    far_wd(p, BM_DATA, data);
    far_wd(p, BM_MASK, mask);
    return p;
  }
  // Pixel (k, i) as the bitmap format defines it.
  static int bitmap_pixel(farptr data, farptr mask, int h, int row_bytes, int k, int i) {
    const uint32_t t = uint32_t(i * row_bytes + k / 8), plane = uint32_t(h * row_bytes);
    const int bit = 0x80 >> (k & 7);
    if (mask && mem_detail::image[fp_lin(mask) + t] & bit) return ENH_TRANSPARENT;
    int c = 0;
    for (int l = 0; l < 4; ++l)
      if (mem_detail::image[fp_lin(data) + t + l * plane] & bit) c |= 1 << l;
    return c;
  }
  static int vram_pixel(uint16_t page, int x, int y) {
    const uint16_t o = uint16_t(page + 40 * y + (x >> 3));
    int c = 0;
    for (unsigned l = 0; l < 4; ++l)
      if (ega_plane(l)[o] & (0x80 >> (x & 7))) c |= 1 << l;
    return c;
  }
};

}  // namespace

TEST_F(EnhSprite, PlanarBitmapWithAndWithoutMask) {
  for (farptr mask : {farptr(0), fp_make(SEG, 0x0900)}) {
    enh_images_reset();
    const farptr data = fp_make(SEG, 0x0200);
    // 13 pixels need 2 bytes a row; rows of 3 bytes leave one unused.
    const farptr h = header(0x0100, 13, 5, 3, data, mask);
    const enh_image* img = enh_image_bitmap(fp_seg(h), fp_off(h));
    ASSERT_NE(img, nullptr);
    ASSERT_EQ(img->width, 13);
    ASSERT_EQ(img->height, 5);
    int transparent = 0;
    for (int i = 0; i < 5; ++i)
      for (int k = 0; k < 13; ++k) {
        const int want = bitmap_pixel(data, mask, 5, 3, k, i);
        EXPECT_EQ(img->pixels[i * 13 + k], want) << k << "," << i;
        transparent += want == ENH_TRANSPARENT;
      }
    EXPECT_EQ(transparent > 0, mask != 0);
  }
}

// Sizes, row bytes and plane pointers come from the machine image: only a
// bitmap whose rows hold their pixels and whose planes lie inside the image
// is read.
TEST_F(EnhSprite, BitmapsThatGiveNoImage) {
  struct Case {
    const char* what;
    uint16_t w, h, row_bytes;
    farptr data, mask;
    bool image;
  } cases[] = {
      {"largest", 640, 400, 80, fp_make(SEG, 0x0200), 0, true},
      {"641 wide", 641, 10, 81, fp_make(SEG, 0x0200), 0, false},
      {"no width", 0, 10, 1, fp_make(SEG, 0x0200), 0, false},
      {"no height", 16, 0, 2, fp_make(SEG, 0x0200), 0, false},
      {"401 high", 16, 401, 2, fp_make(SEG, 0x0200), 0, false},
      {"rows too short", 17, 4, 2, fp_make(SEG, 0x0200), 0, false},
      {"no row bytes", 8, 4, 0, fp_make(SEG, 0x0200), 0, false},
      {"huge row bytes", 8, 400, 0xFFFF, fp_make(SEG, 0x0200), 0, false},
      {"planes end at the image end", 16, 4, 2, fp_make(0xFFFF, 0xFFF0), 0, true},
      {"planes past the image end", 16, 4, 2, fp_make(0xFFFF, 0xFFF1), 0, false},
      {"mask ends at the image end", 16, 40, 2, fp_make(SEG, 0x0200), fp_make(0xFFFF, 0xFFC0), true},
      {"mask past the image end", 16, 40, 2, fp_make(SEG, 0x0200), fp_make(0xFFFF, 0xFFC1), false},
  };
  uint16_t off = 0;
  for (const Case& c : cases) {
    enh_images_reset();
    const farptr h = header(off += 0x30, c.w, c.h, c.row_bytes, c.data, c.mask);
    EXPECT_EQ(enh_image_bitmap(fp_seg(h), fp_off(h)) != nullptr, c.image) << c.what;
  }
  EXPECT_EQ(enh_image_bitmap(0, 0), nullptr);
}

TEST_F(EnhSprite, VideoAreas) {
  struct Case {
    uint16_t page;
    int x, y, w, h;
  } cases[] = {{0x4000, 17, 102, 45, 20}, {0x0000, 0, 0, 320, 1}, {0xFFD0, 3, 1, 30, 3}, {0x2000, -5, 2, 12, 2}};
  for (const Case& c : cases) {
    const enh_image* img = enh_image_vram(c.page, c.x, c.y, c.w, c.h);
    ASSERT_NE(img, nullptr);
    for (int i = 0; i < c.h; ++i)
      for (int j = 0; j < c.w; ++j)
        ASSERT_EQ(img->pixels[i * c.w + j], vram_pixel(c.page, c.x + j, c.y + i)) << c.page << " " << j << "," << i;
  }
  for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 5}, {641, 1}, {1, 401}})
    EXPECT_EQ(enh_image_vram(0, 0, 0, w, h), nullptr) << w << " x " << h;
  // Positions far outside the page still read only the planes.
  EXPECT_NE(enh_image_vram(0xFFFF, -2000000000, 2000000000, 640, 400), nullptr);
}

TEST_F(EnhSprite, KeysAndSizesFindTheSameImage) {
  const farptr data = fp_make(SEG, 0x0200);
  const farptr h = header(0x0100, 16, 2, 2, data, 0);
  const enh_image* first = enh_image_bitmap(SEG, 0x0100);
  ASSERT_NE(first, nullptr);
  const std::vector<uint8_t> pixels(first->pixels, first->pixels + 32);
  mem_fill(data, 0xFF, 16);  // the source changes, the cached image does not
  EXPECT_EQ(enh_image_bitmap(SEG, 0x0100), first);
  EXPECT_EQ(std::vector<uint8_t>(first->pixels, first->pixels + 32), pixels);
  EXPECT_EQ(enh_images_count(), 1);

  far_ww(h, BM_WIDTH, 15);  // same place, another size: another image
  const enh_image* narrower = enh_image_bitmap(SEG, 0x0100);
  ASSERT_NE(narrower, nullptr);
  EXPECT_NE(narrower, first);
  EXPECT_EQ(narrower->pixels[0], 15);
  EXPECT_EQ(enh_images_count(), 2);

  // A video area and a bitmap with the same numbers are different images.
  const enh_image* area = enh_image_vram(0x0100, 0, 0, 15, 2);
  EXPECT_NE(area, narrower);
  EXPECT_EQ(enh_image_vram(0x0100, 0, 0, 15, 2), area);
  EXPECT_EQ(enh_images_count(), 3);
}

TEST_F(EnhSprite, FortyEightSlotsAndTheFlushes) {
  for (int i = 0; i < ENH_CACHE_SLOTS; ++i) ASSERT_NE(enh_image_vram(0, i, 0, 1, 1), nullptr) << i;
  EXPECT_EQ(enh_image_vram(0, 100, 0, 1, 1), nullptr) << "the 49th image";
  EXPECT_NE(enh_image_vram(0, 5, 0, 1, 1), nullptr) << "one already held";
  enh_images_frame_begin();
  EXPECT_EQ(enh_images_count(), 0);

  for (int i = 0; i < ENH_CACHE_KEEP; ++i) ASSERT_NE(enh_image_vram(0, i, 0, 1, 1), nullptr);
  enh_images_frame_begin();
  EXPECT_EQ(enh_images_count(), ENH_CACHE_KEEP) << "24 images are kept";
  ASSERT_NE(enh_image_vram(0, 99, 0, 1, 1), nullptr);
  enh_images_frame_begin();
  EXPECT_EQ(enh_images_count(), 0) << "25 are not";

  ASSERT_NE(enh_image_vram(0, 1, 0, 1, 1), nullptr);
  enh_images_reset();
  EXPECT_EQ(enh_images_count(), 0);
}
