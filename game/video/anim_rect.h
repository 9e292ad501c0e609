// The rectangle arithmetic of the sprite animations: clipping a sprite to
// its page, the strip a moved sprite uncovers, byte-aligned intersections,
// clipping to the garage's view, and one step of an animation's movement.
//
// Rectangles are x0, y0, x1, y1, inclusive. The empty rectangle is
// (1000, 1000, -1, -1). Horizontal bounds are byte-aligned with the
// adapter's alignment mask FFF8h: x0 down, x1 up to a multiple of 8 (a
// multiple stays).
#pragma once

#include <cstdint>

#include "ds/ds_video.h"
#include "machine/mem.h"

struct AnimRect {
  int16_t x0, y0, x1, y1;
  bool operator==(const AnimRect&) const = default;
};
inline constexpr AnimRect ANIM_RECT_EMPTY{1000, 1000, -1, -1};
// A rectangle kept in DGROUP as four words x0, y0, x1, y1.
using AnimRectWords = DsArray<int16_t, 4>;
inline AnimRect rect_load(AnimRectWords at) { return {at.get(0), at.get(1), at.get(2), at.get(3)}; }
inline void rect_store(AnimRectWords at, const AnimRect& r) {
  at.set(0, r.x0);
  at.set(1, r.y0);
  at.set(2, r.x1);
  at.set(3, r.y1);
}

// The visible part of a w x h sprite at (x, y) on a page of page_w x page_h,
// x aligned down to a byte.
AnimRect rect_clip_make(int16_t w, int16_t h, int16_t x, int16_t y, int16_t page_w, int16_t page_h);
// The part of old that now does not cover, along x or along y (the uncovered
// strip on the leading or trailing side); false, and the empty rectangle,
// when nothing remains.
bool rect_subtract_edge(const AnimRect& now, const AnimRect& old, AnimRect* out, bool along_x);
// The byte-aligned intersection; false when a and b do not overlap.
bool rect_intersect(const AnimRect& a, const AnimRect& b, AnimRect* out);
// The rectangle (x, y, w, h) in screen pixels within the view (its bitmap's
// width, DS:0x8262 rows, placed at DS:0x825E, DS:0x8260), byte-aligned; false
// when it lies outside.
bool rect_clip_to_view(int16_t x, int16_t y, int16_t w, int16_t h, AnimRect* out);
// Moves the sprite animation whose record is at DS offset `record` one step on:
// remembers its x and frame, counts the step down, moves and turns the frame.
void sprite_anim_advance(uint16_t record);

// A sprite (its x aligned down to a byte, its width) against the span [x, x + w).
struct SpanClip {
  int16_t width, src_x, dst_x;
};
bool sprite_hspan_clip(int16_t x, int16_t w, int16_t sprite_x, int16_t sprite_w, SpanClip* out);
