// Stand-ins for the services and start-up steps of modules not built yet:
// each does nothing, or reports that nothing is there, so that the start-up
// runs through. Each module that arrives removes its own from here.
#include "machine/pending.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "machine/memory.h"

#include "host/host.h"
#include "host/input.h"
#include "machine/modules.h"
#include "sound/sound.h"


// Gives empty bodies, or answers of 0 and false, to hooks, screen calls and game steps. The
// rectangle, sprite-step and span helpers do their full arithmetic on inclusive rectangles with
// byte-aligned x. game_main is the start-up path: it runs race_debug_main, then title_stand_in,
// which loops in ui_wait and never returns.
void demo_step() {}
void anim_tick(int16_t) {}
uint16_t hotspot_at(int16_t, int16_t) { return 0; }
uint16_t fatal_message(farptr text) { return fatal_message_stub(text); }
void race_phys_step() {}

void screen_fill_rect(int16_t, int16_t, int16_t, int16_t, uint8_t) {}
void cursor_redraw(int16_t, int16_t) {}
void status_print(int16_t, uint16_t, int16_t) {}

void cursor_init() {}
void cursor_ctl(int16_t) {}
void status_label(uint16_t) {}
void status_init(int16_t) {}

AnimRect rect_clip_make(int16_t w, int16_t h, int16_t x, int16_t y, int16_t page_w, int16_t page_h) {
  // Example: a 32 x 20 sprite at (13, -5) on a 320 x 200 page gives xa 8, rows 15 and width 32, so
  // the result is (8, 0, 39, 14); the width is also cut down to a multiple of 8.
  const int xa = x & 0xFFF8, x0 = std::max(xa, 0), y0 = std::max<int>(y, 0);
  int rows = y < 0 ? h + y : h;
  if (page_h < h + y) rows = page_h - y0;
  rows = std::max(rows, 0);
  int width = page_w < w + xa ? page_w - x0 : xa < 0 ? w + xa : w;
  width = std::max(width, 0);
  return {int16_t(x0), int16_t(y0), int16_t(x0 + (width & 0xFFF8) - 1), int16_t(y0 + rows - 1)};
}

bool rect_subtract_edge(const AnimRect& now, const AnimRect& old, AnimRect* out, bool along_x) {
  *out = {1000, 1000, -1, -1};
  if (old.x1 < old.x0 || old.y1 < old.y0) return false;
  AnimRect r = old;
  // Only one strip is returned. The strip before now's start wins, and the strip after now's end
  // is used only when now starts at or before old. Example along x: old 0..63 and now 16..79 give
  // 0..15.
  if (along_x) {
    if (now.x0 > old.x0)
      r.x1 = std::min<int16_t>(old.x1, int16_t(now.x0 - 1));
    else if (now.x1 < old.x1)
      r.x0 = std::max<int16_t>(old.x0, int16_t(now.x1 + 1));
    else
      return false;
  } else {
    if (now.y0 > old.y0)
      r.y1 = std::min<int16_t>(old.y1, int16_t(now.y0 - 1));
    else if (now.y1 < old.y1)
      r.y0 = std::max<int16_t>(old.y0, int16_t(now.y1 + 1));
    else
      return false;
  }
  *out = r;
  return true;
}

bool rect_intersect(const AnimRect& a, const AnimRect& b, AnimRect* out) {
  // x0 rounds down and x1 rounds up to a multiple of 8, so an overlap of x 5..20 gives x 0..24.
  if (a.x1 < b.x0 || b.x1 < a.x0 || a.y1 < b.y0 || b.y1 < a.y0) return false;
  *out = {int16_t(std::max(a.x0, b.x0) & 0xFFF8), std::max(a.y0, b.y0),
          int16_t((std::min(a.x1, b.x1) + 7) & 0xFFF8), std::min(a.y1, b.y1)};
  return true;
}

void sprite_anim_advance(uint16_t record) {
  // The word at record + 18 is the DS offset of the current 4-byte step: a countdown word, then
  // signed dx and dy bytes, with a word of -1 ending the list. The countdown is written back into
  // the list itself, so the list is used up as it runs.
  uint16_t step = ds_rw(uint16_t(record + 18));
  const int16_t count = int16_t(ds_rw(step) - 1);
  ds_ww(step, uint16_t(count));
  if (count == 0) {
    step = uint16_t(step + 4);
    ds_ww(uint16_t(record + 18), step);
  }
  if (int16_t(ds_rw(step)) == -1) return;
  const int8_t dx = int8_t(ds_rb(uint16_t(step + 2))), dy = int8_t(ds_rb(uint16_t(step + 3)));
  ds_ww(uint16_t(record + 14), uint16_t(ds_rw(uint16_t(record + 14)) + dx));
  ds_ww(uint16_t(record + 16), uint16_t(ds_rw(uint16_t(record + 16)) + dy));
  if (dx) {
    const uint16_t slot = ds_rw(record);
    // A horizontal move also replaces the word at record + 0 with an entry of the table it points
    // to, chosen by |dx| / 4: dx -9 reads the word at that table + 10.
    ds_ww(record, ds_rw(uint16_t(slot + 6 + 2 * (std::abs(dx) >> 2))));
  }
}

bool sprite_hspan_clip(int16_t x, int16_t w, int16_t sprite_x, int16_t sprite_w, SpanClip* out) {
  // Example: span x 100, w 50 against a 32-wide sprite at 133 (aligned to 128) gives width 22,
  // src_x 0, dst_x 128.
  const int sx = sprite_x & 0xFFF8, a = std::max<int>(sx, x), b = std::min(sx + sprite_w, x + w);
  if (a >= b) return false;
  *out = {int16_t(b - a), int16_t(a - sx), int16_t(a)};
  return true;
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
