// List boxes, text entry and number entry.
#include "ui/ui_list.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "ds/ds_flow.h"
#include "pc/input.h"
#include "pc/kbd.h"
#include "machine/memory.h"
#include "sound/sfx.h"
#include "ui/ui_menu.h"
#include "ui/ui_msg.h"
#include "video/drv_ega.h"
#include "video/gfx.h"
#include "video/screen.h"

namespace {

farptr page() { return ds_draw_page.get(); }

struct Row {
  int16_t l, t, r, b;
};

// The item rows of the open screen: its records of type 13, one after another.
Row row_rect(int16_t k) {
  // Row k is the k-th record after the screen's first counted one, UI_RECORD_SIZE bytes apart. k
  // is a row on the screen, not an entry number.
  const uint16_t rec = uint16_t(ds_ui_counted_first.get() + UI_RECORD_SIZE * k);
  return {UiRec{rec}.left().get(), UiRec{rec}.top().get(), UiRec{rec}.right().get(), UiRec{rec}.bottom().get()};
}

uint16_t text_length(uint16_t text) { return uint16_t(mem_strlen(DGROUP_SEG, text)); }

// Writes s and its terminator at the DS offset.
void put_text(uint16_t at, const std::string& s) { mem_put_string(ds_ptr(at), s); }

// A list box while it runs.
class ListBox {
 public:
  // Word 0 of entries holds the count, and words 1 to count hold the entries. selected is an entry
  // number counted from 1.
  ListBox(uint16_t screen, int16_t selected, uint16_t x_offsets, uint16_t entries, uint16_t values, uint16_t alt_texts)
      : screen_(screen),
        x_offsets_(x_offsets),
        entries_(entries),
        values_(values),
        alts_(alt_texts),
        count_(int16_t(ds_rw(entries))),
        selected_(selected) {}

  int16_t run() {
    ui_push(screen_);
    rows_ = int16_t(ds_ui_counted.get());
    ds_list_entries.set(entries_);
    ds_list_selected.set(selected_);
    // Puts the selected entry on the top row where possible. With 20 entries, 8 rows and entry 17
    // selected, top 16 is clamped to 12, which shows entries 13 to 20. With no more entries than
    // rows, top stays 0.
    if (count_ > rows_) top_ = std::clamp<int16_t>(int16_t(selected_ - 1), 0, int16_t(count_ - rows_));
    refill_edit_line();
    draw_page();
    for (;;) {
      const int16_t answer = ui_wait(0);
      if (answer == 0) {
        track_hover();
        continue;
      }
      // A positive answer k names entry c + k, whatever the number of rows;
      // one past the entries is ignored. Only 0 and negative answers end the list.
      if (answer >= 1) {
        if (top_ + answer <= count_) select(int16_t(top_ + answer));
        continue;
      }
      switch (answer) {
        case LIST_DOWN:
          scroll(top_ + 1 < count_ ? int16_t(top_ + 1) : top_);
          continue;
        case LIST_PAGE_DOWN:
          // With 20 entries, 8 rows and top 15, the sum 23 passes the count, so top becomes 19.
          scroll(top_ + rows_ < count_ ? int16_t(top_ + rows_) : int16_t(count_ - 1));
          continue;
        case LIST_PAGE_UP:
          scroll(std::max<int16_t>(int16_t(top_ - rows_), 0));
          continue;
        case LIST_UP:
          scroll(std::max<int16_t>(int16_t(top_ - 1), 0));
          continue;
        case LIST_EDIT:
          // Without an edit line, LIST_EDIT ends the list like any other negative answer.
          if (edit_line()) {
            edit();
            continue;
          }
          break;
        default:
          break;
      }
      // The list's screen is popped before its answer is returned.
      ui_pop(1);
      return answer;
    }
  }

 private:
  uint16_t edit_line() const { return ds_ui_edit_line.get(); }
  // For example, entry 5 with top 2 is on row 2.
  int16_t visible(int16_t entry) const { return int16_t(entry - 1 - top_); }  // row of an entry

  void refill_edit_line() {
    const uint16_t line = edit_line();
    // Nothing is filled when there is no edit line or ds_ui_edit_left is nonzero. Otherwise the
    // line gets the selected entry's text and its percentage.
    if (!line || ds_ui_edit_left.get()) return;
    edit_line_fill(screen_, ui_text(line), entries_, values_, alts_, selected_, 1);
    ui_draw_records(line);
  }

  // Loads the rows' colour scheme for the drawing that follows.
  void row_colours() const { scheme_load(UiRec{ds_ui_counted_first.get()}.scheme().get()); }

  void draw_row(int16_t k) const {
    const Row row = row_rect(k);
    const int16_t entry = int16_t(top_ + k + 1);
    // Rows past the last entry are left as they are; scroll clears them.
    if (entry > count_) return;
    fill_rect(page(), row.l, row.t, int16_t(row.r - row.l), 8);
    // The optional x offsets hold one word per entry, indexed by entry number.
    const int16_t dx = x_offsets_ ? int16_t(ds_rw(uint16_t(x_offsets_ + 2 * entry))) : 0;
    drv_draw_text(page(), int16_t(row.l + dx), row.t, ds_ptr(list_entry_text(entries_, alts_, entry)));
    if (values_) {
      // One byte per entry. The percentage is drawn flush with the row's right edge, ENTRY_CHAR_W
      // pixels per character.
      const int8_t v = int8_t(ds_rb(uint16_t(values_ + entry)));
      if (v != NO_VALUE) {
        const uint16_t text = wear_text(v);
        drv_draw_text(page(), int16_t(row.r - ENTRY_CHAR_W * text_length(text)), row.t, ds_ptr(text));
      }
    }
  }

  // The one-pixel box around the selected row, or its erasure.
  void selection_box(bool on) const {
    if (ds_ui_no_selection.get()) return;
    const int16_t k = visible(selected_);
    // A selected entry scrolled out of view has no box to draw.
    if (k < 0 || k >= rows_) return;
    const Row row = row_rect(k);
    const uint8_t line = ds_line_colour.get();
    // Erasing draws the same box in the fill colour; the line colour is restored afterwards.
    if (!on) ds_line_colour.set(ds_fill_colour.get());
    draw_box1(page(), row.l, row.t, int16_t(row.r - row.l), int16_t(row.b - row.t));
    ds_line_colour.set(line);
  }

  void mirror_rows(int16_t a, int16_t b) const {
    // Takes the rows in either order and clips them to the visible rows; when both lie outside,
    // nothing is mirrored.
    if (a > b) std::swap(a, b);
    a = std::max<int16_t>(a, 0);
    b = std::min<int16_t>(b, int16_t(rows_ - 1));
    if (a > b) return;
    const Row first = row_rect(a), last = row_rect(b);
    // Starts one pixel left of and above the rows, so that the selection box's edge is copied too.
    screen_mirror(int16_t(std::min(first.l, last.l) - 1), int16_t(first.t - 1), std::max(first.r, last.r), last.b);
  }

  void draw_page() {
    const Colours colours = colours_save();
    row_colours();
    screen_hide();
    for (int16_t k = 0; k < rows_; ++k) draw_row(k);
    selection_box(true);
    screen_show();
    mirror_rows(0, int16_t(rows_ - 1));
    colours_restore(colours);
    // Redrawing wiped the hover mark, so no row counts as hovered any more.
    hovered_ = 0;
  }

  void scroll(int16_t to) {
    if (to == top_) return;
    const Colours colours = colours_save();
    row_colours();
    screen_hide();
    selection_box(false);
    // Rows the new position leaves without an entry are cleared.
    if (to > top_)
      for (int16_t k = 0; k < rows_; ++k)
        if (to + k + 1 > count_) {
          const Row row = row_rect(k);
          fill_rect(page(), row.l, row.t, int16_t(row.r - row.l), int16_t(row.b - row.t));
        }
    screen_show();
    colours_restore(colours);
    top_ = to;
    draw_page();
  }

  void select(int16_t entry) {
    // The old row is taken before selected_ changes, so the mirrored range covers both the old and
    // the new box.
    const int16_t before = visible(selected_);
    const Colours colours = colours_save();
    row_colours();
    screen_hide();
    selection_box(false);
    selected_ = entry;
    ds_list_selected.set(entry);
    selection_box(true);
    screen_show();
    mirror_rows(before, visible(entry));
    colours_restore(colours);
    refill_edit_line();
  }

  // Marks the row under the pointer (the last hotspot hit).
  void track_hover() {
    const int16_t id = int16_t(ds_hotspot_id.get());
    // Only an id from 1 to rows_ that names a row holding an entry counts; anything else means no
    // row is hovered.
    const int16_t now = id >= 1 && id <= rows_ && top_ + id <= count_ ? id : 0;
    if (now == hovered_) return;
    const Colours colours = colours_save();
    row_colours();
    screen_hide();
    if (hovered_) mark_row(int16_t(hovered_ - 1), false);
    if (now) mark_row(int16_t(now - 1), true);
    screen_show();
    colours_restore(colours);
    // The range runs from the old hovered row to the new one. When only one of them exists, it
    // covers that single row.
    const int16_t a = hovered_ ? int16_t(hovered_ - 1) : int16_t(now - 1);
    mirror_rows(a, now ? int16_t(now - 1) : a);
    hovered_ = now;
  }

  void mark_row(int16_t k, bool on) const {
    const Row row = row_rect(k);
    const uint8_t fg = ds_text_fg.get(), line = ds_line_colour.get();
    // On this screen the hover is drawn as a box, the way the selection is. Elsewhere the row's
    // 8-pixel text band is recoloured between ds_text_fg and ds_line_colour, one way to mark it
    // and back to unmark it.
    if (screen_ == LIST_HOVER_BOXES_SCREEN) {
      if (!on) ds_line_colour.set(ds_fill_colour.get());
      draw_box1(page(), row.l, row.t, int16_t(row.r - row.l), int16_t(row.b - row.t));
      ds_line_colour.set(line);
      return;
    }
    drv_recolour_rect(page(), on ? fg : line, on ? line : fg, row.l, row.t, row.r, int16_t(row.t + 8));
  }

  void edit() {
    const uint16_t line = edit_line();
    const int16_t x = UiRec{line}.left().get(), y = UiRec{line}.top().get();
    const int16_t max = int16_t((UiRec{line}.right().get() - x) / ENTRY_CHAR_W);
    const int16_t scheme = UiRec{line}.scheme().get();
    const uint16_t text = ui_text(line);
    // The save screen's name line starts empty while it shows an empty slot's text.
    const uint32_t room = ds_text_empty_slot.size;
    // The text is read up to room + 1 characters, so a longer text never equals the empty slot's
    // text. When it does equal it, the buffer is emptied so that typing starts blank.
    if (screen_ == LIST_SAVE_SCREEN && mem_string(ds_ptr(text), room + 1) == mem_string(ds_text_empty_slot.ptr(), room))
      ds_wb(text, 0);
    ui_push(LIST_EDIT_SCREEN);
    const Colours colours = colours_save();
    scheme_load(scheme);
    text_input(x, y, text, max);
    colours_restore(colours);
    ui_pop(1);  // the list's screen comes back, with the new text in its edit line
    draw_page();
  }

  uint16_t screen_, x_offsets_, entries_, values_, alts_;
  int16_t count_, selected_;
  // top_ counts the entries scrolled past; hovered_ is a row counted from 1, or 0 for none.
  int16_t rows_ = 0, top_ = 0, hovered_ = 0;
};

// The cursor bar of text entry: a vertical line of 8 rows.
void entry_bar(int16_t x, int16_t y, uint8_t colour) {
  const uint8_t line = ds_line_colour.get();
  ds_line_colour.set(colour);
  vline(page(), x, y, 8);
  ds_line_colour.set(line);
}

}  // namespace

// An entry of 0 or more is a message number, counted from MSG_BASE. A negative entry e names
// alternative text -(e+1): -1 gives word 0 and -2 gives word 1.
uint16_t list_entry_text(uint16_t entries, uint16_t alt_texts, int16_t i) {
  const int16_t e = int16_t(ds_rw(uint16_t(entries + 2 * i)));
  if (e >= 0) return uint16_t(MSG_BASE + e);
  return ds_rw(uint16_t(alt_texts + 2 * (-(e + 1))));
}

int16_t list_box_run(uint16_t screen, int16_t selected, uint16_t x_offsets, uint16_t entries, uint16_t values,
                     uint16_t alt_texts) {
  // An empty or negative count returns at once, before any screen is pushed.
  if (int16_t(ds_rw(entries)) <= 0) return LIST_EMPTY;
  ListBox box(screen, selected, x_offsets, entries, values, alt_texts);
  return box.run();
}

int16_t list_box(uint16_t screen, int16_t selected, uint16_t x_offsets, uint16_t entries, uint16_t values,
                 uint16_t alt_texts) {
  // Checked before the background is saved, so on an empty list nothing is saved or popped.
  if (int16_t(ds_rw(entries)) <= 0) return LIST_EMPTY;
  int16_t x = 0, y = 0;
  const farptr under = ui_save_bg(screen, &x, &y, ARENA_HIGH_STACK);
  const int16_t answer = list_box_run(screen, selected, x_offsets, entries, values, alt_texts);
  screen_put_bitmap_mirror(under, x, y);
  arena_pop(1);
  return answer;
}

int16_t list_selected() { return ds_list_selected.get(); }

// 0 has a text of its own. Any other value is written as digits, '%' and a zero, starting one byte
// after ds_percent_text, so that text's first byte stays. 45 writes "45%"; eight bytes fit
// "-32768%" and its zero.
uint16_t wear_text(int16_t value) {
  if (value == 0) return ds_wear_zero_text.off;
  char digits[8];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  *end++ = '%';
  *end = 0;  // the text ends after its '%', whatever a longer one left there
  mem_write(ds_ptr(uint16_t(ds_percent_text.off + 1)), digits, uint32_t(end - digits + 1));
  return ds_percent_text.off;
}

// The first parameter is unused. The text is cut to the edit line's width in characters, and with
// no edit line an empty text is written.
void edit_line_fill(uint16_t, uint16_t dest, uint16_t entries, uint16_t values, uint16_t alt_texts, int16_t index,
                    int16_t flag) {
  const uint16_t line = ds_ui_edit_line.get();
  const size_t room =
      line ? size_t(std::max(0, (UiRec{line}.right().get() - UiRec{line}.left().get()) / ENTRY_CHAR_W)) : 0;
  std::string s = mem_string(ds_ptr(list_entry_text(entries, alt_texts, index)), 0x10000);
  if (flag && values) {
    const int8_t v = int8_t(ds_rb(uint16_t(values + index)));
    if (v != NO_VALUE) s += mem_string(ds_ptr(wear_text(v)), 16);
  }
  put_text(dest, s.substr(0, room));
}

int16_t text_input(int16_t x, int16_t y, uint16_t buffer, int16_t max) {
  const int16_t width = int16_t(far_rw(page(), BM_WIDTH));
  // A field reaching the bitmap's right edge is shortened to what fits left of it, never below 0
  // characters.
  if (x + ENTRY_CHAR_W * max >= width) max = int16_t(std::max((width - x - 1) / ENTRY_CHAR_W, 0));
  max = std::max<int16_t>(max, 0);
  // The text never grows beyond its field, also when it came in longer.
  if (text_length(buffer) > uint16_t(max)) ds_wb(uint16_t(buffer + max), 0);

  const Colours colours = colours_save();
  const uint8_t fg = ds_text_fg.get(), bg = ds_text_bg.get();
  ds_fill_colour.set(bg);
  ds_line_colour.set(fg);
  int16_t bar = x, right = int16_t(x + ENTRY_CHAR_W * max);
  auto redraw = [&] {
    screen_hide();
    // The cleared area always reaches past the bar, so the old bar is wiped before the new one is
    // drawn.
    right = std::max<int16_t>(right, int16_t(bar + 2));
    fill_rect(page(), x, y, int16_t(right - x), 8);
    drv_draw_text(page(), x, y, ds_ptr(buffer));
    // The bar goes where drawing the text ended.
    bar = ds_text_end_x.get();
    entry_bar(bar, y, fg);
    screen_show();
    screen_mirror(x, y, std::max<int16_t>(right, int16_t(bar + 1)), int16_t(y + 7));
  };
  redraw();

  kbd_text_mode_on(false);
  ds_wait_for_input.set(1);
  ds_typed_key.set(0);
  // This flag is cleared while typing and restored to its earlier value on every way out of the
  // loop.
  const uint16_t flag = ds_entry_flag_290c.get();
  ds_entry_flag_290c.set(0);
  click_clear();

  const bool digits = ds_digits_only.get() != 0;
  bool bar_on = true;
  int16_t answer = 0;
  while (answer == 0) {
    ds_typed_key.set(0);
    // A result of 0 toggles the blinking bar. A negative answer ends the entry and is returned.
    // Only WAIT_INPUT brings a typed key.
    const int16_t r = ui_wait(35);
    if (r == 0) {  // the bar blinks
      bar_on = !bar_on;
      screen_hide();
      entry_bar(bar, y, bar_on ? fg : bg);
      screen_show();
      screen_mirror(bar, y, int16_t(bar + 1), int16_t(y + 7));
      continue;
    }
    if (r < 0) {
      answer = r;
      break;
    }
    if (r != WAIT_INPUT) continue;
    const uint16_t ch = ds_typed_key.get();
    const uint16_t len = text_length(buffer);
    if (ch == 13) {
      // In digits-only entry an empty text cannot be taken; Enter just clicks.
      if (digits && len == 0) {
        fx_click();
        continue;
      }
      answer = 13;
    } else if (ch == 8) {
      if (len == 0) {
        fx_click();
        continue;
      }
      ds_wb(uint16_t(buffer + len - 1), 0);
      redraw();
    } else if (ch >= 32 && ch <= 90) {
      if (len >= uint16_t(max) || (digits && (ch < '0' || ch > '9'))) {
        fx_click();
        continue;
      }
      ds_wb(uint16_t(buffer + len), uint8_t(ch));
      ds_wb(uint16_t(buffer + len + 1), 0);
      redraw();
    }
  }

  // The bar is erased in the background colour before the colours are restored.
  screen_hide();
  entry_bar(bar, y, bg);
  screen_show();
  screen_mirror(bar, y, int16_t(bar + 1), int16_t(y + 7));
  colours_restore(colours);
  ds_entry_flag_290c.set(flag);
  kbd_text_mode_off();
  ds_wait_for_input.set(0);
  return answer;
}

// Skips blanks and one sign, then reads digits into a 16-bit value that wraps. "-12" gives -12,
// "70000" gives 4464, and a text without digits gives 0.
int16_t number_parse(uint16_t text) {
  uint16_t at = text;
  while (ds_rb(at) == ' ' || ds_rb(at) == '\t') at = uint16_t(at + 1);
  bool negative = false;
  if (ds_rb(at) == '+' || ds_rb(at) == '-') {
    negative = ds_rb(at) == '-';
    at = uint16_t(at + 1);
  }
  uint16_t v = 0;
  for (uint32_t n = 0; n < 0x10000 && ds_rb(at) >= '0' && ds_rb(at) <= '9'; ++n, at = uint16_t(at + 1))
    v = uint16_t(v * 10 + (ds_rb(at) - '0'));
  return int16_t(negative ? uint16_t(0 - v) : v);
}

// The entry begins right where the prompt's text ends. On Enter the number is stored at out and 0
// is returned; otherwise text_input's answer comes back.
int16_t prompt_number(int16_t x, int16_t y, uint16_t prompt, uint16_t out) {
  const Colours colours = colours_save();
  scheme_load(PROMPT_SCHEME);
  screen_text(x, y, prompt);
  ds_wb(ds_number_entry.off, 0);
  ds_digits_only.set(1);
  const int16_t r = text_input(ds_text_end_x.get(), y, ds_number_entry.off, PROMPT_DIGITS);
  ds_digits_only.set(0);
  colours_restore(colours);
  if (r != 13) return r;
  ds_ww(out, uint16_t(number_parse(ds_number_entry.off)));
  return 0;
}

int16_t edit_number(uint16_t out, uint16_t buffer) {
  const uint16_t line = ds_ui_edit_line.get();
  const int16_t x = UiRec{line}.left().get(), y = UiRec{line}.top().get();
  // The digits are limited both by the line's width and by EDIT_NUMBER_DIGITS.
  const int16_t max = int16_t(std::min((UiRec{line}.right().get() - x) / ENTRY_CHAR_W, int(EDIT_NUMBER_DIGITS)));
  const Colours colours = colours_save();
  scheme_load(UiRec{line}.scheme().get());
  ds_wb(buffer, 0);
  ds_digits_only.set(1);
  const int16_t r = text_input(x, y, buffer, max);
  ds_digits_only.set(0);
  colours_restore(colours);
  if (r != 13) return r;
  ds_ww(out, uint16_t(number_parse(buffer)));
  return 0;
}

int16_t ui_edit_number(uint16_t screen, uint16_t out) {
  ui_push(screen);
  // The number is typed into the edit line's own text.
  const int16_t r = edit_number(out, ui_text(ds_ui_edit_line.get()));
  ui_pop(1);
  return r;
}

// Edits the caller's buffer at the edit line's place and in its scheme, and returns text_input's
// answer (13 on Enter).
int16_t ui_edit(uint16_t screen, int16_t max, uint16_t text) {
  ui_push(screen);
  const uint16_t line = ds_ui_edit_line.get();
  const Colours colours = colours_save();
  scheme_load(UiRec{line}.scheme().get());
  const int16_t r = text_input(UiRec{line}.left().get(), UiRec{line}.top().get(), text, max);
  colours_restore(colours);
  ui_pop(1);
  return r;
}

// Clears the input flags that text entry uses, so that no later wait finds them set.
void text_entry_reset() {
  ds_wait_for_input.set(0);
  ds_typed_key.set(0);
  ds_digits_only.set(0);
}
