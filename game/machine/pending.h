// Services and start-up steps whose modules are not built yet. Each module
// that arrives takes its functions out of here and declares them itself.
#pragma once

#include <cstdint>

#include "machine/mem.h"

// DOS services and the run-time's far heap.
void dos_init();
farptr crt_fmalloc(uint32_t size);
void crt_ffree(farptr p);

// Code pointers and the module hooks.
void video_register_codeptrs();
void modules_init();
uint16_t modules_fatal_message(farptr text);

// Host audio: the speaker rendered on the sound timeline, and the WAV copy.
void host_set_volumes(int music, int effects);
void host_render_to(uint64_t tl);  // renders the speaker up to timeline position tl
void host_audio_flush();           // hands the rendered samples to the stream
void host_audio_dump_open(const char* path);
void host_audio_dump_finish();  // renders up to the timeline, flushes, closes the WAV copy

// Keyboard and scripted input.
struct SDL_KeyboardEvent;
void key_event(const SDL_KeyboardEvent& e);  // a host key becomes PC keyboard bytes
void input_script_step();                    // one step of the KX_KEYS script

// Timer, keyboard and the platform's exit.
void platform_install();
[[noreturn]] void platform_exit();

// Video.
void ega_install_vectors();
void gfx_init(farptr page0, farptr page1);
void ega_set_palette(uint16_t palette);
void gfx_screen_mode(uint16_t mode);
void cursor_init();

// Picture libraries, RAD_ERED and the random generator.
void lib_open_all(uint16_t ignored, uint16_t open_type);
uint16_t lib_read_dir(uint16_t lib);
uint16_t pic_load_list(uint16_t list, uint16_t mode);
uint16_t pic_park_list(uint16_t list);
void pic_free_list(uint16_t list);
void rad_ered_load();
int32_t rnd_for_sound(int32_t n);

// Sound.
void snd_set_rnd(int32_t (*source)(int32_t));
void snd_init();

// Enhanced view.
void enh_init(bool enabled, int res_scale, int aa, int motion_delay, bool town);
int enh_res_scale();
// Lays the enhanced road over a composed frame; true when it drew.
bool enh_compose(uint32_t* frame, const uint32_t* colours);

// The game.
void game_main();
