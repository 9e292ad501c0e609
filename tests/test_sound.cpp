// The music and engine-sound sequencer: tunes tick by tick (notes, rests,
// repeats, the end, vibrato), the music switch and its menu text, the loop
// noises, the race sound, the ignition tone, and the title tune of a real run
// heard in its WAV copy.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/sample_start.h"
#include "gen/sample_parts.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "pc/kbd.h"
#include "pc/timer.h"
#include "ds/ds_race.h"
#include "ds/ds_video.h"
#include "sound/sound.h"
#include "support/run.h"
#include "support/sample.h"

namespace {

struct Op {
  SpeakerOp op;
  uint32_t value;
};
std::vector<Op> heard;
void listen(SpeakerOp op, uint32_t value, uint64_t) { heard.push_back({op, value}); }

// What one call wrote: "d1000" for a divisor, "on" and "off" for the gate,
// "p<value>" for any other port value.
std::string written() {
  std::string s;
  for (const Op& e : heard) {
    if (e.op == SpeakerOp::source) continue;
    if (!s.empty()) s += ' ';
    if (e.op == SpeakerOp::divisor)
      s += "d" + std::to_string(e.value);
    else if ((e.value & 3) == 3)
      s += "on";
    else if ((e.value & 3) == 0)
      s += "off";
    else
      s += "p" + std::to_string(e.value);
  }
  return s;
}

const uint16_t MUSIC = ds_music_voice.off, EFFECT = ds_effect_voice.off;
uint16_t record_at(int k) { return ds_vibrato_records[uint32_t(k)].off; }

void put_words(farptr at, const std::vector<int>& words) {
  for (size_t i = 0; i < words.size(); ++i) far_ww(at, uint16_t(2 * i), uint16_t(words[i]));
}

class Sound : public KxTest {
 protected:
  void SetUp() override {
    KxTest::SetUp();
    load_sample_game();
    sample_start_music();
    heard.clear();
    host_audio_set_listener(listen);
  }
  void TearDown() override {
    host_audio_set_listener(nullptr);
    sample_clock_real();
  }
  // A tune of our own on the music voice, with its repeat table and plain
  // vibrato records (no cycle) named by the list.
  static void tune(const std::vector<int>& words, const std::vector<int>& repeats,
                   const std::vector<int>& vibrato_list = {0, 0, 0, 0}) {
    put_words(MUSIC_TUNE, words);
    put_words(ds_music_repeats.ptr(), repeats);
    put_words(ds_music_vibrato_list.ptr(), vibrato_list);
    for (int k = 0; k < 5; ++k) put_words(ds_ptr(record_at(k)), {0, 0, 0, 0, 1});
  }
  // One timer tick of the current voice: what it wrote.
  static std::string tick() {
    heard.clear();
    snd_music_tick();
    return written();
  }
  static std::vector<std::string> ticks(int n) {
    std::vector<std::string> t;
    for (int i = 0; i < n; ++i) t.push_back(tick());
    return t;
  }
};

using Trace = std::vector<std::string>;

}  // namespace

TEST_F(Sound, TuneTickByTick) {
  // Section 1 (repeat entry 2) plays three times, section 2 once, then the end.
  tune({0, 0, 2, 1000, 1, 0, 0, 1, 1, 2000, 0, 1, 0, 0}, {2, 0, 0});
  tune_start(2, 0);
  EXPECT_EQ(ticks(12),
            (Trace{"d1000 on", "", "off", "d1000 on", "", "off", "d1000 on", "", "off", "d2000 on", "off", ""}));
  EXPECT_EQ(Voice{MUSIC}.playing().get(), 0);
  EXPECT_EQ(Voice{MUSIC}.gate_next().get(), 1);
  EXPECT_EQ(Voice{MUSIC}.read().get(), MUSIC_TUNE);
  EXPECT_EQ(Voice{MUSIC}.loop().get(), MUSIC_TUNE);
  EXPECT_EQ(ds_speaker_gate.get(), 0);
}

TEST_F(Sound, ADelayedStartAndTheMusicVolume) {
  tune({0, 0, 5, 1500, 0, 0}, {0, -1});
  tune_start(2, 3);
  EXPECT_EQ(ticks(5), (Trace{"", "", "", "d1500 on", ""}));
  // The music voice plays at the music volume; the source goes back to
  // effects when other code writes.
  tune_start(2, 0);
  heard.clear();
  snd_music_tick();
  ASSERT_FALSE(heard.empty());
  for (const Op& e : heard) EXPECT_TRUE(e.op != SpeakerOp::source || e.value == 1);
  EXPECT_FALSE(snd_music_writing());
}

TEST_F(Sound, ANegativeRepeatEntryStartsTheTuneOverWithBothTablesReset) {
  tune({0, 0, 1, 500, 0, 1, 1, 600, 0, 1, 0, 0}, {0, 0, -1}, {3, 4, 1});
  tune_start(2, 0);
  EXPECT_EQ(ds_vibrato_record.get(), record_at(3));
  EXPECT_EQ(tick(), "d500 on");
  EXPECT_EQ(tick(), "d600");
  EXPECT_EQ(ds_vibrato_record.get(), record_at(4));
  EXPECT_EQ(Voice{MUSIC}.repeat().get(), ds_music_repeats.at(1));
  EXPECT_EQ(tick(), "d500");
  EXPECT_EQ(Voice{MUSIC}.repeat().get(), ds_music_repeats.off);
  EXPECT_EQ(Voice{MUSIC}.vibrato().get(), ds_music_vibrato_list.off);
  EXPECT_EQ(ds_vibrato_record.get(), record_at(3));
  EXPECT_EQ(Voice{MUSIC}.loop().get(), fp_add(MUSIC_TUNE, 4));
  EXPECT_EQ(Voice{MUSIC}.playing().get(), 1);
}

TEST_F(Sound, ATuneOfOnlyMarkersDoesNotHoldTheTick) {
  // Every marker sends the voice back to the start: without a limit one tick
  // would never end.
  tune({0, 0, 0, 1, 0, 0}, {0, -1});
  tune_start(2, 0);
  EXPECT_EQ(ticks(3), (Trace{"", "", ""}));
  EXPECT_EQ(Voice{MUSIC}.playing().get(), 1);
  EXPECT_EQ(Voice{MUSIC}.wait().get(), 1) << "it reads on at the next tick";
}

TEST_F(Sound, VibratoMovesTheDivisorThroughItsRow) {
  tune({0, 0, 30, 1000, 0, 0}, {0, -1});
  put_words(ds_ptr(record_at(0)), {0, 0, 100, 4, 2});
  put_words(ds_vibrato_offsets.ptr(), {1, -1, 2, -2, 9, 9, 9, 9});
  tune_start(2, 0);
  // Depth: (1000 x 100) mod 65536 / 1000 = 34 divisor units.
  EXPECT_EQ(ticks(11), (Trace{"d1000 on", "", "d1034", "", "d966", "", "d1068", "", "d932", "", "d1034"}));
  EXPECT_EQ(ds_vibrato_depth.get(), 34);
  EXPECT_EQ(ds_vibrato_divisor.get(), 1034);
  EXPECT_EQ(ds_rw(record_at(0)), 1) << "the position wrapped at the cycle's length";
  ds_vibrato_on.set(0);
  EXPECT_EQ(ticks(4), (Trace{"", "", "", ""}));
  // A cycle length of -1 at position -32768 is passed over.
  ds_vibrato_on.set(1);
  put_words(ds_ptr(record_at(0)), {-32768, 0, 100, -1, 2});
  ds_vibrato_wait.set(1);
  EXPECT_EQ(tick(), "");
  EXPECT_EQ(ds_rw(record_at(0)), 0x8000);
}

TEST_F(Sound, WithTheSoundOffNotesSetTheDivisorButNotTheGate) {
  tune({0, 0, 1, 1000, 1, 0, 1, 1200, 0, 0}, {0, -1});
  ds_sound_on.set(0);
  tune_start(2, 0);
  EXPECT_EQ(ticks(3), (Trace{"d1000", "off", "d1200"}));
  EXPECT_EQ(ds_speaker_gate.get(), 0);
  // The timer's gate check switches a gate left on off.
  host_port61(3);
  ds_speaker_gate.set(1);
  heard.clear();
  snd_timer_gate_check();
  EXPECT_EQ(written(), "off");
}

TEST_F(Sound, StopResumeAndTheMusicMenuText) {
  tune({0, 0, 2, 1000, 2, 1100, 0, 0}, {0, -1});
  // Entry 5 is the music's (the sample's own music entry is taken out).
  for (uint16_t i = 0; i < MUSIC_MENU_ENTRIES; ++i) ds_ww(uint16_t(ds_music_menu.off + i * MUSIC_MENU_ENTRY + 2), 0);
  const uint16_t entry = uint16_t(ds_music_menu.off + 5 * MUSIC_MENU_ENTRY);
  ds_ww(uint16_t(entry + 2), MUSIC_COMMAND);
  const uint16_t on_text = ds_music_texts.get(0), off_text = ds_music_texts.get(1);
  ASSERT_NE(on_text, off_text);
  tune_start(2, 0);
  tick();
  heard.clear();
  music_stop();
  EXPECT_EQ(written(), "off");
  EXPECT_EQ(Voice{MUSIC}.playing().get(), 0);
  EXPECT_EQ(ds_rw(entry), off_text);
  EXPECT_EQ(tick(), "") << "a stopped voice is not ticked";
  heard.clear();
  music_resume();
  EXPECT_EQ(written(), "");
  EXPECT_EQ(Voice{MUSIC}.playing().get(), 1);
  EXPECT_EQ(ds_rw(entry), on_text);
  // The gate comes back with the next note.
  EXPECT_EQ(ticks(2), (Trace{"", "d1100 on"}));

  // Without the music entry the spare word gets the text.
  ds_ww(uint16_t(entry + 2), 0);
  music_stop();
  EXPECT_EQ(ds_rw(entry), on_text);
  EXPECT_EQ(ds_music_text_spare.get(), off_text);

  // A rewound tune is not resumed.
  tune_rewind();
  ds_music_text_spare.set(0);
  music_resume();
  EXPECT_EQ(Voice{MUSIC}.playing().get(), 0);
  EXPECT_EQ(ds_music_text_spare.get(), 0);
}

TEST_F(Sound, MusicToggleAndMute) {
  tune({0, 0, 2, 1000, 2, 1100, 0, 0}, {0, -1});
  tune_start(2, 0);
  tick();
  music_toggle();
  EXPECT_EQ(ds_music_on.get(), 0);
  EXPECT_EQ(Voice{MUSIC}.playing().get(), 0);
  music_toggle();
  EXPECT_EQ(ds_music_on.get(), 1);
  EXPECT_EQ(Voice{MUSIC}.playing().get(), 1);

  music_mute(true);
  EXPECT_EQ(ds_music_on.get(), 0);
  EXPECT_EQ(ds_music_muted.get(), 1);
  EXPECT_EQ(Voice{MUSIC}.playing().get(), 0);
  music_mute(false);
  EXPECT_EQ(ds_music_on.get(), 1);
  EXPECT_EQ(ds_music_muted.get(), 0);
  EXPECT_EQ(Voice{MUSIC}.playing().get(), 1);

  // Muting music the player switched off does not switch it on afterwards.
  music_toggle();
  music_mute(true);
  EXPECT_EQ(ds_music_muted.get(), 0);
  music_mute(false);
  EXPECT_EQ(ds_music_on.get(), 0);
  EXPECT_EQ(Voice{MUSIC}.playing().get(), 0);

  // With the switch off a tune does not start.
  heard.clear();
  tune_start(2, 0);
  EXPECT_EQ(written(), "");
  EXPECT_EQ(Voice{MUSIC}.playing().get(), 0);
}

TEST_F(Sound, ALoopNoiseBorrowsTheSpeakerAndGivesItBack) {
  // The sample's title tune plays a few ticks.
  tune_start(2, 0);
  ticks(5);
  const farptr music_read = Voice{MUSIC}.read().get();
  const uint16_t music_wait = Voice{MUSIC}.wait().get();

  loop_tick(true);
  EXPECT_EQ(ds_saved_music_on.get(), 1);
  EXPECT_EQ(ds_current_voice.get(), EFFECT);
  EXPECT_EQ(ds_speaker_owner.get(), OWNER_EFFECT);
  EXPECT_EQ(Voice{EFFECT}.start().get(), LOOP_TICK_TUNE);
  EXPECT_EQ(Voice{EFFECT}.repeat_first().get(), ds_loop_repeats.off);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ds_rw(uint16_t(record_at(0) + 2 * i)), (std::vector<int>{0, 1, 30, 8, 1})[i]);
  EXPECT_EQ(ds_vibrato_record.get(), record_at(0));
  EXPECT_EQ(ds_vibrato_on.get(), 1);
  heard.clear();
  snd_music_tick();
  EXPECT_EQ(written(), "d1200 on");
  for (const Op& e : heard) EXPECT_TRUE(e.op != SpeakerOp::source || e.value == 0) << "at the effects volume";
  // The noise loops: 2 + 7 + 2 + 7 ticks, then its first note again. Each
  // note's second tick is bent by the rattle: offsets 3 and -3 of row 1 at
  // depth 30/1000 (36 and 48 divisor units).
  EXPECT_EQ(ticks(18), (Trace{"d1308", "off", "", "", "", "", "", "", "d1600 on", "d1456", "off", "", "", "", "", "",
                              "", "d1200 on"}));
  EXPECT_EQ(Voice{MUSIC}.read().get(), music_read) << "the music voice is not ticked meanwhile";
  EXPECT_EQ(Voice{MUSIC}.wait().get(), music_wait);

  loop_tick(false);
  EXPECT_EQ(ds_music_on.get(), 1);
  EXPECT_EQ(ds_saved_music_on.get(), NOTHING_SAVED);
  EXPECT_EQ(ds_current_voice.get(), MUSIC);
  EXPECT_EQ(ds_speaker_owner.get(), OWNER_MUSIC);
  EXPECT_EQ(ds_vibrato_record.get(), record_at(ds_rw(Voice{MUSIC}.vibrato().get())));
  tick();
  EXPECT_EQ(Voice{MUSIC}.wait().get(), music_wait - 1) << "the music goes on from where it was";

  // Music switched off: the noise switches it on for itself, and its end
  // switches the gate off.
  music_toggle();
  loop_crank(true);
  EXPECT_EQ(ds_music_on.get(), 1);
  EXPECT_EQ(ds_saved_music_on.get(), 0);
  EXPECT_EQ(tick(), "d9000 on");
  heard.clear();
  loop_crank(false);
  EXPECT_EQ(written(), "off");
  EXPECT_EQ(ds_music_on.get(), 0);
}

TEST_F(Sound, LoopNoisesAndTheMusicVoiceOnOtherTunes) {
  // The music voice already at the noise's tune: switching the noise on only
  // makes the music voice current.
  Voice{MUSIC}.start().set(LOOP_SPRAY_TUNE);
  ds_current_voice.set(EFFECT);
  ds_speaker_owner.set(OWNER_EFFECT);
  loop_spray(true);
  EXPECT_EQ(ds_current_voice.get(), MUSIC);
  EXPECT_EQ(ds_speaker_owner.get(), OWNER_MUSIC);
  EXPECT_EQ(ds_saved_music_on.get(), NOTHING_SAVED);
  EXPECT_EQ(Voice{EFFECT}.playing().get(), 0);
  // Switching a noise off with the music voice on another tune starts the
  // music tune on the effect voice.
  ds_saved_music_on.set(1);
  loop_wrench(false);
  EXPECT_EQ(ds_current_voice.get(), EFFECT);
  EXPECT_EQ(Voice{EFFECT}.start().get(), MUSIC_TUNE);
  EXPECT_EQ(Voice{EFFECT}.repeat_first().get(), ds_music_repeats.off);
  EXPECT_EQ(Voice{EFFECT}.playing().get(), 1);
  EXPECT_EQ(Voice{EFFECT}.read().get(), fp_add(MUSIC_TUNE, 4));
}

using SoundEngine = KxTest;

TEST_F(SoundEngine, DivisorFollowsTheEngineSpeed) {
  struct Case {
    int16_t rpm;
    uint16_t divisor;
  } cases[] = {
      {0, 50000},   {100, 49991},  {1506, 47785}, {2000, 46064},  {-2000, 46064}, {5699, 18253},
      {5700, 8272}, {5701, 18261}, {8000, 52914}, {12000, 40447}, {32767, 48018}, {-32768, 50000},
  };
  for (const Case& c : cases) EXPECT_EQ(snd_engine_divisor(c.rpm), c.divisor) << c.rpm;
}

namespace {

class RaceSound : public Sound {
 protected:
  void SetUp() override {
    Sound::SetUp();
    ds_race_running.set(0);
    ds_race_hold.set(0);
    ds_prescaler.set(3);
    ds_race_sound_toggle.set(0);
    ds_siren_phase.set(0);
    ds_player_phys.rpm().set(2000);
    snd_race_isr_enter();
  }
  static std::vector<std::string> race_ticks(int n) {
    std::vector<std::string> t;
    for (int i = 0; i < n; ++i) {
      heard.clear();
      race_isr();
      t.push_back(written());
    }
    return t;
  }
};

}  // namespace

TEST_F(RaceSound, EngineOnTheOddSubTick) {
  EXPECT_EQ(written(), "d30 on");
  EXPECT_EQ(race_ticks(8), (Trace{"", "d46064", "", "", "", "d46064", "", ""}));
  ds_player_phys.rpm().set(5700);
  EXPECT_EQ(race_ticks(4), (Trace{"", "d8272", "", ""}));
}

TEST_F(RaceSound, SirenPhasesOfTenAndElevenEvenSubTicks) {
  siren_set(true);
  std::vector<uint32_t> even;
  for (int i = 0; i < 84; ++i) {
    uint8_t sub = uint8_t(ds_prescaler.get() - 1);
    heard.clear();
    race_isr();
    if (ds_prescaler.get() == 3) continue;  // the race step's tick
    if (sub == 1) continue;                 // the engine's
    ASSERT_EQ(heard.size(), 2u);
    even.push_back(heard[1].value);
  }
  ASSERT_EQ(even.size(), 42u);
  for (size_t i = 0; i < even.size(); ++i) EXPECT_EQ(even[i], i % 21 < 10 ? 1355u : 1810u) << i;
}

TEST_F(RaceSound, SquealOnEveryOtherEvenSubTick) {
  for (auto request : {&ds_squeal_on, &ds_rough_ground}) {
    request->set(1);
    ds_race_sound_toggle.set(0);
    ds_prescaler.set(3);
    EXPECT_EQ(race_ticks(8), (Trace{"d149", "d46064", "", "", "d149", "d46064", "", ""}));
    request->set(0);
  }
  squeal_set(true);
  siren_set(true);
  EXPECT_EQ(race_ticks(1), Trace{"d1355"}) << "the siren comes first";
  heard.clear();
  snd_race_isr_leave();
  EXPECT_EQ(written(), "off");
  EXPECT_EQ(ds_squeal_on.get(), 0);
  EXPECT_EQ(ds_siren_on.get(), 0);
  EXPECT_EQ(ds_rough_ground.get(), 0);
}

TEST_F(RaceSound, AGarageAnimationDrivesTheEngineByTheCarsDistance) {
  ds_race_hold.set(1);
  ds_car_anim_engine.set(1);
  struct Case {
    uint16_t view_x, car_x;
    const char* engine;
  } cases[] = {{100, 40, "d58200"}, {40, 100, "d58200"}, {400, 100, "d40000"}, {100, 100, "d60000"}};
  for (const Case& c : cases) {
    ds_view_x.set(c.view_x);
    ds_anim_car_x.set(c.car_x);
    ds_prescaler.set(2);
    EXPECT_EQ(race_ticks(1)[0], c.engine) << c.view_x << " " << c.car_x;
  }
  ds_car_anim_engine.set(0);
  ds_prescaler.set(2);
  EXPECT_EQ(race_ticks(1)[0], "") << "no engine sound without the animation's car";
}

TEST_F(RaceSound, SoundSwitchedOffSilencesTheRace) {
  ds_sound_on.set(0);
  EXPECT_EQ(race_ticks(4), (Trace{"off", "", "", ""}));
  ds_sound_on.set(1);
  EXPECT_EQ(race_ticks(2), (Trace{"on", "d46064"}));
}

TEST_F(Sound, IgnitionTone) {
  struct Case {
    int8_t setting;
    uint32_t divisor;
  } cases[] = {{-8, 38192}, {0, 30000}, {4, 34096}, {-1, 31024}, {-64, 30000}};
  for (const Case& c : cases) {
    heard.clear();
    ignition_tune_tone(c.setting);
    EXPECT_EQ(written(), "d" + std::to_string(c.divisor)) << int(c.setting);
  }
  tune({0, 0, 4, 1000, 0, 0}, {0, -1});
  tune_start(2, 0);
  tick();
  heard.clear();
  ignition_tune_begin();
  EXPECT_EQ(written(), "off on");
  EXPECT_EQ(Voice{MUSIC}.playing().get(), 0);
  EXPECT_EQ(ds_speaker_owner.get(), OWNER_EFFECT);
  host_port61(0);
  ds_speaker_gate.set(0);
  heard.clear();
  ignition_tune_gate();
  ignition_tune_gate();
  EXPECT_EQ(written(), "on");
  heard.clear();
  ignition_tune_end();
  EXPECT_EQ(written(), "off");
  EXPECT_EQ(ds_speaker_owner.get(), OWNER_MUSIC);
  EXPECT_EQ(Voice{MUSIC}.playing().get(), 1) << "the music plays on";
}

namespace {

std::vector<int16_t> wav_samples(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> b{std::istreambuf_iterator<char>(f), {}};
  std::vector<int16_t> s;
  for (size_t i = 44; i + 1 < b.size(); i += 2) s.push_back(int16_t(b[i] | b[i + 1] << 8));
  return s;
}

// The strength of frequency f in the samples (Goertzel).
double power_at(const std::vector<int16_t>& s, double f) {
  double w = 2 * M_PI * f / 44100, c = 2 * std::cos(w), s1 = 0, s2 = 0;
  for (int16_t x : s) {
    double s0 = x + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - c * s1 * s2;
}

double dominant_pitch(const std::vector<int16_t>& s) {
  double best = 0, best_f = 0;
  for (double f = 200; f <= 1000; f += 2) {  // the notes' fundamentals lie in here
    double p = power_at(s, f);
    if (p > best) best = p, best_f = f;
  }
  for (double f = best_f - 2; f <= best_f + 2; f += 0.25) {
    double p = power_at(s, f);
    if (p > best) best = p, best_f = f;
  }
  return best_f;
}

}  // namespace

using SoundProgram = KxTest;

TEST_F(SoundProgram, TheTitleTunePlaysInTheWavCopy) {
  TempDir dir;
  ASSERT_TRUE(kxgen::write_sample_folder(dir.path(), {}));
  std::string wav = dir.file("title.wav");
  // Through the title into the garage, where F10 ends the run.
  const std::string keys = KEYS_TO_THE_GARAGE + "," + key_at(GARAGE_READY_S, "44");
  RunResult r = run_program(KX_PROGRAM, {"--game-dir", dir.path()},
                            {"KX_VIRTUAL_CLOCK=1", "KX_KEYS=" + keys, "KX_AUDIO_DUMP=" + wav});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<int16_t> s = wav_samples(wav);
  ASSERT_GT(s.size(), 80'000u);
  // The tune's held opening note is the longest of its first two seconds: its pitch dominates them.
  const uint16_t divisor = kxgen::sample_title_tune()[3];
  s.resize(2 * 44'100);
  EXPECT_NEAR(dominant_pitch(s), double(PIT_HZ) / divisor, 1.0);

  // At music volume 0 the tune is silent.
  RunResult quiet = run_program(KX_PROGRAM, {"--game-dir", dir.path(), "--music-volume", "0"},
                                {"KX_VIRTUAL_CLOCK=1", "KX_KEYS=" + keys, "KX_AUDIO_DUMP=" + wav});
  ASSERT_EQ(quiet.exit_code, 0) << quiet.err;
  s = wav_samples(wav);
  ASSERT_GT(s.size(), 80'000u);
  for (int16_t x : s) ASSERT_EQ(x, 0);
}
