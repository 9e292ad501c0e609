// The image cache of the enhanced view.
#include "enhanced/enh_sprite.h"

#include <new>

#include "machine/mem.h"
#include "machine/memory.h"
#include "pc/ega.h"

namespace {

struct Slot {
  int32_t key = 0;
  enh_image image;
};
Slot cache[ENH_CACHE_SLOTS];
int ncache = 0;

void free_all() {
  for (int i = 0; i < ncache; ++i) {
    delete[] cache[i].image.pixels;
    cache[i] = Slot{};
  }
  ncache = 0;
}

// The 8 pixels of the byte p of a plane as bit `plane` of 8 colour indices.
inline void spread_plane(uint8_t* out, uint8_t p, int plane) {
  for (int b = 0; b < 8; ++b) out[b] = uint8_t(out[b] | (((p >> (7 - b)) & 1) << plane));
}

}  // namespace

namespace enh_sprite_detail {

enh_image* cache_slot(int32_t key, int width, int height, bool* fresh) {
  *fresh = false;
  if (width <= 0 || height <= 0) return nullptr;
  for (int i = 0; i < ncache; ++i) {
    Slot& s = cache[i];
    if (s.key == key && s.image.width == width && s.image.height == height) return &s.image;
  }
  if (ncache == ENH_CACHE_SLOTS) return nullptr;
  // A block that cannot be had takes no slot: the image is simply missing.
  auto* pixels = new (std::nothrow) uint8_t[size_t(width) * size_t(height)];
  if (!pixels) return nullptr;
  Slot& s = cache[ncache++];
  s.key = key;
  s.image = enh_image{width, height, pixels};
  *fresh = true;
  return &s.image;
}

}  // namespace enh_sprite_detail

using enh_sprite_detail::cache_slot;

const enh_image* enh_image_bitmap(uint16_t seg, uint16_t off) {
  if (seg == 0 && off == 0) return nullptr;
  const farptr header = fp_make(seg, off);
  const int w = far_rw(header, BM_WIDTH);
  const int h = far_rw(header, BM_HEIGHT);
  if (w < 1 || w > ENH_IMAGE_MAX_W || h < 1 || h > ENH_IMAGE_MAX_H) return nullptr;
  // The header's row bytes and plane pointers are data like any other: the
  // rows must hold their pixels and every plane must lie inside the image.
  const uint32_t row_bytes = far_rw(header, BM_ROW_BYTES);
  if (row_bytes < uint32_t(w + 7) / 8) return nullptr;
  const uint32_t plane = uint32_t(h) * row_bytes;
  const uint32_t data = fp_lin(far_rd(header, BM_DATA));
  const farptr mask_ptr = far_rd(header, BM_MASK);
  const uint32_t mask = fp_lin(mask_ptr);
  if (data + 4 * plane > MEM_SIZE) return nullptr;
  if (!fp_null(mask_ptr) && mask + plane > MEM_SIZE) return nullptr;

  bool fresh = false;
  enh_image* img = cache_slot(int32_t(uint32_t(seg) << 16 | off), w, h, &fresh);
  if (!img || !fresh) return img;
  const uint8_t* planes = mem_span_lin(data, 4 * plane).data();
  const uint8_t* mp = fp_null(mask_ptr) ? nullptr : mem_span_lin(mask, plane).data();
  uint8_t px[8];
  for (int i = 0; i < h; ++i) {
    uint8_t* out = img->pixels + size_t(i) * w;
    for (int k0 = 0; k0 < w; k0 += 8) {
      const uint32_t t = uint32_t(i) * row_bytes + uint32_t(k0) / 8;
      for (uint8_t& p : px) p = 0;
      for (int l = 0; l < 4; ++l) spread_plane(px, planes[t + l * plane], l);
      const uint8_t m = mp ? mp[t] : 0;
      const int n = w - k0 < 8 ? w - k0 : 8;
      for (int b = 0; b < n; ++b) out[k0 + b] = (m >> (7 - b)) & 1 ? ENH_TRANSPARENT : px[b];
    }
  }
  return img;
}

const enh_image* enh_image_vram(uint16_t page, int x, int y, int w, int h) {
  if (w < 1 || w > ENH_IMAGE_MAX_W || h < 1 || h > ENH_IMAGE_MAX_H) return nullptr;
  const uint32_t key = (uint32_t(page) + 320u * uint32_t(y) + uint32_t(x)) ^ 0xFFFF0000u;
  bool fresh = false;
  enh_image* img = cache_slot(int32_t(key), w, h, &fresh);
  if (!img || !fresh) return img;
  const uint8_t* p[4] = {ega_plane(0), ega_plane(1), ega_plane(2), ega_plane(3)};
  for (int i = 0; i < h; ++i) {
    // Every offset is taken modulo 65536, as the card addresses its planes.
    const int64_t row = int64_t(page) + 40 * (int64_t(y) + i);
    uint8_t* out = img->pixels + size_t(i) * w;
    for (int j = 0; j < w; ++j) {
      const int64_t px = int64_t(x) + j;
      const uint16_t o = uint16_t(row + (px >> 3));
      const int bit = 7 - int(px & 7);
      out[j] = uint8_t(((p[0][o] >> bit) & 1) | ((p[1][o] >> bit) & 1) << 1 | ((p[2][o] >> bit) & 1) << 2 |
                       ((p[3][o] >> bit) & 1) << 3);
    }
  }
  return img;
}

void enh_images_frame_begin() {
  if (ncache > ENH_CACHE_KEEP) free_all();
}

void enh_images_reset() { free_all(); }

int enh_images_count() { return ncache; }
