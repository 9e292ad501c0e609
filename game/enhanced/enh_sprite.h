// The enhanced view's image cache: the game's planar sprites (opponent views,
// the mirror frame and background) and areas of video memory (sign pictures)
// converted on first use into rows of colour indices for the rasterizer.
//
// Everything here runs on the game thread. The workers only read the pixels
// while a dispatch runs, and the cache does not change then.
#pragma once

#include <cstdint>

// Colour indices 0..15 row by row; ENH_TRANSPARENT marks a pixel not drawn.
struct enh_image {
  int32_t width = 0;
  int32_t height = 0;
  uint8_t* pixels = nullptr;
};
inline constexpr uint8_t ENH_TRANSPARENT = 255;

inline constexpr int ENH_CACHE_SLOTS = 48;
// A scene that starts with more images than this empties the cache.
inline constexpr int ENH_CACHE_KEEP = 24;
// The largest image taken from a bitmap or from video memory.
inline constexpr int ENH_IMAGE_MAX_W = 640;
inline constexpr int ENH_IMAGE_MAX_H = 400;

// The planar bitmap whose 48-byte header is at seg:off: four colour planes
// one after another and an optional mask plane whose set bits are
// transparent. Null for 0:0, a size outside 1..640 x 1..400, row bytes too
// small for the width, or planes that do not lie inside the machine image.
const enh_image* enh_image_bitmap(uint16_t seg, uint16_t off);
// The rectangle of the EGA planes at (x, y), w x h pixels, of the page that
// starts at video offset `page`; offsets wrap at 65536 as on the card. Null
// for a size outside 1..640 x 1..400. Video areas have no transparency.
const enh_image* enh_image_vram(uint16_t page, int x, int y, int w, int h);

// At the start of each scene: more than ENH_CACHE_KEEP images free them all.
void enh_images_frame_begin();
// At the start of a race or drive: all images freed.
void enh_images_reset();
// Images held.
int enh_images_count();

namespace enh_sprite_detail {
// The slot with this key and size (*fresh = false), else a new slot with
// uninitialised pixels (*fresh = true); null when all slots are used or the
// pixels cannot be allocated.
enh_image* cache_slot(int32_t key, int width, int height, bool* fresh);
}  // namespace enh_sprite_detail
