// The DOS run-time's far heap, kept in the machine image in the DOS program's
// own layout.
//
// A heap segment starts with a 10-byte header: +0 search start offset, +2 the
// first block's offset (10), +6 top (offset of the end marker), +8 the next
// heap segment (0 for the last). Blocks follow from offset 10, each a word
// holding its data length in bytes (bit 0 set while free) and the data; the
// word 0xFFFE at top ends the segment. The near heap in DGROUP has the same
// layout from its start offset on.
#include <algorithm>
#include <vector>

#include "platform/host.h"
#include "machine/dos.h"
#include "machine/vmem.h"
#include "machine/fatal.h"

namespace {

constexpr uint16_t H_ROVER = 0, H_FIRST = 2, H_TOP = 6, H_NEXT = 8, H_BLOCKS = 10;
constexpr uint16_t END_MARK = 0xFFFE;
constexpr uint16_t FREE_BIT = 1;
constexpr uint16_t NEAR_HEAP_START = 0xA000;  // above all of DGROUP's fixed data
// DS:0xFC00 and up is the DOS program's stack, where native code keeps its
// scratch data (blit rectangles, number and money texts): the near heap stops
// below it.
constexpr uint16_t NEAR_HEAP_TOP = 0xFBFE;  // its end marker is the last word below

struct Region {
  uint16_t seg, base;  // header at seg:base
  uint16_t rd(uint16_t at) const { return mem_rw(seg, uint16_t(base + at)); }
  void wr(uint16_t at, uint16_t v) const { mem_ww(seg, uint16_t(base + at), v); }
  uint16_t first() const { return uint16_t(base + H_BLOCKS); }
  uint16_t top() const { return rd(H_TOP); }
};

[[noreturn]] void heap_corrupt(uint16_t seg, uint16_t off) {
  fatal_error("far heap is corrupt at %04X:%04X", seg, off);
}

uint16_t block_size(const Region& r, uint16_t off) { return uint16_t(mem_rw(r.seg, off) & ~FREE_BIT); }
bool block_free(const Region& r, uint16_t off) { return mem_rw(r.seg, off) & FREE_BIT; }

// The block after `off`. Every walk goes through here, so a damaged length can
// neither loop nor lead outside the segment.
uint16_t block_next(const Region& r, uint16_t off) {
  uint32_t next = uint32_t(off) + 2 + block_size(r, off);
  if (next > r.top()) heap_corrupt(r.seg, off);
  return uint16_t(next);
}

void check_region(const Region& r) {
  uint16_t top = r.top();
  if (top < r.first() || (top & 1) || mem_rw(r.seg, top) != END_MARK) heap_corrupt(r.seg, uint16_t(r.base + H_TOP));
}

// First fit from `from` up to `until` (both block boundaries), merging free
// neighbours on the way. Returns the offset of a block of at least `need`.
uint16_t search_range(const Region& r, uint16_t from, uint16_t until, uint16_t need) {
  for (uint16_t off = from; off < until;) {
    if (block_free(r, off)) {
      // Merge the free blocks that follow, but never across `until`.
      for (uint16_t next = block_next(r, off); next < r.top() && next != until && block_free(r, next);
           next = block_next(r, off)) {
        mem_ww(r.seg, off, uint16_t((block_size(r, off) + 2 + block_size(r, next)) | FREE_BIT));
      }
      if (block_size(r, off) >= need) return off;
    }
    off = block_next(r, off);
  }
  return 0;
}

// Marks the block at off as used with `need` bytes, splitting off the rest.
farptr take_block(const Region& r, uint16_t off, uint16_t need) {
  uint16_t size = block_size(r, off);
  if (size - need >= 2) {
    mem_ww(r.seg, off, need);
    mem_ww(r.seg, uint16_t(off + 2 + need), uint16_t((size - need - 2) | FREE_BIT));
  } else {
    mem_ww(r.seg, off, size);
  }
  r.wr(H_ROVER, off);
  return fp_make(r.seg, uint16_t(off + 2));
}

// Whole-region search, starting at the region's search offset and wrapping.
farptr search_region(const Region& r, uint16_t need) {
  check_region(r);
  uint16_t rover = r.rd(H_ROVER);
  // A search offset that is not a block boundary starts the search afresh.
  bool rover_ok = false;
  for (uint16_t off = r.first(); off < r.top(); off = block_next(r, off))
    if (off == rover) rover_ok = true;
  if (!rover_ok) rover = r.first();
  if (uint16_t off = search_range(r, rover, r.top(), need)) return take_block(r, off, need);
  if (rover != r.first())
    if (uint16_t off = search_range(r, r.first(), rover, need)) return take_block(r, off, need);
  return 0;
}

void init_region(const Region& r, uint16_t top) {
  r.wr(H_ROVER, r.first());
  r.wr(H_FIRST, r.first());
  r.wr(4, 0);
  r.wr(H_TOP, top);
  r.wr(H_NEXT, 0);
  mem_ww(r.seg, r.first(), uint16_t((top - r.first() - 2) | FREE_BIT));
  mem_ww(r.seg, top, END_MARK);
}

Region far_region(uint16_t seg) { return {seg, 0}; }

// The far heap segments in chain order (at most the table's size).
std::vector<uint16_t> far_segments() {
  std::vector<uint16_t> segs;
  for (uint16_t s = ds_heap_first.get(); s != 0; s = mem_rw(s, H_NEXT)) {
    if (segs.size() == HEAP_SEGS) heap_corrupt(s, H_NEXT);
    segs.push_back(s);
  }
  return segs;
}

farptr search_all(uint16_t need) {
  std::vector<uint16_t> segs = far_segments();
  if (segs.empty()) return 0;
  size_t start = std::find(segs.begin(), segs.end(), ds_heap_rover.get()) - segs.begin();
  if (start == segs.size()) start = 0;
  for (size_t i = 0; i < segs.size(); ++i) {
    uint16_t s = segs[(start + i) % segs.size()];
    if (farptr p = search_region(far_region(s), need)) {
      ds_heap_rover.set(s);
      return p;
    }
  }
  return 0;
}

bool new_segment(uint16_t need) {
  uint32_t bytes = need <= 240 ? 256 : (uint32_t(need) + 14 + 15) / 16 * 16;
  if (bytes > 0x10000) return false;
  int slot = -1;
  for (int i = 1; i < HEAP_SEGS && slot < 0; ++i)
    if (ds_heap_segs.get(i) == 0) slot = i;
  if (slot < 0) return false;
  uint16_t seg = dos_mem_alloc_first_fit(uint16_t(bytes / 16), PSP_SEG);
  if (seg == 0) return false;
  uint16_t top = uint16_t(bytes - 2);
  init_region(far_region(seg), top);
  ds_heap_segs.set(slot, (uint32_t(seg) << 16) | top);
  std::vector<uint16_t> segs = far_segments();
  if (segs.empty())
    ds_heap_first.set(seg);
  else
    mem_ww(segs.back(), H_NEXT, seg);
  ds_heap_rover.set(seg);
  return true;
}

void record_top(uint16_t seg, uint16_t top) {
  for (uint16_t i = 1; i < HEAP_SEGS; ++i)
    if (uint16_t(ds_heap_segs.get(i) >> 16) == seg) ds_heap_segs.set(i, (uint32_t(seg) << 16) | top);
}

// Grows the last heap segment by enlarging its DOS block so that its trailing
// free space holds `need` bytes.
bool grow_last(uint16_t need) {
  std::vector<uint16_t> segs = far_segments();
  if (segs.empty()) return false;
  Region r = far_region(segs.back());
  check_region(r);
  uint16_t old_top = r.top();
  uint16_t last = 0;
  for (uint16_t off = r.first(); off < old_top; off = block_next(r, off)) last = off;
  bool trailing_free = last != 0 && block_free(r, last);
  uint32_t shortfall = trailing_free ? uint32_t(need) - block_size(r, last) : uint32_t(need) + 2;
  uint32_t granule = ds_heap_granule.get(), unit = 1;
  while (unit * 2 <= granule) unit *= 2;
  for (; unit >= 1; unit /= 2) {
    uint32_t bytes = uint32_t(old_top) + 2 + (shortfall + unit - 1) / unit * unit;
    uint32_t paras = (bytes + 15) / 16;
    if (paras > 0x1000) continue;
    if (dos_mem_resize(r.seg, uint16_t(paras)) != DOS_OK) continue;
    uint16_t top = uint16_t(paras * 16 - 2);
    if (trailing_free)
      mem_ww(r.seg, last, uint16_t((top - last - 2) | FREE_BIT));
    else
      mem_ww(r.seg, old_top, uint16_t((top - old_top - 2) | FREE_BIT));
    mem_ww(r.seg, top, END_MARK);
    r.wr(H_TOP, top);
    record_top(r.seg, top);
    return true;
  }
  return false;
}

// DGROUP's own heap, for requests the far heap cannot serve.
farptr near_alloc(uint32_t size) {
  if (size > NEAR_HEAP_TOP) return 0;
  Region r{DGROUP_SEG, ds_near_heap_start.get()};
  if (ds_heap_segs.get(0) == 0) {
    init_region(r, NEAR_HEAP_TOP);
    ds_heap_segs.set(0, (uint32_t(DGROUP_SEG) << 16) | NEAR_HEAP_TOP);
    ds_near_heap_end.set(NEAR_HEAP_TOP + 2);
  }
  return search_region(r, uint16_t((size + 1) & ~1u));
}

}  // namespace

void dos_heap_init() {
  for (uint16_t i = 0; i < HEAP_SEGS; ++i) ds_heap_segs.set(i, 0);
  ds_heap_first.set(0);
  ds_heap_rover.set(0);
  ds_near_heap_start.set(NEAR_HEAP_START);
  ds_near_heap_end.set(NEAR_HEAP_START);
}

farptr crt_fmalloc(uint32_t size) {
  if (size > 0xFFF0) return near_alloc(size);
  uint16_t need = uint16_t((size + 1) & ~1u);
  if (ds_heap_first.get() == 0 && !new_segment(need)) return near_alloc(size);
  if (farptr p = search_all(need)) return p;
  if (grow_last(need))
    if (farptr p = search_all(need)) return p;
  if (new_segment(need))
    if (farptr p = search_all(need)) return p;
  return near_alloc(size);
}

void crt_ffree(farptr p) {
  if (fp_null(p)) return;
  farptr h = fp_add(p, uint16_t(-2));
  if (fp_is_video(p)) {
    // The header word is read and written through the card, low byte first.
    const uint16_t at = fp_video_off(h), hi = uint16_t(at + 1);
    const uint8_t lo = vmem_rb(at);
    const uint16_t word = uint16_t(lo | vmem_rb(hi) << 8 | FREE_BIT);
    vmem_wb(at, uint8_t(word));
    vmem_wb(hi, uint8_t(word >> 8));
    return;
  }
  far_ww(h, 0, uint16_t(far_rw(h) | FREE_BIT));
}
