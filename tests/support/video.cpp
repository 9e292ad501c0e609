/*
 * Sets up the Video fixture: the sample game loaded and DOS and graphics started on the virtual
 * clock. The pixel helpers read and write four-plane bitmaps, screen pages through the EGA plane
 * arrays and memory bitmaps whose planes follow one another. Further helpers make and fill test
 * bitmaps and read the card's registers back.
 */
#include "support/video.h"

#include "platform/clock.h"
#include "platform/host.h"
#include "machine/codeptr.h"
#include "machine/dos.h"
#include "machine/memory.h"
#include "app/hooks.h"
#include "machine/modules.h"
#include "app/startup.h"
#include "common/sample_start.h"
#include "support/sample.h"
#include "video/blit.h"
#include "video/drv_ega.h"
#include "pc/ega.h"
#include "video/gfx.h"
#include "pc/vga.h"

void Video::SetUp() {
  KxTest::SetUp();
  host_clock_set_virtual(true);
  host_restart_clock();
  host_set_tick_handler(nullptr);
  load_sample_game();
  modules_init();
  ega_init();
  sample_start_dos();
  sample_start_graphics();
}

void Video::TearDown() {
  host_clock_set_virtual(false);
  host_restart_clock();
}

namespace {
struct Planes {
  farptr data;
  uint16_t pitch;
  uint32_t step;
  bool screen;
};
Planes planes_of(farptr b) {
  Planes p;
  p.data = far_rd(b, BM_DATA);
  p.pitch = far_rw(b, BM_ROW_BYTES);
  p.screen = fp_is_video(p.data);
  // Screen pages choose their plane through ega_plane(k), so their step is 0; a memory bitmap's
  // planes lie height * pitch bytes apart, so 10 rows of pitch 2 give a step of 20.
  p.step = p.screen ? 0 : uint32_t(far_rw(b, BM_HEIGHT)) * p.pitch;
  return p;
}
}  // namespace

int pixel(farptr b, int x, int y) {
  const Planes p = planes_of(b);
  // The pixel's byte is y * pitch + x / 8, and bit 7 - x % 8 holds it, so the leftmost pixel is
  // the top bit.
  const farptr at = fp_add(p.data, uint32_t(y * p.pitch + x / 8));
  int c = 0;
  for (unsigned k = 0; k < 4; ++k) {
    const uint8_t v = p.screen ? ega_plane(k)[fp_video_off(at)] : far_rb(fp_add(at, k * p.step));
    // Plane k gives bit k of the colour: plane bits 1, 0, 1, 0 for planes 0 to 3 make colour 5.
    c |= (v >> (7 - x % 8) & 1) << k;
  }
  return c;
}

void set_pixel(farptr b, int x, int y, int colour) {
  const Planes p = planes_of(b);
  const farptr at = fp_add(p.data, uint32_t(y * p.pitch + x / 8));
  const uint8_t bit = uint8_t(0x80 >> (x % 8));
  for (unsigned k = 0; k < 4; ++k) {
    // Memory bitmaps are written straight into the machine image at the linear address.
    uint8_t* v = p.screen ? &ega_plane(k)[fp_video_off(at)] : &mem_detail::image[fp_lin(fp_add(at, k * p.step))];
    *v = uint8_t((colour >> k & 1) ? *v | bit : *v & ~bit);
  }
}

bool transparent(farptr b, int x, int y) {
  const farptr mask = far_rd(b, BM_MASK);
  // A set bit means transparent; the mask is read with the data's row pitch.
  return far_rb(fp_add(mask, uint32_t(y * far_rw(b, BM_ROW_BYTES) + x / 8))) >> (7 - x % 8) & 1;
}

farptr new_bitmap(int w, int h, bool with_mask) {
  const farptr b = arena_bitmap_alloc(uint16_t(w), uint16_t(h), with_mask ? 1 : 0, ARENA_LOW);
  mem_fill(far_rd(b, BM_DATA), 0, far_rw(b, BM_SIZE));
  // The data starts as colour 0 everywhere and the mask starts fully set.
  if (with_mask) mem_fill(far_rd(b, BM_MASK), 0xFF, uint32_t(h) * far_rw(b, BM_ROW_BYTES));
  return b;
}

void fill_pattern(farptr b, uint32_t seed) {
  // The width is the row pitch in pixels, so the padding pixels of a row that is not a whole
  // number of bytes get filled too.
  const int w = far_rw(b, BM_ROW_BYTES) * 8, h = far_rw(b, BM_HEIGHT);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // A linear congruential step; bits 16 to 19 of the seed give the colour.
      seed = seed * 1103515245u + 12345u;
      set_pixel(b, x, y, int(seed >> 16) & 15);
    }
  // Bitmaps without a mask are left without one.
  if (!fp_null(far_rd(b, BM_MASK))) make_mask_plane(far_rd(b, BM_DATA), far_rd(b, BM_MASK), far_rw(b, BM_SIZE));
}

std::vector<uint8_t> page_pixels(farptr page) {
  std::vector<uint8_t> v(320 * 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) v[size_t(y) * 320 + x] = uint8_t(pixel(page, x, y));
  return v;
}

CardState card_state() {
  auto gc = [](uint8_t i) {
    // Graphics controller registers are read by writing the index to 3CEh and then reading 3CFh.
    vga_out(0x3CE, i);
    return uint8_t(vga_in(0x3CF));
  };
  // Sequencer register 2 is the map mask.
  vga_out(0x3C4, 2);
  CardState s;
  s.map_mask = uint8_t(vga_in(0x3C5));
  const uint8_t mode = gc(5);
  // The mode register holds the write mode in bits 0 and 1 and the read mode in bit 3.
  s.write_mode = mode & 3;
  s.read_mode = mode >> 3 & 1;
  s.bit_mask = gc(8);
  s.set_reset = gc(0);
  s.enable_sr = gc(1);
  s.function = gc(3);
  return s;
}

bool card_is_idle() {
  const CardState s = card_state();
  // set_reset is not checked, since enable_sr 0 leaves it without effect in write mode 0.
  return s.write_mode == 0 && s.read_mode == 0 && s.map_mask == 0x0F && s.bit_mask == 0xFF && s.enable_sr == 0 &&
         s.function == 0;
}
