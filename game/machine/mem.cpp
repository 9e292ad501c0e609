// The machine image and its string and bulk accessors.
#include "machine/mem.h"

#include <algorithm>
#include <cstring>

namespace mem_detail {
// Static storage, so the image starts all zero; mem_clear zeroes it again before each load.
uint8_t image[MEM_SIZE];
}

// Stays 0 until mem_load_exe has placed and relocated an image.
uint32_t mem_image_size = 0;

uint32_t mem_strlen(uint16_t seg, uint16_t off, uint32_t limit) {
  uint32_t n = 0;
  while (n < limit && mem_rb(seg, uint16_t(off + n)) != 0) ++n;
  return n;
}

std::string mem_string(farptr p, uint32_t limit) {
  std::string s;
  uint32_t n = mem_strlen(fp_seg(p), fp_off(p), limit);
  s.resize(n);
  // mem_read wraps the offset the same way mem_strlen did, so it copies exactly the bytes that
  // were scanned.
  mem_read(p, s.data(), n);
  return s;
}

bool mem_equals(farptr p, const char* s, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i)
    if (far_rb(p, uint16_t(i)) != uint8_t(s[i])) return false;
  return true;
}

// c_str() ends in a NUL, so size() + 1 bytes write the text and its terminator.
void mem_put_string(farptr p, const std::string& s) { mem_write(p, s.c_str(), uint32_t(s.size() + 1)); }

// The run up to the segment's end is contiguous in the image; a transfer that
// crosses it continues at offset 0 of the same segment.
template <typename F>
static void for_each_run(farptr p, uint32_t n, F&& f) {
  uint32_t done = 0;
  uint16_t off = fp_off(p);
  while (done < n) {
    // Each run stops at the segment's end: off 0xFFF0 with n 0x30 gives a run of 0x10, then off
    // wraps to 0 for the remaining 0x20.
    uint32_t run = std::min<uint32_t>(n - done, 0x10000u - off);
    f(mem_lin(fp_seg(p), off), done, run);
    done += run;
    off = uint16_t(off + run);
  }
}

void mem_read(farptr p, void* dst, uint32_t n) {
  auto* d = static_cast<uint8_t*>(dst);
  for_each_run(p, n,
               [&](uint32_t lin, uint32_t at, uint32_t run) { std::memcpy(d + at, mem_detail::image + lin, run); });
}

void mem_write(farptr p, const void* src, uint32_t n) {
  const auto* s = static_cast<const uint8_t*>(src);
  for_each_run(p, n,
               [&](uint32_t lin, uint32_t at, uint32_t run) { std::memcpy(mem_detail::image + lin, s + at, run); });
}

void mem_fill(farptr p, uint8_t v, uint32_t n) {
  for_each_run(p, n, [&](uint32_t lin, uint32_t, uint32_t run) { std::memset(mem_detail::image + lin, v, run); });
}

std::span<uint8_t> mem_span_lin(uint32_t lin, uint32_t n) {
  if (lin >= MEM_SIZE) return {};
  // A start past the image gives an empty span; otherwise the length is cut to what remains, so
  // callers must use the span's size rather than n.
  return {mem_detail::image + lin, std::min(n, MEM_SIZE - lin)};
}

void mem_clear() { std::memset(mem_detail::image, 0, MEM_SIZE); }
