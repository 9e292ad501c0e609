// The video driver's heavy operations through their slots: a full-screen
// masked blit, a page copy, 1000 spans and a 100-row fill.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/sample_start.h"
#include "gen/kxgen.h"
#include "machine/codeptr.h"
#include "machine/dos.h"
#include "machine/memory.h"
#include "video/blit.h"
#include "video/drv_ega.h"
#include "pc/ega.h"
#include "video/gfx.h"
#include "pc/vga.h"

namespace {

// Advances the seed in place and returns its upper 16 bits, 0 to 65535, so a fixed starting seed
// gives the same data on every run.
uint32_t next(uint32_t& seed) {
  seed = seed * 1103515245u + 12345u;
  return seed >> 16;
}

void BM_MaskedBlitFullScreen(benchmark::State& state) {
  sample_start_graphics_once();
  arena_reset();
  const farptr sprite = arena_bitmap_alloc(320, 200, 1, ARENA_LOW);
  uint32_t seed = 7;
  const farptr data = far_rd(sprite, BM_DATA);
  // Fills 32000 bytes once, the same count the byte counter reports for each blit.
  for (uint16_t i = 0; i < 32000; ++i) far_wb(data, i, uint8_t(next(seed)));
  // The mask is derived from the random data before timing, so each iteration blits the same
  // sprite with the same mask.
  make_mask_plane(data, far_rd(sprite, BM_MASK), 32000);
  const farptr rect = gfx_rect(320, 200, 0, 0, 0, 0);
  for (auto _ : state) {
    drv_blit_masked(sprite, PAGE0_HEADER, rect, 1);
    // Makes the compiler treat the blit's memory writes as observed, so they are not optimized
    // away.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 32000);
}
BENCHMARK(BM_MaskedBlitFullScreen)->Unit(benchmark::kMicrosecond);

void BM_CopyPage(benchmark::State& state) {
  sample_start_graphics_once();
  for (auto _ : state) {
    // The two segments differ by 0x200 paragraphs, that is 0x200 × 16 = 0x2000 bytes apart.
    drv_copy_page(fp_make(0xA000, 0), fp_make(0xA200, 0));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 32000);
}
BENCHMARK(BM_CopyPage)->Unit(benchmark::kMicrosecond);

void BM_Spans1000(benchmark::State& state) {
  sample_start_graphics_once();
  ds_draw_seg.set(0xA000);
  ds_draw_off.set(0);
  ds_span_left.set(0);
  ds_span_top.set(0);
  ds_span_bottom.set(199);
  ds_span_right.set(319);
  int16_t spans[1000][3];
  uint32_t seed = 11;
  for (auto& s : spans) {
    // Sorting the two draws puts each span's left end first: a = 250, b = 30 gives the span
    // 30..250.
    const int a = int(next(seed) % 320), b = int(next(seed) % 320);
    s[0] = int16_t(std::min(a, b));
    s[1] = int16_t(std::max(a, b));
    s[2] = int16_t(next(seed) % 200);
  }
  for (auto _ : state) {
    ega_setreset_on();
    int i = 0;
    // i & 15 cycles the colour through 0..15 across the 1000 spans.
    for (const auto& s : spans) drv_hspan(s[0], s[1], s[2], uint8_t(i++ & 15));
    ega_setreset_off();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Spans1000)->Unit(benchmark::kMicrosecond);

void BM_FillRows100(benchmark::State& state) {
  sample_start_graphics_once();
  ds_draw_seg.set(0xA000);
  ds_draw_off.set(0);
  ds_span_bottom.set(200);
  for (auto _ : state) {
    drv_fill_rows(100, 6);
    benchmark::ClobberMemory();
  }
  // 100 rows at 40 bytes a row (320 pixels at 8 per byte) make 4000 bytes per fill.
  state.SetBytesProcessed(state.iterations() * 100 * 40);
}
BENCHMARK(BM_FillRows100)->Unit(benchmark::kMicrosecond);

}  // namespace
