// Stand-ins for the services and start-up steps of modules not built yet:
// each does nothing, or reports that nothing is there, so that the game runs
// through. Each module that arrives removes its own from here.
#include "app/pending.h"

#include "data/lib.h"
#include "ds/ds_flow.h"
#include "ds/ds_input.h"
#include "ds/ds_video.h"
#include "flow/flow_clock.h"
#include "flow/flow_state.h"
#include "machine/memory.h"
#include "machine/modules.h"
#include "pc/input.h"
#include "sound/sound.h"
#include "ui/ui_menu.h"
#include "video/drv_ega.h"
#include "video/gfx.h"
#include "video/screen.h"

namespace {

constexpr uint16_t GARAGE_SCREEN = 10, GAME_OVER_SCREEN = 41;
constexpr uint16_t GARAGE_PICTURE = 1032;
constexpr int16_t GARAGE_FIRST_PLACE = 116, GARAGE_PLACES = 18;
constexpr int16_t BROKE_MESSAGE = 0x17FF, BROKE_RESULT = 5, GAME_OVER = 666;
constexpr int16_t COURSES = 10;

void log_call(const std::string& call) { pending_log().push_back(call); }
void log_call(const std::string& name, long a) { log_call(name + "(" + std::to_string(a) + ")"); }

}  // namespace

std::vector<std::string>& pending_log() {
  static std::vector<std::string> calls;
  return calls;
}

void demo_step() {}
void race_phys_step() {}

void enh_init(bool, int, int, int, bool) {}
int enh_res_scale() { return 1; }
bool enh_compose(uint32_t*, const uint32_t*) { return false; }

void car_setup(uint16_t car, uint16_t) { log_call("car_setup", car); }
uint16_t opponent_load(uint16_t) { return 0; }
void race_start() {}
void race_results() {}
void drive_to() { log_call("drive_to()"); }
void vez_drive_in() { log_call("vez_drive_in()"); }
void gas_station() { log_call("gas_station()"); }

int16_t garage_screen(int16_t mode) {
  log_call("garage_screen", mode);
  if (ds_pointer_shown.get() > 0) cursor_ctl(CURSOR_HIDE_COPY);
  summer_over_check();
  if (ds_game_end.get() != 0) {
    if (ds_game_end.get() & END_SUMMER) cursor_ctl(CURSOR_SHOW_COPY);
    return GAME_OVER;
  }
  cursor_ctl(0);
  status_print(-1, ds_text_status_empty.off, 0);
  ds_scene.set(1);
  if (mode == 1 || mode == 2) {
    if (mode == 2) ds_two_pages.set(0);
    show_picture(GARAGE_PICTURE, -1);
    pal_reg12_5();
    // No car is drawn yet: the picture comes forward as for an empty bay.
    ds_two_pages.set(1);
    drv_pal_normal();
    page_copy_rect(ds_draw_page.get(), ds_shown_page.get(), 0, 0, 319, 199);
  }
  ui_sort_records(GARAGE_FIRST_PLACE, GARAGE_PLACES);
  status_label(ds_garage_label.get());
  cursor_ctl(CURSOR_SHOW_COPY);
  int16_t result = 0;
  if (broke_check()) {
    msg_box(BROKE_MESSAGE);
    ds_game_end.set(uint16_t(ds_game_end.get() | END_BROKE));
    result = BROKE_RESULT;
  } else {
    music_mute(false);
    input_reset();
    result = ui_menu(GARAGE_SCREEN);
  }
  summer_over_check();
  const uint16_t end = ds_game_end.get();
  if (end & END_BROKE) {
    ds_game_end.set(END_BROKE);
    cursor_ctl(CURSOR_HIDE_COPY);
    return GAME_OVER;
  }
  if (end == 0) return result;
  if (!(end & END_SUMMER)) cursor_ctl(CURSOR_HIDE_COPY);
  return GAME_OVER;
}

void classifieds(int16_t kind) { log_call("classifieds", kind); }
void sell_spare_parts() { log_call("sell_spare_parts()"); }
int16_t your_cars() {
  log_call("your_cars()");
  return 0;
}
void paint_job() { log_call("paint_job()"); }
void change_tires() { log_call("change_tires()"); }
void change_transmission() { log_call("change_transmission()"); }
void engine_bay(uint16_t car) { log_call("engine_bay", car); }
void customize(int16_t option) { log_call("customize", option); }
void stickers() { log_call("stickers()"); }
void car_info() { log_call("car_info()"); }

void set_paint_palette(uint8_t colour) { log_call("set_paint_palette", colour); }
void hall_of_fame_screen(uint16_t winner) { log_call("hall_of_fame_screen", winner); }
int16_t game_over_menu() {
  log_call("game_over_menu()");
  return ui_menu(GAME_OVER_SCREEN);
}

void pending_register() {
  pending.garage_screen = garage_screen;
  pending.game_over_menu = game_over_menu;
  pending.hall_of_fame_screen = hall_of_fame_screen;
  pending.classifieds = classifieds;
  pending.sell_spare_parts = sell_spare_parts;
  pending.your_cars = your_cars;
  pending.paint_job = paint_job;
  pending.change_tires = change_tires;
  pending.change_transmission = change_transmission;
  pending.engine_bay = engine_bay;
  pending.customize = customize;
  pending.stickers = stickers;
  pending.car_info = car_info;
  pending.car_setup = car_setup;
  pending.drive_to = drive_to;
  pending.vez_drive_in = vez_drive_in;
  pending.gas_station = gas_station;
  pending.set_paint_palette = set_paint_palette;
}
