// Services and start-up steps whose modules are not built yet. Each module
// that arrives takes its functions out of here and declares them itself.
#pragma once

#include <cstdint>

#include "machine/mem.h"


// The game modules' hooks.
void demo_step();
void anim_tick(int16_t animation);
uint16_t hotspot_at(int16_t x, int16_t y);
uint16_t fatal_message(farptr text);
void race_phys_step();

// Screen, status line and cursor.
void screen_fill_rect(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t colour);
void cursor_redraw(int16_t x, int16_t y);
void status_print(int16_t x, uint16_t text, int16_t width);  // x < 0: centred in the field

// Video.
void cursor_init();
void cursor_ctl(int16_t what);
void status_label(uint16_t text);
void status_init(int16_t row);

// The rectangles and steps of the sprite animations (x0, y0, x1, y1 inclusive;
// the empty rectangle is 1000, 1000, -1, -1). These stand-ins already do the
// arithmetic, so that the driver's animation step runs.
struct AnimRect {
  int16_t x0, y0, x1, y1;
};
// The visible part of a w x h sprite at (x, y) on a page of W x H, x byte-aligned.
AnimRect rect_clip_make(int16_t w, int16_t h, int16_t x, int16_t y, int16_t page_w, int16_t page_h);
// The part of old that now does not cover, along x or along y; false when nothing remains.
bool rect_subtract_edge(const AnimRect& now, const AnimRect& old, AnimRect* out, bool along_x);
// The byte-aligned intersection; false when a and b do not overlap.
bool rect_intersect(const AnimRect& a, const AnimRect& b, AnimRect* out);
// Moves the animation of the record at DS offset `record` one step on.
void sprite_anim_advance(uint16_t record);
// A sprite (its x aligned down to a byte, its width) against the span [x, x + w).
struct SpanClip {
  int16_t width, src_x, dst_x;
};
bool sprite_hspan_clip(int16_t x, int16_t w, int16_t sprite_x, int16_t sprite_w, SpanClip* out);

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
