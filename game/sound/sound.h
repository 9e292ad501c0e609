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

#include "ds/ds_sound.h"
#include "machine/mem.h"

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
