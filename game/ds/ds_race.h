// DGROUP: races and drives: the switches, the race state, the car physics
// records, the drive-in's bet.
#pragma once

#include <cstdint>

#include "machine/mem.h"

inline constexpr DsVar<uint16_t> ds_auto_drive{0x0612};     // "auto": the computer drives the player's car
inline constexpr DsVar<uint16_t> ds_machine_speed{0x8ACC};  // machine-speed rating, 20
inline constexpr DsVar<uint16_t> ds_race_hold{0x0286};      // nonzero holds the race step
inline constexpr DsVar<uint8_t> ds_race_running{0x8ACA};    // a race (not a town drive) runs
// DS offset of the status label's text, shown in screen mode 3 while a race runs.
inline constexpr DsVar<uint16_t> ds_race_label{0x49DE};
inline constexpr DsVar<uint16_t> ds_race_kind{0x7EC0};  // 0 drag race, 1 road race
inline constexpr DsVar<uint16_t> ds_bet_kind{0x79A2};
inline constexpr DsVar<uint16_t> ds_bet_amount{0x79A4};
inline constexpr DsVar<uint16_t> ds_bet_answer{0x8278};  // last answer of the bet dialog (1: for nothing)

// A car physics record: the player's and the opponent's.
struct PhysRec : DsRecord<194> {
  using DsRecord::DsRecord;
  constexpr DsVar<int16_t> speed() const { return field<int16_t>(0); }
  constexpr DsVar<uint32_t> steering() const { return field<uint32_t>(2); }  // accumulator and rate
  constexpr DsVar<int16_t> rpm() const { return field<int16_t>(14); }
};
inline constexpr PhysRec ds_player_phys{0x78E0};
inline constexpr PhysRec ds_opponent_phys{0x79E2};
