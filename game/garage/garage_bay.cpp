// The engine bay, the transmission's screen and the ignition's tuning.
#include "garage/garage_bay.h"

#include <algorithm>

#include "data/lib.h"
#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "ds/ds_timer.h"
#include "ds/ds_ui.h"
#include "ds/ds_video.h"
#include "flow/flow_clock.h"
#include "flow/flow_state.h"
#include "garage/garage_data.h"
#include "garage/garage_main.h"
#include "machine/memory.h"
#include "pc/input.h"
#include "sound/sfx.h"
#include "sound/sound.h"
#include "ui/ui_anim.h"
#include "ui/ui_hot.h"
#include "ui/ui_list.h"
#include "ui/ui_menu.h"
#include "video/blit.h"
#include "video/gfx.h"
#include "video/screen.h"

namespace {

// Picture numbers are used directly with pic_get and show_picture_at.
constexpr uint16_t BAY_PICTURE = 1069, UNDERSIDE_PICTURE = 1070, TIMING_PICTURE = 1071, FALLING_BOLT = 1087;
constexpr uint16_t POINTER_PICTURE = 1088, TRANS_BOLT_PICTURE = 1103;
// The bay screen's answers; ANSWER_TAKE shares -3 with ANSWER_TUNE and is checked only in the
// transmission's list.
constexpr int16_t ANSWER_LEAVE = -1, ANSWER_ADD = -2, ANSWER_TUNE = -3, ANSWER_BACK = -4;
constexpr int16_t ANSWER_TAKE = -3, ANSWER_ADVANCE = -10, ANSWER_RETARD = -7;
constexpr int16_t PART_LIST = 4;
constexpr uint16_t WAIT_TICKS = 3000;
// Clock time charged when a transmission goes in or out, and when one is refused.
constexpr int32_t TRANS_TIME = 1638, TRANS_REFUSED_TIME = 2184;
constexpr int16_t TRANS_PART_X = 72, TRANS_PART_Y = 60;  // the transmission's picture in the underside
constexpr int16_t SLIDE_STEPS = 8;
// new_tune adds TUNE_LOW to rnd(TUNE_RANGE).
constexpr int16_t TUNE_RANGE = 13, TUNE_LOW = -8;

// What the open bay keeps: the car, the directions, the layers, its bitmap.
struct BayState {
  // `dir` holds each bay fastening's turning direction, by fastening index minus 1. `layers`
  // counts the installed layers from the engine outward. `bitmap` is the off-screen bay picture.
  uint16_t car = 0;
  uint8_t dir[BAY_FASTENINGS] = {};
  int layers = 0;
  farptr bitmap = 0;
};
// The one bay state that every bay routine below reads; engine_bay fills it in when the bay opens.
BayState bay;

CarRec bay_car() { return CarRec{bay.car}; }

// The pointer lives in the page drawn on and keeps what it covers: it is
// taken off while the bay draws under it, and put back (over the new
// picture) afterwards.
struct PointerOff {
  // Hiding in the constructor and showing in the destructor puts the pointer back even when the
  // scope ends early.
  PointerOff() { screen_hide(); }
  ~PointerOff() { screen_show(); }
  PointerOff(const PointerOff&) = delete;
  PointerOff& operator=(const PointerOff&) = delete;
};

// A picture (or `rows` of it from row sy) drawn through its mask at (x, y).
void draw_masked(farptr dst, uint16_t picture, int16_t x, int16_t y, int16_t sy = 0, int16_t rows = -1) {
  if (picture == 0) return;
  const farptr bm = pic_get(picture, ARENA_HIGH_STACK);
  const int16_t w = int16_t(far_rw(bm, BM_WIDTH)), h = int16_t(far_rw(bm, BM_HEIGHT));
  // With rows given, the count is clipped to what lies below sy. For h = 30, sy = 15 and rows =
  // 20, 15 rows are drawn.
  const int16_t n = rows < 0 ? h : std::min<int16_t>(rows, int16_t(h - sy));
  if (n > 0) bitmap_blit_masked_shift(bm, dst, gfx_rect(w, n, 0, sy, x, y), 1);
  // The picture is popped in every case, including when no rows are drawn.
  arena_pop(1);
}
// The first part-picture entry is layer 0's picture, and bay_draw_car sets it. The places of
// bolts, layers and the fitting are all looked up from it.
uint16_t engine_picture() { return ds_car_part_types.get(0); }
farptr page() { return ds_draw_page.get(); }

uint8_t part_class_in(uint16_t car, int layer) {
  // Returns the class of the part in that layer's slot of the car record, or 0 when the slot is
  // empty.
  const uint16_t part = ds_rw(uint16_t(car + bay_layer_slot(layer)));
  return part ? part_type_class(PartRec{part}.type().get()) : 0;
}

void fitting_picture_from(int8_t fitting) {
  // Negative fitting shows the off picture, positive shows the on picture, and 0 shows none.
  ds_bay_fitting_picture.set(fitting < 0 ? FITTING_OFF_PICTURE : fitting > 0 ? FITTING_ON_PICTURE : 0);
}

void play(BoltSound s) {
  if (s == BOLT_CHIRP) fx_chirp_hi();
  if (s == BOLT_THUD) fx_thud();
}

void new_tune() { bay_car().tune().set(int8_t(rnd(TUNE_RANGE) + TUNE_LOW)); }

// A bolt falls from (x, y) of the screen to the area's bottom, redrawn with `redraw`.
template <typename Redraw>
void bolt_fall(uint16_t picture, int16_t x, int16_t y, int16_t bottom, int16_t x0, int16_t y0, int16_t x1, Redraw redraw) {
  // The bolt drops 12 rows per frame while it is above bottom - 12. From y 50 to bottom 100 it is
  // drawn at 50, 62, 74 and 86.
  for (int16_t yy = y; yy < bottom - 12; yy = int16_t(yy + 12)) {
    {
      const PointerOff off;
      // Each frame redraws the area first, so the bolt's previous position is erased.
      redraw();
      draw_masked(page(), picture, x, yy);
    }
    screen_mirror(x0, y0, x1, bottom);
    wait_vretraces(1);
  }
  // A last redraw without the bolt leaves it gone from the area.
  redraw();
  screen_mirror(x0, y0, x1, bottom);
}

// ---- Removal -----------------------------------------------------------------------------

bool layer_free(int layer) {
  const CarRec c = bay_car();
  const int first = bay_first_bolt(layer), n = bay_bolt_count(layer);
  // A layer is free only when all of its fastenings are 0.
  for (int k = first; k < first + n; ++k)
    if (c.bay_fastenings().get(uint32_t(k - 1)) != 0) return false;
  // Layer 1 also needs to be the outer of exactly two layers. Layer 0 also needs to be the only
  // layer, with its fitting negative.
  if (layer == 1) return bay.layers == 2;
  if (layer == 0) return bay.layers == 1 && c.fitting().get() < 0;
  return true;
}

void removal_check() {
  const CarRec c = bay_car();
  // Layers are peeled from the outside in while the outer one is free. One unbolting can therefore
  // take off several layers, each charging its own removal time and drawing a new tune.
  while (bay.layers > 0 && layer_free(bay.layers - 1)) {
    const int layer = bay.layers - 1;
    clock_add(bay_removal_time(layer));
    part_uninstall(uint16_t(bay.car + bay_layer_slot(layer)));
    if (layer == 0) {
      // With layer 0 gone, the fitting is cleared and its picture with it.
      c.fitting().set(0);
      fitting_picture_from(0);
    }
    --bay.layers;
    new_tune();
    bay_draw_car();
  }
  // This is the outer layer's index, -1 when the bay is empty.
  ds_bay_outer_layer.set(int16_t(bay.layers - 1));
}

void bolt_click(int k) {
  const int layer = bay_bolt_layer(k);
  // Clicks on bolts of layers that are not installed are ignored, and they cost no time.
  if (layer < 0 || layer >= bay.layers) return;
  const CarRec c = bay_car();
  clock_add(BOLT_CLICK_TIME);
  // bolt_step takes the fastening byte and its direction and gives the new byte, the new
  // direction, a sound and whether the bolt came off.
  const BoltStep s = bolt_step(c.bay_fastenings().get(uint32_t(k - 1)), bay.dir[k - 1]);
  c.bay_fastenings().set(uint32_t(k - 1), s.byte);
  bay.dir[k - 1] = s.dir;
  play(s.sound);
  if (s.off) {
    const BayPos p = bay_bolt_pos(engine_picture(), k);
    // The +92 and -3 offsets match bay_bolt_draw, so the bolt falls from where it was drawn.
    bolt_fall(FALLING_BOLT, int16_t(p.x + 92), int16_t(p.y - 3), BAY_Y + BAY_H, BAY_X, BAY_Y, BAY_X + BAY_W - 1,
              [] { bay_draw_parts(); });
    removal_check();
  }
  bay_draw_parts();
  bay_draw_bolts();
}

void fitting_click() {
  const CarRec c = bay_car();
  // A click only flips the fitting's sign, so a fitting at 0 stays 0 and returns without drawing
  // or charging time.
  const int8_t f = int8_t(-c.fitting().get());
  c.fitting().set(f);
  if (f == 0) return;
  fitting_picture_from(f);
  bay_draw_parts();
  clock_add(FITTING_TIME);
  bay_draw_bolts();
}

int16_t no_spare_message(int16_t category) {
  return category == CAT_ENGINE ? MSG_NO_SPARE_ENGINE : category == CAT_UPPER ? MSG_NO_SPARE_UPPER : MSG_NO_SPARE_SLOT10;
}

// The part a list answer picks (0 for none).
uint16_t listed_part(int16_t a) {
  if (a == ANSWER_BACK || a == 0 || a == LIST_EMPTY) return 0;
  const int16_t k = list_selected();
  // The list is 1-based, and its count is word 0 of the list model; a selection outside 1 .. count
  // yields no part.
  if (k < 1 || k > int16_t(ds_list_model.get(0))) return 0;
  return ds_garage_list_parts.get(uint32_t(k));
}

void add_part() {
  const CarRec c = bay_car();
  // The spares offered are those of the category for the next layer, at index bay.layers.
  const int16_t category = bay_add_category(bay.layers);
  spares_collect(category, ds_garage_list_parts.off, ds_garage_list_wear.off, 0);
  const int16_t a = list_box(PART_LIST, 1, 0, ds_list_model.off, ds_garage_list_wear.off, 0);
  if (a == ANSWER_BACK || a == 0) return;
  if (a == LIST_EMPTY) return msg_box(no_spare_message(category));
  // The upper slot count depends on the class of the part in layer 1 once it is installed; before
  // that it is UPPER_SLOTS.
  const int16_t upper = bay.layers >= 2 ? upper_count(part_class_in(bay.car, 1)) : UPPER_SLOTS;
  if (!bay_layer_room(bay.layers, upper)) return msg_box(MSG_NO_ROOM);
  const uint16_t part = listed_part(a);
  if (part == 0) return;
  const uint8_t cls = part_type_class(PartRec{part}.type().get());
  const int layer = bay.layers;
  // Layer 1 must pair with the engine's class, and layers 2 and up with layer 1's class. Layer 0
  // always pairs.
  const bool pairs = layer == 1   ? bay_pairs_engine(part_class_in(bay.car, 0), cls)
                     : layer >= 2 ? bay_pairs_slot10(part_class_in(bay.car, 1), cls)
                                  : true;
  const BayAccept r = bay_accept(layer, bay_part_fits(bay.car, part), pairs);
  if (layer == 0) {
    c.fitting().set(-1);
    fitting_picture_from(-1);
  }
  const uint16_t picture = bay_part_picture(layer, cls);
  if (r.accepted) {
    spare_unlink(part);
    part_install(part, uint16_t(bay.car + r.slot));
    bay_part_in_anim(picture, layer, false);
    ++bay.layers;
    bay_draw_car();
    bay_draw_parts();
    const int first = bay_first_bolt(layer);
    // The new layer's bolts start at byte 1 in the tightening direction. Each is drawn and shown
    // one at a time with a chirp.
    for (int k = first; k < first + bay_bolt_count(layer); ++k) {
      c.bay_fastenings().set(uint32_t(k - 1), 1);
      bay.dir[k - 1] = BOLT_TIGHTENING;
      fx_chirp_hi();
      {
        const PointerOff off;
        bay_bolt_draw(k);
      }
      screen_mirror(BAY_X, BAY_Y, BAY_X + BAY_W - 1, BAY_Y + BAY_H - 1);
    }
    new_tune();
  } else {
    // A refused part slides in and back out.
    bay_part_in_anim(picture, layer, true);
    msg_box(MSG_DOES_NOT_FIT);
    if (layer == 0) {
      c.fitting().set(0);
      fitting_picture_from(0);
    }
  }
  // The time from bay_accept is charged whether the part was taken or refused.
  clock_add(r.time);
  ds_bay_outer_layer.set(int16_t(bay.layers - 1));
  bay_draw_car();
  bay_draw_parts();
  bay_draw_bolts();
}

}  // namespace

bool bay_part_fits(uint16_t car, uint16_t part) {
  if (!car_record(car) || !part_record(part)) return false;
  const uint16_t model = CarRec{car}.model().get();
  if (!model_exists(model)) return false;
  // The model's stock-parts word, low 4 bits, must share a bit with the part type's fit mask.
  return (ds_models[model].stock_parts().get() & 0xF & part_type_fits(PartRec{part}.type().get())) != 0;
}

// ---- Drawing -------------------------------------------------------------------------------

void bay_draw_car() {
  for (int layer = 0; layer < BAY_LAYERS; ++layer)
    ds_car_part_types.set(uint32_t(layer),
                          layer < bay.layers ? bay_part_picture(layer, part_class_in(bay.car, layer)) : 0);
  // Without a bay bitmap, only the picture table is updated.
  if (fp_null(bay.bitmap)) return;
  pic_blit_at(bay.bitmap, BAY_PICTURE, 0, 0);
  for (int layer = 0; layer < bay.layers; ++layer) {
    const uint16_t picture = ds_car_part_types.get(uint32_t(layer));
    if (picture == 0) continue;
    const BayPos p = bay_layer_pos(engine_picture(), layer);
    draw_masked(bay.bitmap, picture, p.x, p.y);
  }
}

void bay_bolt_draw(int k) {
  if (k < 1 || k > BAY_FASTENINGS) return;
  // Bytes above FASTENED are drawn with the FASTENED picture.
  const uint8_t b = std::min<uint8_t>(bay_car().bay_fastenings().get(uint32_t(k - 1)), FASTENED);
  const BayPos p = bay_bolt_pos(engine_picture(), k);
  draw_masked(page(), ds_bay_bolt_pictures.get(b), int16_t(p.x + 92), int16_t(p.y - 3));
}

void bay_connector_draw() {
  const uint16_t picture = ds_bay_fitting_picture.get();
  if (picture == 0) return;
  // The off and on pictures each have their own place.
  const BayPos p = bay_fitting_pos(engine_picture(), picture == FITTING_OFF_PICTURE);
  draw_masked(page(), picture, int16_t(p.x + 91), int16_t(p.y + 2));
}

void bay_draw_parts() {
  {
    const PointerOff off;
    // The bay bitmap is laid on the drawing page, then bolts of installed layers and the connector
    // go over it, all with the pointer off. The region is then mirrored to the screen.
    if (!fp_null(bay.bitmap)) bitmap_blit_at(page(), bay.bitmap, BAY_X, BAY_Y, 3);
    for (int k = 1; k <= BAY_FASTENINGS; ++k) {
      const int layer = bay_bolt_layer(k);
      if (layer >= 0 && layer < bay.layers) bay_bolt_draw(k);
    }
    bay_connector_draw();
  }
  screen_mirror(BAY_X, BAY_Y, BAY_X + BAY_W - 1, BAY_Y + BAY_H - 1);
}

void bay_draw_bolts() {
  // The hot list is rebuilt each time: the fixed buttons are copied from their templates and the
  // list is closed, then a spot is added for each present bolt and for the fitting.
  for (int16_t i = 0; i < BAY_BUTTONS; ++i) hot_copy(int16_t(HOT_RUN_FIRST + i), int16_t(BAY_TEMPLATES + i));
  hot_close(HOT_RUN_FIRST + BAY_BUTTONS);
  for (int k = 1; k <= BAY_FASTENINGS; ++k) {
    const int layer = bay_bolt_layer(k);
    if (layer < 0 || layer >= bay.layers) continue;
    const BayPos p = bay_bolt_pos(engine_picture(), k);
    // A bolt's hot spot is its answer k and covers x + 94 .. x + 99 by y - 4 .. y + 11 of its
    // place.
    hot_insert(HotSpot{UI_BUTTON, 0, 0, int16_t(k), int16_t(p.x + 94), int16_t(p.y - 4), int16_t(p.x + 99),
                       int16_t(p.y + 11), 0});
  }
  const uint16_t fitting = ds_bay_fitting_picture.get();
  if (bay.layers > 0 && fitting != 0) {
    const BayPos p = bay_fitting_pos(engine_picture(), fitting == FITTING_OFF_PICTURE);
    hot_insert(HotSpot{UI_BUTTON, 0, 0, BAY_FITTING_ID, int16_t(p.x + 91), int16_t(p.y + 2), int16_t(p.x + 101),
                       int16_t(p.y + 17), 0});
  }
  // The hot cache is cleared so that clicks are tested against the new spots.
  hot_cache_clear();
}

void bay_part_in_anim(uint16_t picture, int layer, bool out_again) {
  if (picture == 0 || fp_null(bay.bitmap)) return;
  const BayPos p = bay_layer_pos(engine_picture(), layer);
  auto frame = [&](int16_t y) {
    {
      const PointerOff off;
      bay_draw_parts();
      draw_masked(page(), picture, int16_t(BAY_X + p.x), int16_t(BAY_Y + y));
    }
    screen_mirror(BAY_X, BAY_Y, BAY_X + BAY_W - 1, BAY_Y + BAY_H - 1);
    wait_vretraces(2);
  };
  loop_wrench(true);
  // The part slides from row 0 down to its place in 9 frames. For p.y = 40 it is drawn at rows 0,
  // 5, 10, ... 40.
  for (int16_t i = 0; i <= SLIDE_STEPS; ++i) frame(int16_t(p.y * i / SLIDE_STEPS));
  fx_chirp_lo();
  if (out_again)
    for (int16_t i = SLIDE_STEPS; i >= 0; --i) frame(int16_t(p.y * i / SLIDE_STEPS));
  loop_wrench(false);
  bay_draw_parts();
}

// ---- The engine bay ---------------------------------------------------------------------------

void engine_bay(uint16_t car) {
  if (car == 0 || !car_record(car)) return msg_box(MSG_NO_CAR);
  bay.car = car;
  const CarRec c{car};
  // Bolt directions are rebuilt from the stored fastening bytes, since they are not kept between
  // visits.
  for (int k = 0; k < BAY_FASTENINGS; ++k) bay.dir[k] = bolt_dir_of(c.bay_fastenings().get(uint32_t(k)));
  bay.layers = bay_layers(car);
  fitting_picture_from(bay.layers > 0 ? c.fitting().get() : 0);
  ds_bay_outer_layer.set(int16_t(bay.layers - 1));
  // The bay bitmap comes from the low stack; arena_reset_stacks at the end frees it, and
  // bay.bitmap is then cleared.
  bay.bitmap = arena_bitmap_alloc(BAY_W, BAY_H, 0, ARENA_LOW_STACK);
  ds_car_part_types.set(0, 0);
  bay_draw_car();
  bay_draw_car();  // the engine's picture chooses the places of the layers above it
  bay_draw_parts();
  // A car other than the current one is drawn but is given no screen to work on.
  if (car != ds_current_car.get()) return;

  ui_push(BAY_SCREEN);
  bay_draw_bolts();
  for (;;) {
    const int16_t a = ui_wait_answer(WAIT_TICKS);
    // Answers 1 .. BAY_FASTENINGS are bolt numbers.
    if (a >= 1 && a <= BAY_FASTENINGS) {
      bolt_click(a);
    } else if (a == BAY_FITTING_ID) {
      fitting_click();
    } else if (a == ANSWER_TUNE) {
      // Tuning is offered only when car_runnable is true for the car.
      if (car_runnable(car, 0)) {
        ignition_tune(car);
        bay_draw_parts();
      } else {
        msg_box(MSG_NOT_RUNNING);
      }
    } else if (a == ANSWER_ADD) {
      add_part();
    } else if (a == ANSWER_LEAVE) {
      break;
    }
  }
  ui_pop(1);
  ds_gfx_8232.set(0);
  arena_reset_stacks();
  bay.bitmap = 0;
}

// ---- The transmission -------------------------------------------------------------------------

namespace {

// The turning directions of the transmission's two bolts.
uint8_t trans_dir[2];

uint16_t trans_picture(uint16_t part) {
  if (part == 0) return 0;
  const uint8_t cls = part_type_class(PartRec{part}.type().get());
  // Classes past the end of the table have no picture.
  return cls < ds_bay_trans_pictures.size ? ds_bay_trans_pictures.get(cls) : 0;
}

void trans_draw(uint16_t picture, int16_t dy) {
  const PointerOff off;
  show_picture_at(UNDERSIDE_PICTURE, TRANS_X, TRANS_Y, -1);
  // dy lowers the part below its fitted place, which is how trans_slide_anim moves it.
  if (picture) draw_masked(page(), picture, TRANS_X + TRANS_PART_X, int16_t(TRANS_Y + TRANS_PART_Y + dy));
}

void trans_show() {
  const CarRec c{ds_current_car.get()};
  const uint16_t part = c.transmission().get();
  {
    const PointerOff off;
    trans_draw(trans_picture(part), 0);
    // The bolts are drawn only when a transmission is installed.
    if (part) {
      trans_bolt_draw(0);
      trans_bolt_draw(1);
    }
  }
  screen_mirror(TRANS_X, TRANS_Y, TRANS_X + TRANS_W - 1, TRANS_Y + TRANS_H - 1);
}

void trans_click(int i) {
  const CarRec c{ds_current_car.get()};
  if (c.transmission().get() == 0) return;
  const BoltStep s = bolt_step(c.trans_fastenings().get(uint32_t(i)), trans_dir[i]);
  c.trans_fastenings().set(uint32_t(i), s.byte);
  trans_dir[i] = s.dir;
  play(s.sound);
  if (s.off)
    bolt_fall(TRANS_BOLT_PICTURE, int16_t(TRANS_BOLT_X + 16 * (i + 1)), TRANS_BOLT_Y, TRANS_Y + TRANS_H, TRANS_X,
              TRANS_Y, TRANS_X + TRANS_W - 1, [] { trans_show(); });
  // Once both bolts are out, the transmission slides down, its time is charged and it is
  // uninstalled.
  if (c.trans_fastenings().get(0) == 0 && c.trans_fastenings().get(1) == 0) {
    trans_slide_anim(trans_picture(c.transmission().get()), true);
    clock_add(TRANS_TIME);
    part_uninstall(uint16_t(ds_current_car.get() + SLOT_TRANSMISSION));
  }
  trans_show();
}

void trans_add() {
  const uint16_t car = ds_current_car.get();
  const CarRec c{car};
  spares_collect(CAT_TRANSMISSION, ds_garage_list_parts.off, ds_garage_list_wear.off, 0);
  const int16_t a = list_box(PART_LIST, 1, 0, ds_list_model.off, ds_garage_list_wear.off, 0);
  if (a == ANSWER_BACK || a == 0) return;
  // With a transmission in place nothing is added; only the take answer gets the no-room message.
  if (c.transmission().get() != 0) {
    if (a == ANSWER_TAKE) msg_box(MSG_NO_ROOM);
    return;
  }
  if (a == LIST_EMPTY) return msg_box(MSG_NO_SPARE_TRANSMISSION);
  const uint16_t part = listed_part(a);
  if (part == 0) return;
  const uint16_t picture = trans_picture(part);
  // The part slides in before it is tested, and it slides back out when it does not fit.
  trans_slide_anim(picture, false);
  if (bay_part_fits(car, part)) {
    spare_unlink(part);
    part_install(part, uint16_t(car + SLOT_TRANSMISSION));
    for (int i = 0; i < 2; ++i) {
      c.trans_fastenings().set(uint32_t(i), 1);
      trans_dir[i] = BOLT_TIGHTENING;
      fx_chirp_hi();
    }
    clock_add(TRANS_TIME);
  } else {
    trans_slide_anim(picture, true);
    msg_box(MSG_DOES_NOT_FIT);
    clock_add(TRANS_REFUSED_TIME);
  }
  trans_show();
}

}  // namespace

void trans_bolt_draw(int i) {
  if (i < 0 || i > 1) return;
  const uint8_t b = std::min<uint8_t>(CarRec{ds_current_car.get()}.trans_fastenings().get(uint32_t(i)), FASTENED);
  draw_masked(page(), ds_bay_bolt_pictures.get(b), int16_t(TRANS_BOLT_X + 16 * (i + 1)), TRANS_BOLT_Y);
}

void trans_slide_anim(uint16_t picture, bool out) {
  if (picture == 0) return;
  loop_wrench(true);
  for (int16_t i = 0; i <= SLIDE_STEPS; ++i) {
    // Step i lowers the part 12 rows a step; out goes 0 to 96 rows, in goes 96 back to 0.
    const int16_t step = out ? i : int16_t(SLIDE_STEPS - i);
    trans_draw(picture, int16_t(step * 12));
    screen_mirror(TRANS_X, TRANS_Y, TRANS_X + TRANS_W - 1, TRANS_Y + TRANS_H - 1);
    wait_vretraces(2);
  }
  loop_wrench(false);
  fx_chirp_lo();
}

void change_transmission() {
  const uint16_t car = ds_current_car.get();
  if (car == 0) return msg_box(MSG_NO_CAR);
  const CarRec c{car};
  for (int i = 0; i < 2; ++i) trans_dir[i] = bolt_dir_of(c.trans_fastenings().get(uint32_t(i)));
  if (c.transmission().get()) trans_slide_anim(trans_picture(c.transmission().get()), false);
  trans_show();
  ui_push(TRANS_SCREEN);
  for (;;) {
    const int16_t a = ui_wait_answer(WAIT_TICKS);
    // Answers 1 and 2 are the two bolts, at indexes 0 and 1.
    if (a == 1 || a == 2) trans_click(a - 1);
    else if (a == ANSWER_ADD) trans_add();
    else if (a == ANSWER_LEAVE) break;
  }
  ui_pop(1);
}

// ---- The ignition -----------------------------------------------------------------------------

namespace {
// The row of the pointer's picture that animation 8 shows now (lit or dark).
int16_t pointer_frame() {
  for (uint32_t k = 0; k < ANIM_SLOT_COUNT; ++k) {
    const AnimSlot slot = ds_anim_slots[k];
    // Rect word 3 at or past TUNE_POINTER_ROWS selects the picture's second band of rows;
    // otherwise the first band is used.
    if (slot.animation().get() == TUNE_ANIMATION) return slot.rect().get(3) >= TUNE_POINTER_ROWS ? TUNE_POINTER_ROWS : 0;
  }
  return 0;
}
}  // namespace

void ignition_tune(uint16_t car) {
  if (!car_record(car)) return;
  const CarRec c{car};
  ui_push(TUNE_SCREEN);
  show_picture_at(TIMING_PICTURE, BAY_X, BAY_Y, -1);
  anim_start(TUNE_ANIMATION);
  ignition_tune_begin();
  // The start time is kept so the time spent tuning is charged when the screen closes.
  const uint32_t start = ds_slow_ticks.get();
  // The stored tune is passed through tune_step with a step of 0 before it is first shown.
  int8_t b = tune_step(c.tune().get(), 0);
  for (;;) {
    // The tune is written back on every pass, so the car keeps the last value shown.
    c.tune().set(b);
    ignition_tune_gate();
    ignition_tune_tone(b);
    {
      const PointerOff off;
      show_picture_at(TIMING_PICTURE, BAY_X, BAY_Y, -1);
      // The pointer moves 2 rows per unit of tune; b = -3 draws it 6 rows above TUNE_POINTER_Y.
      draw_masked(page(), POINTER_PICTURE, TUNE_POINTER_X, int16_t(TUNE_POINTER_Y + 2 * b), pointer_frame(),
                  TUNE_POINTER_ROWS);
    }
    screen_mirror(BAY_X, BAY_Y, BAY_X + BAY_W - 1, BAY_Y + BAY_H - 1);
    int16_t a = 0;
    for (int16_t frame = pointer_frame(); a == 0;) {
      a = ui_wait(2);
      ignition_tune_gate();
      if (a == 0 && pointer_frame() != frame) break;  // the light blinks: draw the pointer again
    }
    if (a == 0) continue;
    if (a == ANSWER_ADVANCE) b = tune_step(b, 1);
    else if (a == ANSWER_RETARD) b = tune_step(b, -1);
    else if (a == ANSWER_LEAVE) break;
  }
  ignition_tune_end();
  anim_stop(TUNE_ANIMATION);
  ui_pop(1);
  // The time charged comes from tune_time applied to the slow ticks elapsed since the screen
  // opened.
  clock_add(tune_time(ds_slow_ticks.get() - start));
}
