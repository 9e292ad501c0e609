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
#include "machine/fatal.h"

namespace {

// The words of a slot's blit rectangle.
enum RectWord : uint16_t { R_W = 0, R_H = 1, R_SX = 2, R_SY = 3, R_DX = 4, R_DY = 5 };
using Rect = DsArray<int16_t, 6>;

// The first command's arg1 doubles as the record of the slot the animation runs in. anim_start
// writes it, and anim_stop sets it to −1.
AnimCommand first_command(int16_t n) { return ds_anim_commands[uint32_t(ds_anim_starts.get(n))]; }
AnimSlot slot_at(int16_t k) { return ds_anim_slots[uint32_t(k)]; }

// The slot animation n runs in, or -1.
int16_t running_slot(int16_t n) {
  const int16_t s = first_command(n).arg1().get();
  // The slot must still name animation n, so a stale index to a slot reused by another animation
  // reads as not running.
  if (s < 0 || s >= int16_t(ANIM_SLOT_COUNT) || slot_at(s).animation().get() != n) return -1;
  return s;
}

void mirror_destination(Rect rect) {
  const int16_t x = rect.get(R_DX), y = rect.get(R_DY);
  // screen_mirror takes inclusive corners, hence the − 1 on width and height.
  screen_mirror(x, y, int16_t(x + rect.get(R_W) - 1), int16_t(y + rect.get(R_H) - 1));
}

// A 2-pixel mark of the countdown.
void countdown_mark(int16_t x, uint8_t colour) {
  // The line colour is saved and restored so the caller's colour survives the mark, which is drawn
  // on the draw page at row 111.
  const uint8_t line = ds_line_colour.get();
  ds_line_colour.set(colour);
  hline(ds_draw_page.get(), x, 111, 2);
  ds_line_colour.set(line);
}

// The slot's picture masked into the view, where the rectangle meets it.
void tile_into_view(AnimSlot slot) {
  // No view: the car drawing lets it go with the arena's stacks.
  if (fp_null(ds_view_bitmap.get())) return;
  const Rect rect = slot.rect();
  const int16_t dx = rect.get(R_DX), dy = rect.get(R_DY);
  AnimRect cut;
  // The source origin moves by what clipping cut off the left and top. With dx 10, width 20 and a
  // cut from 15 to 29, the copy is 15 wide from sx + 5 to x 15 − view x.
  if (!rect_clip_to_view(dx, dy, rect.get(R_W), rect.get(R_H), &cut)) return;
  const int16_t vx = int16_t(ds_view_x.get()), vy = ds_view_y.get();
  drv_blit_masked(
      slot.picture().get(), ds_view_bitmap.get(),
      gfx_rect(int16_t(cut.x1 - cut.x0 + 1), int16_t(cut.y1 - cut.y0 + 1), int16_t(rect.get(R_SX) + cut.x0 - dx),
               int16_t(rect.get(R_SY) + cut.y0 - dy), int16_t(cut.x0 - vx), int16_t(cut.y0 - vy)),
      1);
}

}  // namespace

uint16_t anim_slot(int16_t k) { return slot_at(k).off; }

int16_t anim_start(int16_t n) {
  int16_t s = 0;
  while (s < int16_t(ANIM_SLOT_COUNT) && slot_at(s).animation().get() != -1) ++s;
  if (s == int16_t(ANIM_SLOT_COUNT)) return s;
  const AnimSlot slot = slot_at(s);
  // The whole slot is zeroed: rectangle, pending count and pictures.
  mem_fill(slot.ptr(), 0, AnimSlot::size);
  slot.animation().set(n);
  slot.next().set(ds_anim_starts.get(n));
  first_command(n).arg1().set(s);
  // The new animation runs at once, up to its first wait or stop.
  anim_run(s);
  return s;
}

void anim_tick(int16_t n) {
  const int16_t s = running_slot(n);
  if (s < 0) return;
  const AnimSlot slot = slot_at(s);
  // This undoes the pending increment made by OP_WAIT before the run resumes at next.
  slot.pending().set(int16_t(slot.pending().get() - 1));
  anim_run(s);
}

void anim_stop(int16_t n) {
  const int16_t s = running_slot(n);
  if (s >= 0) {
    const AnimSlot slot = slot_at(s);
    slot.animation().set(-1);
    slot.picture().set(0);
    slot.picture2().set(0);
  }
  // The slot record and any queued call for n are cleared even when n was not running.
  first_command(n).arg1().set(-1);
  tq_cancel_call(n);
}

int16_t anim_active(int16_t n) { return running_slot(n) >= 0 ? 1 : 0; }

void anim_run(int16_t s) {
  const AnimSlot slot = slot_at(s);
  const Rect rect = slot.rect();
  const int16_t n = slot.animation().get();
  const int16_t entry = slot.next().get();
  bool shown = false;
  // Each exit path calls show, so the screen_hide below is matched by exactly one screen_show.
  auto show = [&shown] {
    if (!shown) screen_show();
    shown = true;
  };
  screen_hide();
  for (int count = 1;; ++count) {
    // Guards against a command loop that never reaches a wait or a stop.
    if (count > ANIM_RUN_LIMIT) fatal_error("screen animation %d ran %d commands without waiting", n, ANIM_RUN_LIMIT);
    const int16_t index = slot.next().get();
    const AnimCommand cmd = ds_anim_commands[uint32_t(index)];
    ds_anim_command.set(cmd.off);
    ds_anim_slot.set(slot.off);
    ds_anim_rect.set(rect.off);
    // next is advanced before the command runs, so OP_JUMP and OP_WAIT can override it.
    slot.next().set(int16_t(index + 1));
    const uint8_t op = cmd.opcode().get(), mode = cmd.mode().get();
    const int16_t a1 = cmd.arg1().get(), a2 = cmd.arg2().get();
    switch (op) {
      case OP_BLIT:
      case OP_BLIT_MASKED:
      case OP_PLACE:
        // Mode 1 sets the source, 2 the destination and 3 both, from the arguments. OP_PLACE only
        // moves the rectangle and draws nothing.
        if (mode == 1 || mode == 3) rect.set(R_SX, a1), rect.set(R_SY, a2);
        if (mode == 2 || mode == 3) rect.set(R_DX, a1), rect.set(R_DY, a2);
        if (op == OP_BLIT) drv_blit(slot.picture().get(), ds_draw_page.get(), rect.ptr(), 1);
        if (op == OP_BLIT_MASKED) drv_blit_masked(slot.picture().get(), ds_draw_page.get(), rect.ptr(), 1);
        break;
      case OP_COUNTDOWN:
        if (n == ANIM_COUNTDOWN) {
          // A nonzero argument starts the count and the ticking noise. A zero one either counts
          // down one step or, at 0, ends the animation.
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
            // The mark at x 51 alternates with each step: c 7 draws colour 4 and c 8 draws colour
            // 0. Every fourth step redraws x 48 from bit 2: c 4 gives 4 and c 8 gives 0.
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
        slot.next().set(a1);
        break;
      case OP_PICTURE:
        slot.picture().set(pic_get(uint16_t(a1), ARENA_HIGH_STACK));
        break;
      case OP_SIZE:
        rect.set(R_W, a1);
        rect.set(R_H, a2);
        break;
      case OP_WAIT:
        // a2 names where to resume. Without it, entry + count is the command after this one when
        // the run went straight on from its entry.
        slot.next().set(a2 != 0 ? a2 : int16_t(entry + count));
        tq_schedule_call(n, a1);
        slot.pending().set(int16_t(slot.pending().get() + 1));
        show();
        // Mode 4 also mirrors the destination rectangle after showing.
        if (mode == 4) mirror_destination(rect);
        return;
      case OP_SHOW:
        show();
        mirror_destination(rect);
        break;
      case OP_TILE:
        tile_into_view(slot);
        break;
      default:
        break;
    }
  }
}
