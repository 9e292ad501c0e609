// Saved games from arbitrary bytes: the check alone over the bytes, which
// must leave the image as it was; for every file it accepts, a load and a
// save, whose bytes the check accepts again and which load and save back to
// the same bytes. The machine image is the sample's, with DGROUP put back
// after each input; nothing is written to files.
#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "common/sample_start.h"
#include "flow/flow_save.h"
#include "machine/mem.h"
#include "machine/memory.h"

namespace {

std::vector<uint8_t> dgroup;  // DGROUP as the sample left it

std::span<uint8_t> dgroup_now() { return mem_span_lin(fp_lin(ds_ptr(0)), 0x10000); }

void prepare() {
  sample_load_game();
  pools_reset(1);
  const std::span<uint8_t> ds = dgroup_now();
  dgroup.assign(ds.begin(), ds.end());
}

std::vector<uint8_t> load_and_save(std::span<const uint8_t> file) {
  save_load(file);
  SaveWriter w;
  if (!save_collect(w)) std::abort();  // a loaded game's chains are whole
  return save_bytes(w);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (dgroup.empty()) prepare();
  const std::span<const uint8_t> file(data, size);
  const SaveCheck check = save_check(file);
  const std::span<uint8_t> ds = dgroup_now();
  if (!std::equal(ds.begin(), ds.end(), dgroup.begin())) std::abort();  // the check wrote
  if (check != SaveCheck::ok) return 0;

  const std::vector<uint8_t> first = load_and_save(file);
  if (save_check(first) != SaveCheck::ok) std::abort();
  const std::vector<uint8_t> second = load_and_save(first);
  if (first != second) std::abort();
  std::copy(dgroup.begin(), dgroup.end(), ds.begin());
  return 0;
}
