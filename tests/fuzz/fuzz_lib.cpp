// Reading arbitrary picture libraries: open, directories, loading, parking
// and decoding of every picture whose bitmap fits the work arena. The game's
// file errors end in its message hook, which returns here instead.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/lib.h"
#include "common/sample_start.h"
#include "gen/kxgen.h"
#include "platform/host.h"
#include "machine/dos.h"
#include "machine/memory.h"
#include "app/hooks.h"
#include "machine/modules.h"
#include "video/gfx.h"
#include "pc/vga.h"

namespace {
struct Stop {};
uint16_t stop(farptr) { throw Stop{}; }

std::string dir;
std::vector<uint8_t> loaded;  // the machine image right after loading the sample

void write(const std::string& name, const uint8_t* p, size_t n) {
  std::FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
  if (!f) std::abort();
  if (n) std::fwrite(p, 1, n, f);
  std::fclose(f);
}

void prepare() {
  char tmpl[] = "/tmp/kx-fuzz-XXXXXX";
  dir = mkdtemp(tmpl);
  if (!kxgen::write_sample_folder(dir, {})) std::abort();
  sample_load_game();
  auto image = mem_span_lin(0, MEM_SIZE);
  loaded.assign(image.begin(), image.end());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (dir.empty()) prepare();
  if (size < 2) return 0;
  size_t split = std::min<size_t>(size - 2, size_t(data[0] | data[1] << 8));
  write("LIB1", data + 2, split);
  write("LIB2", data + 2 + split, size - 2 - split);

  std::copy(loaded.begin(), loaded.end(), mem_span_lin(0, MEM_SIZE).begin());
  modules_init();
  modules.fatal_message = stop;
  try {
    sample_open_libraries(dir);
    for (int slot = 0; slot < PIC_SLOTS; ++slot) {
      uint16_t n = uint16_t(slot < LIB1_MAX ? slot + 1 : slot + 991);
      uint16_t w = 0, h = 0;
      uint8_t planes = 0;
      pic_info(n, &w, &h, &planes);
      uint32_t bytes = uint32_t(h) * ((uint32_t(uint16_t(w - 1)) >> 3) + 1) * 5 + 48;
      if (w == 0 || bytes > 60000) continue;
      if (slot % 3 == 0) pic_load(n, 1, 0);  // some parked
      arena_reset();
      pic_get(n, ARENA_LOW);
    }
  } catch (const Stop&) {
  }
  dos_close_all();
  return 0;
}
