// Pictures: loading packed data into far memory, the shared decode buffer or
// a parked video bank, and unpacking into bitmaps.
#include <array>

#include "data/lib.h"
#include "platform/host.h"
#include "machine/dos.h"
#include "machine/memory.h"
#include "video/blit.h"
#include "video/drv_ega.h"
#include "video/screen.h"
#include "pc/vga.h"

namespace {

// A list of picture numbers ends with 0; one that does not is cut off where
// its words would wrap round DGROUP.
constexpr uint16_t kListMax = 0x8000;

}  // namespace

// Returns 1 when the picture is already loaded, 0 when no memory was found, 2 when it sits in far
// memory and 3 when it is parked in a video bank.
uint16_t pic_load(uint16_t picture, uint16_t park, farptr buffer) {
  farptr slot = pic_slot(picture);
  if (!fp_null(far_rd(slot, PIC_DATA))) return 1;
  uint16_t packed = far_rw(slot, PIC_PACKED);
  // The packed size comes from the library's directory: 0, or a size whose
  // marker byte would not fit in a 64 KB block, cannot be a picture.
  if (packed == 0 || packed == 0xFFFF) lib_fail(ds_text_disk_error);
  // The block holds one marker byte at offset 0 and another at offset packed, so a packed size of
  // 500 reads 501 bytes.
  uint16_t size = uint16_t(packed + 1);

  uint8_t bank = 0xFF;
  farptr data = 0, parked = 0;
  if (park) {
    // Parking needs video space for the packed bytes plus a temporary arena block to read into,
    // which is popped again at the end.
    parked = vram_pool_alloc(packed, &bank);
    if (!fp_null(parked)) data = arena_alloc(size, ARENA_HIGH_STACK);
  } else {
    data = fp_null(buffer) ? far_alloc(size, 0) : buffer;
  }
  far_wb(slot, PIC_BANK, bank);
  if (fp_null(data)) return 0;

  lib_select(picture);
  uint16_t h = ds_rw(ds_sel_handle.get());
  // The data follows the directory: with 9 entries it starts at byte 272, plus the picture's own
  // offset.
  uint32_t at = 2u + 30u * ds_rw(ds_sel_count.get()) + far_rd(slot, PIC_OFFSET);
  if (park) ega_map_mask(uint8_t(1 << bank));
  uint16_t n = 0;
  bool ok = lib_seek(h, at) == DOS_OK && dos_read(h, data, size, &n) == DOS_OK && n == size &&
            far_rb(data) == PIC_MARKER && far_rb(data, packed) == PIC_MARKER;
  if (!ok) lib_fail(ds_text_disk_error);
  if (!park) {
    far_wd(slot, PIC_DATA, data);
    return 2;
  }
  // Bytes 0 to packed-1 are copied with the map mask enabling only the bank's plane; the closing
  // marker is not copied.
  for (uint16_t i = 0; i < packed; ++i) gfx_wb(fp_add(parked, i), far_rb(data, i));
  far_wd(slot, PIC_DATA, parked);
  arena_pop(1);
  ega_map_mask(0x0F);
  return 3;
}

void pic_free(uint16_t picture) {
  farptr slot = pic_slot(picture);
  farptr data = far_rd(slot, PIC_DATA);
  // Parked pictures and unloaded ones are left alone; only far-memory copies are freed.
  if (fp_null(data) || far_rb(slot, PIC_BANK) != 0xFF) return;
  far_free(data);
  far_wd(slot, PIC_DATA, 0);
}

farptr pic_decode(uint16_t picture, farptr bitmap) {
  cursor_ctl(-4);
  farptr slot = pic_slot(picture);
  uint16_t packed = far_rw(slot, PIC_PACKED);
  enum { KEPT, SHARED, OWN } loaded = KEPT;
  // A picture that is not in memory is loaded for this call only: into the shared buffer when
  // packed+1 fits, otherwise into its own block; either way the slot forgets it at the end, and an
  // own block is freed.
  if (fp_null(far_rd(slot, PIC_DATA))) {
    // A picture too large for the shared buffer gets a block of its own.
    if (uint32_t(packed) + 1 <= PIC_BUFFER_SIZE) {
      pic_load(picture, 0, ds_pic_buffer.get());
      loaded = SHARED;
    } else {
      if (pic_load(picture, 0, 0) == 0) out_of_memory();
      loaded = OWN;
    }
  }
  // The bitmap is remade to the picture's size while keeping its own flags.
  if (ds_pic_reinit.get())
    bitmap_alloc(far_rw(slot, PIC_WIDTH), far_rw(slot, PIC_HEIGHT), far_rb(slot, PIC_PLANES), far_rb(bitmap, BM_FLAGS),
                 bitmap);
  uint8_t codes[16];
  for (uint16_t i = 0; i < 16; ++i) codes[i] = far_rb(slot, uint16_t(PIC_CODES + i));
  uint8_t bank = far_rb(slot, PIC_BANK);
  bool parked = bank != 0xFF;
  // Graphics controller register 4 selects the plane that the unpack reads from.
  if (parked) ega_gc(4, bank);

  farptr data = far_rd(slot, PIC_DATA);
  farptr planes = far_rd(bitmap, BM_DATA), mask = far_rd(bitmap, BM_MASK);
  uint16_t size = far_rw(bitmap, BM_SIZE);
  if (!fp_null(planes)) {
    // The markers are skipped: unpacking starts at byte 1 and takes packed-1 bytes.
    pic_unpack(fp_add(data, 1), planes, uint16_t(packed - 1), codes, 16, size);
    if (!fp_null(mask)) make_mask_plane(planes, mask, size);
  } else {
    // Without plane data, the mask receives one plane of height times row bytes.
    uint32_t plane = uint32_t(far_rw(bitmap, BM_HEIGHT)) * far_rw(bitmap, BM_ROW_BYTES);
    pic_unpack(fp_add(data, 1), mask, uint16_t(packed - 1), codes, 16, plane);
  }
  if (parked) ega_map_mask(0x0F);
  if (loaded == OWN) far_free(data);
  if (loaded != KEPT) far_wd(slot, PIC_DATA, 0);
  cursor_ctl(-2);
  return bitmap;
}

farptr pic_get(uint16_t picture, uint16_t arena_kind) {
  uint16_t w = 0, h = 0;
  uint8_t planes = 0;
  pic_info(picture, &w, &h, &planes);
  return pic_decode(picture, arena_bitmap_alloc(w, h, planes, arena_kind));
}

uint32_t pic_unpack(farptr src, farptr dst, uint16_t packed, const uint8_t codes[16], uint16_t code_count,
                    uint32_t room) {
  // position maps a code byte to its index plus 1, so 0 means the byte is not a code; a code given
  // twice keeps its later index.
  std::array<uint8_t, 256> position{};
  for (uint16_t i = 0; i < code_count && i < 16; ++i) position[codes[i]] = uint8_t(i + 1);
  uint8_t run_length[16], run_value[16];
  for (uint16_t i = 0; i < 16; ++i) {
    run_length[i] = ds_rb(uint16_t(ds_run_table.off + i));
    run_value[i] = ds_rb(uint16_t(ds_run_table.off + 16 + i));
  }
  uint32_t out = 0;
  auto put = [&](uint8_t v, uint32_t times) {
    for (; times > 0 && out < room; --times, ++out) gfx_wb(fp_add(dst, out), v);
  };
  // Output stops at room, even in the middle of a run, and the number of bytes written is
  // returned.
  for (uint32_t in = 0; in < packed && out < room;) {
    uint8_t b = gfx_rb(fp_add(src, in++));
    // 0x00 and 0xFF start a run of their own value lasting count+1 bytes, so 00 04 writes five
    // zeros; this takes precedence over a code of the same value.
    if (b == 0x00 || b == 0xFF) {
      if (in >= packed) break;  // a run without its count byte
      put(b, uint32_t(gfx_rb(fp_add(src, in++))) + 1);
    } else if (uint8_t p = position[b]) {
      put(run_value[p - 1], run_length[p - 1]);
    } else {
      put(b, 1);
    }
  }
  return out;
}

uint16_t pic_park_list(uint16_t list) {
  // With parking turned off by the nouemem switch, nothing is parked and 1 is still returned.
  if (ds_no_parking.get()) return 1;
  for (uint16_t i = 0; i < kListMax; ++i) {
    uint16_t n = ds_rw(uint16_t(list + 2 * i));
    if (n == 0) break;
    pic_load(n, 1, 0);
  }
  return 1;
}

uint16_t pic_load_list(uint16_t list, uint16_t mode) {
  uint16_t count = 0;
  for (uint16_t i = 0; i < kListMax; ++i) {
    uint16_t n = ds_rw(uint16_t(list + 2 * i));
    if (n == 0) break;
    uint16_t r = pic_load(n, 0, 0);
    // Mode 0 stops at the first failure; every nonzero result, including pictures already loaded,
    // is counted.
    if (mode == 0 && r == 0) break;
    if (r != 0) ++count;
  }
  return count;
}

void pic_free_list(uint16_t list) {
  for (uint16_t i = 0; i < kListMax; ++i) {
    uint16_t n = ds_rw(uint16_t(list + 2 * i));
    if (n == 0) break;
    pic_free(n);
  }
}
