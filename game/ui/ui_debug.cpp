// KX_DEBUG_UI: the toolkit's screens, menus, dialogs, lists, entry lines,
// balloons and animations on their own, for testing.
#include "ui/ui_debug.h"

#include <algorithm>
#include <cstdlib>

#include "ds/ds_flow.h"
#include "pc/input.h"
#include "pc/timer.h"
#include "machine/memory.h"
#include "sound/sound.h"
#include "ui/ui_anim.h"
#include "ui/ui_list.h"
#include "ui/ui_menu.h"
#include "ui/ui_msg.h"
#include "video/gfx.h"
#include "video/screen.h"
#include "platform/diag.h"

namespace {

// The screens and messages it shows, by the numbers of the game's data.
constexpr uint16_t MENU_SCREEN = 1, NAME_SCREEN = 2, LIST_SCREEN = 3, NUMBER_SCREEN = 12;
// The label and dialog numbers are added to MSG_BASE where they are used; the balloon number goes
// to msg_draw as it is.
constexpr int16_t BALLOON_MESSAGE = 0x0010, LABEL_MESSAGE = 0x0030, DIALOG_MESSAGE = 0x0040;
// The list's eight entries get the messages 0x100, 0x110, up to 0x170.
constexpr int16_t LIST_MESSAGES = 0x0100, LIST_MESSAGE_STEP = 0x10, LIST_MESSAGE_COUNT = 8;
constexpr int16_t BLINK_ANIMATION = 1;
constexpr uint16_t BACKGROUND_PICTURE = 1;
constexpr int32_t START_MONEY = 1000;

// The values ui_wait returns for the menu's buttons; A_TAKE is the list box's answer that takes
// the selected entry.
enum Answer : int16_t {
  A_MESSAGE = 1,
  A_LIST = 2,
  A_NAME = 3,
  A_NUMBER = 4,
  A_BALLOON = 5,
  A_ANIMATE = 6,
  A_QUIT = 7,
  A_MUSIC = -40,
  A_TAKE = -3,
};

// Eight message entries plus one more that shows an alternative text.
constexpr int16_t LIST_ENTRIES = LIST_MESSAGE_COUNT + 1;
static_assert(LIST_ENTRIES == DEBUG_LIST_ENTRIES);

// Word 0 of the entries holds the count, 9. Words 1 to 8 hold message numbers, and word 9 holds
// -1, which list_entry_text turns into alternative text 0: the player's name. Bytes 1 to 9 of the
// values hold the wear, and a NO_VALUE byte shows no percentage.
void make_list() {
  static const int8_t wear[LIST_ENTRIES] = {0, 12, NO_VALUE, 45, 100, 7, 63, 99, NO_VALUE};
  ds_debug_entries.set(0, LIST_ENTRIES);
  for (int16_t i = 0; i < LIST_MESSAGE_COUNT; ++i)
    ds_debug_entries.set(uint32_t(i + 1), int16_t(LIST_MESSAGES + LIST_MESSAGE_STEP * i));
  ds_debug_entries.set(LIST_ENTRIES, -1);
  for (int16_t i = 0; i < LIST_ENTRIES; ++i) ds_debug_values.set(uint32_t(i + 1), wear[i]);
  ds_debug_alt_texts.set(0, ds_player_name.off);
}

// Shows a text in the menu's line for results (its edit line).
void show_result(uint16_t text) {
  const uint16_t line = ds_ui_edit_line.get();
  if (!line) return;
  // The line's width in characters; a reversed rectangle gives a negative room, and that is
  // clamped to 0, so the text is emptied.
  const int16_t room = int16_t((UiRec{line}.right().get() - UiRec{line}.left().get()) / ENTRY_CHAR_W);
  mem_put_string(ds_ptr(ui_text(line)), mem_string(ds_ptr(text), uint32_t(std::max<int16_t>(room, 0))));
  ui_draw_records(line);
}

// Runs an entry screen, putting back what it covered afterwards.
template <typename F>
int16_t over_background(uint16_t screen, F entry) {
  int16_t x = 0, y = 0;
  // The part of the screen that the entry screen covers is saved on the high arena stack, and x, y
  // receive its position. It is put back and popped only after the entry returns.
  const farptr under = ui_save_bg(screen, &x, &y, ARENA_HIGH_STACK);
  const int16_t r = entry();
  screen_put_bitmap_mirror(under, x, y);
  arena_pop(1);
  return r;
}

// The answer of the balloon: a click or key after it came up.
void balloon() {
  msg_draw(BALLOON_MESSAGE);
  int16_t r = 0;
  while (r == 0) r = wait_ticks_or_input(30000);
  msg_erase();
}

}  // namespace

int ui_debug_main() {
  if (diag().debug_ui.empty()) return 0;

  gfx_screen_mode(1);
  show_picture(BACKGROUND_PICTURE, -1);
  ds_money.set(START_MONEY);
  status_label(uint16_t(MSG_BASE + LABEL_MESSAGE));
  cursor_ctl(CURSOR_SHOW_COPY);
  make_list();
  // Kept across openings, so the list comes back at the entry that was last taken.
  int16_t selected = 1;

  ui_push(MENU_SCREEN);
  // The loop never returns; the program ends only through platform_exit.
  for (;;) {
    switch (ui_wait(32000)) {
      case A_MESSAGE:
        dialog_msg(uint16_t(MSG_BASE + DIALOG_MESSAGE));
        break;
      case A_LIST:
        if (list_box(LIST_SCREEN, selected, 0, ds_debug_entries.off, ds_debug_values.off, ds_debug_alt_texts.off) ==
            A_TAKE) {
          selected = list_selected();
          show_result(list_entry_text(ds_debug_entries.off, ds_debug_alt_texts.off, selected));
        }
        break;
      case A_NAME:
        // ui_edit returns 13 when Enter ends the typing; any other answer leaves the result line
        // as it was.
        if (over_background(NAME_SCREEN, [] { return ui_edit(NAME_SCREEN, 15, ds_player_name.off); }) == 13)
          show_result(ds_player_name.off);
        break;
      case A_NUMBER:
        // A result of 0 means Enter stored the parsed number; negative answers add nothing to the
        // money.
        if (over_background(NUMBER_SCREEN, [] { return ui_edit_number(NUMBER_SCREEN, ds_debug_number.off); }) == 0)
          money_add(ds_debug_number.get());
        break;
      case A_BALLOON:
        balloon();
        break;
      case A_ANIMATE:
        if (anim_active(BLINK_ANIMATION))
          anim_stop(BLINK_ANIMATION);
        else
          anim_start(BLINK_ANIMATION);
        break;
      case A_MUSIC:
        music_toggle();
        // Redraws the record that the last answer came from.
        ui_draw_records(ds_hotspot_record.get());
        break;
      case A_QUIT:
        platform_exit();
      default:
        break;
    }
  }
}
