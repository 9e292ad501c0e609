// The code pointer table: DOS code addresses bound to the native functions
// that take their place.
#pragma once

#include <cstdint>

#include "machine/mem.h"

inline constexpr int CODEPTR_MAX = 512;

// The key of a DOS code address as the executable file has it, before
// relocation: segment relative to the load image << 16 | offset.
constexpr uint32_t codeptr_key(uint16_t file_seg, uint16_t off) { return (uint32_t(file_seg) << 16) | off; }

using codeptr_fn = void (*)();

namespace codeptr_detail {
// One distinct address per function type, so that a call checks that the
// bound function has the type the caller expects.
template <typename F>
inline const char type_tag = 0;
void put(uint32_t key, codeptr_fn fn, const void* type);
struct Entry {
  uint32_t key;
  codeptr_fn fn;
  const void* type;
};
const Entry* find(farptr p);  // null for a null pointer; fatal when unregistered
[[noreturn]] void wrong_type(farptr p);
}  // namespace codeptr_detail

// Binds key to f; a second registration of the same key replaces the first.
template <typename R, typename... A>
void codeptr_register(uint32_t key, R (*f)(A...)) {
  codeptr_detail::put(key, reinterpret_cast<codeptr_fn>(f), &codeptr_detail::type_tag<R(A...)>);
}

// The native function behind far pointer p (as stored in the image), or null
// for a null pointer. An address never registered stops the program.
codeptr_fn codeptr_lookup(farptr p);

// The same, as the function type F the caller calls it with.
template <typename F>
F* codeptr_lookup_as(farptr p) {
  const codeptr_detail::Entry* e = codeptr_detail::find(p);
  if (!e) return nullptr;
  if (e->type != &codeptr_detail::type_tag<F>) codeptr_detail::wrong_type(p);
  return reinterpret_cast<F*>(e->fn);
}

int codeptr_count();
void codeptr_clear();  // empties the table (a new run, or the tests)
