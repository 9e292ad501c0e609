// The EGA card: composing a whole frame, and the per-byte cost of video
// reads and writes through the register model.
#include <benchmark/benchmark.h>

#include <vector>

#include "pc/ega.h"
#include "pc/vga.h"

namespace {

void fill_planes() {
  uint32_t seed = 1;
  for (unsigned p = 0; p < 4; ++p)
    for (int o = 0; o < 0x10000; ++o) {
      seed = seed * 1103515245u + 12345u;
      ega_plane(p)[o] = uint8_t(seed >> 16);
    }
}

// A full 320x200 frame at resolution scale `range(0)`.
void BM_ComposeFrame(benchmark::State& state) {
  vga_mode_0d();
  fill_planes();
  const int s = int(state.range(0));
  ega_detail::model.scale = s;
  std::vector<uint32_t> frame(size_t(320) * 200 * s * s);
  for (auto _ : state) {
    ega_touch();
    benchmark::DoNotOptimize(ega_compose(frame.data()));
    benchmark::ClobberMemory();
  }
  ega_detail::model.scale = 1;
  state.SetItemsProcessed(state.iterations() * 64000);  // classic pixels
}
BENCHMARK(BM_ComposeFrame)->Arg(1)->Arg(4);

// A page flip's worth of latch copy: 8000 bytes read and written in mode 1.
void BM_LatchCopyPage(benchmark::State& state) {
  vga_mode_0d();
  fill_planes();
  vga_outw(0x3CE, 0x0105);  // write mode 1
  for (auto _ : state) {
    for (uint16_t i = 0; i < 8000; ++i) vga_wr(uint16_t(0x2000 + i), vga_rd(uint16_t(0x4000 + i)));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 8000);
}
BENCHMARK(BM_LatchCopyPage);

// A full screen of masked writes: latches loaded, bit mask and set/reset on.
void BM_MaskedScreenWrite(benchmark::State& state) {
  vga_mode_0d();
  fill_planes();
  vga_outw(0x3CE, 0x0F01);  // enable set/reset
  vga_outw(0x3CE, 0x0900);  // colour 9
  vga_outw(0x3CE, 0x5A08);  // bit mask
  vga_outw(0x3CE, 0x1003);  // OR
  for (auto _ : state) {
    for (uint16_t i = 0; i < 8000; ++i) {
      vga_rd(i);
      vga_wr(i, 0xFF);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 8000);
}
BENCHMARK(BM_MaskedScreenWrite);

}  // namespace
