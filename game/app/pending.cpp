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

constexpr uint16_t GAME_OVER_SCREEN = 41;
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



void hall_of_fame_screen(uint16_t winner) { log_call("hall_of_fame_screen", winner); }
int16_t game_over_menu() {
  log_call("game_over_menu()");
  return ui_menu(GAME_OVER_SCREEN);
}

void pending_register() {
  pending.game_over_menu = game_over_menu;
  pending.hall_of_fame_screen = hall_of_fame_screen;
  pending.car_setup = car_setup;
  pending.drive_to = drive_to;
  pending.vez_drive_in = vez_drive_in;
  pending.gas_station = gas_station;
}
