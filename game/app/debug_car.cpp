// KX_DEBUG_CAR=MODEL[,OPTIONS[,STICKER[,PAINT]]]: a start straight into the
// garage with a car, to watch and script the car drawing: arrivals,
// departures, the still modes, the tyre change, the drive-in with the
// carhop, a pass-by, the gas station and the jail.
#include <cstdlib>
#include <string>

#include "app/hooks.h"
#include "data/lib.h"
#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "ds/ds_video.h"
#include "flow/flow_state.h"
#include "garage/garage_data.h"
#include "garage/garage_draw.h"
#include "machine/fatal.h"
#include "pc/kbd.h"
#include "pc/timer.h"
#include "platform/diag.h"
#include "sound/sound.h"
#include "video/drv_ega.h"
#include "video/gfx.h"
#include "video/screen.h"

namespace {

constexpr uint16_t PIC_DRIVE_IN = 1093, PIC_GAS_STATION = 1090, DEBUG_DRIVER = 1198;
constexpr uint16_t TYRE_TYPE_FIRST = 40;
constexpr int16_t GARAGE_ROW = 152, DRIVE_IN_ROW = 163, GAS_ROW = 169;
constexpr uint8_t KEY_QUIT = 0x7F;

struct DebugCar {
  int model = 0, options = 0, sticker = 0, paint = 0;
};

[[noreturn]] void bad(const char* why) {
  fatal_error("KX_DEBUG_CAR=MODEL[,OPTIONS[,STICKER[,PAINT]]]: %s (model 0-25, options 0-15, sticker 0-8, paint 0-5)",
              why);
}

// Up to four whole decimal numbers within their ranges, separated by commas.
DebugCar parse(const std::string& text) {
  int* fields[4];
  DebugCar c;
  fields[0] = &c.model, fields[1] = &c.options, fields[2] = &c.sticker, fields[3] = &c.paint;
  const int hi[4] = {MODEL_POLICE, 15, STICKER_COUNT, 5};
  const char* p = text.c_str();
  for (int i = 0; i < 4; ++i) {
    char* end = nullptr;
    if (*p < '0' || *p > '9') bad("each field is a whole number");
    const long v = std::strtol(p, &end, 10);
    if (v > hi[i]) bad("a number is out of its range");
    *fields[i] = int(v);
    p = end;
    if (*p == '\0') return c;
    if (*p != ',' || i == 3) bad("at most four numbers, separated by commas");
    ++p;
  }
  return c;
}

// An engine type of class 2 (a blown engine) in the part-type table, or -1.
int blown_engine_type() {
  for (int t = 0; t < PART_TYPES; ++t)
    if (ds_part_types[uint32_t(t)].category().get() == 0 && ds_part_types[uint32_t(t)].type_class().get() == 2)
      return t;
  return -1;
}

// The debug start's car: a new car of the model with the paint, the sticker,
// the body options (a blown engine for option 8) and tyres of a class.
uint16_t debug_car_make(const DebugCar& d, int tyre_class) {
  const int blown = (d.options & 8) ? blown_engine_type() : 0;
  if (blown < 0) bad("option 8 needs a blown engine, and the game's data has no engine type of class 2");
  const uint16_t car = car_new(uint16_t(d.model), 0, 0);
  if (car == 0) bad("no free car or part record");
  const CarRec c{car};
  c.paint().set(uint8_t(d.paint));
  c.appearance().set(uint16_t(d.sticker << 8 | (d.options & 1) << 15 | (d.options & 2) << 13 | (d.options & 4) << 11));
  PartRec{c.tyres().get()}.type().set(uint16_t(TYRE_TYPE_FIRST + tyre_class));
  if (d.options & 8) PartRec{c.engine().get()}.type().set(uint16_t(blown));
  ds_current_car.set(car);
  return car;
}

// The paint as palette entries 6 and 7.
void paint(int colour) {
  ega_set_palreg(6, ds_paint_pairs.get(uint32_t(2 * colour)));
  ega_set_palreg(7, ds_paint_pairs.get(uint32_t(2 * colour + 1)));
}

// A scene's picture on both pages.
void scene(uint16_t word, uint16_t picture) {
  ds_scene.set(word);
  ds_two_pages.set(0);
  show_picture(picture, -1);
  if (word == 6) jail_bars_draw();
  ds_two_pages.set(1);
  if (word == 1) pal_reg12_5(); else pal_reg12_13();
  drv_pal_normal();
  page_copy_rect(ds_draw_page.get(), ds_shown_page.get(), 0, 0, 319, 199);
  status_label(ds_garage_label.get());
}

// The current scene's picture again, without a car.
void scene_again() {
  const uint16_t word = ds_scene.get();
  scene(word, word == 3 ? PIC_GAS_STATION : word == 1 ? PIC_GARAGE : PIC_DRIVE_IN);
}

int16_t scene_row() {
  switch (ds_scene.get()) {
    case 2:
    case 6:
      return DRIVE_IN_ROW;
    case 3:
      return GAS_ROW;
    default:
      return GARAGE_ROW;
  }
}

}  // namespace

int car_debug_main() {
  const std::string& text = diag().debug_car;
  if (text.empty()) return 0;
  const DebugCar d = parse(text);

  // Up to the game's pictures as the title leaves them, the sample's tune on.
  gfx_screen_mode(0);
  drv_pal_black();
  gfx_screen_mode(1);
  rnd(-1);
  if (ds_data_disk.get() == 0) {
    lib_read_dir(2);
    rad_ered_load();
    if (ds_video_mode.get() == 0xFFFE) pic_park_list(PIC_LIST_GAME);
  }
  pic_load_list(PIC_LIST_GAME, 1);
  new_game();
  tune_start(2, 10);

  int tyre_class = 0;
  const uint16_t car = debug_car_make(d, tyre_class);
  const uint16_t options = car_flags(car);
  auto entry = [](int c) { return ds_tyre_entries.at(uint32_t(4 * c)); };
  auto draw = [&](int16_t mode, int16_t figure, int16_t strip) {
    ds_car_figure.set(figure ? DEBUG_DRIVER : 0);
    car_draw(mode, int16_t(d.model), options, int16_t(d.sticker), figure, scene_row(), strip, entry(tyre_class));
  };
  // Keys drive it all: the pointer stays off both pages.
  cursor_ctl(CURSOR_HIDE_COPY);
  paint(d.paint);
  scene(1, PIC_GARAGE);
  draw(CAR_ARRIVE_BAND, 0, 0);

  for (;;) {
    const uint8_t key = kbd_wait_key();
    const int16_t figure = ds_scene.get() == 2 || ds_scene.get() == 6;
    const int16_t strip = ds_scene.get() == 3;
    switch (key) {
      case 'T': {
        const int next = (tyre_class + 1) % TYRE_CLASS_COUNT;
        PartRec{CarRec{car}.tyres().get()}.type().set(uint16_t(TYRE_TYPE_FIRST + next));
        tire_change_anim(entry(tyre_class), entry(next));
        tyre_class = next;
        break;
      }
      case 'L':
        draw(CAR_LEAVE_LEFT, figure, strip);
        break;
      case 'R':
        draw(CAR_LEAVE, figure, strip);
        break;
      case 'A':
        scene_again();
        draw(CAR_ARRIVE_BAND, figure, strip);
        break;
      case '3':
        scene_again();
        draw(CAR_STILL, figure, strip);
        break;
      case '7':
        scene_again();
        draw(CAR_STILL_BACKDROP, figure, strip);
        break;
      case '8':
        scene_again();
        draw(CAR_STILL_OVER, figure, strip);
        break;
      case 'D':
        scene(2, PIC_DRIVE_IN);
        carhop_anim(0, 0);
        draw(CAR_ARRIVE, 1, 0);
        carhop_anim(1, 0);
        break;
      case 'P':
        if (ds_scene.get() != 2) scene(2, PIC_DRIVE_IN);
        ds_pass_by.set(1);
        draw(CAR_ARRIVE, 1, 0);
        break;
      case 'G':
        scene(3, PIC_GAS_STATION);
        draw(CAR_ARRIVE_BAND, 0, 1);
        break;
      case 'J':
        scene(6, PIC_DRIVE_IN);
        ds_pass_by.set(1);
        draw(CAR_ARRIVE_BAND, 1, 0);
        walker_anim();
        break;
      case KEY_QUIT:
        platform_exit();
      default:
        break;
    }
  }
}
