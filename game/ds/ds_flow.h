// DGROUP: the course of a game: the switches, the scene, the player's
// identity and possessions, and the opponents.
#pragma once

#include <cstdint>

#include "machine/mem.h"

// ---- Game flow ------------------------------------------------------------------
inline constexpr DsVar<uint16_t> ds_demo_requested{0x8BCE};  // the "demo" switch was given
// Scene word: 1 in the garage, 2 on the way to and at the drive-in, 3 at the gas station.
inline constexpr DsVar<uint16_t> ds_scene{0x0284};
// DS offset of the text the status label shows on entering the garage.
inline constexpr DsVar<uint16_t> ds_garage_label{0x49DC};

// ---- The player: DS:0x7E9A-DS:0x7EBD -------------------------------------------
inline constexpr DsBytes<16> ds_player_name{0x7E9A};
inline constexpr DsVar<int32_t> ds_money{0x7EAA};
inline constexpr DsVar<uint16_t> ds_new_game_ten{0x7EAE};  // 10 for every new game, read by nothing
inline constexpr DsVar<uint16_t> ds_current_car{0x7EB0};   // DS offset of the car in the bay, 0 = none
inline constexpr DsVar<uint16_t> ds_other_cars{0x7EB2};    // head of the chain of the player's other cars
inline constexpr DsVar<uint16_t> ds_spare_parts{0x7EB8};   // head of the chain of spare parts

// ---- Opponents --------------------------------------------------------------------
// An opponent (18 bytes); 21 ordinary ones and the king (record 21).
struct OppRec : DsRecord<18> {
  using DsRecord::DsRecord;
  constexpr DsVar<int8_t> temperament() const { return field<int8_t>(0); }    // index into the acceptance table
  constexpr DsVar<uint8_t> shift_early() const { return field<uint8_t>(1); }  // hundreds of rpm
  constexpr DsVar<uint8_t> caution() const { return field<uint8_t>(2); }
  constexpr DsVar<uint16_t> drawing() const { return field<uint16_t>(4); }  // handed to the car drawing
  constexpr DsVar<uint16_t> name() const { return field<uint16_t>(6); }     // message offset from DS:0x2C02
  constexpr DsVar<uint16_t> model() const { return field<uint16_t>(8); }
  constexpr DsVar<uint8_t> paint() const { return field<uint8_t>(10); }
  constexpr DsVar<uint8_t> status() const { return field<uint8_t>(11); }  // 0 never met, 1 met, 0xFF out
  constexpr DsVar<int8_t> stake_races() const { return field<int8_t>(12); }
  constexpr DsVar<int8_t> stake_lost() const { return field<int8_t>(13); }  // of those, lost by the player
  constexpr DsVar<uint8_t> options() const { return field<uint8_t>(14); }   // option bits of his car
  constexpr DsVar<int8_t> sticker() const { return field<int8_t>(15); }
  constexpr DsVar<uint8_t> result_flag() const { return field<uint8_t>(16); }
};
inline constexpr int OPPONENTS = 22;
inline constexpr int OPPONENT_KING = 21;
inline constexpr DsTable<OppRec, OPPONENTS> ds_opponents{0x7FF8};
