// The speaker's rendering: the cost of one second of sound, played through
// the real timeline (72.8 ticks, each rendering up to itself and flushing).
// One second of real time is 1e9 ns, so the time per iteration divided by
// 1e7 is the share of real time in percent.
#include <benchmark/benchmark.h>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/host.h"

namespace {

uint32_t next_divisor = 300;
void change_divisor() {
  next_divisor = next_divisor >= 3000 ? 300 : next_divisor + 37;
  host_pit2_divisor(next_divisor);
}

void start(uint32_t divisor, void (*tick)()) {
  host_clock_set_virtual(true);
  host_set_realtime(false);
  host_set_pit_divisor(16384);
  host_set_tick_handler(tick);
  host_restart_clock();
  host_set_volumes(100, 100);
  host_pit2_divisor(divisor);
  host_port61(3);
}

void finish() {
  host_port61(0);
  host_set_tick_handler(nullptr);
  host_set_realtime(true);
  host_clock_set_virtual(false);
}

// A steady tone: divisor range(0) (0 is 65536).
void BM_RenderSecond(benchmark::State& state) {
  start(uint32_t(state.range(0)), nullptr);
  for (auto _ : state) host_busy_wait_ns(1'000'000'000);
  finish();
  state.SetItemsProcessed(state.iterations() * 44100);  // samples
}
BENCHMARK(BM_RenderSecond)->Arg(1)->Arg(2)->Arg(1193)->Arg(0)->Unit(benchmark::kMicrosecond);

// The divisor changes on every tick, as the engine sound does.
void BM_RenderSecondDivisorEveryTick(benchmark::State& state) {
  start(300, change_divisor);
  for (auto _ : state) host_busy_wait_ns(1'000'000'000);
  finish();
  state.SetItemsProcessed(state.iterations() * 44100);
}
BENCHMARK(BM_RenderSecondDivisorEveryTick)->Unit(benchmark::kMicrosecond);

// Silence (the gate off): the floor of the filters and the queue.
void BM_RenderSecondSilent(benchmark::State& state) {
  start(1193, nullptr);
  host_port61(0);
  for (auto _ : state) host_busy_wait_ns(1'000'000'000);
  finish();
  state.SetItemsProcessed(state.iterations() * 44100);
}
BENCHMARK(BM_RenderSecondSilent)->Unit(benchmark::kMicrosecond);

}  // namespace
