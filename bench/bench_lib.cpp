// Decoding a 320x200 picture: from its copy in far memory and from a parked
// video bank (read through the card, byte by byte).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/lib.h"
#include "common/sample_start.h"
#include "gen/kxgen.h"
#include "gen/sample_parts.h"
#include "platform/host.h"
#include "machine/dos.h"
#include "machine/memory.h"
#include "app/hooks.h"
#include "machine/modules.h"
#include "video/blit.h"
#include "video/gfx.h"
#include "pc/vga.h"

namespace {

// The sample game loaded and its libraries opened, once for all benchmarks.
struct SampleLibs {
  std::string dir;
  SampleLibs() {
    char tmpl[] = "/tmp/kx-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    if (!kxgen::write_sample_folder(dir, {})) std::abort();
    sample_load_game();
    modules_init();
    sample_open_libraries(dir);
  }
  ~SampleLibs() {
    dos_close_all();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

SampleLibs& libs() {
  static SampleLibs s;
  return s;
}

void decode(benchmark::State& state, bool parked) {
  libs();
  uint16_t n = parked ? 1000 : kxgen::SAMPLE_TEST_PATTERN;  // the same test pattern twice
  uint16_t r = pic_load(n, parked, 0);                      // 1 when an earlier run loaded it
  if (r != 1 && r != (parked ? 3 : 2)) {
    std::fprintf(stderr, "pic_load(%u) = %u\n", n, r);
    std::abort();
  }
  arena_reset();
  farptr bm = arena_bitmap_alloc(320, 200, 0, ARENA_LOW);
  for (auto _ : state) benchmark::DoNotOptimize(pic_decode(n, bm));
  state.SetItemsProcessed(state.iterations() * 32000);  // unpacked bytes
}

void BM_DecodeFromMemory(benchmark::State& state) { decode(state, false); }
void BM_DecodeFromParkedBank(benchmark::State& state) { decode(state, true); }

}  // namespace

BENCHMARK(BM_DecodeFromMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeFromParkedBank)->Unit(benchmark::kMicrosecond);
