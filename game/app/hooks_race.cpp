// The race's hooks: the physics step, and the start straight into a test race.
#include <cstdlib>
#include <cstring>

#include "data/lib.h"
#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "garage/garage_data.h"
#include "platform/host.h"
#include "pc/timer.h"
#include "app/hooks.h"
#include "machine/modules.h"
#include "app/pending.h"
#include "ds/ds_race.h"
#include "race/race_track.h"
#include "flow/flow_state.h"
#include "video/drv_ega.h"
#include "video/gfx.h"
#include "video/screen.h"
#include "machine/fatal.h"
#include "platform/diag.h"

void race_register_hooks() {
  modules.race_step = race_phys_step;
  pending.race_debug_main = race_debug_main;
}

namespace {

constexpr uint16_t DEBUG_RACE_FUEL = 170;

// A whole decimal number within lo..hi, or the default when the variable is
// unset or empty; anything else stops with a message rather than indexing a
// table with it.
int env_number(const char* name, const std::string& text, int fallback, int lo, int hi) {
  if (text.empty()) return fallback;
  const char* v = text.c_str();
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  if (end == v || *end != '\0' || n < lo || n > hi) fatal_error("%s must be a number from %d to %d", name, lo, hi);
  return int(n);
}

}  // namespace

int race_debug_main() {
  const std::string& debug_race = diag().debug_race;
  if (debug_race.empty()) return 0;
  const char* what = debug_race.c_str();
  int model = env_number("KX_DEBUG_MODEL", diag().debug_model, 5, 0, CAR_MODELS - 1);
  bool race = !std::strcmp(what, "drag") || !std::strcmp(what, "road");
  int opponent = race ? env_number("KX_DEBUG_OPP", diag().debug_opp, 0, 0, OPPONENTS - 1) : 0;

  gfx_screen_mode(0);
  drv_pal_black();
  gfx_screen_mode(1);
  rnd(-1);
  if (ds_data_disk.get() == 0) lib_read_dir(2);
  cursor_ctl(-4);
  track_build_all();
  if (ds_data_disk.get() == 0) {
    rad_ered_load();
    if (ds_video_mode.get() == 0xFFFE) pic_park_list(PIC_LIST_GAME);
  }
  pic_load_list(PIC_LIST_GAME, 1);
  cursor_ctl(-2);

  new_game();
  status_label(ds_garage_label.get());
  const uint16_t car = car_new(uint16_t(model), 0, 0);
  if (ds_current_car.get() == 0) ds_current_car.set(car);
  const uint16_t current = ds_current_car.get();
  // A new game's pools are empty, so the car is there; should it not be,
  // nothing is written through a car record 0.
  if (current == 0) fatal_error("no car for the test race");
  CarRec{current}.fuel().set(DEBUG_RACE_FUEL);
  car_setup(current, ds_player_phys.off);

  if (race) {
    ds_race_kind.set(!std::strcmp(what, "road") ? 1 : 0);
    opponent_load(uint16_t(opponent));
    ds_bet_kind.set(0);
    ds_bet_amount.set(0);
    ds_bet_answer.set(1);
    race_start();
    race_results();
  } else {
    ds_scene.set(2);
    drive_to();
    if (!std::strcmp(what, "vez")) vez_drive_in();
  }
  platform_exit();
}
