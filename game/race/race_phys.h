// Car performance, race physics and opponent driving.
#pragma once

#include "machine/mem.h"

inline constexpr DsVar<uint16_t> ds_auto_drive{0x0612};     // "auto": the computer drives the player's car
inline constexpr DsVar<uint16_t> ds_machine_speed{0x8ACC};  // machine-speed rating, 20
inline constexpr uint16_t PLAYER_PHYS = 0x78E0;  // the player's car physics record
