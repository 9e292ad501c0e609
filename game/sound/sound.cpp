// The music and engine-sound sequencer: two voices reading tune data from
// the image, the music switch and its menu text, the looping workshop
// noises, the race sound and the ignition-timing tone.
#include "sound/sound.h"

#include "platform/audio.h"
#include "pc/input.h"
#include "pc/kbd.h"
#include "pc/timer.h"
#include "ds/ds_race.h"
#include "ds/ds_video.h"

namespace {

// Set only around the music voice's music_tick in snd_music_tick; each spk_ function hands it to
// host_speaker_source before it touches the speaker.
bool music_writing = false;

// A tune made of nothing but section markers would be read for ever within
// one tick; after this many markers the voice goes on reading at the next tick.
constexpr int MARKERS_PER_TICK = 32;

bool sound_on() { return ds_sound_on.get() != 0; }
// The flag kept by spk_gate_on and spk_gate_off, not a read of port 0x61.
bool gate_on() { return ds_speaker_gate.get() != 0; }

uint16_t vibrato_record_at(uint16_t number) { return ds_vibrato_records[number].off; }

// The record named by a vibrato-list entry becomes the current one.
void select_vibrato(uint16_t entry) { ds_vibrato_record.set(vibrato_record_at(ds_rw(entry))); }

// Runs on the ticks between note changes. It counts ds_vibrato_wait down, and at 0 it takes the
// next offset from the record's row of eight, adds offset × depth to the voice's note divisor,
// sends that and refills the wait from the record's period. With period 1 the pitch moves every
// tick.
void vibrato_step(uint16_t v) {
  // A rest leaves the voice's divisor at 0, so a rest gets no vibrato.
  if (ds_vibrato_on.get() == 0 || Voice{v}.divisor().get() == 0) return;
  uint16_t wait = uint16_t(ds_vibrato_wait.get() - 1);
  ds_vibrato_wait.set(wait);
  if (wait != 0) return;
  uint16_t r = ds_vibrato_record.get();
  int16_t length = int16_t(VibratoRec{r}.length().get()), position = int16_t(VibratoRec{r}.position().get());
  if (length == 0) return;
  if (length == -1 && position == -32768) return;  // the DOS program's division would trap here
  // p walks 0..length-1: with length 8, position 7 gives p 7 and stores 8, and the next step gives
  // 8 % 8 = 0 and stores 1.
  int16_t p = int16_t(position % length);
  VibratoRec{r}.position().set(uint16_t(p + 1));
  int16_t o = ds_vibrato_offsets.get(uint32_t(8 * VibratoRec{r}.row().get() + p));
  // The sum is cut to 16 bits, so a negative offset lowers the divisor below the note's.
  uint16_t d = uint16_t(Voice{v}.divisor().get() + uint32_t(o) * ds_vibrato_depth.get());
  ds_vibrato_divisor.set(d);
  spk_divisor(d);
  ds_vibrato_wait.set(VibratoRec{r}.period().get());
}

// A section marker: back to the section's start while its repeat entry
// allows, else on to the next section (or, past the table, to the tune's
// start with both tables from the top).
void section_marker(uint16_t v) {
  // The vibrato-list pointer moves one word at every marker, repeats included, and only goes back
  // to the list's first entry when the repeat table wraps.
  Voice{v}.vibrato().set(uint16_t(Voice{v}.vibrato().get() + 2));
  Voice{v}.marks().set(uint16_t(Voice{v}.marks().get() + 1));
  // The repeat word says how many extra passes the section gets. With an entry of 2, the first two
  // markers jump back and the third moves on, so the section plays three times.
  if (int16_t(ds_rw(Voice{v}.repeat().get())) >= int16_t(Voice{v}.marks().get())) {
    Voice{v}.read().set(Voice{v}.loop().get());
  } else {
    Voice{v}.repeat().set(uint16_t(Voice{v}.repeat().get() + 2));
    // A negative word ends the repeat table. The tune then restarts after its first two words, the
    // same skip that tune_start(2, …) uses.
    if (int16_t(ds_rw(Voice{v}.repeat().get())) < 0) {
      Voice{v}.read().set(fp_add(Voice{v}.start().get(), 4));
      Voice{v}.repeat().set(Voice{v}.repeat_first().get());
      Voice{v}.vibrato().set(Voice{v}.vibrato_first().get());
    }
    // The next section begins right after this marker, so that is where later repeats jump back
    // to.
    Voice{v}.loop().set(Voice{v}.read().get());
    Voice{v}.marks().set(0);
  }
  select_vibrato(Voice{v}.vibrato().get());
}

// The music entry of the menu, or the spare word when no entry is the music's.
uint16_t music_menu_slot() {
  for (int i = 0; i < MUSIC_MENU_ENTRIES; ++i) {
    uint16_t e = uint16_t(ds_music_menu.off + i * MUSIC_MENU_ENTRY);
    // An entry's second word holds its command, and its first word receives the text pointer.
    if (ds_rw(uint16_t(e + 2)) == MUSIC_COMMAND) return e;
  }
  // The spare word gives music_menu_text a target to write to even when the menu has no music
  // entry.
  return ds_music_text_spare.off;
}

void music_menu_text(bool on) {
  // Text 0 is written while the music plays and text 1 while it is stopped.
  ds_ww(music_menu_slot(), ds_music_texts.get(on ? 0 : 1));
  click_clear();
}

// The current voice plays on from where it was paused; a rewound one does not.
void resume_voice() {
  uint16_t v = ds_current_voice.get();
  // loop equals start only after the tune ended or was rewound, since tune_start always moves loop
  // past start. Such a voice waits for tune_start rather than going on.
  if (Voice{v}.playing().get() != 0 || Voice{v}.loop().get() == Voice{v}.start().get()) return;
  Voice{v}.playing().set(1);
  // This forces the next note to switch the gate on, even if the gate flag already reads on.
  Voice{v}.gate_next().set(1);
  music_menu_text(true);
}

void make_current(uint16_t voice, uint16_t owner) {
  ds_current_voice.set(voice);
  ds_speaker_owner.set(owner);
}

// Points a voice at a tune with its repeat table.
void set_tune(uint16_t v, farptr tune, uint16_t repeats) {
  // With all three pointers at the tune's start, resume_voice treats the voice as rewound until
  // tune_start runs.
  Voice{v}.start().set(tune);
  Voice{v}.loop().set(tune);
  Voice{v}.read().set(tune);
  Voice{v}.repeat_first().set(repeats);
  Voice{v}.repeat().set(repeats);
}

// Copied field by field into vibrato record 0 by loop_noise. The depth is in thousandths of the
// note divisor.
struct Vibrato {
  uint16_t position, row, depth, length, period;
};

void loop_noise(bool on, farptr tune, const Vibrato* vibrato) {
  const uint16_t music = ds_music_voice.off, effect = ds_effect_voice.off;
  if (on) {
    // When the music voice already holds this tune, the noise just takes over the speaker without
    // restarting.
    if (Voice{music}.start().get() == tune) {
      make_current(music, OWNER_MUSIC);
      return;
    }
    // The sentinel keeps the first saved switch state when noises are started one after another
    // without being stopped.
    if (ds_saved_music_on.get() == NOTHING_SAVED) ds_saved_music_on.set(ds_music_on.get());
    // tune_start refuses to play with the music switch off, so the switch is forced on for the
    // noise.
    ds_music_on.set(1);
    set_tune(effect, tune, ds_loop_repeats.off);
    make_current(effect, OWNER_EFFECT);
    tune_start(2, 0);
    if (vibrato) {
      // These writes come after tune_start, which has already selected the record from the effect
      // voice's list.
      const VibratoRec r = ds_vibrato_records[0];
      r.position().set(vibrato->position);
      r.row().set(vibrato->row);
      r.depth().set(vibrato->depth);
      r.length().set(vibrato->length);
      r.period().set(vibrato->period);
      ds_vibrato_on.set(1);
    }
    return;
  }
  // Puts back the music switch from before the noise and clears the saved state. If music was off,
  // the gate closes now.
  ds_music_on.set(ds_saved_music_on.get());
  ds_saved_music_on.set(NOTHING_SAVED);
  if (ds_music_on.get() == 0) spk_gate_off();
  make_current(music, OWNER_MUSIC);
  ds_vibrato_on.set(1);
  // The music voice's own vibrato entry replaces the noise's record.
  select_vibrato(Voice{music}.vibrato().get());
  // When the music voice holds another tune, the effect voice is loaded with MUSIC_TUNE and
  // started instead. snd_music_tick then ticks it with music_writing false.
  if (Voice{music}.start().get() != MUSIC_TUNE) {
    set_tune(effect, MUSIC_TUNE, ds_music_repeats.off);
    ds_current_voice.set(effect);
    tune_start(2, 0);
  }
}

}  // namespace

// ---- The speaker ------------------------------------------------------------------------------

bool snd_music_writing() { return music_writing; }

void spk_divisor(uint16_t d) {
  host_speaker_source(music_writing);
  host_pit2_divisor(d);
}

void spk_port61(uint8_t value) {
  host_speaker_source(music_writing);
  host_port61(value);
}

void spk_gate_on() {
  host_speaker_source(music_writing);
  // Bits 0 and 1 of port 0x61 (timer-2 gate and speaker data) are set, and the other bits are
  // kept.
  host_port61(uint8_t(host_port61_get() | 3));
  ds_speaker_gate.set(1);
}

void spk_gate_off() {
  host_speaker_source(music_writing);
  host_port61(uint8_t(host_port61_get() & 0xFC));
  ds_speaker_gate.set(0);
}

// ---- Start-up and the timer tick ---------------------------------------------------------------

void snd_song_defaults() {
  // Both voices are left idle. Only the music voice gets a tune here; the effect voice gets one
  // from loop_noise.
  const uint16_t music = ds_music_voice.off, effect = ds_effect_voice.off;
  set_tune(music, MUSIC_TUNE, ds_music_repeats.off);
  Voice{music}.vibrato_first().set(ds_music_vibrato_list.off);
  Voice{music}.vibrato().set(ds_music_vibrato_list.off);
  Voice{music}.playing().set(0);
  Voice{effect}.playing().set(0);
  Voice{effect}.vibrato_first().set(ds_effect_vibrato_list.off);
  Voice{effect}.vibrato().set(ds_effect_vibrato_list.off);
}

void snd_timer_gate_check() {
  // Closes the gate on any tick where the sound switch has been turned off with the gate still
  // open.
  if (!sound_on() && gate_on()) spk_gate_off();
}

void snd_music_tick() {
  // Only the current voice advances, so the other voice stays frozen where it is.
  uint16_t v = ds_current_voice.get();
  if (Voice{v}.playing().get() == 0) return;
  music_writing = v == ds_music_voice.off;
  music_tick(v);
  music_writing = false;
}

void music_tick(uint16_t v) {
  // wait counts the ticks left on the current entry. A note of n ticks is read again on the n-th
  // tick: with n 3 the count runs 2, 1, 0.
  uint16_t wait = uint16_t(Voice{v}.wait().get() - 1);
  Voice{v}.wait().set(wait);
  if (wait != 0) {
    vibrato_step(v);
    return;
  }
  // Each entry is two words, a tick count and a divisor. (0,0) ends the tune, (0,x) is a section
  // marker, (n,0) is a rest, and anything else is a note.
  for (int markers = 0;;) {
    farptr at = Voice{v}.read().get();
    uint16_t n = far_rw(at, 0), value = far_rw(at, 2);
    // read moves past the entry before it is acted on, so that a marker's jump back to loop
    // overrides it.
    Voice{v}.read().set(fp_add(at, 4));
    if (n == 0 && value == 0) {  // the end
      spk_gate_off();
      Voice{v}.playing().set(0);
      Voice{v}.gate_next().set(1);
      Voice{v}.read().set(Voice{v}.start().get());
      Voice{v}.loop().set(Voice{v}.start().get());
      return;
    }
    if (n == 0) {
      section_marker(v);
      if (++markers == MARKERS_PER_TICK) {
        // With a wait of 1, the next tick's decrement reaches 0 and reading resumes at once.
        Voice{v}.wait().set(1);
        return;
      }
      continue;
    }
    Voice{v}.wait().set(n);
    Voice{v}.divisor().set(value);
    if (value == 0) {  // a rest
      Voice{v}.gate_next().set(1);
      spk_gate_off();
      return;
    }
    if (ds_vibrato_on.get() != 0) {
      uint16_t r = ds_vibrato_record.get();
      ds_vibrato_wait.set(VibratoRec{r}.period().get());
      // The divisor is scaled by the record's depth in thousandths: divisor 2000 with depth 10
      // gives a vibrato depth of 20. The product is cut to 16 bits before the division.
      ds_vibrato_depth.set(uint16_t(uint16_t(uint32_t(value) * VibratoRec{r}.depth().get()) / 1000));
    }
    spk_divisor(value);
    // Consecutive notes only retune. Port 0x61 is touched only when the gate is closed or after a
    // rest or restart.
    if (sound_on() && (!gate_on() || Voice{v}.gate_next().get() != 0)) {
      spk_gate_on();
      Voice{v}.gate_next().set(0);
    }
    return;
  }
}

// ---- The current voice and the music switch ---------------------------------------------------

void tune_start(uint16_t skip_words, uint16_t delay_ticks) {
  uint16_t v = ds_current_voice.get();
  // With the music switch off, the voice is only stopped, and its pointers are left as they were.
  if (ds_music_on.get() == 0) {
    Voice{v}.playing().set(0);
    return;
  }
  Voice{v}.playing().set(0);
  spk_gate_off();
  Voice{v}.marks().set(0);
  Voice{v}.gate_next().set(1);
  // skip_words counts words, so the byte offset is twice the count.
  farptr from = fp_add(Voice{v}.start().get(), 2u * skip_words);
  Voice{v}.read().set(from);
  Voice{v}.loop().set(from);
  // One more than the delay: with delay 0 the first tick's decrement reaches 0 and reads the first
  // entry.
  Voice{v}.wait().set(uint16_t(delay_ticks + 1));
  Voice{v}.vibrato().set(Voice{v}.vibrato_first().get());
  select_vibrato(Voice{v}.vibrato_first().get());
  ds_vibrato_on.set(1);
  Voice{v}.playing().set(1);
}

void tune_rewind() {
  uint16_t v = ds_current_voice.get();
  Voice{v}.playing().set(0);
  spk_gate_off();
  Voice{v}.gate_next().set(1);
  Voice{v}.read().set(Voice{v}.start().get());
  Voice{v}.loop().set(Voice{v}.start().get());
}

void music_stop() {
  uint16_t v = ds_current_voice.get();
  // A stopped voice keeps read and loop, so resume_voice later continues from the same place.
  if (Voice{v}.playing().get() == 0) return;
  Voice{v}.playing().set(0);
  spk_gate_off();
  Voice{v}.gate_next().set(1);
  music_menu_text(false);
}

void music_resume() {
  if (ds_music_on.get() != 0) resume_voice();
}

void music_toggle() {
  if (ds_music_on.get() != 0) {
    music_stop();
    ds_music_on.set(0);
  } else {
    ds_music_on.set(1);
    resume_voice();
  }
}

void music_mute(bool on) {
  if (on) {
    // ds_music_muted records whether this mute turned the music off, so unmuting turns it back on
    // only in that case.
    if (ds_music_on.get() != 0) {
      music_stop();
      ds_music_on.set(0);
      ds_music_muted.set(1);
    } else {
      ds_music_muted.set(0);
    }
    return;
  }
  if (ds_music_muted.get() == 1) {
    ds_music_on.set(1);
    music_resume();
  }
  ds_music_muted.set(0);
}

// ---- Looping noises -----------------------------------------------------------------------------

void loop_idle_putt(bool on) { loop_noise(on, LOOP_IDLE_PUTT_TUNE, nullptr); }

void loop_spray(bool on) {
  // Position 0, row 0, depth 10‰, eight offsets, period 1: the pitch wobbles every tick through
  // row 0.
  static constexpr Vibrato v{0, 0, 10, 8, 1};
  loop_noise(on, LOOP_SPRAY_TUNE, &v);
}

void loop_tick(bool on) {
  static constexpr Vibrato v{0, 1, 30, 8, 1};
  loop_noise(on, LOOP_TICK_TUNE, &v);
}

void loop_crank(bool on) {
  static constexpr Vibrato v{0, 1, 20, 8, 1};
  loop_noise(on, LOOP_CRANK_TUNE, &v);
}

void loop_wrench(bool on) {
  static constexpr Vibrato v{0, 1, 14, 8, 1};
  loop_noise(on, LOOP_WRENCH_TUNE, &v);
}

// ---- The race sound -------------------------------------------------------------------------------

uint16_t snd_engine_divisor(int16_t rpm) {
  // e is rpm²/1024: rpm 1000 gives 976, and a divisor of 49024. extra is nonzero only when bit 4
  // of e+2 is clear. For rpm 1023, e is 1022 and c is 1024, so extra is 1022 >> 0 >> 3 = 127, and
  // the divisor is 48851.
  uint32_t e = uint32_t(int32_t(rpm) * rpm) >> 10;
  uint32_t c = e + 2;
  uint32_t extra = (c & 0x10) ? 0 : (uint32_t(uint16_t(e)) >> (c & 31)) >> 3;
  // At exactly 5700, e is 31728, so the divisor is 50000 − 31728 − 10000 = 8272.
  return uint16_t(50000 - e - extra - (rpm == 5700 ? 10000 : 0));
}

void snd_race_isr_enter() {
  spk_divisor(30);
  if (sound_on()) spk_gate_on();
}

void snd_race_tick() {
  if (!sound_on()) {
    if (gate_on()) spk_gate_off();
    return;
  }
  if (!gate_on()) spk_gate_on();
  // Ticks with a prescaler value of 1 set the engine pitch. The others alternate, through the
  // toggle, between leaving the divisor alone and the siren or squeal.
  if (ds_prescaler.get() == 1) {
    if (ds_race_hold.get() != 0) {  // a garage animation drives the car
      // With the animation's engine flag clear, the divisor is left as it was.
      if (ds_car_anim_engine.get() == 0) return;
      uint16_t d = uint16_t(ds_view_x.get() - ds_anim_car_x.get());
      if (int16_t(d) < 0) d = uint16_t(-d);
      // The pitch is the distance d × d/2, capped at 20000: d 100 gives divisor 55000, and d 200
      // or more gives 40000.
      uint16_t pitch = uint16_t(uint32_t(d) * (d >> 1));
      spk_divisor(uint16_t(60000 - (pitch < 20000 ? pitch : 20000)));
      return;
    }
    spk_divisor(snd_engine_divisor(ds_player_phys.rpm().get()));
    return;
  }
  uint8_t was = ds_race_sound_toggle.get();
  ds_race_sound_toggle.set(uint8_t(was ^ 1));
  if (ds_siren_on.get() != 0) {
    int16_t phase = int16_t(ds_siren_phase.get());
    // Phases 0..9 play 1355 and phases 10..20 play 1810, after which the phase wraps to 0. That
    // makes a cycle of 21 of these ticks.
    spk_divisor(phase > 9 ? 1810 : 1355);
    phase = int16_t(phase + 1);
    ds_siren_phase.set(uint16_t(phase > 20 ? 0 : phase));
  } else if ((ds_squeal_on.get() != 0 || ds_rough_ground.get() != 0) && was == 0) {
    spk_divisor(0x95);
  }
}

void snd_race_isr_leave() {
  // The flags are cleared so that the next race starts with no siren, squeal or rough-ground
  // sound.
  ds_rough_ground.set(0);
  ds_squeal_on.set(0);
  ds_siren_on.set(0);
  spk_gate_off();
}

void siren_set(bool on) { ds_siren_on.set(on ? 1 : 0); }

void squeal_set(bool on) { ds_squeal_on.set(on ? 1 : 0); }

// ---- The ignition-timing tone ----------------------------------------------------------------------

void ignition_tune_begin() {
  // music_stop keeps the tune's position and switches the menu text to off, and
  // ignition_tune_end's music_resume picks the tune up again.
  music_stop();
  ds_speaker_owner.set(OWNER_EFFECT);
  if (sound_on()) spk_gate_on();
}

void ignition_tune_gate() {
  if (sound_on() && !gate_on()) spk_gate_on();
}

void ignition_tune_tone(int8_t setting) {
  int magnitude = setting < 0 ? -setting : setting;
  // Only the low six bits of the magnitude count: setting −5 gives 5 × 1024 + 30000 = 35120, and
  // −128 gives 30000.
  spk_divisor(uint16_t((magnitude & 0x3F) * 1024 + 30000));
}

void ignition_tune_end() {
  spk_gate_off();
  ds_speaker_owner.set(OWNER_MUSIC);
  music_resume();
}
