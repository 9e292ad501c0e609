// The car drawing's costs: composing a car (one image, or the four shifted
// images of a moving car) against a plain copy of the bytes it writes, and a
// whole garage arrival on the virtual clock against one 320 x 70 latch copy
// per step of it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/hooks.h"
#include "common/sample_start.h"
#include "data/lib.h"
#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "ds/ds_video.h"
#include "garage/garage_draw.h"
#include "gen/art.h"
#include "gen/kxgen.h"
#include "gen/sample_parts.h"
#include "machine/dos.h"
#include "machine/memory.h"
#include "machine/modules.h"
#include "platform/host.h"
#include "video/blit.h"
#include "video/gfx.h"
#include "video/screen.h"

namespace {

// The sample loaded with its libraries and RAD_ERED, the garage on both pages.
struct Garage {
  std::string dir;
  int16_t model = 0;
  Garage() {
    char tmpl[] = "/tmp/kx-bench-car-XXXXXX";
    dir = mkdtemp(tmpl);
    if (!kxgen::write_sample_folder(dir, {})) std::abort();
    sample_clock_still();
    sample_load_game();
    modules_init();
    sample_open_libraries(dir);
    sample_start_graphics();
    rad_ered_load();
    // The widest body, with every layer.
    int widest = 0;
    for (int m = 0; m < kxgen::SAMPLE_MODELS - 1; ++m) {
      const int w = kxgen::body_layout(kxgen::sample_model_body(m)).width;
      if (w > widest) widest = w, model = int16_t(m);
    }
    const kxgen::Body b = kxgen::sample_model_body(model);
    const OptionRec opt = ds_model_options[uint32_t(model)];
    opt.option1().set(kxgen::option_picture(b, kxgen::BodyOption::wing));
    opt.option2().set(kxgen::option_picture(b, kxgen::BodyOption::pipes));
    opt.option4().set(kxgen::option_picture(b, kxgen::BodyOption::roof));
    opt.bit8().set(kxgen::option_picture(b, kxgen::BodyOption::blower));
    ds_car_figure.set(kxgen::PIC_DRIVER_FIRST);
    ds_scene.set(1);
    ds_two_pages.set(0);
    show_picture(kxgen::PIC_GARAGE, -1);
    ds_two_pages.set(1);
    page_copy_rect(ds_draw_page.get(), ds_shown_page.get(), 0, 0, 319, 199);
  }
  ~Garage() {
    dos_close_all();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Garage& garage() {
  static Garage g;
  return g;
}

uint16_t tyres() { return uint16_t(ds_tyre_entries.off + 8); }

void BM_CarCompose(benchmark::State& state) {
  const int16_t model = garage().model, copies = int16_t(state.range(0));
  if (fp_null(ds_arena_car_cache.get())) ds_arena_car_cache.set(arena_bitmap_alloc(PANEL_W, PANEL_H, 1, ARENA_LOW));
  farptr out[CAR_COPIES];
  for (auto _ : state) {
    car_compose(out, model, 15, 8, 1, tyres(), 1, copies);
    arena_reset_stacks();
  }
}
BENCHMARK(BM_CarCompose)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// The bytes a compose writes: its images with their masks.
void BM_CarComposeReference(benchmark::State& state) {
  const kxgen::BodyLayout& l = kxgen::body_layout(kxgen::sample_model_body(garage().model));
  const size_t bytes = size_t(state.range(0)) * size_t((l.width + 8 + 7) / 8) * l.height * 5;
  std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CarComposeReference)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// The steps of a garage arrival of the widest car.
int arrival_steps() {
  anim_phases(1, 8, 4, 2, int16_t(car_left_x(kxgen::body_layout(kxgen::sample_model_body(garage().model)).width) +
                                   kxgen::body_layout(kxgen::sample_model_body(garage().model)).width),
              0, 60);
  int n = 0;
  for (uint16_t at = ds_car_anim.step().get(); AnimStep{at}.count().get() > 0; at = uint16_t(at + AnimStep::size))
    n += AnimStep{at}.count().get();
  return n;
}

void BM_CarArrival(benchmark::State& state) {
  const int16_t model = garage().model;
  state.counters["steps"] = arrival_steps();
  for (auto _ : state) car_draw(CAR_ARRIVE_BAND, model, 15, 8, 0, 152, 0, tyres());
}
BENCHMARK(BM_CarArrival)->Unit(benchmark::kMillisecond);

void BM_CarArrivalReference(benchmark::State& state) {
  garage();
  const int steps = arrival_steps();
  const farptr from = far_rd(ds_page2.get(), BM_DATA), to = far_rd(ds_draw_page.get(), BM_DATA);
  for (auto _ : state) {
    for (int i = 0; i < steps; ++i) ega_latch_copy(from, to, 40, 70, 0, 83, 40);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CarArrivalReference)->Unit(benchmark::kMillisecond);

}  // namespace
