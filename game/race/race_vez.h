// The drive-in: opponents, challenges and bets.
#pragma once

#include "machine/mem.h"

inline constexpr DsVar<uint16_t> ds_race_kind{0x7EC0};   // 0 drag race, 1 road race
inline constexpr DsVar<uint16_t> ds_bet_kind{0x79A2};
inline constexpr DsVar<uint16_t> ds_bet_amount{0x79A4};
inline constexpr DsVar<uint16_t> ds_bet_answer{0x8278};  // last answer of the bet dialog (1: for nothing)
inline constexpr int OPPONENTS = 22;                      // 21 is the king
