// The run-length unpacker on arbitrary packed bytes, code tables and run
// tables: it must stay inside its destination and end.
#include <cstring>

#include "data/lib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 50) return 0;
  static bool cleared = false;
  if (!cleared) {
    mem_clear();
    cleared = true;
  }
  mem_write(ds_run_table.ptr(), data, 32);
  uint8_t codes[16];
  std::memcpy(codes, data + 32, 16);
  uint16_t room = uint16_t(data[48] | data[49] << 8);
  data += 50;
  size -= 50;
  uint16_t n = uint16_t(size > 0xFFFF ? 0xFFFF : size);
  farptr src = fp_make(0x2000, 0xFF00), dst = fp_make(0x3000, 0x0000);  // the source wraps in its segment
  mem_write(src, data, n);
  mem_fill(fp_add(dst, room), 0xA5, 16);
  uint32_t out = pic_unpack(src, dst, n, codes, 16, room);
  if (out > room) __builtin_trap();
  for (uint16_t i = 0; i < 16 && uint32_t(room) + i < 0x10000; ++i)
    if (far_rb(dst, uint16_t(room + i)) != 0xA5) __builtin_trap();
  return 0;
}
