// The rectangle arithmetic of the sprite animations.
#include "video/anim_rect.h"

#include <algorithm>
#include <cstdlib>

#include "machine/memory.h"
#include "ds/ds_video.h"

namespace {
// The adapter's alignment mask FFF8h on signed 16-bit values: -12 aligns to -16.
int align_down(int x) { return x & ~7; }
// Rounds up to a multiple of 8: 13 gives 16, and 16 stays 16.
int align_up(int x) { return (x + 7) & ~7; }
}  // namespace

// Example: a 32 x 20 sprite at (-12, -5) on a 320 x 200 page gives xa = -16, x0 = 0, y0 = 0, 15
// rows and 16 bytes of width, so the result is (0, 0, 15, 14). The right edge is x0 plus the width
// rounded down to whole bytes, less 1.
AnimRect rect_clip_make(int16_t w, int16_t h, int16_t x, int16_t y, int16_t page_w, int16_t page_h) {
  const int xa = align_down(x), x0 = std::max(xa, 0), y0 = std::max<int>(y, 0);
  int rows = y < 0 ? h + y : h;
  if (page_h < h + y) rows = page_h - y0;
  rows = std::max(rows, 0);
  int width = page_w < w + xa ? page_w - x0 : xa < 0 ? w + xa : w;
  width = std::max(width, 0);
  return {int16_t(x0), int16_t(y0), int16_t(x0 + align_down(width) - 1), int16_t(y0 + rows - 1)};
}

// Only one side is cut, chosen by which of now's edges lies inside old. Example along x: old
// 16..47 and now 24..55 give 16..23. When now covers old on both sides along the axis, nothing
// remains. An inverted old also gives nothing.
bool rect_subtract_edge(const AnimRect& now, const AnimRect& old, AnimRect* out, bool along_x) {
  *out = ANIM_RECT_EMPTY;
  if (old.x1 < old.x0 || old.y1 < old.y0) return false;
  AnimRect r = old;
  if (along_x) {
    if (now.x0 > old.x0)
      r.x1 = std::min<int16_t>(old.x1, int16_t(now.x0 - 1));
    else if (now.x1 < old.x1)
      r.x0 = std::max<int16_t>(old.x0, int16_t(now.x1 + 1));
    else
      return false;
  } else {
    if (now.y0 > old.y0)
      r.y1 = std::min<int16_t>(old.y1, int16_t(now.y0 - 1));
    else if (now.y1 < old.y1)
      r.y0 = std::max<int16_t>(old.y0, int16_t(now.y1 + 1));
    else
      return false;
  }
  *out = r;
  return true;
}

// Rectangles that merely touch still overlap, because the bounds are inclusive. The result is
// widened to whole bytes: x 13..45 becomes 8..48.
bool rect_intersect(const AnimRect& a, const AnimRect& b, AnimRect* out) {
  if (a.x1 < b.x0 || b.x1 < a.x0 || a.y1 < b.y0 || b.y1 < a.y0) return false;
  *out = {int16_t(align_down(std::max(a.x0, b.x0))), std::max(a.y0, b.y0), int16_t(align_up(std::min(a.x1, b.x1))),
          std::min(a.y1, b.y1)};
  return true;
}

// The view rectangle is built from its position, its bitmap's width and the view height. An
// inverted input or view gives false before any intersection.
bool rect_clip_to_view(int16_t x, int16_t y, int16_t w, int16_t h, AnimRect* out) {
  const int16_t vx = int16_t(ds_view_x.get()), vy = ds_view_y.get();
  const int16_t vw = int16_t(far_rw(ds_view_bitmap.get(), BM_WIDTH));
  const AnimRect view{vx, vy, int16_t(vx + vw - 1), int16_t(vy + ds_view_height.get() - 1)};
  const AnimRect r{x, y, int16_t(x + w - 1), int16_t(y + h - 1)};
  if (r.x1 < r.x0 || r.y1 < r.y0 || view.x1 < view.x0 || view.y1 < view.y0) return false;
  return rect_intersect(r, view, out);
}

// The step count is decremented in place. When it reaches 0, the animation moves on to the next
// step record. A step whose count is -1 moves nothing, and ega_anim_step treats a negative count
// as the end.
void sprite_anim_advance(uint16_t record) {
  const SpriteAnim anim{record};
  const FrameSlot slot{anim.slot().get()};
  ds_anim_car_x.set(uint16_t(anim.x().get()));
  ds_anim_frame.set(slot.frame().get());

  AnimStep step{anim.step().get()};
  const int16_t count = int16_t(step.count().get() - 1);
  step.count().set(count);
  if (count == 0) {
    step = AnimStep{uint16_t(step.off + AnimStep::size)};
    anim.step().set(step.off);
  }
  if (step.count().get() == -1) return;
  const int8_t dx = step.dx().get(), dy = step.dy().get();
  anim.x().set(int16_t(anim.x().get() + dx));
  anim.y().set(int16_t(anim.y().get() + dy));
  // The frame slot advances by |dx| / 4: dx = 8 moves two slots, and |dx| below 4 keeps the frame.
  if (dx) anim.slot().set(slot.next_slot(std::abs(dx) >> 2).get());
}

// Example: sprite_x = 13 is aligned to 8, so a 32-pixel sprite covers 8..40. Against the span
// 20..120 this gives width 20, src_x 12 and dst_x 20. Returns false when the two do not meet.
bool sprite_hspan_clip(int16_t x, int16_t w, int16_t sprite_x, int16_t sprite_w, SpanClip* out) {
  const int sx = align_down(sprite_x), a = std::max<int>(sx, x), b = std::min(sx + sprite_w, x + w);
  if (a >= b) return false;
  *out = {int16_t(b - a), int16_t(a - sx), int16_t(a)};
  return true;
}
