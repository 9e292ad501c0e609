// The speaker's timer-driven user: a two-voice tune sequencer that plays the
// game's music and the looping workshop noises from tune data in the image,
// with repeats and per-section vibrato; the race sound (the engine speed as a
// divisor, with a siren and a tyre squeal interleaved); and the tone of the
// ignition-timing screen.
//
// Everything runs on the game thread: in the timer tick or in game code. The
// host hears three things from here, always the source first: whether music
// or effects play (its volume), channel 2's divisor, and port 0x61.
#pragma once

#include <cstdint>

#include "machine/mem.h"

// ---- The switches and the speaker gate -------------------------------------------------
inline constexpr DsVar<uint8_t> ds_speaker_gate{0x47CF};     // the speaker gate is on (port 0x61 bits 0-1)
inline constexpr DsVar<uint16_t> ds_music_on{0x58D0};        // the player's music switch
inline constexpr DsVar<uint16_t> ds_current_voice{0x58D2};   // DS offset of the voice the timer ticks
// Who has the speaker: the music voice, or the effect voice or the ignition
// tone (the music key works only for the music voice).
inline constexpr DsVar<uint16_t> ds_speaker_owner{0x58D4};
inline constexpr uint16_t OWNER_MUSIC = 1, OWNER_EFFECT = 2;
inline constexpr DsVar<uint16_t> ds_saved_music_on{0x58D6};  // while a loop noise forces the music on
inline constexpr uint16_t NOTHING_SAVED = 0xFFFF;
inline constexpr DsVar<uint16_t> ds_music_muted{0x58D8};     // 1: music_mute switched the music off

// ---- The voices ------------------------------------------------------------------------------
// A voice is 28 bytes; the far pointers are stored offset first.
enum VoiceField : uint16_t {
  V_DIVISOR = 0,         // word: the note sounding, 0 while resting
  V_WAIT = 2,            // word: ticks before the next pair is read
  V_MARKS = 4,           // word: section markers passed in this section
  V_PLAYING = 6,         // byte
  V_GATE_NEXT = 7,       // byte: the gate goes on with the next note
  V_START = 8,           // far pointer: the tune's start
  V_LOOP = 12,           // far pointer: the current section's start
  V_READ = 16,           // far pointer: the next pair
  V_REPEAT_FIRST = 20,   // DS offset of the first repeat-table entry
  V_REPEAT = 22,         // DS offset of the current one
  V_VIBRATO_FIRST = 24,  // DS offset of the first vibrato-list entry
  V_VIBRATO = 26,        // DS offset of the current one
};
inline constexpr uint16_t VOICE_SIZE = 28;
inline constexpr DsBytes<VOICE_SIZE> ds_music_voice{0x79AA};
inline constexpr DsBytes<VOICE_SIZE> ds_effect_voice{0x79C6};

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
// Record k: five words at the table + 10k; rows of 8 signed offsets.
enum VibratoField : uint16_t { VIB_POSITION = 0, VIB_ROW = 2, VIB_DEPTH = 4, VIB_LENGTH = 6, VIB_PERIOD = 8 };
inline constexpr uint16_t VIBRATO_RECORD_SIZE = 10;
inline constexpr DsBytes<5 * VIBRATO_RECORD_SIZE> ds_vibrato_records{0x5826};
inline constexpr DsArray<int16_t, 3 * 8> ds_vibrato_offsets{0x57F6};
inline constexpr DsVar<uint16_t> ds_vibrato_on{0x72EC};
inline constexpr DsVar<uint16_t> ds_vibrato_record{0x82C4};  // DS offset of the current record
inline constexpr DsVar<uint16_t> ds_vibrato_wait{0x06E2};    // ticks until the next step
inline constexpr DsVar<uint16_t> ds_vibrato_depth{0x6C52};   // in divisor units
inline constexpr DsVar<uint16_t> ds_vibrato_divisor{0x6C54}; // the last divisor it set

// ---- The music menu entry ----------------------------------------------------------------------
// 18 entries of 18 bytes; the one whose second word is the music command
// (-40) gets the text of the switch's state as its first word.
inline constexpr DsBytes<18 * 18> ds_music_menu{0x1220};
inline constexpr uint16_t MUSIC_MENU_ENTRY = 18, MUSIC_MENU_ENTRIES = 18;
inline constexpr uint16_t MUSIC_COMMAND = 0xFFD8;
inline constexpr DsArray<uint16_t, 2> ds_music_texts{0x2BA9};  // music on, music off
inline constexpr DsVar<uint16_t> ds_music_text_spare{0x0728};  // gets the text when no entry matches

// ---- The race sound ----------------------------------------------------------------------------
inline constexpr DsVar<uint16_t> ds_squeal_on{0x58DA};        // tyre squeal
inline constexpr DsVar<uint16_t> ds_siren_on{0x58DC};
inline constexpr DsVar<uint16_t> ds_rough_ground{0x5E0E};     // set by the road-edge test; the tyres squeal too
inline constexpr DsVar<uint16_t> ds_siren_phase{0x06E4};
inline constexpr DsVar<uint8_t> ds_race_sound_toggle{0x06EA}; // flips on every even sub-tick
// A garage animation drives a car with its engine sound (with the race step held).
inline constexpr DsVar<uint16_t> ds_car_anim_engine{0x5A0E};
inline constexpr DsVar<uint16_t> ds_view_x{0x825E};           // where the view is placed
inline constexpr DsVar<uint16_t> ds_anim_car_x{0x8B7C};       // the driven car's x, as the animation left it
inline constexpr uint16_t PHYS_RPM = 14;                      // engine rpm in a car physics record

// ---- The speaker, as the sound code drives it ---------------------------------------------------
// True only while the music voice is being ticked: its sound plays at the
// music volume, everything else at the effects volume.
bool snd_music_writing();
// Each first tells the host the source, then sets the divisor or port 0x61.
void spk_divisor(uint16_t d);
void spk_port61(uint8_t value);
void spk_gate_on();   // port 0x61 OR 3, the gate flag 1
void spk_gate_off();  // port 0x61 AND FCh, the gate flag 0

// ---- Start-up and the timer tick --------------------------------------------------------------
void snd_song_defaults();
void snd_timer_gate_check();
void snd_music_tick();
void music_tick(uint16_t voice);

// ---- The current voice and the music switch --------------------------------------------------
void tune_start(uint16_t skip_words, uint16_t delay_ticks);
void tune_rewind();
void music_stop();
void music_resume();
void music_toggle();
void music_mute(bool on);

// ---- Looping noises on the effect voice -------------------------------------------------------
void loop_idle_putt(bool on);
void loop_spray(bool on);
void loop_tick(bool on);
void loop_crank(bool on);
void loop_wrench(bool on);

// ---- The race sound ---------------------------------------------------------------------------
void snd_race_isr_enter();
void snd_race_tick();
void snd_race_isr_leave();
void siren_set(bool on);
void squeal_set(bool on);
// The divisor of the engine at speed rpm (0 stands for 65536).
uint16_t snd_engine_divisor(int16_t rpm);

// ---- The ignition-timing tone -----------------------------------------------------------------
void ignition_tune_begin();
void ignition_tune_gate();
void ignition_tune_tone(int8_t setting);
void ignition_tune_end();
