// Stand-ins for the services and start-up steps of modules not built yet:
// each does nothing, or reports that nothing is there, so that the start-up
// runs through. Each module that arrives removes its own from here.
#include "machine/pending.h"

#include <cstdio>
#include <cstdlib>

#include "host/host.h"

void dos_init() {}
farptr crt_fmalloc(uint32_t) { return 0; }
void crt_ffree(farptr) {}

void video_register_codeptrs() {}
void modules_init() {}
uint16_t modules_fatal_message(farptr text) {
  std::fprintf(stderr, "message: %s\n", mem_string(text, 512).c_str());
  return 0;
}

void host_set_volumes(int, int) {}
void host_render_to(uint64_t) {}
void host_audio_flush() {}
void host_audio_dump_open(const char*) {}
void host_audio_dump_finish() {}

void key_event(const SDL_KeyboardEvent&) {}
void input_script_step() {}

void platform_install() {}
void platform_exit() { std::exit(0); }

void ega_install_vectors() {}
void gfx_init(farptr, farptr) {}
void ega_set_palette(uint16_t) {}
void gfx_screen_mode(uint16_t) {}
void cursor_init() {}

void lib_open_all(uint16_t, uint16_t) {}
uint16_t lib_read_dir(uint16_t) { return 0; }
uint16_t pic_load_list(uint16_t, uint16_t) { return 0; }
uint16_t pic_park_list(uint16_t) { return 1; }
void pic_free_list(uint16_t) {}
void rad_ered_load() {}
int32_t rnd_for_sound(int32_t) { return 0; }

void snd_set_rnd(int32_t (*)(int32_t)) {}
void snd_init() {}

void enh_init(bool, int, int, int, bool) {}
int enh_res_scale() { return 1; }
bool enh_compose(uint32_t*, const uint32_t*) { return false; }

void game_main() {}
