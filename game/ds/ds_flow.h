// DGROUP: the course of a game: the switches, the scene, the player's
// identity and possessions, and the opponents.
#pragma once

#include <cstdint>

#include "ds/ds_garage.h"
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

// ---- The course of a game -----------------------------------------------------------
// Game-end flags: 1 summer over, 2 king beaten, 4 jailed, 0x10 broke; 0 while the game goes on.
inline constexpr DsVar<uint16_t> ds_game_end{0x0282};
inline constexpr uint16_t END_SUMMER = 1, END_KING = 2, END_JAILED = 4, END_BROKE = 0x10;
inline constexpr DsBytes<16> ds_palette_title{0x02D4};         // the colours of the credits picture
inline constexpr DsVar<uint16_t> ds_message_time{0x05DC};      // ticks a message box stays up
inline constexpr DsBytes<8> ds_race_record{0x4970};            // the player's race record (four words)
inline constexpr DsVar<uint16_t> ds_car_drawn{0x4F4A};         // the car drawing's word, cleared after a game
inline constexpr DsVar<uint16_t> ds_finale_list{0x4F4C};       // the king finale replaced the picture list
inline constexpr DsArray<uint16_t, 5> ds_front_pages{0x4F4E};  // picture numbers of the front pages
inline constexpr DsVar<uint16_t> ds_front_page{0x4F58};        // index of the front page chosen last
inline constexpr DsVar<uint16_t> ds_front_page_day{0x4F5A};    // the day it was chosen
inline constexpr DsVar<uint16_t> ds_demo_opponent{0x4FF4};     // the opponent who drives model 24 in demo mode
inline constexpr DsBytes<1> ds_text_status_empty{0x50B5};      // the status field's text in the garage

// ---- The clock --------------------------------------------------------------------------
// t = time spent + tick count (DS:0x0600) - ticks at the game's start.
inline constexpr DsVar<int32_t> ds_time_spent{0x05FC};   // clock units of the actions taken (546 an hour)
inline constexpr DsVar<int32_t> ds_game_ticks0{0x0604};  // the tick count when the game was begun or loaded

// ---- The calendar ---------------------------------------------------------------------------
inline constexpr DsVar<uint16_t> ds_calendar_x{0x5048};               // x of the first column
inline constexpr DsArray<uint16_t, 4> ds_calendar_month_y{0x504A};    // y of each month's first week row
inline constexpr DsArray<uint16_t, 4> ds_calendar_first_row{0x5052};  // number of each month's first week row
inline constexpr DsBytes<28> ds_text_calendar{0x505A};                // the status text while the calendar is up
inline constexpr DsBytes<12> ds_date_format{0x5076};                  // "%s %d": month name, day of the month
inline constexpr DsArray<uint16_t, 4> ds_month_names{0x5082};         // DS offsets of the month names
inline constexpr DsBytes<32> ds_date_text{0xFE80};                    // the printed date

// ---- Saved games ------------------------------------------------------------------------
inline constexpr int SAVE_SLOTS = 15;
// Byte n is n when slot n (1..15) holds a saved game, else 0; byte 0 no scan writes.
inline constexpr DsArray<uint8_t, SAVE_SLOTS + 1> ds_save_slots{0x4FC2};
// Word n: the text that shows slot n, an offset from the string base DS:0x2C02
// (16 bytes, the first 15 characters of the saved name and a terminator).
inline constexpr DsArray<uint16_t, SAVE_SLOTS + 1> ds_slot_texts{0x4FD2};
inline constexpr DsBytes<16> ds_text_empty_slot{0x4607};  // an empty slot's text (blanks and underscores)
inline constexpr DsVar<uint16_t> ds_text_need_name{0x4FF2};  // DS offset of the text asking for a name
// The slot files' name templates: the drive's place, 7 characters, the number's place, the tail.
inline constexpr DsBytes<13> ds_save_scan_template{0x4FF6};
inline constexpr DsBytes<13> ds_save_load_template{0x5003};
inline constexpr DsBytes<13> ds_save_save_template{0x5010};
inline constexpr DsBytes<16> ds_save_file_name{0x94A0};  // a slot file's name, built from a template
inline constexpr DsBytes<36> ds_save_header{0x9400};     // a slot file's game-state block, read by the scan
inline constexpr CarRec ds_save_car{0x9430};             // a car record on its way from the file
inline constexpr PartRec ds_save_part{0x9460};           // a part record on its way from the file
inline constexpr DsVar<uint32_t> ds_save_ticks{0x9470};  // the game's tick time when it was saved
// The save screen's name field, its edit line's text. It lies in the dialog
// field DS:0x29F8-0x2A3D, which the garage's name text (DS:0x29FF) shares.
inline constexpr DsBytes<16> ds_save_name_field{0x2A2E};
