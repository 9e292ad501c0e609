// DGROUP: the music and effect voices, tune tables, vibrato, the music menu
// entry, the race sound and the effects' delay calibration.
#pragma once

#include <cstdint>

#include "machine/mem.h"

// ---- The switches and the speaker gate -------------------------------------------------
inline constexpr DsVar<uint8_t> ds_speaker_gate{0x47CF};    // the speaker gate is on (port 0x61 bits 0-1)
inline constexpr DsVar<uint16_t> ds_music_on{0x58D0};       // the player's music switch
inline constexpr DsVar<uint16_t> ds_current_voice{0x58D2};  // DS offset of the voice the timer ticks
// Who has the speaker: the music voice, or the effect voice or the ignition
// tone (the music key works only for the music voice).
inline constexpr DsVar<uint16_t> ds_speaker_owner{0x58D4};
inline constexpr uint16_t OWNER_MUSIC = 1, OWNER_EFFECT = 2;
inline constexpr DsVar<uint16_t> ds_saved_music_on{0x58D6};  // while a loop noise forces the music on
inline constexpr uint16_t NOTHING_SAVED = 0xFFFF;
inline constexpr DsVar<uint16_t> ds_music_muted{0x58D8};  // 1: music_mute switched the music off

// ---- The voices ------------------------------------------------------------------------------
// A voice (28 bytes); the far pointers are stored offset first.
struct Voice : DsRecord<28> {
  using DsRecord::DsRecord;
  constexpr DsVar<uint16_t> divisor() const { return field<uint16_t>(0); }  // the note sounding, 0 resting
  constexpr DsVar<uint16_t> wait() const { return field<uint16_t>(2); }     // ticks before the next pair
  constexpr DsVar<uint16_t> marks() const { return field<uint16_t>(4); }    // markers passed in this section
  constexpr DsVar<uint8_t> playing() const { return field<uint8_t>(6); }
  constexpr DsVar<uint8_t> gate_next() const { return field<uint8_t>(7); }        // the gate goes on with the next note
  constexpr DsVar<farptr> start() const { return field<farptr>(8); }              // the tune's start
  constexpr DsVar<farptr> loop() const { return field<farptr>(12); }              // the current section's start
  constexpr DsVar<farptr> read() const { return field<farptr>(16); }              // the next pair
  constexpr DsVar<uint16_t> repeat_first() const { return field<uint16_t>(20); }  // DS offsets into the
  constexpr DsVar<uint16_t> repeat() const { return field<uint16_t>(22); }        // repeat table
  constexpr DsVar<uint16_t> vibrato_first() const { return field<uint16_t>(24); }  // and into the
  constexpr DsVar<uint16_t> vibrato() const { return field<uint16_t>(26); }        // vibrato list
};
inline constexpr Voice ds_music_voice{0x79AA};
inline constexpr Voice ds_effect_voice{0x79C6};
// Tune data: word pairs (duration, value). A duration n > 0 with a divisor is
// a note of n ticks, with 0 a rest; duration 0 with a nonzero value is a
// section marker; (0, 0) ends the tune. Tunes are played from their third word.
inline constexpr farptr MUSIC_TUNE = fp_make(0x3E6B, 0x0000);
inline constexpr farptr LOOP_TICK_TUNE = fp_make(0x3F93, 0x0000);
inline constexpr farptr LOOP_CRANK_TUNE = fp_make(0x3F93, 0x002C);
inline constexpr farptr LOOP_WRENCH_TUNE = fp_make(0x3F93, 0x007C);
inline constexpr farptr LOOP_SPRAY_TUNE = fp_make(0x3F93, 0x00A0);
inline constexpr farptr LOOP_IDLE_PUTT_TUNE = fp_make(0x3F93, 0x00C0);
// Repeat tables: per section, how often its marker sends the voice back to
// the section's start; a negative entry ends the table and the tune starts
// over. Vibrato lists: per section passed, the number of a vibrato record.
inline constexpr DsArray<int16_t, 19> ds_music_repeats{0x5858};
inline constexpr DsArray<int16_t, 2> ds_loop_repeats{0x587E};
inline constexpr DsArray<uint16_t, 37> ds_music_vibrato_list{0x5882};
inline constexpr DsArray<uint16_t, 2> ds_effect_vibrato_list{0x58CC};

// ---- Vibrato -----------------------------------------------------------------------------------
// A vibrato record (five words); record k of the table; rows of 8 signed offsets.
struct VibratoRec : DsRecord<10> {
  using DsRecord::DsRecord;
  constexpr DsVar<uint16_t> position() const { return field<uint16_t>(0); }
  constexpr DsVar<uint16_t> row() const { return field<uint16_t>(2); }
  constexpr DsVar<uint16_t> depth() const { return field<uint16_t>(4); }
  constexpr DsVar<uint16_t> length() const { return field<uint16_t>(6); }
  constexpr DsVar<uint16_t> period() const { return field<uint16_t>(8); }
};
inline constexpr DsTable<VibratoRec, 5> ds_vibrato_records{0x5826};
inline constexpr DsArray<int16_t, 3 * 8> ds_vibrato_offsets{0x57F6};
inline constexpr DsVar<uint16_t> ds_vibrato_on{0x72EC};
inline constexpr DsVar<uint16_t> ds_vibrato_record{0x82C4};   // DS offset of the current record
inline constexpr DsVar<uint16_t> ds_vibrato_wait{0x06E2};     // ticks until the next step
inline constexpr DsVar<uint16_t> ds_vibrato_depth{0x6C52};    // in divisor units
inline constexpr DsVar<uint16_t> ds_vibrato_divisor{0x6C54};  // the last divisor it set

// ---- The music menu entry ----------------------------------------------------------------------
// 18 entries of 18 bytes; the one whose second word is the music command
// (-40) gets the text of the switch's state as its first word.
inline constexpr DsBytes<18 * 18> ds_music_menu{0x1220};
inline constexpr uint16_t MUSIC_MENU_ENTRY = 18, MUSIC_MENU_ENTRIES = 18;
inline constexpr uint16_t MUSIC_COMMAND = 0xFFD8;
inline constexpr DsArray<uint16_t, 2> ds_music_texts{0x2BA9};  // music on, music off
inline constexpr DsVar<uint16_t> ds_music_text_spare{0x0728};  // gets the text when no entry matches

// ---- The race sound ----------------------------------------------------------------------------
inline constexpr DsVar<uint16_t> ds_squeal_on{0x58DA};  // tyre squeal
inline constexpr DsVar<uint16_t> ds_siren_on{0x58DC};
inline constexpr DsVar<uint16_t> ds_rough_ground{0x5E0E};  // set by the road-edge test; the tyres squeal too
inline constexpr DsVar<uint16_t> ds_siren_phase{0x06E4};
inline constexpr DsVar<uint8_t> ds_race_sound_toggle{0x06EA};  // flips on every even sub-tick
// A garage animation drives a car with its engine sound (with the race step held).
inline constexpr DsVar<uint16_t> ds_car_anim_engine{0x5A0E};

// ---- Effects ----------------------------------------------------------------------------------
inline constexpr DsVar<uint16_t> ds_delay_calibration{0x58E2};  // loop counts, 3432 after snd_init
inline constexpr uint16_t DELAY_CALIBRATION = 3432;
