// The title, the start of a game and the garage loop.
#include "flow/flow_main.h"

#include <vector>

#include "machine/modules.h"
#include "data/lib.h"
#include "ds/ds_data.h"
#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "ds/ds_machine.h"
#include "ds/ds_race.h"
#include "ds/ds_sound.h"
#include "ds/ds_timer.h"
#include "ds/ds_video.h"
#include "flow/flow_clock.h"
#include "flow/flow_save.h"
#include "flow/flow_state.h"
#include "garage/garage_bay.h"
#include "garage/garage_data.h"
#include "machine/memory.h"
#include "pc/input.h"
#include "pc/timer.h"
#include "sound/sound.h"
#include "ui/ui_debug.h"
#include "ui/ui_list.h"
#include "ui/ui_menu.h"
#include "video/drv_ega.h"
#include "video/gfx.h"
#include "video/screen.h"
#include "race/race_track.h"
#include "garage/garage_debug.h"
#include "garage/garage_main.h"
#include "garage/garage_shop.h"

namespace {

constexpr uint16_t LOGO_PICTURE = 3, TITLE_PICTURE = 1, CREDITS_PICTURE = 4;
constexpr int16_t LOGO_X = 40, LOGO_Y = 40, NAME_ENTRY_X = 16, NAME_ENTRY_Y = 6;
constexpr uint16_t TITLE_WAIT = 400, FULL_ROWS = 200;
constexpr uint16_t NAME_SCREEN = 2, PAPER_SCREEN = 7;
constexpr int16_t NAME_MAX = 15, ENTER = 13;
constexpr int16_t DRIVE_IN_FUEL_MIN = 9, GAS_FUEL_MAX = 139;
constexpr int16_t NO_CAR = 0x0EFA, PICK_A_CAR = 0x0F16, WONT_RUN = 0x0E7F, LOW_FUEL = 0x172E, NO_MONEY = 0x199F,
                  TANK_FULL = 0x19B1, COMMAND_17 = 0x18F6;
constexpr int16_t PAGE_BOTTOM = 189;
constexpr uint16_t FRONT_PAGES = 5;

// Reads the data pointer from a page's bitmap header, which the blinds effect and the page copies
// work on.
farptr page_data(farptr page) { return far_rd(page, BM_DATA); }
void blinds_forward() { drv_blinds(page_data(ds_shown_page.get()), page_data(ds_draw_page.get())); }
// Copies the drawing page to the shown page over the full width and rows 0 to 189.
void copy_to_shown() { page_copy_rect(ds_draw_page.get(), ds_shown_page.get(), 0, 0, 319, PAGE_BOTTOM); }

// The mode after the paper: a car bought into the empty bay is drawn.
int16_t after_paper(int16_t before) {
  // While the bay is still empty after the paper, the mode is 2 when no other cars are owned and 1
  // when some are; with a car in the bay, the mode from before the paper stands.
  if (ds_current_car.get() != 0) return before;
  return ds_other_cars.get() == 0 ? 2 : 1;
}

}  // namespace

// The debug start-ups run before the loop, and platform_exit follows once the loop returns, so
// this function never returns.
void game_main() {
  pending.race_debug_main();
  pending.car_debug_main();
  garage_debug_main();
  ui_debug_main();
  game_loop();
  platform_exit();
}

int16_t title_and_setup() {
  gfx_screen_mode(0);
  tune_start(2, 10);
  title_sequence();
  game_setup();
  // -1 is START_NEW, so game_loop opens with the name entry.
  return -1;
}

void game_setup() {
  drv_pal_black();
  gfx_screen_mode(1);
  rnd(-1);
  drv_pal_black();
  // With ds_data_disk at 0, the library directory is read and the radio data is loaded below; the
  // picture list is loaded in either case.
  if (ds_data_disk.get() == 0) lib_read_dir(2);
  if (ds_demo_requested.get() == 0) {
    cursor_ctl(CURSOR_SHOW_COPY);
    cursor_ctl(CURSOR_HIDE_COPY);
  }
  track_build_all();
  // A 0 in the name's first byte leaves the player with an empty name until the entry screen fills
  // it in.
  ds_wb(ds_player_name.off, 0);
  ds_demo_mode.set(ds_demo_requested.get());
  if (ds_data_disk.get() == 0) {
    rad_ered_load();
    if (ds_video_mode.get() == 0xFFFE) pic_park_list(PIC_LIST_GAME);
  }
  pic_load_list(PIC_LIST_GAME, 1);
  cursor_ctl(CURSOR_SHOW_COPY);
}

void title_sequence() {
  // The title pictures are shown with all 200 rows; the caller's row count is put back once they
  // are done.
  const int16_t rows = ds_picture_rows.get();
  ds_picture_rows.set(FULL_ROWS);
  if (video_mode_ega()) drv_pal_black();
  show_picture_at(LOGO_PICTURE, LOGO_X, LOGO_Y, -1);
  pic_free(LOGO_PICTURE);
  drv_pal_normal();

  ds_two_pages.set(0);
  show_picture(TITLE_PICTURE, -1);
  pic_free(TITLE_PICTURE);
  wait_click_or_key(TITLE_WAIT);
  drv_pal_normal();
  blinds_forward();

  show_picture(CREDITS_PICTURE, -1);
  pic_free(CREDITS_PICTURE);
  wait_click_or_key(TITLE_WAIT);
  drv_pal_normal();
  if (video_mode_ega()) ega_set_palette(ds_palette_title.off);
  blinds_forward();
  wait_click_or_key(TITLE_WAIT);

  ds_picture_rows.set(rows);
  // Fills the drawing page with colour 0 and brings it forward, leaving a black screen, then
  // restores the caller's fill colour.
  const uint8_t fill = ds_fill_colour.get();
  ds_fill_colour.set(0);
  fill_rect(ds_draw_page.get(), 0, 0, 320, FULL_ROWS);
  ds_fill_colour.set(fill);
  blinds_forward();
}

int16_t new_game_prompt() {
  ds_two_pages.set(0);
  show_picture_at(NAME_ENTRY_PICTURE, NAME_ENTRY_X, NAME_ENTRY_Y, 0);
  ds_two_pages.set(1);
  pal_shadow_patch();
  copy_to_shown();
  drv_pal_normal();
  // The entry is also reached from the quit menu during a game: a name typed
  // and then left is not the game's new name.
  uint8_t name[ds_player_name.size];
  // Keeps the old name so that any answer other than Enter, 0 or -3 can put it back untouched.
  mem_read(ds_player_name.ptr(), name, sizeof name);
  const int16_t r = ui_edit(NAME_SCREEN, NAME_MAX, ds_player_name.off);
  if (r != ENTER && r != 0 && r != -3) {
    mem_write(ds_player_name.ptr(), name, sizeof name);
    return r;
  }
  new_game();
  return 0;
}

int16_t newspaper_front() {
  const uint16_t two = ds_two_pages.get();
  ds_two_pages.set(0);
  show_picture(NEWSPAPER_PICTURE, -1);
  const uint16_t d = uint16_t(day_index());
  uint16_t k = ds_front_page.get();
  // A page index that is not one of the five counts as no page chosen yet.
  if (ds_front_page_day.get() != d || k >= FRONT_PAGES) {
    const uint16_t last = k;
    k = uint16_t(rnd(int16_t(FRONT_PAGES)));
    // A second draw makes a repeat of the last page less likely but can still give the same one.
    if (k == last) k = uint16_t(rnd(int16_t(FRONT_PAGES)));
    ds_front_page.set(k);
    ds_front_page_day.set(d);
  }
  show_picture_at(ds_front_pages.get(k), 0, HEADLINE_Y, -1);
  cursor_ctl(CURSOR_HIDE);
  date_print(DATE_Y);
  cursor_ctl(CURSOR_SHOW);
  // The page was built with two-page drawing off; with two pages on, it is copied to the shown
  // page before the menu runs.
  ds_two_pages.set(two);
  if (two) copy_to_shown();
  cursor_ctl(1);
  return ui_menu(PAPER_SCREEN);
}

int16_t garage_trip(int16_t command) {
  // When the garage is full, the trip is refused and the mode is 0.
  if (garage_full_check()) return 0;
  const uint16_t car = ds_current_car.get();
  if (car == 0) {
    msg_box(ds_other_cars.get() != 0 ? PICK_A_CAR : NO_CAR);
    return 0;
  }
  if (!car_runnable(car, 1)) {
    msg_box(WONT_RUN);
    return 0;
  }
  pending.car_setup(car, ds_player_phys.off);
  // The fuel is read only after car_setup has run for the car.
  const uint16_t fuel = CarRec{car}.fuel().get();
  // The drive-in needs at least 9 units of fuel. Each way takes an hour, so the trip costs two
  // hours in all and gives mode 1.
  if (command == CMD_DRIVE_IN) {
    if (fuel < DRIVE_IN_FUEL_MIN) {
      msg_box(LOW_FUEL);
      return 0;
    }
    ds_scene.set(2);
    pending.drive_to();
    clock_add(CLOCK_HOUR);
    pending.vez_drive_in();
    clock_add(CLOCK_HOUR);
    return 1;
  }
  // The tank-full message takes precedence when the fuel is over 139 and the money is also 0.
  if (fuel > GAS_FUEL_MAX || ds_money.get() == 0) {
    msg_box(fuel > GAS_FUEL_MAX ? TANK_FULL : NO_MONEY);
    return 0;
  }
  ds_scene.set(3);
  pending.drive_to();
  clock_add(CLOCK_HOUR);
  pending.gas_station();
  clock_add(CLOCK_HOUR);
  return 1;
}

GarageNext garage_command(int16_t command) {
  // Builds a GarageNext that stays in the garage with mode m.
  auto mode = [](int16_t m) { return GarageNext{GarageNext::garage, m}; };
  const uint16_t car = ds_current_car.get();
  switch (command) {
    case CMD_NEWSPAPER: {
      if (garage_full_check()) return mode(0);
      // Records whether the bay held a car before the paper, since the classified ads may buy one.
      const int16_t before = car != 0 ? 2 : 1;
      const int16_t code = newspaper_front();
      if (code == 1 || code == 2) classifieds(code);
      // The paper costs an hour whether or not the ads were opened.
      clock_add(CLOCK_HOUR);
      return mode(after_paper(before));
    }
    case CMD_DRIVE_IN:
    case CMD_GAS_STATION:
      return mode(garage_trip(command));
    case CMD_CALENDAR:
      calendar_show(0);
      return mode(0);
    case CMD_MENU: {
      const int16_t code = quit_menu();
      if (code == QUIT_PROGRAM) return {GarageNext::quit, 0};
      if (code == QUIT_BACK || code == QUIT_CLOSE) return mode(0);
      if (code == QUIT_SAVE) {
        if (garage_full_check()) return mode(0);
        save_game_screen();
        // After a save, the mode is 2 if a car is in the bay or no other cars are owned, and 1
        // otherwise.
        return mode(ds_current_car.get() != 0 || ds_other_cars.get() == 0 ? 2 : 1);
      }
      // Any other code of the quit menu, START_NEW for one, goes back to the start with that code.
      return {GarageNext::start, code};
    }
    case CMD_SELL_PARTS:
      sell_spare_parts();
      return mode(0);
    case CMD_YOUR_CARS:
      return mode(your_cars());
    case CMD_PAINT:
      paint_job();
      return mode(0);
    case CMD_TYRES:
      change_tires();
      return mode(0);
    case CMD_TRANSMISSION:
      change_transmission();
      return mode(2);
    case CMD_ENGINE_BAY:
      arena_reset_stacks();
      engine_bay(car);
      return mode(2);
    case CMD_OPTION2:
      customize(2);
      return mode(0);
    case CMD_OPTION1:
      customize(1);
      return mode(0);
    case CMD_OPTION4:
      customize(4);
      return mode(0);
    case CMD_STICKERS:
      stickers();
      return mode(0);
    case CMD_CAR_INFO:
      car_info();
      return mode(0);
    case CMD_MESSAGE:
      msg_box(COMMAND_17);
      return mode(0);
    case CMD_MUSIC:
      music_toggle();  // music_stop and off, or on and music_resume
      return mode(0);
    default:
      // A code that matches no case goes back to the start, with the code as the value.
      return {GarageNext::start, command};
  }
}

int16_t game_end() {
  // The end-of-summer screen appears only when END_SUMMER is the only flag set; with any other
  // flag also set, it is skipped.
  if (ds_game_end.get() == END_SUMMER) summer_over_screen();
  pending.hall_of_fame_screen(uint16_t(ds_game_end.get() & END_KING));
  cursor_ctl(1);
  // The end flags are cleared before the game-over menu, so a new game starts with none set.
  ds_game_end.set(0);
  return pending.game_over_menu();
}

void game_loop(bool in_garage) {
  // Starting in the garage skips the title and the start screens once, with a at 0.
  int16_t a = in_garage ? 0 : title_and_setup();
  bool in_progress = in_garage, by_prompt = false, skip_start = in_garage;
  for (;;) {
    // The start: the name entry or the load screen.
    if (skip_start) {
      skip_start = false;
    } else if (a == START_NEW) {
      a = new_game_prompt();
      if (a == 0) by_prompt = true;
    } else {
      a = load_game_screen();
      by_prompt = false;
    }
    // After a failed load, a becomes START_NEW, so the next pass asks for a name.
    if (a == LOAD_FAILED) {
      // A fresh game was set up by the failed load; the player names it.
      in_progress = false;
      a = START_NEW;
      continue;
    }
    // With no game in progress, a nonzero code loops back to the start. A -1 leads to the name
    // entry; most other codes lead to the load screen. During a game, such a code falls through
    // into the garage.
    if (a != 0 && !in_progress) continue;
    in_progress = true;

    // Into the garage.
    status_label(ds_garage_label.get());
    // The front page opens a new game only when it came from the name entry and both pools are
    // within the garage limits.
    if (by_prompt && ds_car_pool_used.get() <= GARAGE_CARS_MAX && ds_part_pool_used.get() <= GARAGE_PARTS_MAX) {
      const int16_t code = newspaper_front();
      if (code == 1 || code == 2) classifieds(code);
    }
    by_prompt = false;
    // Each entry into the garage begins in mode 1.
    int16_t mode = 1;
    for (;;) {
      a = garage_screen(mode);
      if (a == 0) break;  // the load screen, with the game going on
      if (a == CMD_GAME_OVER) {
        a = game_end();
        // If the player does not choose to quit, the game is marked as not in progress and the
        // menu's code goes to the start.
        if (a == GAME_OVER_QUIT) return;
        cursor_ctl(CURSOR_SHOW_COPY);
        in_progress = false;
        ds_car_drawn.set(0);
        break;
      }
      // The music is unmuted before every garage command.
      music_mute(false);
      const GarageNext next = garage_command(a);
      if (next.kind == GarageNext::quit) return;
      if (next.kind == GarageNext::start) {
        a = next.value;
        break;
      }
      // A garage result carries the mode that the next garage_screen opens with.
      mode = next.value;
    }
  }
}
