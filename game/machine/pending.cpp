// Stand-ins for the services and start-up steps of modules not built yet:
// each does nothing, or reports that nothing is there, so that the start-up
// runs through. Each module that arrives removes its own from here.
#include "machine/pending.h"

#include <cstdio>
#include <cstdlib>

#include "host/host.h"
#include "machine/modules.h"

uint8_t vga_rd(uint16_t offset) { return mem_rb(0xA000, offset); }
void vga_wr(uint16_t offset, uint8_t value) { mem_wb(0xA000, offset, value); }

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

void host_set_fps(int) {}
void host_set_vsync(bool) {}
bool host_init(const char* game_dir, int, bool) {
  host_set_game_dir(game_dir);
  return true;
}
void host_set_volumes(int, int) {}
int host_shutdown() { return 0; }
void host_pump() {}

void platform_install() {}
void platform_exit() { std::exit(0); }
// As if Return was pressed, so that a message never waits for ever.
uint8_t key_read() { return 0x0D; }

void ega_init() {}
void vga_mode_0d() {}
void gfx_init(farptr, farptr) {}
void ega_set_palette(uint16_t) {}
void gfx_screen_mode(uint16_t) {}
void cursor_init() {}
void cursor_ctl(int16_t) {}
void status_label(uint16_t) {}

void lib_open_all(uint16_t, uint16_t) {}
uint16_t lib_read_dir(uint16_t) { return 0; }
uint16_t pic_load_list(uint16_t, uint16_t) { return 0; }
uint16_t pic_park_list(uint16_t) { return 1; }
void pic_free_list(uint16_t) {}
void rad_ered_load() {}
int32_t rnd_for_sound(int32_t) { return 0; }
int16_t rnd(int16_t n) { return n > 0 ? 0 : -1; }

void snd_set_rnd(int32_t (*)(int32_t)) {}
void snd_init() {}

void enh_init(bool, int, int, int, bool) {}

void game_main() { race_debug_main(); }
void new_game() {}
uint16_t car_new(uint16_t, uint16_t, uint16_t) { return 0; }
void car_setup(uint16_t, uint16_t) {}
void track_build_all() {}
uint16_t opponent_load(uint16_t) { return 0; }
void race_start() {}
void race_results() {}
void drive_to() {}
void vez_drive_in() {}
