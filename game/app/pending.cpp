// Stand-ins for the services and start-up steps of modules not built yet:
// each does nothing, or reports that nothing is there, so that the start-up
// runs through. Each module that arrives removes its own from here.
#include "app/pending.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "machine/memory.h"

#include "platform/host.h"
#include "pc/input.h"
#include "app/hooks.h"
#include "machine/modules.h"
#include "sound/sound.h"
#include "ui/ui_debug.h"

void demo_step() {}
void race_phys_step() {}

void enh_init(bool, int, int, int, bool) {}
int enh_res_scale() { return 1; }
bool enh_compose(uint32_t*, const uint32_t*) { return false; }

void game_main() {
  race_debug_main();
  ui_debug_main();
  title_stand_in();
}
// Starts the title tune and waits for input as the title screen will; the
// key value 0x7F ends the run.
void title_stand_in() {
  tune_start(2, 10);
  for (;;) ui_wait(30000);
}
void new_game() {}
uint16_t car_new(uint16_t, uint16_t, uint16_t) { return 0; }
void car_setup(uint16_t, uint16_t) {}
uint16_t opponent_load(uint16_t) { return 0; }
void race_start() {}
void race_results() {}
void drive_to() {}
void vez_drive_in() {}
