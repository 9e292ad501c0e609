// Screens, menus, dialogs and hotspots.
#include "ui/ui_menu.h"

#include <algorithm>

#include "platform/host.h"
#include "pc/input.h"
#include "pc/kbd.h"
#include "machine/memory.h"
#include "ui/ui_hot.h"
#include "ui/ui_list.h"
#include "video/blit.h"
#include "video/drv_ega.h"
#include "video/gfx.h"
#include "video/screen.h"
#include "machine/fatal.h"

namespace {

// Turns a record's DS offset back into its record number by dividing its distance from
// ds_ui_records by the record size; a record 36 bytes past gives 2. The difference is made signed
// before the division, so an offset below the area gives a negative number. Only the fatal message
// of a walk uses it.
int16_t record_number(uint16_t record) { return int16_t(int16_t(record - ds_ui_records.off) / UI_RECORD_SIZE); }

// Counts the records a walk visits; a walk that does not end stops the game
// with a clear message instead of hanging it.
class Walk {
 public:
  Walk(const char* what, uint16_t start) : what_(what), start_(start) {}
  // The limit is checked after counting, so a walk may visit UI_CHAIN_LIMIT records and stops the
  // game only on the next one. The start offset is kept only to name the record in that message.
  void step() {
    if (++steps_ > UI_CHAIN_LIMIT)
      fatal_error("UI records: the %s from record %d does not end", what_, record_number(start_));
  }

 private:
  const char* what_;
  uint16_t start_;
  int steps_ = 0;
};

// Type 0, negative types and types past UI_TYPE_LAST end every walk over the drawing chain, just
// as a next number of 0 does.
bool drawable_type(int16_t type) { return type >= 1 && type <= UI_TYPE_LAST; }

// Starts the drawn box inverted (left and top 1000, right and bottom -1), so the first box_extend
// takes its edges as they are, and ui_push can tell that nothing was drawn because right stays
// below left.
void box_reset() {
  ds_ui_drawn_box.set(0, 1000);
  ds_ui_drawn_box.set(1, 1000);
  ds_ui_drawn_box.set(2, -1);
  ds_ui_drawn_box.set(3, -1);
}

// Grows the drawn box to cover l..r by t..b; ui_push mirrors the result once the whole chain is
// drawn.
void box_extend(int16_t l, int16_t t, int16_t r, int16_t b) {
  ds_ui_drawn_box.set(0, std::min(ds_ui_drawn_box.get(0), l));
  ds_ui_drawn_box.set(1, std::min(ds_ui_drawn_box.get(1), t));
  ds_ui_drawn_box.set(2, std::max(ds_ui_drawn_box.get(2), r));
  ds_ui_drawn_box.set(3, std::max(ds_ui_drawn_box.get(3), b));
}

// A record without text has width 0, so centring places nothing and text_at draws nothing.
int16_t text_width(uint16_t text) { return text ? font_string_width(ds_ptr(text)) : 0; }

void text_at(int16_t x, int16_t y, uint16_t text) {
  if (text) drv_draw_text(ds_draw_page.get(), x, y, ds_ptr(text));
}

// Draws one record (its scheme loaded when it differs from the last one).
void draw_record(uint16_t rec, int16_t& last_scheme) {
  const int16_t type = UiRec{rec}.type().get(), scheme = UiRec{rec}.scheme().get();
  const int16_t l = UiRec{rec}.left().get(), t = UiRec{rec}.top().get();
  const int16_t r = UiRec{rec}.right().get(), b = UiRec{rec}.bottom().get();
  const int16_t w = int16_t(r - l), h = int16_t(b - t);
  const uint16_t text = ui_text(rec);
  const farptr page = ds_draw_page.get();
  // A record with scheme 0 or below draws nothing. It is still registered as the edit line or as a
  // counted record, and it still widens the drawn box.
  const bool draws = scheme > 0;
  // last_scheme starts at 0 for each walk, so the first drawing record always loads its scheme.
  // Later records reload only when their scheme differs from the one just used.
  if (draws && scheme != last_scheme) {
    scheme_load(scheme);
    last_scheme = scheme;
  }
  // Example: l = 100, w = 60 and text 20 pixels wide give x = 120. Text wider than the box makes
  // the half-difference negative, so the text starts left of l.
  const int16_t centred_x = int16_t(l + (w - text_width(text)) / 2);

  switch (type) {
    case UI_BOX:
    case UI_GROUP:
      if (draws) {
        fill_rect(page, l, t, w, h);
        if (ds_frame_style.get()) draw_frame3(page, l, t, w, h);
        if (text) {
          text_at(centred_x, t, text);
          // Rule under the title, 9 rows below the box top.
          hline(page, l, int16_t(t + 9), w);
        }
      }
      break;
    case UI_TEXT_AT:
      if (draws) text_at(l, t, text);
      break;
    case UI_TEXT_CENTRED:
      // Centred in a text row 8 pixels tall: h = 20 puts the text at t + 6.
      if (draws) text_at(centred_x, int16_t(t + (h - 8) / 2), text);
      break;
    case UI_EDIT_LEFT:
    case UI_ITEM:
      // Only the first edit or item record of the screen becomes its edit line, because ui_push
      // clears ds_ui_edit_line before drawing. ds_ui_edit_left records whether that line's text is
      // left-aligned.
      if (ds_ui_edit_line.get() == 0) {
        ds_ui_edit_line.set(rec);
        if (type == UI_EDIT_LEFT) ds_ui_edit_left.set(1);
      }
      if (draws) {
        // Only the 8-row strip of the text is cleared, whatever the record's height.
        fill_rect(page, l, t, w, 8);
        text_at(type == UI_EDIT_LEFT ? l : centred_x, t, text);
      }
      break;
    case UI_BUTTON:
      if (draws) {
        fill_rect(page, l, t, w, h);
        draw_frame3(page, l, t, w, h);
        text_at(centred_x, int16_t(t + (h - 8) / 2), text);
      }
      break;
    case UI_COUNTED:
      // Counted records draw nothing. The first one's offset and their number are kept for later
      // use.
      if (ds_ui_counted.get() == 0) ds_ui_counted_first.set(rec);
      ds_ui_counted.set(uint16_t(ds_ui_counted.get() + 1));
      break;
    default:
      // Unknown types return here, before box_extend, so they never widen the drawn box.
      return;
  }
  box_extend(l, t, r, b);
}

}  // namespace

// A text field of 0 stays 0, so callers can test for no text. Any other value is an offset into
// UI_TEXT_POOL.
uint16_t ui_text(uint16_t record) {
  const int16_t t = UiRec{record}.text().get();
  return t == 0 ? 0 : uint16_t(UI_TEXT_POOL + t);
}

void ui_draw_records(uint16_t record) {
  const bool whole = ds_ui_whole.get() != 0;
  // Outside a whole-screen draw, this call hides and shows the screen around the redraw itself.
  // During ui_push it does not, because ui_push does that once for the whole chain.
  if (!whole) screen_hide();
  Walk walk("chain", record);
  int16_t last_scheme = 0;
  for (uint16_t rec = record;;) {
    if (!drawable_type(UiRec{rec}.type().get())) break;
    walk.step();
    draw_record(rec, last_scheme);
    // ds_ui_whole is 0xFFFF only while ui_push draws, so the chain is followed there. Everywhere
    // else the mask makes next 0, and only the one record is redrawn.
    const int16_t next = int16_t(UiRec{rec}.next().get() & ds_ui_whole.get());
    if (next == 0) break;
    rec = ui_record(next);
  }
  if (!whole) {
    screen_show();
    // Mirrors the redrawn record with 3 pixels of margin before its left and top and 6 past its
    // right and bottom.
    screen_mirror(int16_t(UiRec{record}.left().get() - 3), int16_t(UiRec{record}.top().get() - 3),
                  int16_t(UiRec{record}.right().get() + 6), int16_t(UiRec{record}.bottom().get() + 6));
  }
}

// Opens a screen on top of the stack: it becomes the open screen, its hotspots become the ones
// hotspot_at tests, and its whole chain is drawn and mirrored.
void ui_push(uint16_t screen) {
  const uint16_t depth = ds_ui_depth.get();
  // With the stack full, nothing changes and nothing is drawn. ui_menu tests the same limit so
  // that it does not pop a screen it never pushed.
  if (depth >= UI_STACK_MAX) return;
  screen_hide();
  ds_ui_open.set(screen);
  ds_ui_stack.set(depth, screen);
  ds_ui_depth.set(uint16_t(depth + 1));
  hot_cache_clear();

  const uint16_t root = ui_record(ds_ui_screens.get(screen));
  ds_ui_root_text.set(UiRec{root}.text().get());
  // The screen's hotspots are the records right after the root. If that record's type is outside
  // UI_HOTSPOT_FIRST..UI_TYPE_LAST, the screen has none, and hotspot_at answers 0 everywhere.
  const uint16_t after = uint16_t(root + UI_RECORD_SIZE);
  const int16_t after_type = UiRec{after}.type().get();
  ds_first_hotspot.set(after_type >= UI_HOTSPOT_FIRST && after_type <= UI_TYPE_LAST ? after : 0);
  ds_ui_counted_first.set(0);
  ds_ui_counted.set(0);
  ds_ui_edit_left.set(0);
  ds_ui_edit_line.set(0);
  ds_ui_no_selection.set(UiRec{root}.type().get() == UI_SCREEN_REMEMBERED ? 1 : 0);

  // draw_record loads colour schemes, so the caller's colours are saved before drawing and
  // restored after it.
  const Colours colours = colours_save();
  box_reset();
  // A root with no next record draws nothing. The drawn box then stays inverted, and the mirror
  // below is skipped.
  if (const int16_t first = UiRec{root}.next().get()) {
    ds_ui_whole.set(0xFFFF);
    ui_draw_records(ui_record(first));
    ds_ui_whole.set(0);
  }
  colours_restore(colours);
  screen_show();
  const int16_t l = ds_ui_drawn_box.get(0), t = ds_ui_drawn_box.get(1);
  const int16_t r = ds_ui_drawn_box.get(2), b = ds_ui_drawn_box.get(3);
  // The drawn box is still inverted (right -1 below left 1000) when no record was drawn.
  if (r >= l && b >= t) screen_mirror(int16_t(l - 3), int16_t(t - 3), int16_t(r + 6), int16_t(b + 6));

  kbd_remap_screen(screen);
  click_clear();
}

// Closes the top screen. With reshow set and a screen underneath, that screen is opened again:
// depth 3 is set to 1, then ui_push of stack[1] brings it back to 2, redrawn with its hotspots. At
// depth 1, reshow takes the plain path and leaves no screen open.
void ui_pop(int16_t reshow) {
  const uint16_t depth = ds_ui_depth.get();
  if (depth == 0) return;
  // The key remapping is restored before the reshow path's ui_push sets up the remapping of the
  // screen below.
  kbd_remap_restore(false);
  ds_first_hotspot.set(0);
  if (reshow && depth > 1) {
    ds_ui_depth.set(uint16_t(depth - 2));
    ui_push(ds_ui_stack.get(depth - 2));
    return;
  }
  hot_cache_clear();
  ds_ui_open.set(0);
  // Without a reshow, the hotspot identifier becomes 0xFFFF rather than the 0 that ui_state_reset
  // and hotspot_at leave.
  ds_hotspot_id.set(0xFFFF);
  ds_ui_depth.set(uint16_t(depth - 1));
}

void ui_state_reset() {
  ds_ui_depth.set(0);
  for (int i = 0; i < UI_STACK_MAX; ++i) ds_ui_stack.set(i, 0);
  ds_ui_open.set(0);
  ds_first_hotspot.set(0);
  ds_hotspot_record.set(0);
  ds_hotspot_id.set(0);
  hot_cache_clear();
}

void ui_bounds(uint16_t screen, int16_t* x, int16_t* y, int16_t* w, int16_t* h) {
  // Left and top start at 1000 and right and bottom at 1, so the first record of the chain sets
  // left and top, and the margins below clip to the 320 x 200 screen.
  int l = 1000, t = 1000, r = 1, b = 1;
  const int16_t first = UiRec{ui_record(ds_ui_screens.get(screen))}.next().get();
  Walk walk("chain", ui_record(first));
  // Follows the whole chain from the root's next record, unlike ui_draw_records outside a whole
  // draw, and stops at the first record with a non-drawable type.
  for (int16_t k = first; k != 0;) {
    const uint16_t rec = ui_record(k);
    if (!drawable_type(UiRec{rec}.type().get())) break;
    walk.step();
    l = std::min<int>(l, UiRec{rec}.left().get());
    t = std::min<int>(t, UiRec{rec}.top().get());
    r = std::max<int>(r, UiRec{rec}.right().get());
    b = std::max<int>(b, UiRec{rec}.bottom().get());
    k = UiRec{rec}.next().get();
  }
  *x = int16_t(std::max(l - 3, 0));
  *y = int16_t(std::max(0, t - 3));
  *w = int16_t(std::min(320, r + 3) - *x);
  *h = int16_t(std::min(200, b + 3) - *y);
}

// With ARENA_HIGH_STACK, screen_save_rect gets no bitmap. For any other arena, a bitmap is first
// allocated there, aligned to whole bytes: x = 13 and w = 50 give columns 8..64, so the bitmap is
// 56 pixels wide and cut at row 200.
farptr ui_save_bg(uint16_t screen, int16_t* x, int16_t* y, uint16_t arena) {
  int16_t w = 0, h = 0;
  ui_bounds(screen, x, y, &w, &h);
  if (arena == ARENA_HIGH_STACK) return screen_save_rect(*x, *y, w, h, 0);
  const int x0 = *x & ~7, x1 = std::min((*x + w + 7) & ~7, 320), y1 = std::min(*y + h, 200);
  const farptr bm = arena_bitmap_alloc(uint16_t(std::max(x1 - x0, 0)), uint16_t(std::max(y1 - *y, 0)), 0, arena);
  return screen_save_rect(*x, *y, w, h, bm);
}

// Orders count consecutive records, starting at number first, by left edge: each pair out of order
// has all 18 bytes exchanged in place. Only a strictly smaller left edge causes an exchange.
// hotspot_at relies on this order when it stops early.
void ui_sort_records(int16_t first, int16_t count) {
  for (int i = 0; i + 1 < count; ++i)
    for (int j = i + 1; j < count; ++j) {
      const uint16_t a = ui_record(int16_t(first + i)), b = ui_record(int16_t(first + j));
      if (UiRec{b}.left().get() >= UiRec{a}.left().get()) continue;
      for (uint16_t k = 0; k < UI_RECORD_SIZE; ++k) {
        const uint8_t v = ds_rb(uint16_t(a + k));
        ds_wb(uint16_t(a + k), ds_rb(uint16_t(b + k)));
        ds_wb(uint16_t(b + k), v);
      }
    }
}

// Besides the identifier, leaves in ds_hotspot_left..bottom either the rectangle of the hotspot
// hit or the nearest hotspot edges met around the point when nothing is hit. With no hotspot list,
// that area is wide open from -1 to 1000.
uint16_t hotspot_at(int16_t x, int16_t y) {
  const uint16_t first = ds_first_hotspot.get();
  if (first == 0) {
    ds_hotspot_left.set(-1);
    ds_hotspot_right.set(1000);
    ds_hotspot_top.set(-1);
    ds_hotspot_bottom.set(1000);
    ds_hotspot_record.set(0);
    ds_hotspot_id.set(0);
    return 0;
  }
  int16_t left = 0, right = 319, top = 0, bottom = 199;
  Walk walk("hotspot list", first);
  // The walk ends at the first record whose type is below UI_HOTSPOT_FIRST, so the hotspots must
  // be consecutive records.
  for (uint16_t rec = first, next = 0; UiRec{rec}.type().get() >= UI_HOTSPOT_FIRST; rec = next) {
    walk.step();
    const int16_t type = UiRec{rec}.type().get();
    next = uint16_t(rec + UI_RECORD_SIZE);
    if (type == UI_HOTSPOT_NEVER) continue;
    const int16_t l = UiRec{rec}.left().get(), r = UiRec{rec}.right().get();
    const int16_t t = UiRec{rec}.top().get(), b = UiRec{rec}.bottom().get();
    // In left-x order, every later record starts at or right of this one, so this edge bounds the
    // free area on the right.
    if (x < l) {  // the list is sorted by left x: nothing further can be hit
      right = l;
      break;
    }
    if (x >= r) {
      left = std::max(left, r);
    } else {
      // A record is hit from 3 rows above its top, so a click at y = t - 2 counts and one at t - 4
      // does not. Its bottom stays exclusive.
      const int16_t reach = int16_t(t - 3);  // a click is 3 pixels generous at the top
      if (y < reach) bottom = std::min(bottom, reach);
      if (y >= b) top = std::max(top, b);
      if (y >= reach && y < b) {
        // A hit on a group goes on to the next record, which is the group's first member, so a
        // member can answer.
        if (type == UI_GROUP) continue;  // inside the group: its records follow
        ds_hotspot_left.set(l);
        ds_hotspot_right.set(r);
        ds_hotspot_top.set(t);
        ds_hotspot_bottom.set(b);
        ds_hotspot_record.set(rec);
        const uint16_t id = uint16_t(UiRec{rec}.id().get());
        ds_hotspot_id.set(id);
        return id;
      }
    }
    // A group that was not hit is skipped whole: its identifier field holds the number of the
    // record after its members.
    if (type == UI_GROUP) next = ui_record(UiRec{rec}.id().get());  // past the group
  }
  ds_hotspot_left.set(left);
  ds_hotspot_right.set(right);
  ds_hotspot_top.set(top);
  ds_hotspot_bottom.set(bottom);
  ds_hotspot_record.set(0);
  ds_hotspot_id.set(0);
  return 0;
}

// With the stack full, it waits on whatever screen is open and pops nothing. Otherwise it pops
// with reshow, so the screen underneath is drawn again.
int16_t ui_menu(uint16_t screen) {
  const bool pushed = ds_ui_depth.get() < UI_STACK_MAX;
  if (pushed) ui_push(screen);
  const int16_t answer = ui_wait_answer(32000);
  if (pushed) ui_pop(1);
  return answer;
}

// The background is saved on the high stack before the screen draws over it. It is put back after
// the answer, and only then is that arena allocation popped.
int16_t ui_dialog(uint16_t screen) {
  int16_t x = 0, y = 0;
  const farptr under = ui_save_bg(screen, &x, &y, ARENA_HIGH_STACK);
  const int16_t answer = ui_menu(screen);
  screen_put_bitmap_mirror(under, x, y);
  arena_pop(1);
  return answer;
}

// Resets the arena stacks and text entry, then closes the top screen, redrawing any screen below
// it.
void hotspots_reset() {
  arena_reset_stacks();
  text_entry_reset();
  ui_pop(1);
}
