// The game-state block DS:0x7E9A-DS:0x7EBD: the player's identity and possessions.
#pragma once

#include "machine/mem.h"

inline constexpr DsBytes<16> ds_player_name{0x7E9A};
inline constexpr DsVar<int32_t> ds_money{0x7EAA};
inline constexpr DsVar<uint16_t> ds_new_game_ten{0x7EAE};   // 10 for every new game, read by nothing
inline constexpr DsVar<uint16_t> ds_current_car{0x7EB0};    // DS offset of the car in the bay, 0 = none
inline constexpr DsVar<uint16_t> ds_other_cars{0x7EB2};     // head of the chain of the player's other cars
inline constexpr DsVar<uint16_t> ds_spare_parts{0x7EB8};    // head of the chain of spare parts
