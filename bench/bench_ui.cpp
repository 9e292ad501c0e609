// The toolkit's hot paths: drawing a whole screen of UI records, the hit test
// the input loop asks whenever the pointer moves, and the text formatter.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/sample_start.h"
#include "gen/kxgen.h"
#include "machine/codeptr.h"
#include "machine/dos.h"
#include "machine/memory.h"
#include "ui/ui_format.h"
#include "ui/ui_menu.h"
#include "video/drv_ega.h"
#include "video/gfx.h"
#include "pc/vga.h"

namespace {

// The sample's list screen: a box, an edit line, five rows and seven buttons,
// drawn and copied to the shown page.
void BM_DrawScreen(benchmark::State& state) {
  sample_start_graphics_once();
  for (auto _ : state) {
    ui_push(3);
    ui_pop(0);
  }
}
BENCHMARK(BM_DrawScreen);

// The hit test over the list screen's twelve hotspots, at 64 places.
void BM_HotspotAt(benchmark::State& state) {
  sample_start_graphics_once();
  ui_push(3);
  for (auto _ : state)
    for (int16_t y = 0; y < 200; y += 25)
      for (int16_t x = 0; x < 320; x += 40) benchmark::DoNotOptimize(hotspot_at(x, y));
  ui_pop(0);
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_HotspotAt);

void BM_Format(benchmark::State& state) {
  sample_start_graphics_once();
  mem_put_string(ds_ptr(0xF000), "A %s FOR $%ld, %d%% OFF");
  mem_put_string(ds_ptr(0xF100), "ROADSTER");
  for (auto _ : state)
    benchmark::DoNotOptimize(
        ui_format(ds_ptr(0xF200), 64, ds_ptr(0xF000), {fmt_ds(0xF100), fmt_num(123456), fmt_num(15)}));
}
BENCHMARK(BM_Format);

}  // namespace
