// Services and start-up steps whose modules are not built yet. Each module
// that arrives takes its functions out of here and declares them itself.
// The stand-ins the game flow calls are installed in its table of pending
// services (machine/modules.h) and write each call to a log for the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/mem.h"

// The game modules' hooks.
void demo_step();
void race_phys_step();

// Enhanced view.
void enh_init(bool enabled, int res_scale, int aa, int motion_delay, bool town);
int enh_res_scale();
// Lays the enhanced road over a composed frame; true when it drew.
bool enh_compose(uint32_t* frame, const uint32_t* colours);

// Cars, courses and races.
void car_setup(uint16_t car, uint16_t phys);
uint16_t opponent_load(uint16_t opponent);
void race_start();
void race_results();
void drive_to();
void vez_drive_in();
void gas_station();

// The garage's commands that work on cars and parts: nothing yet.

// The end of a game: no hall of fame yet, then the game-over menu (screen 41).
void hall_of_fame_screen(uint16_t winner);
int16_t game_over_menu();

// The calls of the stand-ins above, in order, as "name(arguments)".
std::vector<std::string>& pending_log();
// Installs the stand-ins the flow calls.
void pending_register();
