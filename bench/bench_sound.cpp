// The sound's timer hooks, one tick per iteration: the music voice playing
// the sample's title tune (notes, rests, repeats, vibrato), a loop noise on
// the effect voice, and the race sound (engine, siren). The speaker writes go
// to the host as in a run; the timeline stands still, so no sound is rendered
// (bench_audio measures that).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gen/kxgen.h"
#include "host/clock.h"
#include "host/host.h"
#include "host/kbd.h"
#include "host/timer.h"
#include "race/race_phys.h"
#include "sound/sound.h"

namespace {

// The sample game loaded once, its sound data in place.
void load_sample() {
  static bool loaded = [] {
    char tmpl[] = "/tmp/kx-bench-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    char err[256];
    if (!kxgen::write_sample_folder(dir, {}) || !mem_load_exe((dir + "/KX.EXE").c_str(), err, sizeof err))
      std::abort();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return true;
  }();
  (void)loaded;
  host_clock_set_virtual(true);
  host_set_realtime(false);
  host_set_tick_handler(nullptr);
  host_restart_clock();
  snd_song_defaults();
  ds_sound_on.set(1);
  ds_music_on.set(1);
  ds_current_voice.set(ds_music_voice.off);
  ds_speaker_owner.set(OWNER_MUSIC);
  ds_saved_music_on.set(NOTHING_SAVED);
}

void finish() {
  host_set_realtime(true);
  host_clock_set_virtual(false);
}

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
    ds_ww(uint16_t(PLAYER_PHYS + PHYS_RPM), uint16_t(rpm));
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
