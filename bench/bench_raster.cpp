// The enhanced view's rasterizer on a scene that stands for a road frame:
// a race sky with a scrolling skyline, ground and road in one-eighth-segment
// strips with a curve and a crest, 40 scaled sprite images with transparent
// pixels, a rear mirror: some 400 commands. Measured per composition with the
// commands already built, at (res_scale, aa) = (1,1), (2,2), (4,2), (4,4),
// (8,2):
//   BM_Dispatch     draw and resolve, on 1 and on 2 workers;
//   BM_Resolve      the resolve alone;
//   BM_ClassicEga   the EGA model's composition of a frame of the same size;
//   BM_Memcpy       this machine's memory bandwidth (a 128 MB copy).
// Each rasterizer figure carries bound_ms, the time to write the sample buffer
// once, read it once and write the frame's enhanced rows once at the copy
// bandwidth measured in the same run, and ratio, its time over that bound.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "enhanced/enh_raster.h"
#include "enhanced/enh_sprite.h"
#include "pc/ega.h"
#include "pc/vga.h"

namespace {

constexpr size_t COPY_BYTES = size_t(128) << 20;

// Bytes copied per second by one memcpy of 128 MB, the best of a few.
double copy_bandwidth() {
  static double bw = [] {
    std::vector<uint8_t> a(COPY_BYTES, 1), b(COPY_BYTES, 2);
    double best = 1e30;
    for (int i = 0; i < 6; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      std::memcpy(b.data(), a.data(), COPY_BYTES);
      benchmark::ClobberMemory();
      double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      best = std::min(best, t);
      std::swap(a, b);
    }
    return double(COPY_BYTES) / best;
  }();
  return bw;
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> a(COPY_BYTES, 1), b(COPY_BYTES, 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), COPY_BYTES);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(COPY_BYTES));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A sprite: an upright shape with a transparent surround, colours by row.
struct Sprite {
  std::vector<uint8_t> px;
  enh_image img;
  Sprite(int w, int h, uint8_t base) : px(size_t(w) * h, ENH_TRANSPARENT) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
        if (dx * dx + dy * dy * 0.6 < 0.9) px[size_t(y) * w + x] = uint8_t((base + y / 6 + x / 9) & 15);
      }
    img = enh_image{w, h, px.data()};
  }
};

// The skyline pictures in rows 102..183 of the page at video offset 0x2000.
void paint_skyline() {
  vga_mode_0d();
  for (int row = 102; row < 184; ++row)
    for (int x = 0; x < 320; ++x) {
      int c;
      if (row < 163) {  // far layer: sky bands and towers
        const int top = 140 + int(12 * std::sin(x * 0.07)) + (x % 37 < 9 ? -15 : 0);
        c = row < top ? (row < 120 ? 9 : 11) : 8;
      } else {  // near layer: hills
        c = row < 168 + int(5 * std::sin(x * 0.11)) ? 3 : 2;
      }
      const uint16_t o = uint16_t(0x2000 + row * 40 + x / 8);
      const uint8_t bit = uint8_t(0x80 >> (x & 7));
      for (unsigned p = 0; p < 4; ++p) {
        uint8_t& b = ega_plane(p)[o];
        b = (c >> p & 1) ? uint8_t(b | bit) : uint8_t(b & ~bit);
      }
    }
}

struct Scene {
  std::vector<Sprite> sprites;
  int commands = 0;

  Scene() {
    sprites.reserve(6);
    for (int i = 0; i < 6; ++i) sprites.emplace_back(24 + 8 * i, 40 + 4 * i, uint8_t(2 + i));
  }

  // The commands of one road frame, the car at position p.
  void build(double p) {
    enh_raster_begin();
    const double L = 2400, horizon = 60;
    enh_draw_sky(false, horizon, p * 3.1);
    auto curve = [&](double x) { return 70 * ((x - p) / 14) * ((x - p) / 14); };
    auto crest = [&](double x) { return 3 * std::sin((x - p) * 0.4); };
    auto proj_x = [&](double u, double x, double d) { return 160 - ((L - (u + curve(x) * d / 4)) * 4) / d; };
    auto proj_y = [&](double x, double d) { return ((crest(x) * d / 30 + 100) * 4) / d + horizon; };
    // Forward strips, far to near, in eighths of a segment.
    int sprite = 0;
    for (double g = std::floor((p + 14) * 8) / 8; g > p - 0.25; g -= 0.125) {
      const double n = std::max(g - 0.125, p - 0.25);
      const double df = (g - p) * 8 + 4, dn = (n - p) * 8 + 4;
      const double yf = proj_y(g, df), yn = proj_y(n, dn);
      if (yf >= yn) continue;
      enh_fill_rows(yf, yn, 9);
      const double xs[4] = {proj_x(1600, g, df), proj_x(3200, g, df), proj_x(3200, n, dn), proj_x(1600, n, dn)};
      const double ys[4] = {yf, yf, yn, yn};
      enh_fill_poly(xs, ys, 4, int(g * 8) % 16 < 8 ? 1 : 15);
      if (int(std::floor(g)) % 2 == 0) {
        const double cs[4] = {proj_x(2388, g, df), proj_x(2412, g, df), proj_x(2412, n, dn), proj_x(2388, n, dn)};
        enh_fill_poly(cs, ys, 4, 4);
      }
      // Roadside objects at every third of a segment on alternate sides.
      if (g - p >= 1 && std::fmod(g * 8, 3) < 0.01 && sprite < 40) {
        const Sprite& sp = sprites[size_t(sprite) % sprites.size()];
        const double scale = 24 / df, x = proj_x(sprite % 2 ? 3700 : 1100, g, df);
        const double w = sp.img.width * scale, h = sp.img.height * scale;
        if (sprite % 2)
          enh_draw_image(&sp.img, x, yf - h, x + w, yf);
        else
          enh_draw_image(&sp.img, x, yf - h, x - w, yf);  // mirrored on the left
        ++sprite;
      }
    }
    // The opponent ahead.
    enh_draw_image(&sprites[5].img, 140, 70, 186, 95);
    // The rear mirror: background rows, a few strips, the frame.
    enh_clip(242, 22, 318, 43);
    enh_fill_rows(22, 43, 9);
    for (int k = 0; k < 24; ++k) {
      const double y0 = 30 + k * 0.5, y1 = y0 + 0.5;
      const double xs[4] = {270 - k * 0.8, 290 + k * 0.8, 291 + k * 0.8, 269 - k * 0.8};
      const double ys[4] = {y0, y0, y1, y1};
      enh_fill_poly(xs, ys, 4, k % 4 < 2 ? 1 : 15);
    }
    enh_clip_view();
    enh_fill_rect(240, 23, 241, 43, 2);
    enh_fill_rect(241, 23, 242, 43, 4);
    enh_fill_rect(318, 23, 319, 43, 4);
    enh_fill_rect(319, 23, 320, 43, 2);
    commands = enh_raster_detail::commands();
  }
};

// The classic overlays that stay: the mirror's housing and the dashboard's
// top edge, as foreground of the shown page at offset 0.
void mark_overlays() {
  std::memset(ega_fg(), 0, 0x10000);
  std::memset(ega_written(), 0, 0x10000);
  for (int y = 18; y < 24; ++y) std::memset(ega_fg() + y * 40 + 30, 0xFF, 10);
  for (int y = 96; y < 102; ++y) std::memset(ega_fg() + y * 40, 0xFF, 40);
}

// The bandwidth bound of one composition at scale R, aa A, in seconds.
double bound_seconds(int R, int A) {
  const double s = R * A;
  const double buffer = 320 * s * 84 * s;
  const double frame_rows = 320.0 * R * 84 * R * 4;
  return (2 * buffer + frame_rows) / copy_bandwidth();
}

struct Setup {
  std::vector<uint32_t> frame;
  uint32_t colours[16];
  Scene scene;
  Setup(int R, int A) {
    paint_skyline();
    mark_overlays();
    ega_detail::model.scale = R;
    enh_raster_set_scale(R, A);
    frame.assign(size_t(320) * R * 200 * R, 0);
    for (int k = 0; k < 16; ++k) colours[k] = EGA_COLOURS[k];
    scene.build(37.3);
  }
  ~Setup() { ega_detail::model.scale = 1; }
};

using Clock = std::chrono::steady_clock;

// Times every composition: ratio is the mean time over the bound; the
// machine is shared, so the best and the median composition are reported
// too (best_ms, best_ratio, median_ms).
void compose_loop(benchmark::State& state, bool draw) {
  const int R = int(state.range(0)), A = int(state.range(1));
  enh_raster_set_workers(int(state.range(2)));
  Setup su(R, A);
  enh_raster_detail::run(su.frame.data(), su.colours, 16, 0, 102, true, false);
  std::vector<double> times;
  double total = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    enh_raster_detail::run(su.frame.data(), su.colours, 16, 0, 102, draw, true);
    benchmark::ClobberMemory();
    const double t = std::chrono::duration<double>(Clock::now() - t0).count();
    times.push_back(t);
    total += t;
  }
  std::sort(times.begin(), times.end());
  const double bound = bound_seconds(R, A);
  state.counters["bound_ms"] = bound * 1e3;
  state.counters["ratio"] = total / double(times.size()) / bound;
  state.counters["best_ms"] = times.front() * 1e3;
  state.counters["best_ratio"] = times.front() / bound;
  state.counters["median_ms"] = times[times.size() / 2] * 1e3;
  state.counters["commands"] = su.scene.commands;
  state.counters["workers"] = enh_raster_workers();
}

// range(0) res_scale, range(1) aa, range(2) workers.
void BM_Dispatch(benchmark::State& state) { compose_loop(state, true); }
void BM_Resolve(benchmark::State& state) { compose_loop(state, false); }

void BM_ClassicEga(benchmark::State& state) {
  const int R = int(state.range(0));
  paint_skyline();
  ega_detail::model.scale = R;
  std::vector<uint32_t> frame(size_t(320) * R * 200 * R);
  for (auto _ : state) {
    ega_touch();
    benchmark::DoNotOptimize(ega_compose(frame.data()));
    benchmark::ClobberMemory();
  }
  ega_detail::model.scale = 1;
}

void settings(benchmark::internal::Benchmark* b) {
  for (auto [R, A] : {std::pair{1, 1}, {2, 2}, {4, 2}, {4, 4}, {8, 2}})
    for (int workers : {1, 2}) b->Args({R, A, workers});
  b->ArgNames({"res", "aa", "workers"})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
}
BENCHMARK(BM_Dispatch)->Apply(settings);
BENCHMARK(BM_Resolve)->Apply(settings);
BENCHMARK(BM_ClassicEga)->ArgName("res")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
