// Far blocks, the work arena, the video pools, bitmap headers and record pools.
#include "machine/memory.h"

#include "ds/ds_flow.h"
#include "platform/host.h"
#include "machine/dos.h"
#include "machine/modules.h"
#include "ds/ds_video.h"
#include "machine/fatal.h"

// A block the far heap hands out from DGROUP's own near heap is no far block.
static farptr far_heap_block(uint32_t size) {
  farptr p = crt_fmalloc(size);
  if (fp_null(p)) return 0;
  // The compared segment is the one mem_pools_init stores, so that call must come before any far
  // block is taken; the refused block is freed and treated as a failure.
  if (fp_seg(p) == ds_dgroup_seg.get()) {
    crt_ffree(p);
    return 0;
  }
  return p;
}

farptr far_alloc(uint16_t size, uint16_t fatal) {
  farptr p = far_heap_block(size);
  // With fatal zero the caller gets 0 back and must handle it; otherwise the program ends here.
  if (fp_null(p) && fatal) out_of_memory();
  return p;
}

void far_free(farptr p) { crt_ffree(p); }

void out_of_memory() {
  // The game shows its own message first, so fatal_end ends the program with no text of its own.
  modules.fatal_message(ds_text_out_of_memory.ptr());
  fatal_end();
}

// ---- Work arena --------------------------------------------------------------

static uint16_t mark(uint16_t i) { return ds_arena_marks.get(i); }
static void set_mark(uint16_t i, uint16_t v) { ds_arena_marks.set(i, v); }

// The DOS program never checked the two ends of the arena or of its mark table
// meeting; doing so here turns a silent overwrite into a clear stop.
static void arena_check(bool ok, const char* what) {
  if (!ok) fatal_error("work arena: %s", what);
}

void arena_init() {
  // The arena is one far block of ARENA_SIZE bytes; arena_clear then sets up empty low and high
  // areas.
  farptr base = far_heap_block(ARENA_SIZE);
  if (fp_null(base)) out_of_memory();
  ds_arena_base.set(base);
  arena_clear();
}

farptr arena_alloc(uint16_t size, uint16_t kind) {
  // The low areas grow up from offset 0 and the high areas grow down from ARENA_SIZE; marks 0 to
  // the low depth are low-stack ends, and marks from the high index to ARENA_HIGH_EMPTY are
  // high-stack boundaries. An unknown kind allocates nothing and returns the arena's base.
  uint16_t pos = 0;
  uint16_t low = ds_arena_low_end.get();
  switch (kind) {
    case ARENA_LOW: {
      pos = low;
      uint32_t end = uint32_t(pos) + size;
      arena_check(end <= mark(ds_arena_high_index.get()), "permanent low area meets the high end");
      ds_arena_low_end.set(uint16_t(end));
      // Mark 0 is the bottom of the low stack, so the stack then starts past the new permanent
      // block.
      set_mark(0, uint16_t(end));
      break;
    }
    case ARENA_LOW_STACK: {
      uint16_t i = ds_arena_low_depth.get();
      // The low stack's next slot must stay below the high index, or both stacks would use the
      // same mark.
      arena_check(uint32_t(i) + 1 < ds_arena_high_index.get(), "low mark stack meets the high stack");
      pos = mark(i);
      uint32_t end = uint32_t(pos) + size;
      arena_check(end <= mark(ds_arena_high_index.get()), "low stack meets the high end");
      set_mark(uint16_t(i + 1), uint16_t(end));
      ds_arena_low_depth.set(uint16_t(i + 1));
      break;
    }
    case ARENA_HIGH_STACK: {
      uint16_t i = ds_arena_high_index.get();
      arena_check(i >= 1 && uint16_t(i - 1) > ds_arena_low_depth.get(), "high mark stack meets the low stack");
      arena_check(size <= mark(i) && uint16_t(mark(i) - size) >= mark(ds_arena_low_depth.get()),
                  "high stack meets the low end");
      set_mark(i, uint16_t(mark(i) - size));
      pos = mark(i);
      // With mark(i) 0x8000 and size 0x100 the block starts at 0x7F00 and mark(i - 1) becomes
      // 0x7EFF, the boundary the next high-stack block goes below.
      set_mark(uint16_t(i - 1), uint16_t(pos - 1));
      ds_arena_high_index.set(uint16_t(i - 1));
      break;
    }
    case ARENA_HIGH: {
      uint16_t start = ds_arena_high_start.get();
      arena_check(size <= start && uint16_t(start - size) >= mark(ds_arena_low_depth.get()),
                  "permanent high area meets the low end");
      pos = uint16_t(start - size);
      ds_arena_high_start.set(uint16_t(pos - 1));
      // The empty high stack's boundary follows the new start, so later high-stack blocks go below
      // this permanent one.
      set_mark(ARENA_HIGH_EMPTY, uint16_t(pos - 1));
      break;
    }
    default:
      break;
  }
  return fp_add(ds_arena_base.get(), pos);
}

// The permanent high area survives, because ds_arena_high_start is left as it is; the cached
// pointers below refer to memory in the discarded low area.
void arena_reset() {
  ds_arena_low_depth.set(0);
  ds_arena_low_end.set(0);
  set_mark(0, 0);
  ds_arena_high_index.set(ARENA_HIGH_EMPTY);
  set_mark(ARENA_HIGH_EMPTY, ds_arena_high_start.get());
  ds_arena_car_cache.set(0);
  // The car drawing's other bitmaps on the low area go with it.
  ds_pump_overlay1.set(0);
  ds_pump_overlay2.set(0);
  ds_carhop_area.set(0);
  ds_car_band.set(0);
}

void arena_clear() {
  // Moving the high start back to the arena's end also discards the permanent high area.
  ds_arena_high_start.set(ARENA_SIZE);
  arena_reset();
}

void arena_reset_stacks() {
  // Both permanent areas survive; only the two mark stacks are emptied.
  ds_arena_low_depth.set(0);
  ds_arena_high_index.set(ARENA_HIGH_EMPTY);
  set_mark(0, ds_arena_low_end.get());
  set_mark(ARENA_HIGH_EMPTY, ds_arena_high_start.get());
}

void arena_pop_low(uint16_t n) {
  uint16_t depth = ds_arena_low_depth.get();
  arena_check(n <= depth, "low mark stack popped below its bottom");
  // n of 0 empties the whole low stack rather than popping nothing; mark 0 keeps the end of the
  // permanent low area.
  ds_arena_low_depth.set(n == 0 ? 0 : uint16_t(depth - n));
}

void arena_pop(uint16_t n) {
  if (n == 0) {
    // As with the low stack, n of 0 empties the high stack completely.
    ds_arena_high_index.set(ARENA_HIGH_EMPTY);
    set_mark(ARENA_HIGH_EMPTY, ds_arena_high_start.get());
    return;
  }
  uint32_t i = uint32_t(ds_arena_high_index.get()) + n;
  arena_check(i <= ARENA_HIGH_EMPTY, "high mark stack popped past its bottom");
  ds_arena_high_index.set(uint16_t(i));
  if (i == ARENA_HIGH_EMPTY)
    set_mark(ARENA_HIGH_EMPTY, ds_arena_high_start.get());
  else
    set_mark(uint16_t(i), uint16_t(mark(uint16_t(i + 1)) - 1));
}

void arena_low_shrink(uint16_t n) {
  uint16_t i = ds_arena_low_depth.get();
  // There is no check here, so n larger than the mark wraps the 16-bit offset.
  set_mark(i, uint16_t(mark(i) - n));
}

// ---- Video pools ---------------------------------------------------------------

farptr vram_pool_alloc(uint16_t size, uint8_t* bank) {
  for (uint16_t b = 0; b < VRAM_BANKS; ++b) {
    uint16_t used = ds_vram_used.get(b);
    if (uint32_t(used) + size <= VRAM_BANK_ROOM) {
      ds_vram_used.set(b, uint16_t(used + size));
      if (bank) *bank = uint8_t(b);
      // First fit over the banks; the offset is 32000 plus the bank's use whichever bank it is, so
      // callers tell banks apart by *bank, which is 0xFF on failure.
      return fp_add(ds_vram_base.get(), 32000u + used);
    }
  }
  if (bank) *bank = 0xFF;
  return 0;
}

// ---- Bitmap headers ------------------------------------------------------------

static void bitmap_fields(farptr h, uint16_t width, uint16_t height, uint8_t flags, uint16_t row_bytes, uint16_t size) {
  far_ww(h, BM_SIZE, size);
  far_ww(h, BM_WIDTH, width);
  far_ww(h, BM_HEIGHT, height);
  far_ww(h, BM_ROW_BYTES, row_bytes);
  far_wb(h, BM_FLAGS, flags);
}

static uint16_t bitmap_row_bytes(uint16_t width) {
  // Rounds up to whole bytes: with a shift of 3, width 20 gives (19 >> 3) + 1 = 3; width 0 wraps
  // to 0xFFFF first.
  return uint16_t((uint16_t(width - 1) >> ds_gfx_pixel_shift.get()) + 1);
}

farptr bitmap_alloc(uint16_t width, uint16_t height, uint8_t mode, uint8_t flags, farptr header) {
  uint16_t r = bitmap_row_bytes(width);
  uint16_t plane = uint16_t(height * r);
  uint16_t size = uint16_t(ds_gfx_planes.get() * plane);
  if (fp_null(header)) {
    // Mode 0 needs room for the data only, mode bit 2 for a single mask plane only, and any other
    // mode for the data plus one mask plane.
    uint16_t extra = mode == 0 ? size : (mode & 2) ? plane : uint16_t(size + plane);
    header = far_heap_block(uint16_t(BITMAP_HEADER + extra));
    if (fp_null(header)) return 0;
    far_wd(header, BM_DATA, fp_add(header, BITMAP_HEADER));
  }
  farptr data = far_rd(header, BM_DATA);
  if (mode == 0) {
    far_wd(header, BM_MASK, 0);
  } else if (mode & 2) {
    // A fresh header always has data set, so this takes the else branch: the block after the
    // header becomes the mask and the data pointer is cleared.
    if (fp_null(data)) {
      far_wd(header, BM_MASK, fp_add(header, BITMAP_HEADER));
    } else {
      far_wd(header, BM_MASK, data);
      far_wd(header, BM_DATA, 0);
    }
  } else {
    // The mask plane follows the data's planes directly.
    far_wd(header, BM_MASK, fp_add(data, size));
  }
  bitmap_fields(header, width, height, flags, r, size);
  return header;
}

void bitmap_init(farptr header, farptr data, farptr mask, uint16_t width, uint16_t height, uint8_t flags) {
  uint16_t r = bitmap_row_bytes(width);
  far_wd(header, BM_DATA, data);
  far_wd(header, BM_MASK, mask);
  bitmap_fields(header, width, height, flags, r, uint16_t(ds_gfx_planes.get() * height * r));
}

farptr bitmap_make(farptr data, farptr mask, uint16_t width, uint16_t height, uint8_t flags) {
  // Only the header is taken from the far heap; data and mask stay where the caller put them.
  farptr h = far_heap_block(BITMAP_HEADER);
  if (!fp_null(h)) bitmap_init(h, data, mask, width, height, flags);
  return h;
}

// ---- Record pools ----------------------------------------------------------------

static void pool_reset(const RecordPool& p) {
  for (uint16_t i = 0; i < p.count; ++i) {
    uint16_t rec = uint16_t(p.first + i * p.size);
    uint16_t next = i + 1 < p.count ? uint16_t(rec + p.size) : 0;
    // 0xFFFF in the free mark flags a record as free; each link holds the next record's DS offset,
    // and the last holds 0.
    ds_ww(uint16_t(rec + p.free_mark), 0xFFFF);
    ds_ww(uint16_t(rec + p.link), next);
  }
  p.head.set(p.first);
  p.used.set(0);
}

void pools_reset(uint16_t new_game) {
  pool_reset(CAR_POOL);
  pool_reset(PART_POOL);
  // The car and part pools are always emptied, but the counts, money and current car only on a new
  // game.
  if (new_game) {
    ds_other_cars.set(0);
    ds_spare_parts.set(0);
    ds_money.set(0);
    ds_current_car.set(0);
    ds_new_game_ten.set(10);
  }
}

void mem_pools_init() {
  // far_heap_block compares against this segment to refuse blocks from DGROUP's near heap.
  ds_dgroup_seg.set(get_ds());
  ds_heap_granule.set(0x0800);
  pools_reset(1);
}
