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

// ---- The course -------------------------------------------------------------------
// The five course arrays lie outside DGROUP, in the executable's image at
// segment 0x489B, one word per segment of the course. They are not DGROUP
// handles and so not in the DGROUP map.
inline constexpr uint16_t COURSE_SEG = 0x489B;
inline constexpr uint16_t COURSE_SEGMENTS = 1120;
inline constexpr FarArray<uint16_t, COURSE_SEGMENTS> course_left{COURSE_SEG, 0x33F0};   // left roadside
inline constexpr FarArray<uint16_t, COURSE_SEGMENTS> course_right{COURSE_SEG, 0x3CB0};  // right roadside
inline constexpr FarArray<int16_t, COURSE_SEGMENTS> course_curve{COURSE_SEG, 0x4570};   // road centre x
inline constexpr FarArray<uint16_t, COURSE_SEGMENTS> course_surface{COURSE_SEG, 0x4E30};
inline constexpr FarArray<int16_t, COURSE_SEGMENTS> course_height{COURSE_SEG, 0x56F0};

// The course builder's words: the curve value it continues from, its cursor
// segment and the curve step per segment of a bend.
inline constexpr DsVar<int16_t> ds_course_x{0x6DFE};
inline constexpr DsVar<uint16_t> ds_course_cursor{0x6E00};
inline constexpr DsVar<int16_t> ds_course_step{0x6E02};
// Which of the ten piece lists built the road-race course (0..9); saved with a game.
inline constexpr DsVar<uint16_t> ds_road_race_variant{0x5E0C};

// The course tables of the executable: two hill profiles, the drag strip's
// hill (8 + 8 + 1 words, negated for its dip), and ten piece lists of twelve
// words with the count of pieces used from each.
inline constexpr DsArray<int16_t, 22> ds_hill_profile{0x5C20};
inline constexpr DsArray<int16_t, 38> ds_long_hill_profile{0x5C4C};
inline constexpr DsArray<int16_t, 8> ds_drag_hill_front{0x5C98};
inline constexpr DsArray<int16_t, 8> ds_drag_hill_back{0x5CA8};
inline constexpr DsVar<int16_t> ds_drag_hill_end{0x5CB8};
inline constexpr DsVar<uint16_t> ds_piece_count{0x5CBA};
inline constexpr uint16_t PIECE_LISTS = 10, PIECES_PER_LIST = 12;
inline constexpr DsArray<uint16_t, PIECE_LISTS * PIECES_PER_LIST> ds_piece_lists{0x5CBC};

// The road renderer's pages: the dashboard's, the background and the one
// drawn into. In EGA mode -2 the last two are the bitmap headers here.
inline constexpr DsVar<farptr> ds_dash_page{0x7678};
inline constexpr DsVar<farptr> ds_road_back_page{0x8188};
inline constexpr DsVar<farptr> ds_road_page{0x82B4};
inline constexpr DsBytes<48> ds_road_back_header{0x5DAC};
inline constexpr DsBytes<48> ds_road_page_header{0x5DDC};
