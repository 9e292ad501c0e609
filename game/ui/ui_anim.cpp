// The screen animations' interpreter.
#include "ui/ui_anim.h"

#include "data/lib.h"
#include "platform/host.h"
#include "pc/timer.h"
#include "machine/memory.h"
#include "sound/sound.h"
#include "video/anim_rect.h"
#include "video/drv_ega.h"
#include "video/gfx.h"
#include "video/screen.h"

namespace {

enum RectWord : uint16_t { R_W = 0, R_H = 2, R_SX = 4, R_SY = 6, R_DX = 8, R_DY = 10 };

uint16_t first_command(int16_t n) { return uint16_t(ANIM_COMMANDS + ANIM_COMMAND_SIZE * ds_anim_starts.get(n)); }

int16_t word(uint16_t at, uint16_t field) { return int16_t(ds_rw(uint16_t(at + field))); }
void set_word(uint16_t at, uint16_t field, int16_t v) { ds_ww(uint16_t(at + field), uint16_t(v)); }

// The slot animation n runs in, or -1.
int16_t running_slot(int16_t n) {
  const int16_t s = word(first_command(n), CMD_ARG1);
  if (s < 0 || s >= int16_t(ANIM_SLOT_COUNT) || word(anim_slot(s), SLOT_ANIMATION) != n) return -1;
  return s;
}

void mirror_destination(uint16_t rect) {
  const int16_t x = word(rect, R_DX), y = word(rect, R_DY);
  screen_mirror(x, y, int16_t(x + word(rect, R_W) - 1), int16_t(y + word(rect, R_H) - 1));
}

// A 2-pixel mark of the countdown.
void countdown_mark(int16_t x, uint8_t colour) {
  const uint8_t line = ds_line_colour.get();
  ds_line_colour.set(colour);
  hline(ds_draw_page.get(), x, 111, 2);
  ds_line_colour.set(line);
}

// The slot's picture masked into the view, where the rectangle meets it.
void tile_into_view(uint16_t slot, uint16_t rect) {
  const int16_t dx = word(rect, R_DX), dy = word(rect, R_DY);
  AnimRect cut;
  if (!rect_clip_to_view(dx, dy, word(rect, R_W), word(rect, R_H), &cut)) return;
  const int16_t vx = int16_t(ds_view_x.get()), vy = ds_view_y.get();
  drv_blit_masked(ds_rd(uint16_t(slot + SLOT_PICTURE)), ds_view_bitmap.get(),
                  gfx_rect(int16_t(cut.x1 - cut.x0 + 1), int16_t(cut.y1 - cut.y0 + 1),
                           int16_t(word(rect, R_SX) + cut.x0 - dx), int16_t(word(rect, R_SY) + cut.y0 - dy),
                           int16_t(cut.x0 - vx), int16_t(cut.y0 - vy)),
                  1);
}

}  // namespace

uint16_t anim_slot(int16_t k) { return uint16_t(ds_anim_slots.off + ANIM_SLOT_BYTES * k); }

int16_t anim_start(int16_t n) {
  int16_t s = 0;
  while (s < int16_t(ANIM_SLOT_COUNT) && word(anim_slot(s), SLOT_ANIMATION) != -1) ++s;
  if (s == int16_t(ANIM_SLOT_COUNT)) return s;
  const uint16_t slot = anim_slot(s);
  mem_fill(ds_ptr(slot), 0, ANIM_SLOT_BYTES);
  set_word(slot, SLOT_ANIMATION, n);
  set_word(slot, SLOT_NEXT, ds_anim_starts.get(n));
  set_word(first_command(n), CMD_ARG1, s);
  anim_run(s);
  return s;
}

void anim_tick(int16_t n) {
  const int16_t s = running_slot(n);
  if (s < 0) return;
  const uint16_t slot = anim_slot(s);
  set_word(slot, SLOT_PENDING, int16_t(word(slot, SLOT_PENDING) - 1));
  anim_run(s);
}

void anim_stop(int16_t n) {
  const int16_t s = running_slot(n);
  if (s >= 0) {
    const uint16_t slot = anim_slot(s);
    set_word(slot, SLOT_ANIMATION, -1);
    ds_wd(uint16_t(slot + SLOT_PICTURE), 0);
    ds_wd(uint16_t(slot + SLOT_PICTURE2), 0);
  }
  set_word(first_command(n), CMD_ARG1, -1);
  tq_cancel_call(n);
}

int16_t anim_active(int16_t n) { return running_slot(n) >= 0 ? 1 : 0; }

void anim_run(int16_t s) {
  const uint16_t slot = anim_slot(s), rect = uint16_t(slot + SLOT_RECT);
  const int16_t n = word(slot, SLOT_ANIMATION);
  const int16_t entry = word(slot, SLOT_NEXT);
  bool shown = false;
  auto show = [&shown] {
    if (!shown) screen_show();
    shown = true;
  };
  screen_hide();
  for (int count = 1;; ++count) {
    if (count > ANIM_RUN_LIMIT)
      host_fatal("screen animation %d ran %d commands without waiting", n, ANIM_RUN_LIMIT);
    const int16_t index = word(slot, SLOT_NEXT);
    const uint16_t cmd = uint16_t(ANIM_COMMANDS + ANIM_COMMAND_SIZE * index);
    ds_anim_command.set(cmd);
    ds_anim_slot.set(slot);
    ds_anim_rect.set(rect);
    set_word(slot, SLOT_NEXT, int16_t(index + 1));
    const uint8_t op = ds_rb(cmd), mode = ds_rb(uint16_t(cmd + CMD_MODE));
    const int16_t a1 = word(cmd, CMD_ARG1), a2 = word(cmd, CMD_ARG2);
    switch (op) {
      case OP_BLIT:
      case OP_BLIT_MASKED:
      case OP_PLACE:
        if (mode == 1 || mode == 3) set_word(rect, R_SX, a1), set_word(rect, R_SY, a2);
        if (mode == 2 || mode == 3) set_word(rect, R_DX, a1), set_word(rect, R_DY, a2);
        if (op == OP_BLIT) drv_blit(ds_rd(uint16_t(slot + SLOT_PICTURE)), ds_draw_page.get(), ds_ptr(rect), 1);
        if (op == OP_BLIT_MASKED)
          drv_blit_masked(ds_rd(uint16_t(slot + SLOT_PICTURE)), ds_draw_page.get(), ds_ptr(rect), 1);
        break;
      case OP_COUNTDOWN:
        if (n == ANIM_COUNTDOWN) {
          if (a1 != 0) {
            ds_anim_countdown.set(a1);
            loop_tick(true);
          } else if (ds_anim_countdown.get() == 0) {
            ds_anim_countdown.set(-1);
            loop_tick(false);
            anim_stop(n);
            show();
            return;
          } else {
            const int16_t c = int16_t(ds_anim_countdown.get() - 1);
            ds_anim_countdown.set(c);
            countdown_mark(51, (c & 1) ? 4 : 0);
            if (c % 4 == 0) countdown_mark(48, (c & 4) ? 4 : 0);
          }
        } else if (n != 0) {
          anim_stop(n);
          show();
          return;
        }
        break;
      case OP_STOP:
        anim_stop(n);
        show();
        return;
      case OP_JUMP:
        set_word(slot, SLOT_NEXT, a1);
        break;
      case OP_PICTURE:
        ds_wd(uint16_t(slot + SLOT_PICTURE), pic_get(uint16_t(a1), ARENA_HIGH_STACK));
        break;
      case OP_SIZE:
        set_word(rect, R_W, a1);
        set_word(rect, R_H, a2);
        break;
      case OP_WAIT:
        set_word(slot, SLOT_NEXT, a2 != 0 ? a2 : int16_t(entry + count));
        tq_schedule_call(n, a1);
        set_word(slot, SLOT_PENDING, int16_t(word(slot, SLOT_PENDING) + 1));
        show();
        if (mode == 4) mirror_destination(rect);
        return;
      case OP_SHOW:
        show();
        mirror_destination(rect);
        break;
      case OP_TILE:
        tile_into_view(slot, rect);
        break;
      default:
        break;
    }
  }
}
