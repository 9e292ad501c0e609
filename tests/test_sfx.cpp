// The speaker effects: every port write and divisor with its place on the
// sound timeline, against a model built from the effects' descriptions and
// loop counts; the hold rules; the sound switch; the effects' own generator.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "common/sample_start.h"
#include "gen/sample_parts.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "pc/kbd.h"
#include "sound/sfx.h"
#include "sound/sound.h"
#include "support/sample.h"

namespace {

// One speaker event with its value and its timeline clock. The defaulted == lets whole event lists
// be compared directly.
struct Op {
  SpeakerOp op;
  uint32_t value;
  uint64_t tl;
  bool operator==(const Op&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Op& e) {
  // The names are indexed by the enum's order: port write, divisor, source.
  const char* names[] = {"port61", "divisor", "source"};
  return o << names[int(e.op)] << " " << e.value << " @" << e.tl;
}

// Every event reported by the audio listener, in order, including source announcements.
std::vector<Op> heard;
void listen(SpeakerOp op, uint32_t value, uint64_t tl) { heard.push_back({op, value, tl}); }

// The port and divisor writes, without the source announcements.
std::vector<Op> writes() {
  std::vector<Op> w;
  for (const Op& e : heard)
    if (e.op != SpeakerOp::source) w.push_back(e);
  return w;
}

// A scripted random source: a fixed walk through its values, each taken
// modulo the range asked for. The model draws from its own copy.
struct Script {
  // The count of draws. The no-sound test checks that it stays 0.
  uint32_t i = 0;
  int32_t next(int32_t n) {
    static const uint32_t kValues[] = {7, 4242, 133, 90001, 5, 271, 31337, 8, 999, 12, 60606, 77};
    // The twelve values are cycled and each is reduced modulo n. For example, a first draw of
    // next(100) gives 7 % 100 = 7.
    return int32_t(kValues[i++ % 12] % uint32_t(n));
  }
};
// The game's own copy of the script. Each test resets it, and the model draws from an identical
// fresh Script, so both see the same numbers as long as they draw in the same order.
Script game_rnd;
int32_t scripted_rnd(int32_t n) { return game_rnd.next(n); }

// These equal k x 60 / 256, k x 100 / 256 and k / 256 at k = 3432, as the holds test checks.
constexpr uint64_t H60 = 804, H100 = 1340, HHIGH = 13;  // loop counts at calibration 3432

// The effects as described: tones, gate switches and clicks, their waits
// counted in loop counts and microseconds, turned into timeline clocks.
struct Model {
  uint16_t k = 3432;
  // This mirrors port 61h. Bit 0 is the timer gate and bit 1 the speaker data.
  uint8_t port = 0;
  // `counts` adds up busy-loop counts and `us` adds up fixed microsecond waits.
  uint64_t counts = 0, us = 0;
  Script rnd;
  std::vector<Op> ops;

  uint64_t tl() const {
    // Each loop count lasts 1144320 / 3432 ns, about 333 ns. The sum is in 64 bits and multiplied
    // before dividing, because long holds pass the 32-bit range. For example, 804 counts make
    // about 268074 ns.
    uint64_t ns = counts * 1144320 / 3432 + us * 1000;
    return ns * PIT_HZ / 1'000'000'000;
  }
  void divisor(uint32_t d) { ops.push_back({SpeakerOp::divisor, d, tl()}); }
  void write_port() { ops.push_back({SpeakerOp::port61, port, tl()}); }
  // Divisor 47 is written before both low port bits are set.
  void gate_on() {
    divisor(47);
    port |= 3;
    write_port();
  }
  void gate_off() {
    // Only the two low bits are cleared and the others are kept, as spk_off turns 0x4F into 0x4C.
    port &= 0xFC;
    write_port();
  }
  void tone(int f, uint64_t hold) {
    // For example, 130 Hz gives 1193180 / 130 = 9178. The next write follows 20 us plus the hold.
    divisor(uint32_t(1193180 / f));
    us += 20;
    counts += hold;
  }
  uint64_t nested(uint32_t n) const {
    // Bits 8 to 23 of the 32-bit product n x k are the inner count, where 0 stands for 65536. The
    // top byte plus one is the number of outer passes. For example, 1000 x 3432 = 0x345E40 gives
    // inner 0x345E = 13406 with one pass.
    uint32_t v = n * k;
    uint64_t inner = (v >> 8) & 0xFFFF;
    return (inner ? inner : 65536) * ((v >> 24) + 1);
  }
  void click(uint32_t n) {
    // A click toggles only the speaker data bit, then waits 25 us plus the nested hold of n.
    port ^= 2;
    write_port();
    us += 25;
    counts += nested(n);
  }
  void warble(int c) {
    // Each of the ten rounds sweeps up from c-40 to c+30 and back down from c+40 to c-30, holding
    // each of the 16 tones for HHIGH.
    for (int i = 0; i < 10; ++i) {
      for (int f : {c - 40, c - 30, c - 20, c - 10, c, c + 10, c + 20, c + 30}) tone(f, HHIGH);
      for (int f : {c + 40, c + 30, c + 20, c + 10, c, c - 10, c - 20, c - 30}) tone(f, HHIGH);
    }
  }
};

void model_click(Model& m) {
  m.gate_on();
  for (int i = 0; i < 9; ++i)
    for (int f : {2990, 3000, 3010, 3000}) m.tone(f, H60);
  m.gate_off();
}
void model_chirp_hi(Model& m) {
  m.gate_on();
  // The centre gets one draw below 100. With the script's first value this gives 6207.
  m.warble(6200 + m.rnd.next(100));
  m.gate_off();
}
void model_chirp_lo(Model& m) {
  m.gate_on();
  m.warble(5200);
  m.gate_off();
}
void model_clank(Model& m) {
  // The gate is opened and closed straight away, so the 60 clicks toggle the data bit with the
  // timer gated off. OR-ing in 10 keeps every click count at 10 or above.
  m.gate_on();
  m.gate_off();
  for (int i = 0; i < 60; ++i) m.click(uint32_t(m.rnd.next(200) | 10));
  m.gate_off();
}
void model_thud(Model& m) {
  m.gate_on();
  // Eleven tones fall by 4 Hz from 130 to 90, each held for nested(1000).
  for (int f : {130, 126, 122, 118, 114, 110, 106, 102, 98, 94, 90}) m.tone(f, m.nested(1000));
  m.gate_off();
}
void model_hit(Model& m) {
  m.gate_on();
  for (int i = 0; i < 10; ++i) m.tone(2000 + m.rnd.next(6000), H100);
  m.gate_off();
  for (int i = 0; i < 30; ++i) m.click(uint32_t(m.rnd.next(120) | 2));
  m.gate_on();
  for (int i = 0; i < 10; ++i) m.tone(4000 + m.rnd.next(5000), H100);
  m.gate_off();
  for (int i = 0; i < 20; ++i) m.click(uint32_t(m.rnd.next(220) | 2));
  m.gate_off();
}
void model_crash(Model& m) {
  for (int pass = 0; pass < 3; ++pass) {
    m.gate_on();
    for (int i = 0; i < 10; ++i) m.tone(3000 + m.rnd.next(5000), H60);
    // The draws come in the game's order: tones, then k, then the clicks, then top, then e. Any
    // reordering would shift every later random number. The do-while runs at least once, and v
    // falls by 5 while it stays above k, which is between 18 and 47.
    int k = m.rnd.next(30) + 18;
    int v = 200;
    do {
      m.gate_off();
      m.click(uint32_t((v - 15) | m.rnd.next(v)));
      m.click(uint32_t((v - 15) | m.rnd.next(v)));
      v -= 5;
    } while (k < v);
    int top = m.rnd.next(300) + 40;
    m.gate_off();
    for (int c = 0; c < 30; ++c) m.click(uint32_t(m.rnd.next(top) | 2));
    int e = m.rnd.next(100) + 50;
    // i starts at 16 and rises by 5 until i + 5 reaches e, which is between 50 and 149. Each step
    // plays four clicks.
    for (int i = 16;; i += 5) {
      m.gate_off();
      for (int c = 0; c < 4; ++c) m.click(uint32_t((i - 15) | m.rnd.next(i)));
      if (i + 5 >= e) break;
    }
  }
  m.gate_off();
}

class Sfx : public KxTest {
 protected:
  void SetUp() override {
    // The listener is installed only after snd_init and the clearing, so the divisor write from
    // init is not heard.
    KxTest::SetUp();
    load_sample_game();
    sample_clock_still();
    game_rnd = {};
    snd_set_rnd(scripted_rnd);
    snd_init();
    ds_sound_on.set(1);
    heard.clear();
    host_audio_set_listener(listen);
  }
  void TearDown() override {
    host_audio_set_listener(nullptr);
    snd_set_rnd(nullptr);
    sample_clock_real();
  }
};

struct EffectCase {
  const char* name;
  void (*play)();
  void (*model)(Model&);
};
const EffectCase kEffects[] = {
    {"fx_click", fx_click, model_click},
    {"fx_chirp_hi", fx_chirp_hi, model_chirp_hi},
    {"fx_chirp_lo", fx_chirp_lo, model_chirp_lo},
    {"fx_clank", fx_clank, model_clank},
    {"fx_thud", fx_thud, model_thud},
    {"fx_hit", fx_hit, model_hit},
    {"fx_crash", fx_crash, model_crash},
};

}  // namespace

TEST_F(Sfx, EachEffectWritesItsStepsAtTheirPlacesOnTheTimeline) {
  for (const EffectCase& c : kEffects) {
    SCOPED_TRACE(c.name);
    // The model's clocks start from zero, so the host clock is restarted for each effect before it
    // plays.
    host_restart_clock();
    game_rnd = {};
    heard.clear();
    Model m;
    c.model(m);
    c.play();
    std::vector<Op> got = writes();
    ASSERT_EQ(got.size(), m.ops.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], m.ops[i]) << "step " << i;
    // The timeline ends at the model's last clock, so the final hold is waited out before the
    // effect returns.
    EXPECT_EQ(host_timeline_now(), m.tl()) << "the last hold is waited out";
    EXPECT_EQ(ds_speaker_gate.get(), 0);
    EXPECT_EQ(host_port61_get() & 3, 0);
    for (const Op& e : heard) {
      if (e.op == SpeakerOp::source) {
        ASSERT_EQ(e.value, 0u) << "effects play at the effects volume";
      }
    }
    EXPECT_EQ(heard.size(), 2 * got.size()) << "every write is announced with its source";
  }
}

TEST_F(Sfx, ThudHoldsAreFourPointFourSevenMilliseconds) {
  fx_thud();
  std::vector<Op> got = writes();
  ASSERT_GE(got.size(), 4u);
  // Divisor of 130 Hz, then 20 us and 13406 counts until the 126 Hz tone.
  ASSERT_EQ(got[2], (Op{SpeakerOp::divisor, 1193180 / 130, got[2].tl}));
  ASSERT_EQ(got[3].value, 1193180u / 126);
  double ms = double(got[3].tl - got[2].tl) * 1000 / PIT_HZ;
  // The gap is 20 us + 13406 x 1144320 / 3432 ns, about 0.020 + 4.470 ms.
  EXPECT_NEAR(ms, 0.020 + 13406 * 1144320.0 / 3432 / 1e6, 0.001);
}

TEST_F(Sfx, LongHoldsOfAHighCalibrationAreExact) {
  // At calibration 65535 a thud's hold runs the outer loop four times: 11
  // holds of 237552 counts, 0.87 s, beyond 32-bit nanosecond arithmetic.
  ds_delay_calibration.set(65535);
  // 1000 x 65535 = 0x03E7FC18 gives inner 0xE7FC = 59388 and top byte 3, so four passes.
  EXPECT_EQ(fx_hold_nested(1000, 65535), 59388u * 4);
  Model m;
  m.k = 65535;
  model_thud(m);
  fx_thud();
  EXPECT_EQ(writes(), m.ops);
  EXPECT_EQ(host_timeline_now(), m.tl());
  EXPECT_NEAR(double(host_timeline_now()) / PIT_HZ, 11 * (20e-6 + 237552 * 1144320.0 / 3432 / 1e9), 1e-6);
}

using SfxHolds = KxTest;

TEST_F(SfxHolds, LoopCountsOfTheHoldsAndTheirZeroCases) {
  struct Case {
    uint16_t k;
    uint32_t h60, h100, high;
  } cases[] = {
      {3432, 804, 1340, 13}, {4, 65536, 1, 65536}, {5, 1, 1, 65536},           {2, 65536, 65536, 65536},
      {3, 65536, 1, 65536},  {256, 60, 100, 1},    {65535, 15359, 25599, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fx_hold_60(c.k), c.h60) << c.k;
    EXPECT_EQ(fx_hold_100(c.k), c.h100) << c.k;
    EXPECT_EQ(fx_hold_high(c.k), c.high) << c.k;
  }
  EXPECT_EQ(fx_hold_nested(1000, 3432), 13406u);
  EXPECT_EQ(fx_hold_nested(10, 20), 65536u) << "a product below 256 has an inner count of 0";
  EXPECT_EQ(fx_hold_nested(0x10000, 0x100), 65536u * 2) << "inner 0, outer 2";
  // 343200000 has top byte 20, so there are 21 passes, and an inner count of 29905.
  EXPECT_EQ(fx_hold_nested(100000, 3432), 29905u * 21);
}

TEST_F(Sfx, WithTheSoundSwitchOffNothingPlaysOrWaits) {
  ds_sound_on.set(0);
  uint64_t before = host_timeline_now();
  for (const EffectCase& c : kEffects) c.play();
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(host_timeline_now(), before);
  EXPECT_EQ(game_rnd.i, 0u) << "no random numbers drawn";
}

TEST_F(Sfx, InitCalibratesAndOffSwitchesTheGateOff) {
  ds_delay_calibration.set(0);
  heard.clear();
  snd_init();
  // snd_init writes only divisor 47, with no port write.
  EXPECT_EQ(ds_delay_calibration.get(), 3432);
  EXPECT_EQ(writes(), (std::vector<Op>{{SpeakerOp::divisor, 47, host_timeline_now()}}));
  host_port61(0x4F);
  ds_speaker_gate.set(1);
  heard.clear();
  spk_off();
  EXPECT_EQ(writes(), (std::vector<Op>{{SpeakerOp::port61, 0x4C, host_timeline_now()}}));
  EXPECT_EQ(ds_speaker_gate.get(), 0);
}

TEST_F(Sfx, WithoutARandomSourceTheEffectsUseTheirOwnGenerator) {
  snd_set_rnd(nullptr);
  fx_chirp_hi();
  // x = 1 x 1103515245 + 12345 = 1103527590; (x >> 16) AND 7FFFh = 16838; mod 100 = 38.
  std::vector<Op> got = writes();
  ASSERT_GE(got.size(), 3u);
  // After the gate's two writes, the first warble tone is at 6238 - 40 Hz.
  EXPECT_EQ(got[2].value, 1193180u / (6238 - 40));
  EXPECT_EQ(game_rnd.i, 0u);
}

TEST_F(Sfx, MusicTicksInsideAnEffectPlayAtTheMusicVolume) {
  // The title tune plays; a long effect's waits cross timer ticks, which run
  // the tune on the spot.
  ds_current_voice.set(ds_music_voice.off);
  ds_music_on.set(1);
  snd_song_defaults();
  tune_start(2, 0);
  host_set_tick_handler(snd_music_tick);
  heard.clear();
  fx_thud();
  host_set_tick_handler(nullptr);
  std::vector<uint32_t> music_divisors;
  for (size_t i = 0; i < heard.size(); ++i) {
    if (heard[i].op == SpeakerOp::source) continue;
    ASSERT_GT(i, 0u);
    ASSERT_EQ(heard[i - 1].op, SpeakerOp::source) << "each write is announced first";
    // A source value of 1 marks a write made by the tune, so only those divisors are collected.
    if (heard[i - 1].value == 1 && heard[i].op == SpeakerOp::divisor) music_divisors.push_back(heard[i].value);
  }
  // A tick inside the thud played the tune's first note.
  EXPECT_EQ(music_divisors, std::vector<uint32_t>{kxgen::sample_title_tune()[3]});
  EXPECT_EQ(writes().back().op, SpeakerOp::port61) << "the thud still ends with the gate off";
  EXPECT_EQ(ds_speaker_gate.get(), 0);
}
