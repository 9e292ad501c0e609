// The garage's animations around a standing car: the tyre change, the
// carhop's walk at the drive-in, the band restored after a walker, the jail's bars.
#include <algorithm>

#include "data/lib.h"
#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "ds/ds_machine.h"
#include "ds/ds_video.h"
#include "garage/garage_data.h"
#include "garage/garage_draw.h"
#include "machine/memory.h"
#include "sound/sound.h"
#include "video/blit.h"
#include "video/drv_ega.h"
#include "video/gfx.h"
#include "video/screen.h"

namespace {

// The animations are cut at row 189, so ANIM_ROWS is the animated height. The pit is a
// 24-pixel-wide column at MECHANIC_X from row PIT_TOP, and it is as deep as the mechanic rises.
constexpr int16_t SCREEN_W = 320, ANIM_ROWS = 190, PIT_TOP = 157, PIT_ROWS = MECHANIC_RISE;
// Bytes in one screen row, 320 pixels at 8 per byte; byte offsets into the page data are rows
// times this.
constexpr uint16_t ROW_BYTES = 40;
constexpr int16_t STEP_WAITS = 3;  // retraces a step of the tyre change
// JACK_STROKES is the number of crank strokes each way, and each stroke moves the car one row.
// HUB_WAITS and WHEEL_WAITS are the retraces that the bare hub and then the new wheel stay on
// screen.
constexpr int16_t JACK_STROKES = 4, HUB_WAITS = 20, WHEEL_WAITS = 12;


// Pops the work arena's high stack back to a depth taken before.
void arena_pop_to(uint16_t index) {
  // Pops only when the saved index is above the current one, and then by the difference: saved 9
  // with 5 now pops 4 entries, while saved 5 with 9 now pops nothing.
  const uint16_t now = ds_arena_high_index.get();
  if (index > now) arena_pop(uint16_t(index - now));
}

// A masked memory copy of the page's columns x .. x + w - 1, rows 0 .. rows - 1.
farptr band_copy(farptr page, int16_t x, int16_t w, int16_t rows) {
  // The copy has the band's own width and height and lives on the high stack, so the caller's
  // arena_pop_to frees it with the rest.
  const farptr b = arena_bitmap_alloc(uint16_t(w), uint16_t(rows), 1, ARENA_HIGH_STACK);
  // Sets every mask byte to 0xFF, covering a quarter of BM_SIZE bytes, before the pixels are
  // copied in.
  mem_fill(far_rd(b, BM_MASK), 0xFF, uint16_t(far_rw(b, BM_SIZE) / 4));
  drv_blit(page, b, gfx_rect(w, rows, x, 0, 0, 0), 1);
  return b;
}

void fill(farptr page, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t colour) {
  // The shared fill colour is swapped only for this call and then put back, so callers keep their
  // own colour.
  const uint8_t keep = ds_fill_colour.get();
  ds_fill_colour.set(colour);
  fill_rect(page, x, y, w, h);
  ds_fill_colour.set(keep);
}


// One vertical sprite animation of the tyre change: a frame standing at
// (x, top) on both pages moves `steps` rows by dy (0: drawn once) over the
// garage behind it, on the pages cut at the status line.
void tc_move(const TyreChange& t, farptr frame, farptr clean, farptr scene, int16_t x, int16_t top, int16_t steps,
             int16_t dy) {
  // The sprite is set up by its bottom row, top + h - 1.
  const int16_t h = bm_height(frame);
  sprite_scene_setup(x, int16_t(top + h - 1), &frame, 0, 1, clean, scene, 0, 0);
  // A frame starting at or below row 190 gets an empty rect, so nothing is erased on its first
  // step; otherwise the rect is clipped to 320 x 190.
  const AnimRect at = top >= ANIM_ROWS ? ANIM_RECT_EMPTY
                                       : rect_clip_make(bm_byte_width(frame), h, x, top, SCREEN_W, ANIM_ROWS);
  for (uint32_t i = 0; i < 2; ++i) {
    // Both animation pages take the cut headers in t.pages and the same starting rect, so the
    // first step erases the same place on either page.
    ds_anim_pages[i].header().set(t.pages[i]);
    rect_store(ds_anim_pages[i].rect(), at);
  }
  // Phase count is steps + 1. With steps 0 the frame is drawn once where it stands, which is how
  // the crank poses are shown.
  anim_phase_set(ds_car_anim.off, 0, int16_t(steps + 1), 0, int8_t(dy));
  car_anim_run(STEP_WAITS);
}

void mechanic_move(const TyreChange& t, int pose, int16_t top, int16_t steps, int16_t dy) {
  // A pose whose picture number was 0 was never loaded, and it is skipped without drawing.
  if (fp_null(t.mechanic[pose])) return;
  tc_move(t, t.mechanic[pose], t.mech_clean, t.mech_scene, MECHANIC_X, top, steps, dy);
}

}  // namespace

// ---- The tyre change -------------------------------------------------------------------------

void tc_wheel_strip(const TyreChange& t, int16_t k) {
  // The layout table holds 12 entries per model, and entry k of a model is wheel k's x inside the
  // car image.
  const int16_t wx = ds_car_layout.get(uint32_t(12 * t.model + k));
  // The strip is widened to whole bytes on both sides. For wx = 13, c0 = 8, and the right edge wx
  // + WHEEL_STRIP is rounded up to the next multiple of 8.
  const int16_t c0 = int16_t(wx & ~7), w = int16_t(((wx + WHEEL_STRIP + 7) & ~7) - c0);
  const farptr draw = ds_draw_page.get();
  // The clean garage goes under the strip first, so whatever the old wheel covered is erased
  // before the masked car is laid on top.
  drv_blit(ds_page3.get(), draw, gfx_rect(w, t.h, int16_t(t.x + c0), t.top, int16_t(t.x + c0), t.top), 1);
  drv_blit_masked(t.image, draw, gfx_rect(w, t.h, c0, 0, int16_t(t.x + c0), t.top), 1);
  page_copy_rect(draw, ds_shown_page.get(), int16_t(t.x + c0), t.top, int16_t(t.x + c0 + w - 1),
                 int16_t(t.top + t.h - 1));
}

void tc_wheel_swap(TyreChange& t, int16_t k) {
  const int16_t wx = ds_car_layout.get(uint32_t(12 * t.model + k));
  const int16_t c0 = int16_t(wx & ~7), w = int16_t(((wx + WHEEL_STRIP + 7) & ~7) - c0);
  loop_wrench(true);
  // Off: the body without its wheel there, the hub behind.
  drv_blit(t.bare_car, t.image, gfx_rect(w, t.h, c0, 0, c0, 0), 3);
  const farptr hub = pic_get(PIC_WHEEL_HUB, ARENA_HIGH_STACK);
  // The hub is bottom-aligned with the car image, at row t.h minus its height, and composited
  // behind the body.
  bitmap_composite_behind(hub, t.image, wx, int16_t(t.h - bm_height(hub)));
  arena_pop(1);
  tc_wheel_strip(t, k);
  wait_vretraces(HUB_WAITS);
  // On: the new wheel.
  drv_blit(t.new_car, t.image, gfx_rect(w, t.h, c0, 0, c0, 0), 3);
  tc_wheel_strip(t, k);
  wait_vretraces(WHEEL_WAITS);
  loop_wrench(false);
}

void tc_crank(TyreChange& t, int16_t strokes, int16_t dy) {
  loop_crank(true);
  for (int s = 0; s < strokes; ++s) {
    // Poses 1 then 2 form one stroke, each drawn once at the pit's top.
    mechanic_move(t, 1, PIT_TOP, 0, 0);
    mechanic_move(t, 2, PIT_TOP, 0, 0);
    if (dy) {
      // The car moves one row by dy per stroke, and t.top follows it so the next move and the
      // wheel strips start at the new place. Four strokes at -1 raise the car 4 rows.
      tc_move(t, t.image, t.car_clean, t.car_scene, t.x, t.top, 1, dy);
      t.top = int16_t(t.top + dy);
    }
  }
  mechanic_move(t, 0, PIT_TOP, 0, 0);
  loop_crank(false);
}

void tire_change_anim(uint16_t old_entry, uint16_t new_entry) {
  const uint16_t car = ds_current_car.get();
  if (car == 0) return;
  const CarRec c{car};
  const int16_t model = int16_t(c.model().get());
  // Only models 0 .. MODEL_POLICE whose entry has a drawing are animated; any other car returns
  // before anything is changed.
  if (model < 0 || model > MODEL_POLICE || ds_models[uint32_t(model)].drawing().get() == 0) return;

  // What the drawing keeps that composing the car again overwrites.
  const uint16_t two = ds_two_pages.get(), car_x = ds_anim_car_x.get();
  const int16_t kept[8] = {ds_car_panel_x.get(),  ds_car_panel_y.get(),  ds_car_filler_x.get(), ds_car_filler_y.get(),
                           ds_car_point2_x.get(), ds_car_point2_y.get(), ds_car_point3_x.get(), ds_car_point3_y.get()};
  const uint16_t panel_shift = ds_car_panel_shift.get(), point2_set = ds_car_point2_set.get();
  // The high stack's depth is taken here so arena_pop_to can free every picture and band allocated
  // below in one step.
  const uint16_t depth = ds_arena_high_index.get();
  music_mute(true);
  cursor_ctl(CURSOR_HIDE);
  // Two-page drawing is forced on for the animation and restored at the end.
  ds_two_pages.set(1);

  TyreChange t{};
  t.model = model;
  t.x = int16_t(car_x);
  t.top = ds_view_y.get();
  const uint16_t options = car_flags(car);
  // The sticker is bits 8 .. 12 of the car's appearance word.
  const int16_t sticker = int16_t((c.appearance().get() >> 8) & 0x1F);
  farptr f[CAR_COPIES];
  // The car is composed three times: with the old entry, with entry 0 for the wheel-less body, and
  // with the new entry. Only f[0] of each is kept.
  car_compose(f, model, options, sticker, 0, old_entry, 1, 1);
  t.old_car = f[0];
  car_compose(f, model, options, sticker, 0, 0, 1, 1);
  t.bare_car = f[0];
  car_compose(f, model, options, sticker, 0, new_entry, 1, 1);
  t.new_car = f[0];
  t.w = bm_byte_width(t.old_car);
  t.h = bm_height(t.old_car);
  t.image = arena_bitmap_alloc(uint16_t(bm_width(t.old_car)), uint16_t(t.h), 1, ARENA_HIGH_STACK);
  // The working image starts as the old car, and the wheel swaps patch it strip by strip.
  drv_blit(t.old_car, t.image, gfx_rect(t.w, t.h, 0, 0, 0, 0), 3);

  // The clean garage in page 3, with the mechanic's pit open.
  const farptr page3 = ds_page3.get();
  const uint8_t backdrop = uint8_t(ds_scene_backdrop.get(1));
  {
    const farptr garage = pic_get(PIC_GARAGE, ARENA_HIGH_STACK);
    drv_blit(garage, page3, gfx_rect(SCREEN_W, ANIM_ROWS, 0, 0, 0, 0), 1);
    arena_pop(1);
  }
  // The pit is opened on page 3 and on both screen pages alike, so the mechanic's clean background
  // and the shown picture agree.
  for (const farptr page : {page3, ds_draw_page.get(), ds_shown_page.get()})
    fill(page, MECHANIC_X, PIT_TOP, 24, PIT_ROWS, backdrop);
  for (int i = 0; i < 2; ++i) {
    // Each cut header is a copy of a page's header with its height set to 190, so sprites drawn
    // through it never reach the status line.
    t.pages[i] = arena_alloc(BITMAP_HEADER, ARENA_HIGH_STACK);
    const farptr page = ds_page_ptrs.get(uint32_t(i));
    for (uint16_t b = 0; b < BITMAP_HEADER; b += 2) far_ww(t.pages[i], b, far_rw(page, b));
    far_ww(t.pages[i], BM_HEIGHT, uint16_t(ANIM_ROWS));
  }
  t.car_scene = band_copy(page3, t.x, t.w, ANIM_ROWS);
  // Header over page 3's rows, starting at the car's byte column x / 8, used as the clean
  // background when the car moves.
  t.car_clean = screen_rows_header(fp_add(bm_data(page3), uint32_t(t.x >> 3)), ANIM_ROWS, ARENA_HIGH_STACK);
  for (int i = 0; i < 3; ++i) {
    const uint16_t pic = ds_mechanic_pictures.get(uint32_t(i));
    t.mechanic[i] = pic ? pic_get(pic, ARENA_HIGH_STACK) : 0;
  }
  // Without pose 0, the mechanic's band is made 24 pixels wide, which is the pit's width.
  const int16_t mech_w = fp_null(t.mechanic[0]) ? 24 : bm_byte_width(t.mechanic[0]);
  t.mech_scene = band_copy(page3, MECHANIC_X, mech_w, ANIM_ROWS);
  t.mech_clean = screen_rows_header(fp_add(bm_data(page3), uint32_t(MECHANIC_X >> 3)), ANIM_ROWS, ARENA_HIGH_STACK);

  // The mechanic rises out of the pit, jacks the car up, swaps the wheels,
  // lets it down and goes down again.
  mechanic_move(t, 0, int16_t(PIT_TOP + PIT_ROWS), PIT_ROWS, -1);
  tc_crank(t, JACK_STROKES, -1);
  tc_wheel_swap(t, 0);
  tc_wheel_swap(t, 1);
  // The whole new car is copied into the image, so columns outside the two wheel strips match it
  // as well.
  drv_blit(t.new_car, t.image, gfx_rect(t.w, t.h, 0, 0, 0, 0), 3);
  tc_crank(t, JACK_STROKES, 1);
  mechanic_move(t, 0, PIT_TOP, PIT_ROWS, 1);

  // The pit closed again, the drawing page shown.
  const farptr draw = ds_draw_page.get();
  {
    const farptr garage = pic_get(PIC_GARAGE, ARENA_HIGH_STACK);
    drv_blit(garage, draw, gfx_rect(24, PIT_ROWS, MECHANIC_X, PIT_TOP, MECHANIC_X, PIT_TOP), 1);
    arena_pop(1);
  }
  page_copy_rect(draw, ds_shown_page.get(), 0, 0, SCREEN_W - 1, 199);

  // The animation frees its arena allocations before the saved globals are put back.
  arena_pop_to(depth);
  ds_two_pages.set(two);
  ds_anim_car_x.set(car_x);
  // These values are put back because car_compose overwrote them above.
  ds_car_panel_x.set(kept[0]);
  ds_car_panel_y.set(kept[1]);
  ds_car_filler_x.set(kept[2]);
  ds_car_filler_y.set(kept[3]);
  ds_car_point2_x.set(kept[4]);
  ds_car_point2_y.set(kept[5]);
  ds_car_point3_x.set(kept[6]);
  ds_car_point3_y.set(kept[7]);
  ds_car_panel_shift.set(panel_shift);
  ds_car_point2_set.set(point2_set);
  cursor_ctl(CURSOR_SHOW);
  music_mute(false);
}

// ---- The carhop ----------------------------------------------------------------------------------

void carhop_anim(int16_t direction, int16_t /*flag*/) {
  // A nonzero direction selects the second sheet entry, the leaving walk; each direction has three
  // words: picture, columns and frames.
  const uint32_t d = direction ? 1 : 0;
  const uint16_t picture = ds_carhop_sheets.get(3 * d);
  const int16_t columns = int16_t(ds_carhop_sheets.get(3 * d + 1)), frames = int16_t(ds_carhop_sheets.get(3 * d + 2));
  if (picture == 0 || columns <= 0 || frames <= 0) return;
  const uint16_t depth = ds_arena_high_index.get();
  cursor_ctl(CURSOR_HIDE);

  const farptr sheet = pic_get(picture, ARENA_HIGH_STACK);
  // Frames are laid out in rows of `columns`, and the sheet's height is split into two frame rows.
  const int16_t fw = int16_t(bm_width(sheet) / columns), fh = int16_t(bm_height(sheet) / 2);
  // Her bottom row lands on CARHOP_ROW.
  const int16_t top = int16_t(CARHOP_ROW - fh + 1);
  // Her frames cut from the sheet: a row of them, and the second at half its height.
  farptr cut[16] = {};
  // At most 16 frames are cut, to match the size of the array.
  const int16_t n = std::min<int16_t>(frames, 16);
  for (int16_t f = 0; f < n; ++f) {
    cut[f] = arena_bitmap_alloc(uint16_t(fw), uint16_t(fh), 1, ARENA_HIGH_STACK);
    // Frame f comes from column f % columns and row f / columns. With 5 columns, frame 7 is cut at
    // (2 * fw, fh).
    drv_blit(sheet, cut[f], gfx_rect(fw, fh, int16_t((f % columns) * fw), int16_t((f / columns) * fh), 0, 0), 3);
  }
  // The frame is 8 pixels wider than a cut so that a copy shifted by up to 7 pixels still fits.
  const farptr frame = arena_bitmap_alloc(uint16_t(fw + 8), uint16_t(fh), 1, ARENA_HIGH_STACK);

  // The band under her path, clean, in page 3: leaving, without her at her place.
  const farptr page3 = ds_page3.get(), draw = ds_draw_page.get();
  // The full-width rows from CARHOP_Y to CARHOP_ROW are copied from the drawing page into page 3.
  ega_latch_copy(bm_data(draw), bm_data(page3), int16_t(ROW_BYTES), int16_t(CARHOP_ROW - CARHOP_Y + 1), 0, CARHOP_Y,
                 int16_t(ROW_BYTES));
  // Arriving, her place is clean: kept for when she leaves.
  if (d == 0) {
    farptr keep = ds_carhop_area.get();
    // The saved area is allocated once in the low arena and then reused, so it outlives this
    // call's arena_pop_to.
    if (fp_null(keep)) keep = arena_bitmap_alloc(CARHOP_W, CARHOP_H, 0, ARENA_LOW);
    ds_carhop_area.set(screen_save_rect(CARHOP_X, CARHOP_Y, CARHOP_W, CARHOP_H, keep));
  }
  const farptr area = ds_carhop_area.get();
  // When she leaves, her saved place is pasted into page 3, so the band behind her walk shows the
  // spot without her.
  if (d == 1 && !fp_null(area)) drv_blit(area, page3, gfx_rect(CARHOP_W, CARHOP_H, 0, 0, CARHOP_X, CARHOP_Y), 1);
  const farptr clean = screen_rows_header(fp_add(bm_data(page3), uint32_t(top * ROW_BYTES)), uint16_t(fh), ARENA_HIGH_STACK);
  const farptr scene = band_copy(clean, 0, SCREEN_W, fh);

  // Arriving, she starts 40 pixels left of the screen; leaving, she starts at her place.
  const int16_t x0 = d ? CARHOP_X : -40;
  sprite_scene_setup(x0, CARHOP_ROW, &frame, 0, 1, clean, scene, 0, 0);
  if (d == 1) {
    // When she leaves, both pages start with a rect at her place, clipped to 320 x 200.
    const AnimRect at = rect_clip_make(int16_t(fw + 8), fh, x0, top, SCREEN_W, 200);
    for (uint32_t i = 0; i < 2; ++i) rect_store(ds_anim_pages[i].rect(), at);
  }
  // Her step list, with an end mark behind the 16 bytes.
  for (uint32_t i = 0; i < 16; ++i) ds_wb(uint16_t(ds_anim_steps.off + i), ds_carhop_steps.get(16 * d + i));
  // A count of -1 after the 16 step bytes ends the step list.
  AnimStep{uint16_t(ds_anim_steps.off + 16)}.count().set(-1);

  const SpriteAnim anim = ds_car_anim;
  for (int i = 0; i < CARHOP_WALK_STEPS; ++i) {
    // The frame number is capped at the last frame that was cut.
    const int16_t f = std::min<int16_t>(ds_carhop_frames.get(uint32_t(i)), int16_t(n - 1));
    // Each frame is re-shifted to the sprite's sub-byte x (x & 7) before the step draws it.
    bitmap_make_shifted(cut[f], int16_t(anim.x().get() & 7), frame);
    // The walk ends early when drv_anim_step returns false.
    if (!drv_anim_step(anim.off)) break;
    wait_timer_ticks(2);
  }
  drv_anim_step(anim.off);  // the end: both pages alike
  arena_pop_to(depth);
  cursor_ctl(CURSOR_SHOW);
}

// ---- Walkers and the jail --------------------------------------------------------------------------

void jail_bars_draw() {
  const farptr draw = ds_draw_page.get();
  for (uint32_t k = 0; k < JAIL_BAR_COUNT; ++k) {
    const JailBarRec bar = ds_jail_bars[k];
    // A bar with picture 0 is skipped.
    if (bar.picture().get() == 0) continue;
    const farptr pic = pic_get(bar.picture().get(), ARENA_HIGH_STACK);
    drv_blit_masked(pic, draw, bar.rect().ptr(), 1);
    // Each bar's picture is popped before the next one is loaded, so the high stack keeps its
    // depth.
    arena_pop(1);
  }
}

void walker_anim() {
  const farptr band = ds_car_band.get();
  if (fp_null(band)) return;
  const farptr from = bm_data(band), page2 = bm_data(ds_page2.get());
  // The band's row is found from how far its data lies past page 2's data. A byte distance of 4000
  // gives row 100.
  const int16_t top = int16_t((fp_off(from) - fp_off(page2)) / ROW_BYTES), rows = bm_height(band);
  // The band must lie in page 2's segment and inside rows 0 .. 199; otherwise nothing is restored.
  if (fp_seg(from) != fp_seg(page2) || top < 0 || top + rows > 200) return;
  cursor_ctl(CURSOR_HIDE);
  const farptr draw = ds_draw_page.get();
  ega_latch_copy(page2, bm_data(draw), int16_t(ROW_BYTES), rows, 0, top, int16_t(ROW_BYTES));
  // In scene 6 the jail's bars are drawn again over the restored band before it is shown.
  if (ds_scene.get() == 6) jail_bars_draw();
  page_copy_rect(draw, ds_shown_page.get(), 0, top, SCREEN_W - 1, int16_t(top + rows - 1));
  cursor_ctl(CURSOR_SHOW);
}
