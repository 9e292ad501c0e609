// The music and engine-sound sequencer: two voices reading tune data from
// the image, the music switch and its menu text, the looping workshop
// noises, the race sound and the ignition-timing tone.
#include "sound/sound.h"

#include "platform/audio.h"
#include "pc/input.h"
#include "pc/kbd.h"
#include "pc/timer.h"
#include "race/race_phys.h"

namespace {

bool music_writing = false;

// A tune made of nothing but section markers would be read for ever within
// one tick; after this many markers the voice goes on reading at the next tick.
constexpr int MARKERS_PER_TICK = 32;

uint16_t vw(uint16_t v, VoiceField f) { return ds_rw(uint16_t(v + f)); }
void set_vw(uint16_t v, VoiceField f, uint16_t x) { ds_ww(uint16_t(v + f), x); }
uint8_t vb(uint16_t v, VoiceField f) { return ds_rb(uint16_t(v + f)); }
void set_vb(uint16_t v, VoiceField f, uint8_t x) { ds_wb(uint16_t(v + f), x); }
farptr vp(uint16_t v, VoiceField f) { return ds_rd(uint16_t(v + f)); }
void set_vp(uint16_t v, VoiceField f, farptr p) { ds_wd(uint16_t(v + f), p); }

bool sound_on() { return ds_sound_on.get() != 0; }
bool gate_on() { return ds_speaker_gate.get() != 0; }

uint16_t vibrato_record_at(uint16_t number) {
  return uint16_t(ds_vibrato_records.off + VIBRATO_RECORD_SIZE * number);
}
uint16_t rec(uint16_t r, VibratoField f) { return ds_rw(uint16_t(r + f)); }

// The record named by a vibrato-list entry becomes the current one.
void select_vibrato(uint16_t entry) { ds_vibrato_record.set(vibrato_record_at(ds_rw(entry))); }

void vibrato_step(uint16_t v) {
  if (ds_vibrato_on.get() == 0 || vw(v, V_DIVISOR) == 0) return;
  uint16_t wait = uint16_t(ds_vibrato_wait.get() - 1);
  ds_vibrato_wait.set(wait);
  if (wait != 0) return;
  uint16_t r = ds_vibrato_record.get();
  int16_t length = int16_t(rec(r, VIB_LENGTH)), position = int16_t(rec(r, VIB_POSITION));
  if (length == 0) return;
  if (length == -1 && position == -32768) return;  // the DOS program's division would trap here
  int16_t p = int16_t(position % length);
  ds_ww(uint16_t(r + VIB_POSITION), uint16_t(p + 1));
  int16_t o = int16_t(ds_rw(uint16_t(ds_vibrato_offsets.off + 16 * rec(r, VIB_ROW) + 2 * p)));
  uint16_t d = uint16_t(vw(v, V_DIVISOR) + uint32_t(o) * ds_vibrato_depth.get());
  ds_vibrato_divisor.set(d);
  spk_divisor(d);
  ds_vibrato_wait.set(rec(r, VIB_PERIOD));
}

// A section marker: back to the section's start while its repeat entry
// allows, else on to the next section (or, past the table, to the tune's
// start with both tables from the top).
void section_marker(uint16_t v) {
  set_vw(v, V_VIBRATO, uint16_t(vw(v, V_VIBRATO) + 2));
  set_vw(v, V_MARKS, uint16_t(vw(v, V_MARKS) + 1));
  if (int16_t(ds_rw(vw(v, V_REPEAT))) >= int16_t(vw(v, V_MARKS))) {
    set_vp(v, V_READ, vp(v, V_LOOP));
  } else {
    set_vw(v, V_REPEAT, uint16_t(vw(v, V_REPEAT) + 2));
    if (int16_t(ds_rw(vw(v, V_REPEAT))) < 0) {
      set_vp(v, V_READ, fp_add(vp(v, V_START), 4));
      set_vw(v, V_REPEAT, vw(v, V_REPEAT_FIRST));
      set_vw(v, V_VIBRATO, vw(v, V_VIBRATO_FIRST));
    }
    set_vp(v, V_LOOP, vp(v, V_READ));
    set_vw(v, V_MARKS, 0);
  }
  select_vibrato(vw(v, V_VIBRATO));
}

// The music entry of the menu, or the spare word when no entry is the music's.
uint16_t music_menu_slot() {
  for (int i = 0; i < MUSIC_MENU_ENTRIES; ++i) {
    uint16_t e = uint16_t(ds_music_menu.off + i * MUSIC_MENU_ENTRY);
    if (ds_rw(uint16_t(e + 2)) == MUSIC_COMMAND) return e;
  }
  return ds_music_text_spare.off;
}

void music_menu_text(bool on) {
  ds_ww(music_menu_slot(), ds_music_texts.get(on ? 0 : 1));
  click_clear();
}

// The current voice plays on from where it was paused; a rewound one does not.
void resume_voice() {
  uint16_t v = ds_current_voice.get();
  if (vb(v, V_PLAYING) != 0 || vp(v, V_LOOP) == vp(v, V_START)) return;
  set_vb(v, V_PLAYING, 1);
  set_vb(v, V_GATE_NEXT, 1);
  music_menu_text(true);
}

void make_current(uint16_t voice, uint16_t owner) {
  ds_current_voice.set(voice);
  ds_speaker_owner.set(owner);
}

// Points a voice at a tune with its repeat table.
void set_tune(uint16_t v, farptr tune, uint16_t repeats) {
  set_vp(v, V_START, tune);
  set_vp(v, V_LOOP, tune);
  set_vp(v, V_READ, tune);
  set_vw(v, V_REPEAT_FIRST, repeats);
  set_vw(v, V_REPEAT, repeats);
}

struct Vibrato {
  uint16_t position, row, depth, length, period;
};

void loop_noise(bool on, farptr tune, const Vibrato* vibrato) {
  const uint16_t music = ds_music_voice.off, effect = ds_effect_voice.off;
  if (on) {
    if (vp(music, V_START) == tune) {
      make_current(music, OWNER_MUSIC);
      return;
    }
    if (ds_saved_music_on.get() == NOTHING_SAVED) ds_saved_music_on.set(ds_music_on.get());
    ds_music_on.set(1);
    set_tune(effect, tune, ds_loop_repeats.off);
    make_current(effect, OWNER_EFFECT);
    tune_start(2, 0);
    if (vibrato) {
      uint16_t r = vibrato_record_at(0);
      ds_ww(uint16_t(r + VIB_POSITION), vibrato->position);
      ds_ww(uint16_t(r + VIB_ROW), vibrato->row);
      ds_ww(uint16_t(r + VIB_DEPTH), vibrato->depth);
      ds_ww(uint16_t(r + VIB_LENGTH), vibrato->length);
      ds_ww(uint16_t(r + VIB_PERIOD), vibrato->period);
      ds_vibrato_on.set(1);
    }
    return;
  }
  ds_music_on.set(ds_saved_music_on.get());
  ds_saved_music_on.set(NOTHING_SAVED);
  if (ds_music_on.get() == 0) spk_gate_off();
  make_current(music, OWNER_MUSIC);
  ds_vibrato_on.set(1);
  select_vibrato(vw(music, V_VIBRATO));
  if (vp(music, V_START) != MUSIC_TUNE) {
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
  const uint16_t music = ds_music_voice.off, effect = ds_effect_voice.off;
  set_tune(music, MUSIC_TUNE, ds_music_repeats.off);
  set_vw(music, V_VIBRATO_FIRST, ds_music_vibrato_list.off);
  set_vw(music, V_VIBRATO, ds_music_vibrato_list.off);
  set_vb(music, V_PLAYING, 0);
  set_vb(effect, V_PLAYING, 0);
  set_vw(effect, V_VIBRATO_FIRST, ds_effect_vibrato_list.off);
  set_vw(effect, V_VIBRATO, ds_effect_vibrato_list.off);
}

void snd_timer_gate_check() {
  if (!sound_on() && gate_on()) spk_gate_off();
}

void snd_music_tick() {
  uint16_t v = ds_current_voice.get();
  if (vb(v, V_PLAYING) == 0) return;
  music_writing = v == ds_music_voice.off;
  music_tick(v);
  music_writing = false;
}

void music_tick(uint16_t v) {
  uint16_t wait = uint16_t(vw(v, V_WAIT) - 1);
  set_vw(v, V_WAIT, wait);
  if (wait != 0) {
    vibrato_step(v);
    return;
  }
  for (int markers = 0;;) {
    farptr at = vp(v, V_READ);
    uint16_t n = far_rw(at, 0), value = far_rw(at, 2);
    set_vp(v, V_READ, fp_add(at, 4));
    if (n == 0 && value == 0) {  // the end
      spk_gate_off();
      set_vb(v, V_PLAYING, 0);
      set_vb(v, V_GATE_NEXT, 1);
      set_vp(v, V_READ, vp(v, V_START));
      set_vp(v, V_LOOP, vp(v, V_START));
      return;
    }
    if (n == 0) {
      section_marker(v);
      if (++markers == MARKERS_PER_TICK) {
        set_vw(v, V_WAIT, 1);
        return;
      }
      continue;
    }
    set_vw(v, V_WAIT, n);
    set_vw(v, V_DIVISOR, value);
    if (value == 0) {  // a rest
      set_vb(v, V_GATE_NEXT, 1);
      spk_gate_off();
      return;
    }
    if (ds_vibrato_on.get() != 0) {
      uint16_t r = ds_vibrato_record.get();
      ds_vibrato_wait.set(rec(r, VIB_PERIOD));
      ds_vibrato_depth.set(uint16_t(uint16_t(uint32_t(value) * rec(r, VIB_DEPTH)) / 1000));
    }
    spk_divisor(value);
    if (sound_on() && (!gate_on() || vb(v, V_GATE_NEXT) != 0)) {
      spk_gate_on();
      set_vb(v, V_GATE_NEXT, 0);
    }
    return;
  }
}

// ---- The current voice and the music switch ---------------------------------------------------

void tune_start(uint16_t skip_words, uint16_t delay_ticks) {
  uint16_t v = ds_current_voice.get();
  if (ds_music_on.get() == 0) {
    set_vb(v, V_PLAYING, 0);
    return;
  }
  set_vb(v, V_PLAYING, 0);
  spk_gate_off();
  set_vw(v, V_MARKS, 0);
  set_vb(v, V_GATE_NEXT, 1);
  farptr from = fp_add(vp(v, V_START), 2u * skip_words);
  set_vp(v, V_READ, from);
  set_vp(v, V_LOOP, from);
  set_vw(v, V_WAIT, uint16_t(delay_ticks + 1));
  set_vw(v, V_VIBRATO, vw(v, V_VIBRATO_FIRST));
  select_vibrato(vw(v, V_VIBRATO_FIRST));
  ds_vibrato_on.set(1);
  set_vb(v, V_PLAYING, 1);
}

void tune_rewind() {
  uint16_t v = ds_current_voice.get();
  set_vb(v, V_PLAYING, 0);
  spk_gate_off();
  set_vb(v, V_GATE_NEXT, 1);
  set_vp(v, V_READ, vp(v, V_START));
  set_vp(v, V_LOOP, vp(v, V_START));
}

void music_stop() {
  uint16_t v = ds_current_voice.get();
  if (vb(v, V_PLAYING) == 0) return;
  set_vb(v, V_PLAYING, 0);
  spk_gate_off();
  set_vb(v, V_GATE_NEXT, 1);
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
  uint32_t e = uint32_t(int32_t(rpm) * rpm) >> 10;
  uint32_t c = e + 2;
  uint32_t extra = (c & 0x10) ? 0 : (uint32_t(uint16_t(e)) >> (c & 31)) >> 3;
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
  if (ds_prescaler.get() == 1) {
    if (ds_race_hold.get() != 0) {  // a garage animation drives the car
      if (ds_car_anim_engine.get() == 0) return;
      uint16_t d = uint16_t(ds_view_x.get() - ds_anim_car_x.get());
      if (int16_t(d) < 0) d = uint16_t(-d);
      uint16_t pitch = uint16_t(uint32_t(d) * (d >> 1));
      spk_divisor(uint16_t(60000 - (pitch < 20000 ? pitch : 20000)));
      return;
    }
    spk_divisor(snd_engine_divisor(int16_t(ds_rw(uint16_t(PLAYER_PHYS + PHYS_RPM)))));
    return;
  }
  uint8_t was = ds_race_sound_toggle.get();
  ds_race_sound_toggle.set(uint8_t(was ^ 1));
  if (ds_siren_on.get() != 0) {
    int16_t phase = int16_t(ds_siren_phase.get());
    spk_divisor(phase > 9 ? 1810 : 1355);
    phase = int16_t(phase + 1);
    ds_siren_phase.set(uint16_t(phase > 20 ? 0 : phase));
  } else if ((ds_squeal_on.get() != 0 || ds_rough_ground.get() != 0) && was == 0) {
    spk_divisor(0x95);
  }
}

void snd_race_isr_leave() {
  ds_rough_ground.set(0);
  ds_squeal_on.set(0);
  ds_siren_on.set(0);
  spk_gate_off();
}

void siren_set(bool on) { ds_siren_on.set(on ? 1 : 0); }

void squeal_set(bool on) { ds_squeal_on.set(on ? 1 : 0); }

// ---- The ignition-timing tone ----------------------------------------------------------------------

void ignition_tune_begin() {
  music_stop();
  ds_speaker_owner.set(OWNER_EFFECT);
  if (sound_on()) spk_gate_on();
}

void ignition_tune_gate() {
  if (sound_on() && !gate_on()) spk_gate_on();
}

void ignition_tune_tone(int8_t setting) {
  int magnitude = setting < 0 ? -setting : setting;
  spk_divisor(uint16_t((magnitude & 0x3F) * 1024 + 30000));
}

void ignition_tune_end() {
  spk_gate_off();
  ds_speaker_owner.set(OWNER_MUSIC);
  music_resume();
}
