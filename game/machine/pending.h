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

// Screen, status line, cursor and palette registers.
void screen_fill_rect(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t colour);
void cursor_redraw(int16_t x, int16_t y);
void status_print(int16_t x, uint16_t text, int16_t width);  // x < 0: centred in the field
void ega_set_palreg(int16_t index, uint8_t colour);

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

// Enhanced view.
void enh_init(bool enabled, int res_scale, int aa, int motion_delay, bool town);
int enh_res_scale();
// Lays the enhanced road over a composed frame; true when it drew.
bool enh_compose(uint32_t* frame, const uint32_t* colours);

// The game. game_main runs race_debug_main, then waits in the title's stead
// (title_stand_in, which starts the title tune as the title sequence will)
// until the key value 0x7F ends the run.
void game_main();
void title_stand_in();
void new_game();
uint16_t car_new(uint16_t model, uint16_t a, uint16_t b);
void car_setup(uint16_t car, uint16_t phys);
void track_build_all();
uint16_t opponent_load(uint16_t opponent);
void race_start();
void race_results();
void drive_to();
void vez_drive_in();
