// The sound's timer hooks, one tick per iteration: the music voice playing
// the sample's title tune (notes, rests, repeats, vibrato), a loop noise on
// the effect voice, and the race sound (engine, siren). The speaker writes go
// to the host as in a run; the timeline stands still, so no sound is rendered
// (bench_audio measures that).
#include <benchmark/benchmark.h>

#include "common/sample_start.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "pc/kbd.h"
#include "pc/timer.h"
#include "ds/ds_race.h"
#include "sound/sound.h"

namespace {

// The sample game loaded once, its sound as the game starts it.
void load_sample() {
  static bool loaded = (sample_load_game(), true);
  (void)loaded;
  sample_start_music();
}

void finish() { sample_clock_real(); }

void BM_MusicTick(benchmark::State& state) {
  load_sample();
  tune_start(2, 0);
  for (auto _ : state) snd_music_tick();
  finish();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MusicTick);

void BM_LoopNoiseTick(benchmark::State& state) {
  load_sample();
  loop_wrench(true);
  for (auto _ : state) snd_music_tick();
  loop_wrench(false);
  finish();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoopNoiseTick);

// The race handler's sound ticks (three of every four ticks), with the
// engine speed changing every tick; range(0) 1 adds the siren.
void BM_RaceSoundTick(benchmark::State& state) {
  load_sample();
  ds_race_running.set(0);
  ds_race_hold.set(0);
  ds_prescaler.set(3);
  siren_set(state.range(0) != 0);
  snd_race_isr_enter();
  int16_t rpm = 800;
  for (auto _ : state) {
    rpm = int16_t(rpm >= 7000 ? 800 : rpm + 13);
    ds_player_phys.rpm().set(int16_t(rpm));
    if (ds_prescaler.get() == 0) ds_prescaler.set(3);
    ds_prescaler.set(uint8_t(ds_prescaler.get() - 1));
    snd_race_tick();
  }
  snd_race_isr_leave();
  finish();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaceSoundTick)->Arg(0)->Arg(1);

}  // namespace
