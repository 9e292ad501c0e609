// The host's timing on the virtual clock: timer ticks and their backlog,
// pacing, the emulated retrace and busy waits; finding game files; the
// pointer's mapping.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/host.h"
#include "support/run.h"
#include "pc/vga.h"

namespace {

constexpr uint64_t MS = 1'000'000;
constexpr uint64_t S = 1'000'000'000;
// For example, a busy wait of 13,731,350 ns falls just short of a tick and one of 13,731,351 ns
// reaches it.
constexpr uint64_t TICK = 13'731'350;  // 16384 PIT clocks, rounded down

// Counts every call of the tick handler; SetUp resets it.
int ticks_seen = 0;
void count_tick() { ++ticks_seen; }

class HostTiming : public KxTest {
 protected:
  // The divisor is set before the clock restarts, so start is the time of tick 0 at 72.8 Hz.
  void SetUp() override {
    KxTest::SetUp();
    host_clock_set_virtual(true);
    host_set_tick_handler(count_tick);
    host_set_pit_divisor(16384);
    host_set_realtime(true);
    host_restart_clock();
    start = host_now_ns();
    ticks_seen = 0;
  }
  // Puts back the real clock, the default divisor and no handler, so later tests are untouched.
  void TearDown() override {
    host_set_tick_handler(nullptr);
    host_set_pit_divisor(16384);
    host_clock_set_virtual(false);
    host_restart_clock();
  }
  // Pumps until the clock has moved on by ns; returns the ticks run meanwhile.
  static int pump_for(uint64_t ns) {
    int before = ticks_seen;
    for (uint64_t end = host_now_ns() + ns; host_now_ns() < end;) host_pump();
    return ticks_seen - before;
  }
  // Clock time just after the restart; expected times are measured from it.
  uint64_t start = 0;
};

}  // namespace

using HostTickArithmetic = KxTest;

TEST_F(HostTickArithmetic, DueTimesAreExactFarBeyondFourHours) {
  struct Case {
    uint64_t n;
    uint32_t div;
  } cases[] = {{0, 16384},
               {1, 16384},
               {73, 16384},
               {1'125'899, 16384},
               {1'125'900, 16384},
               {50'000'000, 16384},
               {281'475, 65536},
               {10'000'000'000, 65536},
               {7, 1},
               {3, 1193182},
               {123'456'789, 12345}};
  for (const Case& c : cases) {
    // Computed in 128 bits: 1,125,900 x 16384 x 10^9 exceeds 2^64 while 1,125,899 x 16384 x 10^9
    // does not, so those two cases straddle the overflow.
    unsigned __int128 want = (unsigned __int128)c.n * c.div * 1'000'000'000u / 1'193'182u;
    EXPECT_EQ(host_tick_offset_ns(c.n, c.div), uint64_t(want)) << c.n << " ticks of " << c.div;
  }
}

TEST_F(HostTiming, TicksFallDueAtThePitRate) {
  EXPECT_EQ(pump_for(S), 72);  // 72.8 per second
  EXPECT_EQ(host_ticks_run(), 72u);
  EXPECT_EQ(host_tick_time_ns(), start + host_tick_offset_ns(72, 16384));
  // Two seconds hold 145.6 ticks, so the second second runs 145 - 72 = 73.
  EXPECT_EQ(pump_for(S), 73);
  // An idle pump sleeps at most 1 ms and never past the next tick.
  uint64_t before = host_now_ns();
  host_pump();
  EXPECT_LE(host_now_ns() - before, MS);
}

TEST_F(HostTiming, AStallDeliversHalfASecondOfTicksThenRealTime) {
  host_pump();
  host_sleep_ns(10 * S);  // the process stood still (window dragged, debugger)
  host_pump();
  EXPECT_EQ(ticks_seen, 37);
  EXPECT_EQ(host_tick_time_ns(), host_now_ns()) << "the last tick run falls due now";
  // The tick clock was moved to now, so the following second runs the usual 72.
  host_pump();
  EXPECT_EQ(ticks_seen, 37) << "the backlog was dropped";
  EXPECT_EQ(pump_for(S), 72);
}

TEST_F(HostTiming, LongRunsKeepTheTickRate) {
  // Past 2^64 / 10^9 PIT clocks (4.3 hours, here 281,475 ticks of 65536)
  // every tick still falls due one period after the one before.
  host_set_pit_divisor(65536);
  const uint64_t n = 300'000;
  uint64_t t0 = host_tick_time_ns();
  for (uint64_t i = 0; i < n; ++i) {
    // Each sleep is exactly one period taken from the exact offsets, so every pump must run one
    // tick and no more.
    host_sleep_ns(host_tick_offset_ns(i + 1, 65536) - host_tick_offset_ns(i, 65536));
    int before = ticks_seen;
    host_pump();
    ASSERT_EQ(ticks_seen - before, 1) << "tick " << i + 1;
  }
  EXPECT_EQ(host_tick_time_ns() - t0, host_tick_offset_ns(n, 65536));
  EXPECT_EQ(pump_for(S), 18);
}

TEST_F(HostTiming, ANewDivisorRestartsTheTickClockAtTheCurrentTick) {
  pump_for(host_tick_offset_ns(10, 16384) + 1);
  ASSERT_EQ(ticks_seen, 10);
  uint64_t last = host_tick_time_ns();
  // A divisor of 0 stands for 65536, and the tick count restarts from the last tick run.
  host_set_pit_divisor(0);  // 65536
  EXPECT_EQ(host_tick_time_ns(), last);
  EXPECT_EQ(host_ticks_run(), 0u);
  // Sleeps to 1 ns before the first due time at the new rate: no tick yet, then one more ns brings
  // it.
  host_sleep_ns(last + host_tick_offset_ns(1, 65536) - 1 - host_now_ns());
  host_pump();
  EXPECT_EQ(ticks_seen, 10);
  host_sleep_ns(1);
  host_pump();
  EXPECT_EQ(ticks_seen, 11);
}

namespace {
uint64_t timeline_in_tick = 0;
void tick_with_busy_waits() {
  ++ticks_seen;
  uint64_t t0 = host_now_ns();
  for (int i = 0; i < 5; ++i) host_busy_wait_us(1000);
  EXPECT_EQ(host_now_ns(), t0) << "a busy wait inside a tick takes no time";
  timeline_in_tick = host_timeline_now();
}
}  // namespace

TEST_F(HostTiming, BusyWaitsInsideATickOnlyMoveTheTimeline) {
  host_set_tick_handler(tick_with_busy_waits);
  pump_for(TICK + 1);
  ASSERT_EQ(ticks_seen, 1);
  // 5 x 1193.182 clocks; the fraction is carried to the next waits.
  EXPECT_EQ(timeline_in_tick, 16384u + 5965u);
  pump_for(TICK);
  ASSERT_EQ(ticks_seen, 2);
  // The carried .91 clock plus 5965.91 makes 5966 whole clocks this time.
  EXPECT_EQ(timeline_in_tick, 2 * 16384u + 5966u);
}

TEST_F(HostTiming, BusyWaitsRunTheTicksTheyCrossInRealTime) {
  struct Case {
    uint64_t ns, timeline;
  } cases[] = {
      {1'000, 1},            // 1.193 clocks
      {100 * MS, 119'318},   // 7 ticks of 16384 clocks lie inside
      {13'731'350, 16'383},  // just short of one tick's clocks: no tick
      {13'731'351, 16'384},  // exactly one tick
  };
  for (const Case& c : cases) {
    // SetUp runs again so that each case starts from a fresh clock and count.
    SetUp();
    host_busy_wait_ns(c.ns);
    uint64_t tl = host_timeline_now();
    EXPECT_EQ(tl, c.timeline) << c.ns;
    EXPECT_EQ(uint64_t(ticks_seen), tl / 16384) << c.ns;
    // The wait ends at the real time of its timeline position.
    uint64_t want = start + host_tick_offset_ns(tl / 16384, 16384) + (tl % 16384) * S / 1'193'182;
    EXPECT_EQ(host_now_ns(), want) << c.ns;
  }
}

TEST_F(HostTiming, WithoutRealTimeBusyWaitsTakeNoTime) {
  host_set_realtime(false);
  host_busy_wait_ns(100 * MS);
  // Ticks still run for the time crossed, but the clock stays where it was.
  EXPECT_EQ(ticks_seen, 7);
  EXPECT_EQ(host_now_ns(), start);
}

TEST_F(HostTiming, RetraceAtTheStartOfEvery70HzFrame) {
  const uint64_t frame = 14'268'123;
  struct Case {
    uint64_t at;
    bool in;
  } cases[] = {{0, true},     {1'499'998, true},         {1'499'999, false},         {frame - 1, false},
               {frame, true}, {3 * frame + 1'000, true}, {3 * frame + 2 * MS, false}};
  for (const Case& c : cases) {
    SetUp();
    host_sleep_ns(c.at);
    EXPECT_EQ(host_in_vretrace(), c.in) << c.at;
    // Port 3DAh reads 9 (bits 0 and 3) during a retrace and 0 outside it; each retrace lasts the
    // first 1,499,999 ns of a frame.
    EXPECT_EQ(vga_in(0x3DA), c.in ? 9u : 0u) << c.at;
  }
  SetUp();
  host_sleep_ns(5 * MS);
  host_wait_vretrace();
  EXPECT_EQ(host_now_ns(), start + frame) << "the wait ends when the next frame starts";
  host_wait_vretrace();
  EXPECT_EQ(host_now_ns(), start + 2 * frame) << "during a retrace the wait is for the next one";
  vga_wait_in_retrace();
  EXPECT_EQ(host_now_ns(), start + 2 * frame) << "already in the retrace";
  EXPECT_GT(ticks_seen, 0) << "ticks run while waiting";
}

using HostPacing = KxTest;

TEST_F(HostPacing, FrameIntervalByRefreshCapAndVsync) {
  struct Case {
    int cap;
    const char* kx_fps;
    float refresh;
    bool vsync_requested, vsync_active;
    uint64_t interval;
  } cases[] = {
      // A usable refresh rate.
      {-1, nullptr, 60, true, true, 0},
      {-1, nullptr, 59.94f, true, false, 16'666'666},
      {-1, nullptr, 144, false, false, 6'944'444},
      {0, nullptr, 60, false, false, 0},
      {60, nullptr, 60, true, true, 0},
      {59, nullptr, 60, true, true, 0},
      {30, nullptr, 60, true, true, 33'333'333},
      {120, nullptr, 60, false, false, 8'333'333},
      // 29 Hz and unknown rates are not usable.
      {-1, nullptr, 29, true, true, 0},
      {-1, nullptr, 29, true, false, 16'666'666},
      {-1, nullptr, 0, false, false, 6'060'606},
      {0, nullptr, 0, true, false, 0},
      {50, nullptr, 0, true, true, 20'000'000},
      // KX_FPS only counts when the cap is auto.
      {-1, "0", 60, false, false, 0},
      {-1, "-3", 0, false, false, 0},
      {-1, "50", 60, true, false, 20'000'000},
      {-1, "75", 60, true, true, 0},
      {-1, "", 0, false, false, 6'060'606},
      {100, "0", 0, false, false, 10'000'000},
  };
  // For example, a cap of 30 at 60 Hz gives 33,333,333 ns, one thirtieth of a second.
  for (const Case& c : cases)
    EXPECT_EQ(host_frame_interval_ns(c.cap, c.kx_fps, c.refresh, c.vsync_requested, c.vsync_active), c.interval)
        << "cap " << c.cap << " KX_FPS " << (c.kx_fps ? c.kx_fps : "unset") << " refresh " << c.refresh << " vsync "
        << c.vsync_requested << c.vsync_active;
}

using HostPointer = KxTest;

TEST_F(HostPointer, GamePixelsForEveryFrameWidth) {
  struct Case {
    float mx, my;
    int w;
    uint16_t x, y;
  } cases[] = {
      {0, 0, 320, 0, 0},
      {319, 239, 320, 319, 199},
      {160, 120, 320, 160, 100},
      {-5, 500, 320, 0, 199},
      {1279, 959, 1280, 319, 199},
      {640, 480, 1280, 160, 100},
      // Frames narrower than 4 pixels are still at least one pixel high.
      {0, 0, 1, 0, 0},
      {5, 5, 1, 0, 0},
      {1, 1, 2, 160, 0},
      {2, 0.5f, 3, 213, 50},
  };
  // The frame is taken as w wide and w * 3 / 4 high (at least 1), and is scaled to 320 x 200 and
  // clamped. For w = 3 the height is 2, so x = 2 * 320 / 3 = 213 and y = 0.5 * 200 / 2 = 50.
  for (const Case& c : cases) {
    uint16_t x = 0xFFFF, y = 0xFFFF;
    host_pointer_to_game(c.mx, c.my, c.w, &x, &y);
    EXPECT_EQ(x, c.x) << c.mx << "," << c.my << " on " << c.w;
    EXPECT_EQ(y, c.y) << c.mx << "," << c.my << " on " << c.w;
  }
}

using HostGamePath = KxTest;

TEST_F(HostGamePath, FindsFilesInAnyCase) {
  TempDir dir;
  std::fclose(std::fopen(dir.file("LIB1").c_str(), "wb"));
  std::fclose(std::fopen(dir.file("Hall.Dat").c_str(), "wb"));
  host_set_game_dir(dir.path().c_str());
  auto path = [](const char* name, bool create) {
    // Returns an allocated path or null; it is freed with host_free.
    char* p = host_game_path(name, create);
    std::string s = p ? p : "(null)";
    host_free(p);
    return s;
  };
  EXPECT_EQ(path("LIB1", false), dir.file("LIB1"));
  EXPECT_EQ(path("lib1", false), dir.file("LIB1"));
  EXPECT_EQ(path("hall.dat", true), dir.file("Hall.Dat")) << "an existing file is found also when creating";
  EXPECT_EQ(path("DODAVO1.SAV", false), "(null)");
  EXPECT_EQ(path("DODAVO1.SAV", true), dir.file("DODAVO1.SAV")) << "a new file keeps the name as given";
  // Clears the game folder so later tests do not see it.
  host_set_game_dir(nullptr);
}
