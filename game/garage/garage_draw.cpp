// Car drawing: composing a car, placing it still, driving it in and out.
#include "garage/garage_draw.h"

#include "garage/garage_data.h"

#include <algorithm>
#include <cstdlib>

#include "data/lib.h"
#include "garage/garage_data.h"
#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "ds/ds_race.h"
#include "ds/ds_sound.h"
#include "ds/ds_video.h"
#include "machine/memory.h"
#include "pc/ega.h"
#include "pc/timer.h"
#include "video/blit.h"
#include "video/drv_ega.h"
#include "video/gfx.h"
#include "video/screen.h"

namespace {

constexpr int16_t SCREEN_W = 320, PAGE_ROWS = 200;
constexpr uint16_t PAGE_ROW_BYTES = 40;
constexpr uint8_t BITMAP_MASKED = 1;

uint8_t layout(int16_t model, int i) { return ds_car_layout.get(uint32_t(12 * model + i)); }

// Colour planes 0 and the mask (when there is one) all transparent.
void bitmap_clear(farptr b) {
  const uint16_t size = far_rw(b, BM_SIZE);
  mem_fill(far_rd(b, BM_DATA), 0, size);
  const farptr mask = far_rd(b, BM_MASK);
  if (!fp_null(mask)) mem_fill(mask, 0xFF, size / 4u);
}

// The first and last columns with an opaque pixel in columns 0 .. w-1.
void opaque_columns(farptr b, int16_t w, int16_t* first, int16_t* last) {
  const farptr mask = far_rd(b, BM_MASK);
  const uint16_t pitch = far_rw(b, BM_ROW_BYTES);
  const int16_t h = bm_height(b);
  *first = 0, *last = int16_t(w - 1);
  auto opaque = [&](int x) {
    for (int r = 0; r < h; ++r)
      if (!(far_rb(mask, uint16_t(r * pitch + x / 8)) & (0x80 >> (x & 7)))) return true;
    return false;
  };
  if (fp_null(mask)) return;
  while (*first < w - 1 && !opaque(*first)) ++*first;
  while (*last > *first && !opaque(*last)) --*last;
}

// A picture's layer: nothing for picture 0 (no picture, never fetched).
bool have(uint16_t picture) { return picture != 0; }

}  // namespace

// ---- Option bits --------------------------------------------------------------------------------

// ---- Composing ------------------------------------------------------------------------------------

int16_t roof_first_row() {
  const farptr b = ds_last_picture.get();
  if (fp_null(b)) return 0;
  const uint16_t pitch = far_rw(b, BM_ROW_BYTES), size = far_rw(b, BM_SIZE);
  const int16_t h = bm_height(b);
  const farptr mask = far_rd(b, BM_MASK), data = far_rd(b, BM_DATA);
  for (int r = 0; r < h; ++r)
    for (uint16_t c = 0; c < pitch; ++c) {
      const uint16_t at = uint16_t(r * pitch + c);
      if (!fp_null(mask) ? far_rb(mask, at) != 0xFF
                         : (far_rb(data, at) | far_rb(data, uint16_t(at + size / 4)) |
                            far_rb(data, uint16_t(at + size / 2)) | far_rb(data, uint16_t(at + 3 * (size / 4)))) != 0)
        return int16_t(r);
    }
  return 0;
}

void car_compose(farptr* out, int16_t model, uint16_t options, int16_t sticker, int16_t figure, uint16_t tyre_entry,
                 int16_t end_pieces, int16_t copies) {
  out[0] = 0;
  if (model < 0 || model > MODEL_POLICE) return;
  const uint16_t body = ds_models[uint32_t(model)].drawing().get();
  if (!have(body)) return;
  uint16_t w = 0, h = 0;
  uint8_t planes = 0;
  pic_info(body, &w, &h, &planes);
  copies = std::clamp<int16_t>(copies, 1, CAR_COPIES);

  // The body's points and its sticker panel, in the body's coordinates.
  const uint32_t p = uint32_t(6 * model);
  ds_car_filler_x.set(ds_car_points.get(p));
  ds_car_filler_y.set(ds_car_points.get(p + 1));
  ds_car_point2_x.set(ds_car_points.get(p + 2));
  ds_car_point2_y.set(ds_car_points.get(p + 3));
  ds_car_point3_x.set(ds_car_points.get(p + 4));
  ds_car_point3_y.set(ds_car_points.get(p + 5));
  ds_car_point2_set.set(ds_car_points.get(p + 2) && ds_car_points.get(p + 3) ? 1 : 0);
  ds_car_panel_x.set(int16_t(layout(model, 10) & 0xF8));
  ds_car_panel_shift.set(layout(model, 10) & 7);
  ds_car_panel_y.set(layout(model, 11));

  // Every copy is 8 pixels wider than the body, so that a shift of up to 6
  // never carries the car out of it.
  for (int k = 0; k < copies; ++k) out[k] = arena_bitmap_alloc(uint16_t(w + 8), h, BITMAP_MASKED, ARENA_HIGH_STACK);
  const farptr car = out[0];
  bitmap_clear(car);
  {
    const farptr b = pic_get(body, ARENA_HIGH_STACK);
    drv_blit(b, car, gfx_rect(bm_byte_width(b), int16_t(h), 0, 0, 0, 0), 3);
    if (fp_null(far_rd(b, BM_MASK))) make_mask_plane(far_rd(car, BM_DATA), far_rd(car, BM_MASK), far_rw(car, BM_SIZE));
    arena_pop(1);
  }

  const OptionRec opt = ds_model_options[uint32_t(model)];
  int16_t roof_row = 0;
  if ((options & 2) && have(opt.option2().get())) pic_blit_at(car, opt.option2().get(), 0, layout(model, 7));
  if ((options & 1) && have(opt.option1().get()))
    pic_blit_at(car, opt.option1().get(), layout(model, 8), layout(model, 9));
  if ((options & 4) && have(opt.option4().get())) {
    pic_blit_at(car, opt.option4().get(), layout(model, 4), 0);
    roof_row = roof_first_row();
  }
  if ((options & 8) && model != MODEL_POLICE && have(opt.bit8().get()))
    pic_draw_masked(car, opt.bit8().get(), layout(model, 5), layout(model, 6), 1);

  // The panel without the sticker, for the paint job and the stickers; a
  // panel that reaches past the body keeps nothing of an earlier car.
  const farptr panel = ds_arena_car_cache.get();
  if (!fp_null(panel)) {
    bitmap_clear(panel);
    drv_blit(car, panel, gfx_rect(PANEL_W, PANEL_H, ds_car_panel_x.get(), ds_car_panel_y.get(), 0, 0), 3);
  }
  if (sticker >= 1 && sticker <= STICKER_COUNT) {
    const StickerRec s = ds_stickers[uint32_t(sticker)];
    if (have(s.picture().get()))
      pic_draw_masked(car, s.picture().get(), int16_t(layout(model, 10) + s.x().get()),
                      int16_t(layout(model, 11) + s.y().get()), 1);
  }
  const uint16_t driver = ds_car_figure.get();
  if (figure && have(driver)) {
    const farptr f = pic_get(driver, ARENA_HIGH_STACK);
    bitmap_composite_behind(f, car, layout(model, 2), int16_t(layout(model, 3) + roof_row - bm_height(f) + 1));
    arena_pop(1);
  }
  int16_t first = 0, last = 0;
  opaque_columns(car, int16_t(w), &first, &last);

  for (int k = 1; k < copies; ++k) bitmap_make_shifted(car, int16_t(2 * k), out[k]);
  if (tyre_entry != 0) {
    const DsArray<uint16_t, 4> wheels{tyre_entry};
    for (int k = 0; k < copies; ++k) {
      if (!have(wheels.get(uint32_t(k)))) continue;
      const farptr wheel = pic_get(wheels.get(uint32_t(k)), ARENA_HIGH_STACK);
      const int16_t wy = int16_t(h - bm_height(wheel));
      bitmap_composite_behind(wheel, out[k], int16_t(layout(model, 0) + 2 * k), wy);
      bitmap_composite_behind(wheel, out[k], int16_t(layout(model, 1) + 2 * k), wy);
      arena_pop(1);
    }
  }
  if (end_pieces) {
    const farptr end = pic_get(PIC_END_PIECE, ARENA_HIGH_STACK);
    const int16_t ey = int16_t(h - bm_height(end)), ew = bm_width(end);
    for (int k = 0; k < copies; ++k) {
      bitmap_composite_behind(end, out[k], int16_t(first + 2 * k), ey);
      bitmap_composite_behind(end, out[k], int16_t(last - ew + 1 + 2 * k), ey);
    }
    arena_pop(1);
  }
}

// ---- Motion --------------------------------------------------------------------------------------

namespace {

uint16_t slot_at(int i) { return uint16_t(ds_anim_frame_slots.off + ANIM_SLOT_BYTES * i); }

// Frame slot i's next slots: 2, 4 and 8 pixels a step move 1, 2 and 4
// frames on, forwards or (dir -1) backwards.
void link_slots(int count, int dir) {
  for (int i = 0; i < count; ++i)
    for (int s = 0; s < 3; ++s)
      FrameSlot{slot_at(i)}.next_slot(s).set(slot_at(((i + dir * (1 << s)) % count + count) % count));
}


// The sprite stands on both pages at this rectangle.
void pages_rect(const AnimRect& r) {
  for (uint32_t i = 0; i < 2; ++i) rect_store(ds_anim_pages[i].rect(), r);
}
// The frame slot whose copy's shift matches x modulo 8.
void start_slot(int16_t x, int count) {
  ds_car_anim.slot().set(slot_at(count == CAR_COPIES ? (x & 7) >> 1 : 0));
}

// Moves the last phase of an arrival so that the car rests exactly e pixels
// further on: its count, and one short step for a remainder.
void arrival_rest(int16_t e) {
  int n = 0;
  while (n < ANIM_STEPS && ds_anim_steps[uint32_t(n)].count().get() > 0) ++n;
  if (n == 0) return;
  int moved = 0;  // the moves of the phases before the last (the first draw does not move)
  for (int i = 0; i + 1 < n; ++i) {
    const AnimStep s = ds_anim_steps[uint32_t(i)];
    moved += (s.count().get() - (i == 0 ? 1 : 0)) * s.dx().get();
  }
  const AnimStep last = ds_anim_steps[uint32_t(n - 1)];
  const int dx = last.dx().get(), rest = e - moved;
  if (dx <= 0 || rest < 0) return;
  const int count = rest / dx + (n == 1 ? 1 : 0), remainder = rest % dx;
  int at = n - 1;
  last.count().set(-1);  // the list ends here unless a step follows
  if (count > 0) anim_phase_set(ds_car_anim.off, int16_t(at++), int16_t(count), int8_t(dx), 0);
  if (remainder > 0) anim_phase_set(ds_car_anim.off, int16_t(at), 1, int8_t(remainder), 0);
}

// The band of `rows` rows ending at row y copied from the drawing page into
// page 2 (rows above the screen are left out); its first row.
int16_t band_save(int16_t y, int16_t rows) {
  const int16_t top = std::max<int16_t>(int16_t(y - rows + 1), 0);
  const int16_t n = int16_t(std::min<int16_t>(y, PAGE_ROWS - 1) - top + 1);
  if (n > 0)
    ega_latch_copy(bm_data(ds_draw_page.get()), bm_data(ds_page2.get()), int16_t(PAGE_ROW_BYTES), n, 0, top,
                   int16_t(PAGE_ROW_BYTES));
  return top;
}

void race_hold(bool on) {
  ds_race_hold.set(on ? 1 : 0);
  ds_car_anim_engine.set(on ? 1 : 0);
}

// The last page's rectangle, kept for the next drawing.
void keep_rect() {
  rect_store(ds_car_last_rect, rect_load(PageRec{ds_car_anim.page().get()}.rect()));
  ds_view_bitmap.set(ds_anim_frame.get());
}

// The gas station after an arrival: the filler flap opened in the car's
// image (the last frame, standing at x, top) for the pump overlays, then
// closed again.
void filler_open(int16_t x, int16_t top) {
  const farptr image = ds_anim_frame.get();
  if (fp_null(image)) return;
  const int16_t fx = int16_t(ds_car_filler_x.get() - x), fy = int16_t(ds_car_filler_y.get() - top);
  // The 16 x 7 area in whole bytes, wherever in its byte it starts.
  const int16_t col = int16_t(fx & ~7), w = 24, h = 7;
  const farptr saved = arena_bitmap_alloc(uint16_t(w), uint16_t(h), BITMAP_MASKED, ARENA_HIGH_STACK);
  drv_blit(image, saved, gfx_rect(w, h, col, fy, 0, 0), 3);
  pic_draw_masked(image, PIC_FILLER_OPEN, fx, fy, 1);
  pump_overlay();
  drv_blit(saved, image, gfx_rect(w, h, 0, 0, col, fy), 3);
  arena_pop(1);
}

}  // namespace

void pump_overlay() {}

farptr screen_rows_header(farptr data, uint16_t rows, uint16_t kind) {
  const farptr h = arena_alloc(BITMAP_HEADER, kind);
  bitmap_init(h, data, 0, uint16_t(SCREEN_W), rows, KIND_SCREEN);
  return h;
}

uint16_t tyre_class_of(uint16_t type) {
  return std::min<uint16_t>(part_type_class(type), TYRE_CLASS_COUNT - 1);
}
uint16_t tyre_entry(uint16_t tyre_class) {
  return uint16_t(ds_tyre_entries.off + 8 * std::min<uint16_t>(tyre_class, TYRE_CLASS_COUNT - 1));
}

int16_t car_left_x(int16_t w) { return int16_t(((SCREEN_W - w) / 2 + 4) & 0xFFF8); }

void anim_phase_set(uint16_t record, int16_t index, int16_t count, int8_t dx, int8_t dy) {
  if (index < 0 || index >= ANIM_STEPS - 1) return;
  const uint16_t list = SpriteAnim{record}.step().get();
  const AnimStep s{uint16_t(list + AnimStep::size * index)}, end{uint16_t(list + AnimStep::size * (index + 1))};
  s.count().set(count);
  s.dx().set(dx);
  s.dy().set(dy);
  end.count().set(-1);
  end.dx().set(0);
  end.dy().set(0);
}

void anim_phases(int16_t kind, int16_t a, int16_t b, int16_t c, int16_t e, int16_t p1, int16_t p2) {
  auto w = [](int v) { return int16_t(v); };
  int16_t counts[3];
  if (kind == 1) {
    const int16_t h = int16_t(w(w(e * p2) / 100) / b & ~1);
    const int16_t u = int16_t(w(w(e * (100 - p1 - p2)) / 100) / c & ~3);
    counts[0] = w(w(e - b * h - c * u) / a + 1);
    counts[1] = h;
    counts[2] = u;
  } else {
    const int16_t v = int16_t(std::abs(w(w(e * p1) / 100) / a) & ~3);
    const int16_t h = int16_t(std::abs(w(w(e * p2) / 100) / b) & ~1);
    const int16_t a2 = a < 0 ? 2 : a;
    counts[0] = w(v + 1);
    counts[1] = h;
    counts[2] = w(std::abs(w(e - 4 * h - a2 * v) / c));
  }
  const int16_t dx[3] = {a, b, c};
  const uint16_t record = ds_car_anim.off;
  SpriteAnim{record}.step().set(ds_anim_steps.off);
  AnimStep{ds_anim_steps.off}.count().set(-1);
  int16_t n = 0;
  for (int i = 0; i < 3; ++i)
    if (counts[i] > 0) anim_phase_set(record, n++, counts[i], int8_t(dx[i]), 0);
}

uint16_t sprite_scene_setup(int16_t x, int16_t y, const farptr* frames, uint16_t bottom_base, int16_t count,
                            farptr background, farptr scene, uint16_t overlay1, uint16_t overlay2) {
  count = std::clamp<int16_t>(count, 1, ANIM_FRAME_SLOTS);
  for (int i = 0; i < count; ++i) {
    const FrameSlot slot{slot_at(i)};
    slot.frame().set(frames[i]);
    slot.bottom().set(bottom_base ? uint16_t(bottom_base + BottomRec::size * i) : 0);
  }
  link_slots(count, 1);
  const SpriteAnim anim = ds_car_anim;
  anim.slot().set(slot_at(0));
  anim.background().set(background);
  anim.scene().set(scene);
  anim.overlay1().set(overlay1);
  anim.overlay2().set(overlay2);
  anim.x().set(x);
  anim.y().set(int16_t(y - bm_height(frames[0]) + 1));
  // The step list and the page records start over at their fixed places.
  anim.step().set(ds_anim_steps.off);
  AnimStep{ds_anim_steps.off}.count().set(-1);
  for (uint32_t i = 0; i < 2; ++i) {
    const PageRec page = ds_anim_pages[i];
    page.header().set(ds_page_ptrs.get(i));
    rect_store(page.rect(), ANIM_RECT_EMPTY);
    page.show().set(uint16_t(i));
    page.next().set(ds_anim_pages[1 - i].off);
  }
  anim.page().set(ds_anim_pages[0].off);
  return anim.off;
}

farptr car_strip_setup(int16_t y, int16_t h, int16_t start, int16_t width, int16_t strip, farptr* background) {
  const int16_t top = int16_t(y - h + 1), rows = int16_t(h - ds_hidden_rows.get());
  const farptr bg = screen_rows_header(fp_add(bm_data(ds_page2.get()), uint32_t(top * PAGE_ROW_BYTES)),
                                  uint16_t(std::max<int16_t>(rows, 0)), ARENA_HIGH_STACK);
  const farptr scene = arena_bitmap_alloc(uint16_t(SCREEN_W), uint16_t(h), BITMAP_MASKED, ARENA_HIGH_STACK);
  bitmap_clear(scene);
  const int16_t c0 = int16_t(std::clamp<int16_t>(start, 0, SCREEN_W) & ~7);
  // The frames are a byte wider than the body: the copy reaches a byte further.
  const int16_t c1 = std::min<int16_t>(int16_t(((start + width + 7) & ~7) + 8), SCREEN_W);
  if (c1 > c0 && rows > 0) drv_blit(bg, scene, gfx_rect(int16_t(c1 - c0), rows, c0, 0, c0, 0), 1);
  ds_band_start.set(uint16_t(start));
  ds_band_width.set(uint16_t(width));
  if (strip) {
    // The front strip (its bottom on the car's row) in front of the car: in
    // the scene, its mask opaque there, and the overlay over the whole band.
    const farptr front = pic_get(PIC_PUMP_STRIP, ARENA_HIGH_STACK);
    const int16_t fh = bm_height(front);
    bitmap_blit_masked_shift(front, scene, gfx_rect(bm_byte_width(front), fh, 0, 0, 0, int16_t(y - fh + 1 - top)), 1);
    arena_pop(1);
    rect_store(AnimRectWords{ds_anim_overlays.off}, {0, 0, int16_t(SCREEN_W - 1), int16_t(h - 1)});
  }
  *background = bg;
  return scene;
}

void car_anim_run(int16_t waits) {
  while (drv_anim_step(ds_car_anim.off))
    for (int i = 1; i < waits; ++i) vga_wait_retrace_edge();
}

// ---- Drawing -----------------------------------------------------------------------------------

namespace {

struct Car {
  int16_t w, h, x, top, y;
  farptr frames[CAR_COPIES];
};

void draw_still(int16_t mode, const Car& car, uint8_t backdrop) {
  const farptr frame = car.frames[0], draw = ds_draw_page.get(), shown = ds_shown_page.get();
  const int16_t rows = int16_t(car.h - ds_hidden_rows.get());
  if (mode == CAR_STILL) {
    drv_blit_masked(frame, draw, gfx_rect(bm_byte_width(frame), rows, 0, 0, car.x, car.top), 1);
    page_copy_rect(draw, shown, 0, 0, SCREEN_W - 1, PAGE_ROWS - 1);
  } else {
    if (mode == CAR_STILL_BACKDROP) {
      const uint8_t fill = ds_fill_colour.get();
      ds_fill_colour.set(backdrop);
      fill_rect(shown, car.x, car.top, car.w, rows);
      ds_fill_colour.set(fill);
    }
    drv_blit_masked(frame, shown, gfx_rect(bm_byte_width(frame), rows, 0, 0, car.x, car.top), 1);
    page_copy_rect(shown, draw, car.x, car.top, int16_t(car.x + car.w - 1), int16_t(car.top + rows - 1));
  }
  // Where a later drive or tyre change finds the car.
  ds_anim_car_x.set(uint16_t(car.x));
  rect_store(ds_car_last_rect, rect_clip_make(bm_byte_width(frame), rows, car.x, car.top, SCREEN_W, PAGE_ROWS));
}

// The car leaves to the right from x = S, standing on both pages.
void leave_right(const Car& car, farptr background, farptr scene, uint16_t overlay) {
  sprite_scene_setup(car.x, car.y, car.frames, 0, CAR_COPIES, background, scene, overlay, 0);
  pages_rect(rect_load(ds_car_last_rect));
  start_slot(car.x, CAR_COPIES);
  anim_phases(2, 2, 4, 8, int16_t(SCREEN_W - car.x), 10, 60);
  car_anim_run(1);
  keep_rect();
}

void drive(int16_t mode, const Car& car, int16_t strip) {
  const bool pass_by = (mode == CAR_ARRIVE || mode == CAR_ARRIVE_BAND) && ds_pass_by.get() == 1;
  int16_t start = 0, width = int16_t(car.x + car.w);
  if (pass_by)
    width = SCREEN_W;
  else if (mode == CAR_LEAVE)
    start = car.x, width = int16_t(SCREEN_W - car.x);
  farptr background = 0;
  const farptr scene = car_strip_setup(car.y, car.h, start, width, strip, &background);
  const uint16_t overlay = strip ? ds_anim_overlays.off : 0;

  race_hold(true);
  race_isr_enter();
  if (mode == CAR_LEAVE) {
    leave_right(car, background, scene, overlay);
  } else if (mode == CAR_LEAVE_LEFT) {
    const int16_t x = int16_t(ds_anim_car_x.get());
    sprite_scene_setup(x, car.y, car.frames, 0, CAR_COPIES, background, scene, overlay, 0);
    link_slots(CAR_COPIES, -1);  // the wheels turn backwards
    pages_rect(rect_load(ds_car_last_rect));
    start_slot(x, CAR_COPIES);
    anim_phases(6, -2, -4, -4, int16_t(car.w + car.x), 40, 60);
    car_anim_run(1);
    keep_rect();
  } else {
    const int16_t e = int16_t(car.w + car.x), x = int16_t(car.x - e);
    sprite_scene_setup(x, car.y, car.frames, 0, CAR_COPIES, background, scene, overlay, 0);
    start_slot(x, CAR_COPIES);
    const bool garage = ds_scene.get() == 1;
    anim_phases(1, 8, 4, 2, e, garage ? 0 : 25, garage ? 60 : 55);
    arrival_rest(e);
    car_anim_run(1);
    keep_rect();
    if (ds_scene.get() == 3) filler_open(car.x, car.top);
    if (pass_by) {
      ds_pass_by.set(2);
      leave_right(car, background, scene, overlay);
    }
  }
  race_isr_leave();
  race_hold(false);
}

}  // namespace

void car_draw(int16_t mode, int16_t model, uint16_t options, int16_t sticker, int16_t figure, int16_t y,
              int16_t strip, uint16_t tyre_entry) {
  const bool moving = mode == CAR_ARRIVE || mode == CAR_LEAVE || mode == CAR_ARRIVE_BAND || mode == CAR_LEAVE_LEFT;
  const bool still = mode == CAR_STILL || mode == CAR_STILL_BACKDROP || mode == CAR_STILL_OVER;
  if ((!moving && !still) || model < 0 || model > MODEL_POLICE) return;
  const uint16_t body = ds_models[uint32_t(model)].drawing().get();
  if (!have(body)) return;
  uint16_t w = 0, h = 0;
  uint8_t planes = 0;
  pic_info(body, &w, &h, &planes);
  cursor_ctl(CURSOR_HIDE);

  Car car{};
  car.w = int16_t(w), car.h = int16_t(h), car.y = y;
  car.x = car_left_x(car.w);
  car.top = int16_t(y - car.h + 1);
  uint16_t scene = ds_scene.get();
  if (scene >= SCENE_COUNT) scene = 0;
  ds_hidden_rows.set(ds_scene_hidden.get(scene));
  const uint8_t backdrop = uint8_t(ds_scene_backdrop.get(scene));

  // The clean band the car crosses, while no car stands in it.
  const int16_t band = int16_t(ds_scene_band.get(scene) - ds_hidden_rows.get());
  if (mode == CAR_ARRIVE || mode == CAR_ARRIVE_BAND || mode == CAR_STILL) {
    const int16_t band_top = band_save(y, band);
    if (mode == CAR_ARRIVE_BAND) {
      // The low area keeps one of each of these bitmaps from one drawing to
      // the next (arena_reset lets them go), so that arrivals do not use it up.
      if (fp_null(ds_car_band.get())) ds_car_band.set(arena_alloc(BITMAP_HEADER, ARENA_LOW));
      bitmap_init(ds_car_band.get(), fp_add(bm_data(ds_page2.get()), uint32_t(band_top * PAGE_ROW_BYTES)), 0,
                  uint16_t(SCREEN_W), uint16_t(y - band_top + 1), KIND_SCREEN);
      ds_car_drawn.set(1);
    }
  }
  if (mode == CAR_ARRIVE_BAND) {
    if (scene == 3 && fp_null(ds_pump_overlay1.get())) {
      uint16_t pw = 0, ph = 0;
      uint8_t pp = 0;
      pic_info(PIC_PUMP_OVERLAY, &pw, &ph, &pp);
      ds_pump_overlay1.set(arena_bitmap_alloc(pw, ph, BITMAP_MASKED, ARENA_LOW));
      ds_pump_overlay2.set(arena_bitmap_alloc(pw, ph, BITMAP_MASKED, ARENA_LOW));
    } else if (scene == 2 || scene == 6) {
      if (fp_null(ds_carhop_area.get())) ds_carhop_area.set(arena_bitmap_alloc(CARHOP_W, CARHOP_H, 0, ARENA_LOW));
      screen_save_rect(CARHOP_X, CARHOP_Y, CARHOP_W, CARHOP_H, ds_carhop_area.get());
    }
  }
  if (fp_null(ds_arena_car_cache.get()))
    ds_arena_car_cache.set(arena_bitmap_alloc(PANEL_W, PANEL_H, BITMAP_MASKED, ARENA_LOW));
  car_compose(car.frames, model, options, sticker, figure, tyre_entry, 1, still ? 1 : CAR_COPIES);

  // The car's place; its points and panel in screen coordinates.
  ds_view_x.set(uint16_t(car.x));
  ds_view_y.set(car.top);
  ds_view_height.set(int16_t(car.h - ds_hidden_rows.get()));
  ds_car_filler_x.set(int16_t(ds_car_filler_x.get() + car.x));
  ds_car_filler_y.set(int16_t(ds_car_filler_y.get() + car.top));
  if (ds_car_point3_x.get() > 0) {
    ds_car_point2_x.set(int16_t(ds_car_point2_x.get() + car.x));
    ds_car_point2_y.set(int16_t(ds_car_point2_y.get() + car.top));
    ds_car_point3_x.set(int16_t(ds_car_point3_x.get() + car.x));
    ds_car_point3_y.set(int16_t(ds_car_point3_y.get() + car.top));
  }
  ds_car_panel_x.set(int16_t(ds_car_panel_x.get() + car.x));
  ds_car_panel_y.set(int16_t(ds_car_panel_y.get() + car.top));

  if (still)
    draw_still(mode, car, backdrop);
  else
    drive(mode, car, strip);

  gfx_screen_mode(2);
  ds_pass_by.set(0);
  ds_hidden_rows.set(0);
  arena_reset_stacks();
  // The frames went with the stacks: the screen animations' view is gone too.
  ds_view_bitmap.set(0);
  cursor_ctl(CURSOR_SHOW);
}
