// The code pointer table. Driver operations look up their vector on every
// call (every road span goes through here), so lookups go through a small
// direct-mapped cache in front of the table.
#include "machine/codeptr.h"

#include "platform/host.h"
#include "machine/fatal.h"

namespace {

using codeptr_detail::Entry;

// Native functions are bound to code addresses by their pre-relocation key; a lookup hashes the
// relocated far pointer into a 64-slot cache and, on a miss, scans the table linearly by key and
// caches the hit. Cache slots point into the table, whose entries never move until codeptr_clear.
Entry table[CODEPTR_MAX];
int used = 0;

constexpr int kCacheSize = 64;
struct CacheSlot {
  farptr ptr;
  const Entry* entry;
};
CacheSlot cache[kCacheSize];

// Folds higher bits into the low six, and the mask works only because kCacheSize is a power of
// two.
int cache_index(farptr p) { return int((p ^ (p >> 13) ^ (p >> 22)) & (kCacheSize - 1)); }
void cache_clear() {
  for (CacheSlot& c : cache) c = {0, nullptr};
}

uint32_t key_of(farptr p) { return codeptr_key(uint16_t(fp_seg(p) - LOAD_SEG), fp_off(p)); }

}  // namespace

void codeptr_detail::put(uint32_t key, codeptr_fn fn, const void* type) {
  for (int i = 0; i < used; ++i) {
    if (table[i].key == key) {
      // Replacing in place keeps every cached Entry pointer valid, so the cache needs no clearing
      // here.
      table[i].fn = fn;
      table[i].type = type;
      return;
    }
  }
  if (used == CODEPTR_MAX) fatal_error("codeptr table full");
  table[used++] = {key, fn, type};
  cache_clear();
}

const Entry* codeptr_detail::find(farptr p) {
  if (fp_null(p)) return nullptr;
  CacheSlot& slot = cache[cache_index(p)];
  // The entry check keeps zeroed slots from matching.
  if (slot.entry && slot.ptr == p) return slot.entry;
  uint32_t key = key_of(p);
  for (int i = 0; i < used; ++i) {
    if (table[i].key == key) {
      slot = {p, &table[i]};
      return &table[i];
    }
  }
  fatal_error("call through unregistered code pointer %04X:%04X", uint16_t(fp_seg(p) - LOAD_SEG), fp_off(p));
}

void codeptr_detail::wrong_type(farptr p) {
  fatal_error("code pointer %04X:%04X is bound to a function of another kind", uint16_t(fp_seg(p) - LOAD_SEG),
              fp_off(p));
}

codeptr_fn codeptr_lookup(farptr p) {
  const Entry* e = codeptr_detail::find(p);
  return e ? e->fn : nullptr;
}

int codeptr_count() { return used; }

void codeptr_clear() {
  // Cached slots would otherwise still point at forgotten entries.
  used = 0;
  cache_clear();
}
