// Stand-ins for the services and start-up steps of modules not built yet:
// each does nothing, or reports that nothing is there, so that the start-up
// runs through. Each module that arrives removes its own from here.
#include "machine/pending.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "machine/memory.h"

#include "host/host.h"
#include "host/input.h"
#include "machine/modules.h"
#include "sound/sound.h"


int16_t ega_blit(farptr, farptr, farptr, uint8_t) { return 0; }
void ega_blit_shifted(farptr, farptr, farptr) {}
void ega_blit_masked(farptr, farptr, farptr, int16_t) {}
void ega_draw_text(farptr, int16_t, int16_t, farptr) {}
void ega_draw_cursor(farptr, farptr, farptr, farptr, int16_t, int16_t, int16_t, int16_t) {}
int16_t ega_copy_page(farptr, farptr) { return 0; }
void ega_recolour_rect(farptr, uint8_t, uint8_t, int16_t, int16_t, int16_t, int16_t) {}
void pal_black() {}
void pal_normal() {}
int16_t ega_anim_step(uint16_t) { return 0; }
void ega_blinds(farptr, farptr) {}
void ega_slide_sprite(int16_t, int16_t, int16_t, int16_t, int16_t, farptr) {}
void ega_line(int16_t, int16_t, int16_t, int16_t, uint8_t) {}
void ega_hspan(int16_t, int16_t, int16_t, uint8_t) {}
void ega_fill_rows(int16_t, uint8_t) {}

void demo_step() {}
void anim_tick(int16_t) {}
uint16_t hotspot_at(int16_t, int16_t) { return 0; }
uint16_t fatal_message(farptr text) { return fatal_message_stub(text); }
void race_phys_step() {}

void screen_fill_rect(int16_t, int16_t, int16_t, int16_t, uint8_t) {}
void cursor_redraw(int16_t, int16_t) {}
void status_print(int16_t, uint16_t, int16_t) {}
void ega_set_palreg(int16_t, uint8_t) {}

void gfx_init(farptr, farptr) {}
void ega_set_palette(uint16_t) {}
void gfx_screen_mode(uint16_t) {}
void cursor_init() {}
void cursor_ctl(int16_t) {}
void status_label(uint16_t) {}

farptr arena_bitmap_alloc(uint16_t width, uint16_t height, uint8_t planes_flag, uint16_t arena_kind) {
  uint16_t row = uint16_t(((width - 1) >> 3) + 1), plane = uint16_t(height * row);
  uint16_t size = planes_flag == 0 ? uint16_t(4 * plane) : (planes_flag & 2) ? plane : uint16_t(5 * plane);
  farptr h = arena_alloc(uint16_t(48 + size), arena_kind);
  far_wd(h, 36, fp_add(h, 48));
  return bitmap_alloc(width, height, planes_flag, 0xFF, h);
}
void make_mask_plane(farptr planes, farptr mask, uint16_t size) {
  uint16_t p = size / 4;
  for (uint16_t k = 0; k < p; ++k)
    far_wb(mask, k, uint8_t(~(far_rb(planes, k) | far_rb(planes, uint16_t(p + k)) |
                               far_rb(planes, uint16_t(2 * p + k)) | far_rb(planes, uint16_t(3 * p + k)))));
}

void enh_init(bool, int, int, int, bool) {}
int enh_res_scale() { return 1; }
bool enh_compose(uint32_t*, const uint32_t*) { return false; }

void game_main() {
  race_debug_main();
  title_stand_in();
}
// Starts the title tune and waits for input as the title screen will; the
// key value 0x7F ends the run.
void title_stand_in() {
  tune_start(2, 10);
  for (;;) ui_wait(30000);
}
void new_game() {}
uint16_t car_new(uint16_t, uint16_t, uint16_t) { return 0; }
void car_setup(uint16_t, uint16_t) {}
void track_build_all() {}
uint16_t opponent_load(uint16_t) { return 0; }
void race_start() {}
void race_results() {}
void drive_to() {}
void vez_drive_in() {}
