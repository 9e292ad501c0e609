// The garage screen and the commands that work on the current car.
#include "garage/garage_main.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "ds/ds_input.h"
#include "ds/ds_machine.h"
#include "ds/ds_ui.h"
#include "ds/ds_video.h"
#include "flow/flow_clock.h"
#include "flow/flow_state.h"
#include "flow/flow_util.h"
#include "garage/garage_data.h"
#include "garage/garage_draw.h"
#include "machine/memory.h"
#include "pc/input.h"
#include "sound/sfx.h"
#include "sound/sound.h"
#include "ui/ui_format.h"
#include "ui/ui_list.h"
#include "ui/ui_menu.h"
#include "video/blit.h"
#include "video/drv_ega.h"
#include "video/gfx.h"
#include "video/screen.h"

namespace {

constexpr int16_t PAINT_DIALOG = 14, OPTION_DIALOG = 34, STICKER_SCREEN = 35, TYRE_LIST = 4, INFO_LIST = 38;
constexpr int16_t OPTION_QUESTION_RECORD = 288;
constexpr int16_t ANSWER_PREVIOUS = 1, ANSWER_NEXT = 2, ANSWER_BUY = 3;
constexpr int16_t ANSWER_YES = -20, ANSWER_NO = -22, ANSWER_TAKE = -3, ANSWER_BACK = -4;
constexpr int16_t STICKER_FIRST_ANSWER = -31, STICKER_LAST_ANSWER = -38;
constexpr uint16_t SPEED_COLUMN = 8, FUEL_COLUMN = 4;
constexpr int INFO_EXTRA_LINES = 4;


// Length of the DGROUP string at off (it ends at the segment's end at the latest).
uint16_t text_length(uint16_t off) { return uint16_t(mem_strlen(DGROUP_SEG, off, 0x10000u - off)); }

// The class of the car's tyres: none counts as 0, a class above the table's
// last as the last (the entry after it is the calendar's).
uint16_t tyre_class(uint16_t car) {
  const uint16_t tyres = CarRec{car}.tyres().get();
  // A car without tyres gets class 0 without reading a part record.
  if (tyres == 0) return 0;
  return tyre_class_of(PartRec{tyres}.type().get());
}

// The sticker of an appearance word: above 8 counts as none.
int16_t sticker_of(uint16_t appearance) {
  const int16_t s = int16_t((appearance & APPEARANCE_STICKER) >> APPEARANCE_STICKER_SHIFT);
  return s <= STICKER_COUNT ? s : 0;
}

uint16_t part_type_of(uint16_t part) { return part ? PartRec{part}.type().get() : 0; }

// Draws the current car in a drawing mode from its parameters.
void draw_car(int16_t mode, uint16_t car) {
  // Fills ds_car_tyre_class among the rest, which the call below reads, so it must come first.
  garage_draw_params(car);
  const CarRec c{car};
  car_draw(mode, int16_t(c.model().get()), car_flags(car), sticker_of(c.appearance().get()), 0, CAR_ROW, 0,
           tyre_entry(ds_car_tyre_class.get()));
}

// Puts a saved bitmap back on the drawing page through its mask, and on the shown page.
void put_through_mask(farptr bm, int16_t x, int16_t y) {
  // The screen is hidden only for the blit onto the drawing page; the shown page is then updated
  // over the bitmap's rectangle, given by inclusive corners.
  const int16_t w = int16_t(far_rw(bm, BM_WIDTH)), h = int16_t(far_rw(bm, BM_HEIGHT));
  screen_hide();
  drv_blit_masked(bm, ds_draw_page.get(), gfx_rect(w, h, 0, 0, x, y), 0);
  screen_show();
  screen_mirror(x, y, int16_t(x + w - 1), int16_t(y + h - 1));
}

// The car's panel as it was before the sticker, back on the screen; without
// a saved panel (after an arena reset) the car is drawn again.
void panel_restore(uint16_t car) {
  const farptr panel = ds_arena_car_cache.get();
  if (fp_null(panel))
    draw_car(CAR_STILL_OVER, car);
  else
    put_through_mask(panel, ds_car_panel_x.get(), ds_car_panel_y.get());
}

void name_copy(uint16_t model) {
  fl_strlcpy(ds_car_name_text.off, uint16_t(MSG_BASE + ModelRec{ds_models[model].off}.name().get()),
             ds_car_name_text.size);
}

}  // namespace

void garage_car_draw(int16_t mode, uint16_t car) { draw_car(mode, car); }

// ---- Places -------------------------------------------------------------------------

int16_t hotspot_find(int16_t id) {
  // Searches only the garage's place records; 0 means not found, and every caller skips it.
  for (int16_t r = GARAGE_FIRST_PLACE; r < GARAGE_FIRST_PLACE + GARAGE_PLACES; ++r)
    if (ds_ui_records[uint32_t(r)].id().get() == id) return r;
  return 0;
}

void garage_hotspots_register() { ui_sort_records(GARAGE_FIRST_PLACE, GARAGE_PLACES); }

void garage_hotspots_nocar() {
  // Each of the five no-car place ids that has a record becomes a dead place.
  for (uint32_t k = 0; k < 5; ++k) {
    const int16_t r = hotspot_find(ds_nocar_place_ids.get(k));
    if (r) ds_ui_records[uint32_t(r)].type().set(DEAD_PLACE_TYPE);
  }
}

void garage_hotspots_car(uint16_t model, int16_t x, int16_t y) {
  // Models outside the table leave the places as they were.
  if (model >= MODELS) return;
  for (int j = 0; j < 5; ++j) {
    const int16_t r = hotspot_find(CAR_PLACE_IDS[j]);
    if (!r) continue;
    // A model's block holds CAR_PLACE_BYTES bytes, with four per place: left and top offsets from
    // the car, then width and height. Place 2, for example, reads bytes 8 to 11 of the block.
    const uint32_t g = model * CAR_PLACE_BYTES + 4 * j;
    const UiRec rec = ds_ui_records[uint32_t(r)];
    const int16_t left = int16_t(x + ds_car_places.get(g)), top = int16_t(y + ds_car_places.get(g + 1));
    rec.left().set(left);
    rec.top().set(top);
    rec.right().set(int16_t(left + ds_car_places.get(g + 2)));
    rec.bottom().set(int16_t(top + ds_car_places.get(g + 3)));
    rec.type().set(PLACE_TYPE);
  }
}

void garage_name_clear() { fl_strcpy(ds_car_name_text.off, ds_text_no_name.off); }

void garage_draw_params(uint16_t car) {
  const CarRec c{car};
  // The model is clamped to the last so the drawing lookup stays inside the table.
  const uint16_t model = std::min<uint16_t>(c.model().get(), MODELS - 1);
  ds_car_drawing.set(ds_models[model].drawing().get());
  ds_car_paint.set(c.paint().get());
  ds_car_tyre_class.set(tyre_class(car));
  ds_car_figure.set(0);
  ds_car_model.set(model);
  // The look is the appearance word's high byte.
  ds_car_look.set(uint8_t(c.appearance().get() >> 8));
  const uint16_t parts[5] = {c.engine().get(), c.slot10().get(), c.slot12().get(), c.slot14().get(),
                             c.slot16().get()};
  // Type of each of the five slots, 0 where the slot is empty.
  for (uint32_t k = 0; k < 5; ++k) ds_car_part_types.set(k, part_type_of(parts[k]));
}

// Finds the first byte that is one of the mark characters and writes the number from there. The
// digits may use only the room up to the line's end, so the line's length never changes; a line
// without a mark is left alone and false is returned.
bool text_patch_number(uint16_t line, int32_t v) {
  const uint16_t end = uint16_t(line + text_length(line));
  const uint16_t marks = text_length(ds_text_number_mark.off);
  uint16_t at = line;
  auto is_mark = [&](uint8_t ch) {
    for (uint16_t k = 0; k < marks; ++k)
      if (ds_rb(uint16_t(ds_text_number_mark.off + k)) == ch) return true;
    return false;
  };
  while (at < end && !is_mark(ds_rb(at))) ++at;
  if (at == end) return false;
  const FmtArg arg = fmt_num(v);
  const std::string digits = ui_format_text("%d", std::span<const FmtArg>(&arg, 1), size_t(end - at));
  for (size_t k = 0; k < digits.size(); ++k) ds_wb(uint16_t(at + k), uint8_t(digits[k]));
  // The terminator after the digits becomes a blank, unless it is the line's own.
  if (at + digits.size() < end) ds_wb(uint16_t(at + digits.size()), ' ');
  return true;
}

// ---- The screen -----------------------------------------------------------------------

void garage_capacity_warn() {
  // With too many cars only that warning is shown; the parts are not checked.
  if (ds_car_pool_used.get() > GARAGE_CARS_MAX) return msg_box(MSG_TOO_MANY_CARS);
  const uint16_t parts = ds_part_pool_used.get();
  if (parts <= GARAGE_PARTS_MAX) return;
  if (parts == GARAGE_PARTS_MAX + 1) return msg_box(MSG_ONE_PART_OVER);
  // The count goes into the message's third line. The DOS program left the
  // count in the text, so a later warning found no placeholder and showed the
  // old count: the line is put back after the message.
  uint16_t line = uint16_t(MSG_BASE + MSG_PARTS_OVER);
  // Skips two strings, each with its terminator, to reach the message's third line.
  for (int k = 0; k < 2; ++k) line = uint16_t(line + text_length(line) + 1);
  const uint16_t len = text_length(line);
  std::vector<uint8_t> kept(len);
  for (uint16_t i = 0; i < len; ++i) kept[i] = ds_rb(uint16_t(line + i));
  text_patch_number(line, parts - GARAGE_PARTS_MAX);
  msg_box(MSG_PARTS_OVER);
  for (uint16_t i = 0; i < len; ++i) ds_wb(uint16_t(line + i), kept[i]);
}

// Mode 1 shows the garage picture and drives the car in. Mode 2 also draws on one page and takes a
// car from the other cars when none is current, or shows the current car standing. Mode 3 first
// drives out the car from before, or only warns when no car was chosen. Any other mode redraws
// nothing.
int16_t garage_screen(int16_t mode) {
  if (ds_pointer_shown.get() > 0) cursor_ctl(CURSOR_HIDE_COPY);
  summer_over_check();
  // A game that has already ended returns before anything is drawn.
  if (ds_game_end.get() != 0) {
    if (ds_game_end.get() & END_SUMMER) cursor_ctl(CURSOR_SHOW_COPY);
    return GARAGE_OVER;
  }
  cursor_ctl(0);
  status_print(-1, ds_text_status_empty.off, 0);
  ds_scene.set(1);

  bool draw = true;
  int16_t drawing = CAR_ARRIVE_BAND;
  if (mode == 1) {
    show_picture(GARAGE_PICTURE, -1);
    pal_reg12_5();
  } else if (mode == 2) {
    ds_two_pages.set(0);
    show_picture(GARAGE_PICTURE, -1);
    pal_reg12_5();
    // The head of the other cars becomes current and is taken off the list by advancing the head
    // to its next.
    if (ds_current_car.get() == 0 && ds_other_cars.get() != 0) {
      const uint16_t head = ds_other_cars.get();
      ds_current_car.set(head);
      ds_other_cars.set(CarRec{head}.next().get());
    } else {
      drawing = CAR_STILL;
    }
  } else if (mode == 3) {
    if (ds_your_cars_chosen.get() == 0) {
      cursor_ctl(CURSOR_SHOW_COPY);
      msg_box(MSG_NO_CAR_CHOSEN);
      cursor_ctl(CURSOR_HIDE_COPY);
      draw = false;
    } else if (const uint16_t before = ds_your_cars_before.get(); before != 0) {
      draw_car(CAR_LEAVE_LEFT, before);
      garage_name_clear();
      ui_push(GARAGE_SCREEN);
      ui_pop(1);
    }
  } else {
    draw = false;
  }

  const uint16_t car = ds_current_car.get();
  if (draw) {
    ds_two_pages.set(1);
    drv_pal_normal();
    // Without a car the whole drawing page, 320 by 200, is copied to the shown page.
    if (car == 0) {
      page_copy_rect(ds_draw_page.get(), ds_shown_page.get(), 0, 0, 319, 199);
      garage_name_clear();
    } else {
      garage_draw_params(car);
      // The paint colours are loaded before the arrival, and only for that mode on EGA.
      if (drawing == CAR_ARRIVE_BAND && video_mode_ega()) set_paint_palette(ds_car_paint.get());
      name_copy(ds_car_model.get());
      draw_car(drawing, car);
    }
  }

  if (car != 0)
    garage_hotspots_car(ds_car_model.get(), int16_t(ds_view_x.get()), ds_view_y.get());
  else
    garage_hotspots_nocar();
  garage_hotspots_register();
  status_label(ds_garage_label.get());
  cursor_ctl(CURSOR_SHOW_COPY);

  garage_capacity_warn();

  int16_t result = 0;
  // A broke player never reaches the menu; the broke flag is set and the broke result is kept.
  if (broke_check()) {
    msg_box(MSG_BROKE);
    ds_game_end.set(uint16_t(ds_game_end.get() | END_BROKE));
    result = BROKE_RESULT;
  } else {
    music_mute(false);
    input_reset();
    result = ui_menu(GARAGE_SCREEN);
  }

  summer_over_check();
  const uint16_t end = ds_game_end.get();
  // Broke wins over every other end flag, which are all dropped.
  if (end & END_BROKE) {
    ds_game_end.set(END_BROKE);
    cursor_ctl(CURSOR_HIDE_COPY);
    return GARAGE_OVER;
  }
  if (end == 0) return result;
  // The cursor stays shown only for the end of summer.
  if (!(end & END_SUMMER)) cursor_ctl(CURSOR_HIDE_COPY);
  return GARAGE_OVER;
}

// ---- Paint ----------------------------------------------------------------------------

void set_paint_palette(int16_t c) {
  if (!video_mode_ega() || c < 0 || c >= PAINTS) return;
  // Two bytes per paint, light then dark. They go into entries 6 and 7 of the stored palette so
  // later palette loads keep them, and into the hardware only while the normal palette is in use.
  const uint8_t light = ds_paint_pairs.get(uint32_t(2 * c)), dark = ds_paint_pairs.get(uint32_t(2 * c + 1));
  ds_wb(uint16_t(ds_palette_start.off + 6), light);
  ds_wb(uint16_t(ds_palette_start.off + 7), dark);
  if (ds_palette_normal.get()) {
    ega_set_palreg(6, light);
    ega_set_palreg(7, dark);
  }
}

void paint_job() {
  const uint16_t car = ds_current_car.get();
  if (car == 0) return msg_box(MSG_NO_CAR);
  if (!video_mode_ega()) return msg_box(MSG_NOT_EGA);
  int16_t x = 0, y = 0;
  const farptr under = ui_save_bg(PAINT_DIALOG, &x, &y, ARENA_HIGH_STACK);
  ui_push(PAINT_DIALOG);
  const CarRec c{car};
  int16_t paint = std::min<int16_t>(c.paint().get(), PAINTS - 1);
  // The dialog is popped and registers 12 and 5 reset before the saved background is put back and
  // its arena block freed.
  auto close = [&] {
    ui_pop(1);
    pal_reg12_5();
    screen_put_bitmap_mirror(under, x, y);
    arena_pop(1);
  };
  for (;;) {
    // Register 12 previews the light colour of the paint being looked at.
    ega_set_palreg(12, ds_paint_pairs.get(uint32_t(2 * paint)));
    const int16_t a = ui_wait_answer(3000);
    if (a == ANSWER_PREVIOUS) {
      // Browsing wraps: previous from 0 goes to PAINTS - 1, and next from the last goes to 0.
      paint = paint == 0 ? PAINTS - 1 : int16_t(paint - 1);
    } else if (a == ANSWER_NEXT) {
      paint = paint == PAINTS - 1 ? 0 : int16_t(paint + 1);
    } else if (a == ANSWER_BUY && ds_money.get() >= PAINT_COST) {
      ds_two_pages.set(1);
      // The dialog is closed before the car is touched, so the panel is redrawn over the restored
      // screen.
      close();
      // New paint removes the sticker; panel_restore then shows the panel as it was before any
      // sticker.
      c.appearance().set(uint16_t(c.appearance().get() & ~APPEARANCE_STICKER));
      c.paint().set(uint8_t(paint));
      set_paint_palette(paint);
      panel_restore(car);
      pal_reg12_5();
      clock_add(PAINT_TIME);
      money_add(-PAINT_COST);
      return;
    } else {
      if (a == ANSWER_BUY) msg_box(MSG_PAINT_MONEY);
      return close();
    }
  }
}

// ---- Body options ----------------------------------------------------------------------

namespace {
struct OptionRule {
  int16_t option;
  int16_t missing;  // the message when the model takes none
  int16_t cost;
  int32_t time;
  uint16_t bit;
  uint16_t fit_text, remove_text;  // offsets in the records' text pool
};
// The roof costs 70; options 2 and 1 cost 15 each and share their messages and question texts.
constexpr OptionRule OPTION_RULES[] = {
    {4, MSG_NO_ROOF, 70, 8736, APPEARANCE_OPTION4, 0x0503, 0x0513},
    {2, MSG_NO_OPTION, 15, 2184, APPEARANCE_OPTION2, 0x0526, 0x0539},
    {1, MSG_NO_OPTION, 15, 2184, APPEARANCE_OPTION1, 0x0526, 0x0539},
};

// Any option other than 4 and 2 is checked as option 1.
bool model_takes(uint16_t model, int16_t option) {
  if (model >= MODELS) return false;
  const OptionRec o = ds_model_options[model];
  switch (option) {
    case 4:
      return o.option4().get() != 0;
    case 2:
      return o.option2().get() != 0;
    default:
      return o.option1().get() != 0;
  }
}
}  // namespace

void customize(int16_t option) {
  const OptionRule* rule = nullptr;
  // Options missing from the table do nothing.
  for (const OptionRule& r : OPTION_RULES)
    if (r.option == option) rule = &r;
  if (!rule) return;
  const uint16_t car = ds_current_car.get();
  if (car == 0) return msg_box(MSG_NO_CAR);
  const CarRec c{car};
  if (!model_takes(c.model().get(), option)) return msg_box(rule->missing);
  if (ds_money.get() < rule->cost) return msg_box(MSG_OPTION_MONEY);

  int16_t x = 0, y = 0;
  const farptr under = ui_save_bg(OPTION_DIALOG, &x, &y, ARENA_HIGH_STACK);
  const bool fitted = c.appearance().get() & rule->bit;
  // The question asks to remove a fitted option or to fit a missing one; a yes toggles the bit,
  // which does either.
  ds_ui_records[uint32_t(OPTION_QUESTION_RECORD)].text().set(int16_t(fitted ? rule->remove_text : rule->fit_text));
  ui_push(OPTION_DIALOG);
  const int16_t a = ui_wait_answer(3000);
  if (a == ANSWER_YES) {
    c.appearance().set(uint16_t(c.appearance().get() ^ rule->bit));
    // The cursor stays hidden through the redraw and is shown again after it.
    cursor_ctl(CURSOR_HIDE_COPY);
  }
  ui_pop(1);
  screen_put_bitmap_mirror(under, x, y);
  arena_pop(1);
  if (a != ANSWER_YES) return;
  draw_car(CAR_STILL_OVER, car);
  fx_clank();
  cursor_ctl(CURSOR_SHOW_COPY);
  clock_add(rule->time);
  money_add(-rule->cost);
}

// ---- Stickers ---------------------------------------------------------------------------

void stickers() {
  const uint16_t car = ds_current_car.get();
  if (car == 0) return msg_box(MSG_NO_CAR);
  if (ds_money.get() < STICKER_COST) return msg_box(MSG_STICKER_MONEY);
  ds_two_pages.set(1);
  const farptr under = screen_save_rect(STICKER_X, STICKER_Y, STICKER_W, STICKER_H, 0);
  show_picture_at(STICKER_SHEET, STICKER_X, STICKER_Y, -1);
  ui_push(STICKER_SCREEN);
  const int16_t a = ui_wait_answer(3000);
  // Answers -31 to -38 pick a sticker: s = -30 - a turns -31 into 1 and -38 into 8.
  const bool pick = a <= STICKER_FIRST_ANSWER && a >= STICKER_LAST_ANSWER;
  if (pick) cursor_ctl(CURSOR_HIDE_COPY);
  ui_pop(1);
  screen_put_bitmap_mirror(under, STICKER_X, STICKER_Y);
  arena_pop(1);
  if (!pick) return;

  const int16_t s = int16_t(-30 - a);
  const CarRec c{car};
  c.appearance().set(uint16_t((c.appearance().get() & ~APPEARANCE_STICKER) | uint16_t(s) << APPEARANCE_STICKER_SHIFT));
  const farptr panel = ds_arena_car_cache.get();
  if (fp_null(panel)) {
    draw_car(CAR_STILL_OVER, car);
  } else {
    // The sticker is sprayed on column by column, the spray cloud ahead of the paint.
    const int16_t x = ds_car_panel_x.get(), y = ds_car_panel_y.get();
    const uint16_t w = far_rw(panel, BM_WIDTH), h = far_rw(panel, BM_HEIGHT);
    // The size packs the height in the high word and the width in the low word.
    const uint32_t size = uint32_t(h) << 16 | w;
    // Two copies of the panel: done receives the sticker, and shown starts plain and takes done's
    // columns one at a time.
    const farptr done = bitmap_extract(panel, size, ARENA_HIGH_STACK);
    const StickerRec sr = ds_stickers[uint32_t(s)];
    pic_draw_masked(done, sr.picture().get(), int16_t(ds_car_panel_shift.get() + sr.x().get()), sr.y().get(), 1);
    const farptr shown = bitmap_extract(panel, size, ARENA_HIGH_STACK);
    loop_spray(true);
    // Each step copies one 8-pixel column, draws the spray cloud on the next column and puts shown
    // on screen after two retraces. A 64-pixel panel takes 8 steps, and no cloud follows the last
    // column.
    for (int16_t col = 0; col < int16_t(w); col = int16_t(col + 8)) {
      drv_blit(done, shown, gfx_rect(8, int16_t(h), col, 0, col, 0), 3);
      if (col + 8 < int16_t(w)) pic_draw_masked(shown, SPRAY_PICTURE, int16_t(col + 8), 0, 1);
      wait_vretraces(2);
      put_through_mask(shown, x, y);
    }
    loop_spray(false);
    put_through_mask(done, x, y);
    // Frees the two panel copies; the saved sheet background was freed earlier.
    arena_pop(2);
  }
  clock_add(STICKER_TIME);
  money_add(-STICKER_COST);
  cursor_ctl(CURSOR_SHOW_COPY);
}

// ---- Tyres -------------------------------------------------------------------------------

void change_tires() {
  const uint16_t car = ds_current_car.get();
  if (car == 0) return msg_box(MSG_NO_CAR);
  // Only tyres are listed, counted from 0.
  spares_collect(CAT_TYRES, ds_garage_list_parts.off, ds_garage_list_wear.off, 0);
  const int16_t a = list_box(TYRE_LIST, 1, 0, ds_list_model.off, ds_garage_list_wear.off, 0);
  if (a == ANSWER_BACK) return;
  if (a == LIST_EMPTY) return msg_box(MSG_NO_TYRES);
  // Any other answer takes the first row; row 0 of ds_list_model holds the number of rows.
  const int16_t k = a == ANSWER_TAKE ? list_selected() : 1;
  if (k < 1 || k > int16_t(ds_list_model.get(0))) return;
  const uint16_t fresh = ds_garage_list_parts.get(uint32_t(k));
  const uint16_t new_class = tyre_class_of(PartRec{fresh}.type().get());
  // A car without tyres shows the new ones coming off as well.
  const uint16_t old_class = CarRec{car}.tyres().get() ? tyre_class(car) : new_class;
  // The old class is already known, because installing the new tyres replaces the car's tyre slot.
  spare_unlink(fresh);
  part_install(fresh, uint16_t(car + SLOT_TYRES));
  tire_change_anim(tyre_entry(old_class), tyre_entry(new_class));
  clock_add(TYRE_TIME);
}

// ---- Information --------------------------------------------------------------------------

int16_t car_max_speed(int16_t) { return 0; }

// Rows are 1-based. Row n's label is the word at labels + 2n, its text is ds_list_model[n] and its
// wear byte is at wear + n. Wear is divided by 100, so 2550 shows as 25.
int16_t car_info_list(uint16_t car, uint16_t labels, uint16_t wear) {
  const CarRec c{car};
  const uint16_t parts[7] = {c.engine().get(), c.slot10().get(), c.slot12().get(), c.slot14().get(),
                             c.slot16().get(), c.transmission().get(), c.tyres().get()};
  int16_t n = 0;
  auto line = [&](uint16_t label, uint16_t text, int8_t value) {
    ++n;
    ds_ww(uint16_t(labels + 2 * n), label);
    ds_list_model.set(uint32_t(n), text);
    ds_wb(uint16_t(wear + n), uint8_t(value));
  };
  for (uint32_t i = 0; i < 7; ++i) {
    if (parts[i] == 0) continue;
    const PartRec p{parts[i]};
    const int16_t w = p.wear().get();
    line(ds_info_x.get(i), part_type_name(p.type().get()), w == NO_VALUE ? NO_VALUE : int8_t(w / 100));
  }
  // Four extra rows follow with label 0 and texts -1 to -4; the returned count includes them.
  for (int k = 1; k <= INFO_EXTRA_LINES; ++k) line(0, uint16_t(-k), NO_VALUE);
  ds_list_model.set(0, uint16_t(n));
  return n;
}

void car_info() {
  const uint16_t car = ds_current_car.get();
  if (car == 0) return msg_box(MSG_NO_CAR);
  car_info_list(car, ds_garage_list_labels.off, ds_garage_list_wear.off);
  const int16_t speed = car_runnable(car, 1) ? car_max_speed(-1) : 0;
  // Formats into the text from the column on, with room up to and including its terminator; a text
  // shorter than the column is left as it is.
  auto patch = [](uint16_t text, uint16_t column, farptr format, int32_t v) {
    const uint16_t len = text_length(text);
    if (len < column) return;
    ui_format(ds_ptr(uint16_t(text + column)), uint16_t(len - column + 1), format, {fmt_num(v)});
  };
  patch(ds_info_alt_texts.get(3), SPEED_COLUMN, ds_fmt_top_speed.ptr(), speed);
  // Fuel is shown in tenths, so 235 becomes 23.
  patch(ds_info_alt_texts.get(1), FUEL_COLUMN, ds_fmt_fuel.ptr(), CarRec{car}.fuel().get() / 10);
  const int16_t a = list_box(INFO_LIST, 1, ds_garage_list_labels.off, ds_list_model.off, ds_garage_list_wear.off,
                             ds_info_alt_texts.off);
  if (a == LIST_EMPTY) msg_box(MSG_NO_TYRES);
}
