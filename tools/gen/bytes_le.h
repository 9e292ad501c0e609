// Little-endian words and double words put into or appended to a byte
// buffer, as the DOS files store them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gen/kxgen.h"

namespace kxgen {

inline void put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
inline void put32(Bytes& b, size_t at, uint32_t v) {
  put16(b, at, uint16_t(v));
  put16(b, at + 2, uint16_t(v >> 16));
}
inline void add16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void add32(Bytes& b, uint32_t v) {
  add16(b, uint16_t(v));
  add16(b, uint16_t(v >> 16));
}

}  // namespace kxgen
