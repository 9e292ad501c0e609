// String operations over DGROUP texts.
#include "flow/flow_util.h"

#include <vector>

#include "data/lib.h"

namespace {

// The longest a text can be read: the whole segment once.
constexpr uint32_t SCAN_LIMIT = 0x10000;
constexpr uint16_t SAVE_NAME_ROOM = 16;

uint16_t at(uint16_t base, uint32_t i) { return uint16_t(base + i); }

// v in decimal with "-" for a negative value, into `out` (room for 7); the length.
// The magnitude is taken in 32 bits, so that -32768 comes out right.
int decimal(int16_t v, char* out) {
  char digits[5];
  int n = 0, k = 0;
  uint32_t m = v < 0 ? uint32_t(-int32_t(v)) : uint32_t(v);
  do {
    digits[n++] = char('0' + m % 10);
    m /= 10;
  } while (m);
  if (v < 0) out[k++] = '-';
  while (n) out[k++] = digits[--n];
  return k;
}
uint32_t length(uint16_t s) { return mem_strlen(DGROUP_SEG, s, SCAN_LIMIT); }

}  // namespace

void fl_strcpy(uint16_t to, uint16_t from) {
  const uint32_t n = length(from);
  // Copied through a buffer so that overlapping texts come out as the source was.
  std::vector<uint8_t> b(n);
  for (uint32_t i = 0; i < n; ++i) b[i] = ds_rb(at(from, i));
  for (uint32_t i = 0; i < n; ++i) ds_wb(at(to, i), b[i]);
  if (n < SCAN_LIMIT) ds_wb(at(to, n), 0);
}

void fl_strlcpy(uint16_t to, uint16_t from, uint16_t room) {
  if (room == 0) return;
  uint16_t i = 0;
  for (uint8_t c; i + 1 < room && (c = ds_rb(at(from, i))) != 0; ++i) ds_wb(at(to, i), c);
  ds_wb(at(to, i), 0);
}

void fl_strncpy(uint16_t to, uint16_t from, uint16_t n) {
  bool ended = false;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t c = ended ? 0 : ds_rb(at(from, i));
    if (c == 0) ended = true;
    ds_wb(at(to, i), c);
  }
}

void fl_strcat(uint16_t to, uint16_t from) {
  const uint32_t n = length(to);
  if (n < SCAN_LIMIT) fl_strcpy(at(to, n), from);
}

int16_t fl_strcmp(uint16_t a, uint16_t b) {
  for (uint32_t i = 0; i < SCAN_LIMIT; ++i) {
    const uint8_t x = ds_rb(at(a, i)), y = ds_rb(at(b, i));
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

int32_t fl_atoi(uint16_t s) {
  uint32_t i = 0;
  while (i < SCAN_LIMIT && (ds_rb(at(s, i)) == ' ' || ds_rb(at(s, i)) == '\t')) ++i;
  bool negative = false;
  if (i < SCAN_LIMIT && (ds_rb(at(s, i)) == '+' || ds_rb(at(s, i)) == '-')) negative = ds_rb(at(s, i++)) == '-';
  // Unsigned arithmetic: a long run of digits wraps instead of overflowing.
  uint32_t v = 0;
  for (; i < SCAN_LIMIT; ++i) {
    const uint8_t c = ds_rb(at(s, i));
    if (c < '0' || c > '9') break;
    v = v * 10u + uint32_t(c - '0');
  }
  return int32_t(negative ? 0u - v : v);
}

void fl_itoa(int16_t v, uint16_t to) {
  char text[7];
  const int n = decimal(v, text);
  for (int i = 0; i < n; ++i) ds_wb(at(to, uint32_t(i)), uint8_t(text[i]));
  ds_wb(at(to, uint32_t(n)), 0);
}

void fl_memmove(uint16_t to, uint16_t from, uint16_t n) {
  if (n == 0) return;
  // A range that runs over the segment's end wraps: direction alone does not
  // keep such an overlap safe, so it goes through a temporary.
  const bool wraps = uint32_t(to) + n > 0x10000 || uint32_t(from) + n > 0x10000;
  if (wraps) {
    std::vector<uint8_t> b(n);
    for (uint32_t i = 0; i < n; ++i) b[i] = ds_rb(at(from, i));
    for (uint32_t i = 0; i < n; ++i) ds_wb(at(to, i), b[i]);
  } else if (to < from) {
    for (uint32_t i = 0; i < n; ++i) ds_wb(at(to, i), ds_rb(at(from, i)));
  } else {
    for (uint32_t i = n; i-- > 0;) ds_wb(at(to, i), ds_rb(at(from, i)));
  }
}

uint16_t fl_save_name(uint16_t to, uint16_t tmpl, int16_t n) {
  uint8_t out[SAVE_NAME_ROOM];
  uint16_t k = 0;
  auto put = [&](uint8_t c) {
    if (k < SAVE_NAME_ROOM - 1) out[k++] = c;
  };
  put(data_disk_check());
  for (uint16_t i = 0; i < 7; ++i) put(ds_rb(at(tmpl, i)));
  char number[7];
  const int digits = decimal(n, number);
  for (int i = 0; i < digits; ++i) put(uint8_t(number[i]));
  for (uint32_t i = 8; i < SCAN_LIMIT; ++i) {
    const uint8_t c = ds_rb(at(tmpl, i));
    if (c == 0) break;
    put(c);
  }
  out[k++] = 0;
  for (uint16_t i = 0; i < k; ++i) ds_wb(at(to, i), out[i]);
  return to;
}
