// The speaker's sound: rendered samples against a clock-by-clock model of the
// PIT channel 2 and port 0x61, volumes, the filters' decay, the WAV copy and
// the audio queue's limits.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "support/run.h"

namespace {

// Nanoseconds in a millisecond, the unit host_busy_wait_ns takes.
constexpr uint64_t MS = 1'000'000;
constexpr uint64_t UNITS = 44100;  // a clock in the renderer's units; a sample is PIT_HZ of them

// PORT writes the byte for port 0x61, where the model treats bit 0 as the channel 2 gate and bit 1
// as the speaker enable. DIVISOR loads channel 2's latch. SOURCE selects the music volume when a
// is nonzero and the effects volume otherwise. VOLUMES sets music to a and effects to b.
enum Kind { PORT, DIVISOR, SOURCE, VOLUMES };
// at_ms counts from the start of play. A case's ops must come in non-decreasing at_ms order,
// because play waits the unsigned difference from the previous op.
struct Op {
  uint64_t at_ms;
  Kind kind;
  // b is read only by VOLUMES.
  int a, b = 0;
};
// clock is the timeline reading taken just before the op was applied; the model applies the op
// before that clock's toggle and output.
struct Event {
  uint64_t clock;
  Op op;
};

// A path that cannot be opened gives an empty vector.
std::vector<uint8_t> slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  // The top byte is widened first so that shifting it by 24 cannot overflow a signed int.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
std::vector<int16_t> wav_samples(const std::vector<uint8_t>& b) {
  std::vector<int16_t> s;
  // Skips the 44-byte header and joins byte pairs little-endian; a trailing odd byte is dropped.
  for (size_t i = 44; i + 1 < b.size(); i += 2) s.push_back(int16_t(b[i] | b[i + 1] << 8));
  return s;
}

// The speaker clock by clock: the output changes (divisor + 1) / 2 clocks
// after turning high and divisor / 2 after turning low (at least one clock);
// each sample is the high time x volume it covers, then the two filters.
std::vector<int16_t> model(const std::vector<Event>& events, uint64_t clocks) {
  // With port 0 the gate and speaker are both off, so nothing sounds until a PORT op.
  uint8_t port = 0;
  // A divisor of 0 stands for 65536, which the DIVISOR branch repeats.
  uint32_t latch = 65536;
  // The output idles high, but it counts toward a sample only while the speaker bit is also set.
  bool out = true;
  // The clock of the next toggle; it has meaning only while the gate is on.
  uint64_t next = 0;
  bool music = false;
  int vol_music = 100, vol_effects = 100;
  // Divisor 1193 gives 597 clocks high and 596 low, and divisor 3 gives 2 and 1. Divisor 1 gives 1
  // and max(0, 1) = 1, so one clock each way.
  auto half = [&](bool high) { return std::max<uint64_t>(high ? (latch + 1) / 2 : latch / 2, 1); };
  // The two spare entries allow for the last clock spilling into sample k + 1; rendering stops at
  // the last whole sample.
  std::vector<uint64_t> acc(clocks * UNITS / PIT_HZ + 2, 0);
  size_t e = 0;
  for (uint64_t c = 0; c < clocks; ++c) {
    // Every op stamped with this clock takes effect before this clock's toggle check and output.
    for (; e < events.size() && events[e].clock == c; ++e) {
      const Op& op = events[e].op;
      if (op.kind == PORT) {
        // Only a rising gate bit restarts the count: the output goes high and the first toggle
        // comes half(true) later. Writes that keep the gate on leave the count running.
        if (!(port & 1) && (op.a & 1)) {
          out = true;
          next = c + half(true);
        } else if (!(op.a & 1)) {
          out = true;
        }
        port = uint8_t(op.a);
      } else if (op.kind == DIVISOR) {
        // next is not recomputed here, so the pending half period runs at its old length and the
        // new divisor takes effect at the next toggle.
        latch = op.a ? op.a : 65536;
      } else if (op.kind == SOURCE) {
        music = op.a != 0;
      } else {
        vol_music = op.a;
        vol_effects = op.b;
      }
    }
    // A toggle fires only on the exact clock, so next must stay ahead of c while the gate is on;
    // half() returning at least 1 ensures that.
    if ((port & 1) && c == next) {
      out = !out;
      next = c + half(out);
    }
    // A low output or a disabled speaker adds nothing to the sample.
    if (!((port & 2) && out)) continue;
    uint64_t vol = music ? vol_music : vol_effects;
    // A clock covers units [from, to) and sample k covers [k × PIT_HZ, edge). A clock is shorter
    // than a sample, so its share is split across at most two samples.
    uint64_t from = c * UNITS, to = from + UNITS, k = from / PIT_HZ, edge = (k + 1) * PIT_HZ;
    if (to <= edge) {
      acc[k] += UNITS * vol;
    } else {
      acc[k] += (edge - from) * vol;
      acc[k + 1] += (to - edge) * vol;
    }
  }
  std::vector<int16_t> out_samples;
  double x1 = 0, y1 = 0, z = 0;
  // Only whole samples are produced, floor(clocks × UNITS / PIT_HZ) of them.
  for (uint64_t k = 0; k < clocks * UNITS / PIT_HZ; ++k) {
    // x is the fraction of the sample spent high, scaled by volume / 100: a sample high throughout
    // at volume 100 gives 1.0.
    double x = double(acc[k]) / (double(PIT_HZ) * 100);
    // A DC-blocking high-pass, which lets a held level fall back toward zero.
    double y = (x - x1) + 0.99715 * y1;
    x1 = x;
    y1 = y;
    // A one-pole low-pass. For a first sample that is all high, x = y = 1 and z = 0.7603, which
    // scales to the 7603 the other tests expect.
    z = z + 0.7603 * (y - z);
    // Scaled by 10000 and clamped to ±32767 before truncation to int16.
    out_samples.push_back(int16_t(std::clamp(z * 10000, -32767.0, 32767.0)));
  }
  return out_samples;
}

class Speaker : public KxTest {
 protected:
  // With a virtual clock, no tick handler and realtime off, the sound timeline advances only
  // through host_busy_wait_ns, so each render repeats exactly. Volumes return to full each time.
  void SetUp() override {
    KxTest::SetUp();
    host_clock_set_virtual(true);
    host_set_tick_handler(nullptr);
    host_set_pit_divisor(16384);
    host_set_realtime(false);
    host_set_volumes(100, 100);
    host_restart_clock();
  }
  void TearDown() override {
    // Closes any WAV copy still open and returns the clock to real time for later tests.
    host_audio_dump_finish();
    host_set_realtime(true);
    host_clock_set_virtual(false);
    host_restart_clock();
  }
  void apply(const Op& op) {
    if (op.kind == PORT)
      host_port61(uint8_t(op.a));
    else if (op.kind == DIVISOR)
      host_pit2_divisor(uint32_t(op.a));
    else if (op.kind == SOURCE)
      host_speaker_source(op.a != 0);
    else
      host_set_volumes(op.a, op.b);
  }
  // Plays the operations at their times on the sound timeline and returns the
  // samples of the WAV copy, and the events at the clocks they fell on.
  std::vector<int16_t> play(const std::vector<Op>& ops, uint64_t total_ms, std::vector<Event>* events = nullptr) {
    // Each call reopens the same path, so each play replaces the previous copy.
    host_audio_dump_open(dir.file("out.wav").c_str());
    uint64_t at = 0;
    for (const Op& op : ops) {
      // Advances the sound timeline by the gap since the previous op; ops in the same ms get no
      // wait.
      host_busy_wait_ns((op.at_ms - at) * MS);
      at = op.at_ms;
      // Stamped before apply, matching how the model handles an op at its clock.
      if (events) events->push_back({host_timeline_now(), op});
      apply(op);
    }
    host_busy_wait_ns((total_ms - at) * MS);
    // The model derives its sample count from this total clock count.
    clocks = host_timeline_now();
    // Finishing before the read puts the final sizes into the header.
    host_audio_dump_finish();
    return wav_samples(slurp(dir.file("out.wav")));
  }
  TempDir dir;
  uint64_t clocks = 0;
};

}  // namespace

TEST_F(Speaker, SamplesMatchTheClockByClockModel) {
  struct Case {
    const char* what;
    std::vector<Op> ops;
    uint64_t ms;
  } cases[] = {
      {"1000 Hz from divisor 1193", {{0, DIVISOR, 1193}, {0, PORT, 3}}, 1000},
      {"odd divisor 3", {{0, DIVISOR, 3}, {1, PORT, 3}}, 40},
      {"divisor 2", {{0, DIVISOR, 2}, {0, PORT, 3}}, 40},
      {"divisor 1: one clock high, one low", {{0, DIVISOR, 1}, {0, PORT, 3}}, 40},
      {"divisor 0 plays 65536", {{0, DIVISOR, 0}, {0, PORT, 3}}, 300},
      {"pitch change while the gate is on", {{0, DIVISOR, 1193}, {0, PORT, 3}, {13, DIVISOR, 4000}}, 60},
      {"gate runs while the speaker is off", {{0, DIVISOR, 997}, {0, PORT, 1}, {7, PORT, 3}, {21, PORT, 1}}, 40},
      {"gate off holds the output high", {{0, DIVISOR, 997}, {0, PORT, 3}, {7, PORT, 2}, {31, PORT, 0}}, 60},
      {"effects, then music at half volume",
       {{0, VOLUMES, 50, 100},
        {0, DIVISOR, 1500},
        {0, PORT, 3},
        {20, PORT, 0},
        {30, SOURCE, 1},
        {30, DIVISOR, 900},
        {30, PORT, 3}},
       60},
      {"volumes change during a note", {{0, DIVISOR, 1193}, {0, PORT, 3}, {10, VOLUMES, 100, 30}}, 30},
  };
  for (const Case& c : cases) {
    // SetUp runs again for each case to restart the clock and reset the volumes; the gate and
    // divisor come from each case's ops.
    SetUp();
    std::vector<Event> events;
    std::vector<int16_t> got = play(c.ops, c.ms, &events);
    std::vector<int16_t> want = model(events, clocks);
    // A length mismatch ends the whole test, since a sample-by-sample comparison would mean
    // nothing.
    ASSERT_EQ(got.size(), want.size()) << c.what;
    int wrong = 0;
    // At most five differing samples are reported per case.
    for (size_t i = 0; i < got.size() && wrong < 5; ++i)
      if (got[i] != want[i]) {
        ++wrong;
        ADD_FAILURE() << c.what << ": sample " << i << " is " << got[i] << ", not " << want[i];
      }
  }
}

TEST_F(Speaker, ThousandHertzFromDivisor1193) {
  std::vector<int16_t> s = play({{0, DIVISOR, 1193}, {0, PORT, 3}}, 1000);
  // One second at 44100 samples a second.
  ASSERT_EQ(s.size(), 44100u);
  int rising = 0;
  // The high-pass centres the square wave on zero, so each period crosses upward once.
  for (size_t i = 1; i < s.size(); ++i) rising += s[i - 1] < 0 && s[i] >= 0;
  EXPECT_NEAR(rising, 1000, 1);
  // 597 clocks high and 596 low: the mean of the high time over whole periods
  // is just above a half, which the first sample (all high) shows at once.
  EXPECT_EQ(s[0], 7603);
}

TEST_F(Speaker, HalfAmplitudeAtVolumeFifty) {
  std::vector<Op> note = {{0, DIVISOR, 2711}, {0, PORT, 3}};
  std::vector<int16_t> full = play(note, 200);
  SetUp();
  // Set after SetUp, which restores 100 and 100. The effects volume applies because no SOURCE op
  // selects music.
  host_set_volumes(100, 50);
  std::vector<int16_t> half = play(note, 200);
  ASSERT_EQ(full.size(), half.size());
  int16_t peak = 0;
  for (size_t i = 0; i < full.size(); ++i) {
    // One unit of slack covers the int16 truncation of each sample.
    EXPECT_NEAR(half[i], full[i] / 2.0, 1.0) << i;
    peak = std::max(peak, full[i]);
  }
  // Makes sure the note is loud enough for the halving check to mean something.
  EXPECT_GT(peak, 7000);
}

TEST_F(Speaker, AHeldLevelDecaysToSilence) {
  // Port value 2 turns the speaker on with the gate off, so the output stays high and only the
  // filters shape the level.
  std::vector<int16_t> s = play({{0, PORT, 2}}, 1500);
  ASSERT_EQ(s.size(), 66150u);
  EXPECT_EQ(s[0], 7603);
  size_t peak = size_t(std::max_element(s.begin(), s.end()) - s.begin());
  EXPECT_LT(peak, 10u) << "the smoothing filter rises within a few samples";
  // Once the low-pass has peaked, the high-pass decay never rises again.
  for (size_t i = peak + 1; i < s.size(); ++i) ASSERT_LE(s[i], s[i - 1]) << i;
  EXPECT_LT(s[4410], 2000) << "after 100 ms";
  EXPECT_EQ(s[44100], 0) << "after a second";
  EXPECT_EQ(s.back(), 0);
}

TEST_F(Speaker, TenSecondsOfSilenceInTheWavCopy) {
  play({}, 10'000);
  std::vector<uint8_t> b = slurp(dir.file("out.wav"));
  // 10 s × 44100 samples × 2 bytes = 882000 data bytes after the 44-byte header.
  ASSERT_EQ(b.size(), 44u + 882'000u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  // The RIFF size leaves out the first 8 bytes, so it is 36 header bytes plus the data.
  EXPECT_EQ(le32(b, 4), 36u + 882'000u);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(le32(b, 16), 16u);
  EXPECT_EQ(le32(b, 20), 1u | 1u << 16) << "PCM, mono";
  EXPECT_EQ(le32(b, 24), 44100u);
  // The byte rate is 44100 samples × 2 bytes.
  EXPECT_EQ(le32(b, 28), 88200u);
  EXPECT_EQ(le32(b, 32), 2u | 16u << 16) << "2-byte blocks of 16 bits";
  EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
  EXPECT_EQ(le32(b, 40), 882'000u);
  EXPECT_EQ(host_audio_dump_samples(), 441'000u);
  // With port 0, every sample is exactly zero.
  for (size_t i = 44; i < b.size(); ++i) ASSERT_EQ(b[i], 0) << i;
}

TEST_F(Speaker, TheWavCopyStopsBeforeItsSizesOverflow) {
  // The largest count whose RIFF size, 36 + 2 × max, still fits in 32 bits.
  const uint32_t max = (0xFFFFFFFFu - 36) / 2;
  host_audio_dump_open(dir.file("big.wav").c_str());
  // Starting 100 short of the cap, only 100 of the rendered samples are written.
  host_audio_dump_set_count(max - 100);
  host_busy_wait_ns(100 * MS);  // 4410 samples, of which 100 fit
  EXPECT_EQ(host_audio_dump_samples(), max);
  host_audio_dump_finish();
  std::vector<uint8_t> b = slurp(dir.file("big.wav"));
  // The file holds just the header and those 100 samples, while the header sizes report the full
  // capped count.
  EXPECT_EQ(b.size(), 44u + 200u);
  EXPECT_EQ(le32(b, 4), 36u + 2 * max) << "the RIFF size does not wrap";
  EXPECT_EQ(le32(b, 40), 2 * max);
}

TEST_F(Speaker, AWavCopyThatCannotBeWrittenIsReported) {
  testing::internal::CaptureStderr();
  host_audio_dump_open(dir.file("no/such/folder/out.wav").c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "cannot write " + dir.file("no/such/folder/out.wav") + "\n");
  host_busy_wait_ns(100 * MS);  // renders and flushes without a copy
  // The count stays 0 because no copy is open.
  EXPECT_EQ(host_audio_dump_samples(), 0u);
}

using AudioQueueAction = KxTest;

TEST_F(AudioQueueAction, HeldBetweenFortyMillisecondsAndAQuarterSecond) {
  struct Case {
    int queued;
    AudioQueue action;
  } cases[] = {{-1, AudioQueue::refill_first}, {0, AudioQueue::refill_first}, {1, AudioQueue::refill_first},
               {2, AudioQueue::append},        {22051, AudioQueue::append},   {22052, AudioQueue::drop}};
  // The boundaries checked: counts below 2, negative ones included, refill first; 2 through 22051
  // append; 22052 drops.
  for (const Case& c : cases) EXPECT_EQ(host_audio_queue_action(c.queued), c.action) << c.queued;
}
