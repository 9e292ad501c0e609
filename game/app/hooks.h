// Where the program is assembled: the modules' hooks installed, and the
// starts straight into one part of the game for testing.
#pragma once

#include <cstdint>

#include "machine/mem.h"

// Installs every hook of the modules table: the defaults, the sound and
// screen services of the timer interrupt and the waits, then the flow's,
// garage's and race's own.
void modules_init();
// The message hook before the toolkit's: the text on standard error, then a key.
uint16_t fatal_message_stub(farptr text);

void flow_register_hooks();
void garage_register_hooks();
void race_register_hooks();

// A start straight into one race or drive for testing (KX_DEBUG_RACE); returns
// 0 at once when that variable is unset or empty.
int race_debug_main();
// A start straight into the garage with a car to watch and script its
// drawing (KX_DEBUG_CAR); returns 0 at once when that variable is unset or empty.
int car_debug_main();
