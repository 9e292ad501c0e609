// Services and start-up steps whose modules are not built yet. Each module
// that arrives takes its functions out of here and declares them itself.
#pragma once

#include <cstdint>

#include "machine/mem.h"

// The game modules' hooks.
void demo_step();
void race_phys_step();

// Enhanced view.
void enh_init(bool enabled, int res_scale, int aa, int motion_delay, bool town);
int enh_res_scale();
// Lays the enhanced road over a composed frame; true when it drew.
bool enh_compose(uint32_t* frame, const uint32_t* colours);

// The game. game_main runs race_debug_main and ui_debug_main, then waits in the title's stead
// (title_stand_in, which starts the title tune as the title sequence will)
// until the key value 0x7F ends the run.
void game_main();
void title_stand_in();
void new_game();
uint16_t car_new(uint16_t model, uint16_t a, uint16_t b);
void car_setup(uint16_t car, uint16_t phys);
uint16_t opponent_load(uint16_t opponent);
void race_start();
void race_results();
void drive_to();
void vez_drive_in();
