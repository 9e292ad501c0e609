// Services and start-up steps whose modules are not built yet. Each module
// that arrives takes its functions out of here and declares them itself.
#pragma once

#include <cstdint>

#include "machine/mem.h"


// The native operations of the video driver.
int16_t ega_blit(farptr src, farptr dst, farptr rect, uint8_t flags);
void ega_blit_shifted(farptr src, farptr dst, farptr rect);
void ega_blit_masked(farptr src, farptr dst, farptr rect, int16_t mode);
void ega_draw_text(farptr dst, int16_t x, int16_t y, farptr text);
void ega_draw_cursor(farptr image, farptr mask, farptr save, farptr screen, int16_t column, int16_t row,
                     int16_t width_bytes, int16_t rows);
int16_t ega_copy_page(farptr src, farptr dst);
void ega_recolour_rect(farptr bitmap, uint8_t old_colour, uint8_t new_colour, int16_t x0, int16_t y0, int16_t x1,
                       int16_t y1);
void pal_black();
void pal_normal();
int16_t ega_anim_step(uint16_t record);
void ega_blinds(farptr dst, farptr src);
void ega_slide_sprite(int16_t top, int16_t bottom, int16_t x, int16_t start_row, int16_t end_row, farptr sprite);
void ega_line(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t colour);
void ega_hspan(int16_t x0, int16_t x1, int16_t y, uint8_t colour);
void ega_fill_rows(int16_t first_row, uint8_t colour);

// The game modules' hooks.
void demo_step();
void anim_tick(int16_t animation);
uint16_t hotspot_at(int16_t x, int16_t y);
uint16_t fatal_message(farptr text);
void race_phys_step();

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
// The same end after one of the game's error messages: exit code 3.
[[noreturn]] void platform_exit_failure();
uint8_t key_read();

// Video.
void gfx_init(farptr page0, farptr page1);
void ega_set_palette(uint16_t palette);
void gfx_screen_mode(uint16_t mode);
void cursor_init();
void cursor_ctl(int16_t what);
void status_label(uint16_t text);

// Bitmaps in the work arena and their mask planes.
farptr arena_bitmap_alloc(uint16_t width, uint16_t height, uint8_t planes_flag, uint16_t arena_kind);
void make_mask_plane(farptr planes, farptr mask, uint16_t size);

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
void new_game();
uint16_t car_new(uint16_t model, uint16_t a, uint16_t b);
void car_setup(uint16_t car, uint16_t phys);
void track_build_all();
uint16_t opponent_load(uint16_t opponent);
void race_start();
void race_results();
void drive_to();
void vez_drive_in();
