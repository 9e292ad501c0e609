// Screens, menus, dialogs and hotspots built from the executable's UI records.
//
// A UI record is 18 bytes at DS:0x09F4 + 18k for record number k (numbers
// start at 1; 0 means none), all fields signed words: type, colour scheme,
// text (an offset into the text pool at DS:0x239E, 0 for none), hotspot
// identifier (for a group: the number of the record after the group), left,
// top, right, bottom (right and bottom exclusive for hit tests), and the
// number of the next record of the screen's drawing chain.
//
// The screen table at DS:0x2BAD gives each screen's root record; the root's
// next record starts the drawing chain, and the records right after the
// root, when of types 10-14, are the screen's hotspots sorted by left x.
#pragma once

#include <cstdint>

#include "machine/mem.h"

// ---- Records ---------------------------------------------------------------------------
inline constexpr uint16_t UI_RECORDS = 0x09F4;
inline constexpr uint16_t UI_RECORD_SIZE = 18;
enum UiField : uint16_t {
  UI_TYPE = 0, UI_SCHEME = 2, UI_TEXT = 4, UI_ID = 6, UI_LEFT = 8, UI_TOP = 10, UI_RIGHT = 12, UI_BOTTOM = 14,
  UI_NEXT = 16,
};
// Record types that draw something or mean something to the toolkit.
enum UiType : int16_t {
  UI_SCREEN_REMEMBERED = 3, UI_BOX = 4, UI_TEXT_AT = 5, UI_TEXT_CENTRED = 6, UI_EDIT_LEFT = 7, UI_ITEM = 8,
  UI_BUTTON = 10, UI_GROUP = 12, UI_COUNTED = 13, UI_HOTSPOT_NEVER = 14, UI_HOTSPOT_FIRST = 10, UI_TYPE_LAST = 14,
};
// DS offset of record k (16-bit arithmetic, as the DOS program addressed them).
constexpr uint16_t ui_record(int16_t k) { return uint16_t(UI_RECORDS + UI_RECORD_SIZE * k); }
inline int16_t ui_field(uint16_t record, UiField f) { return int16_t(ds_rw(uint16_t(record + f))); }
inline void ui_set_field(uint16_t record, UiField f, int16_t v) { ds_ww(uint16_t(record + f), uint16_t(v)); }
// The record's text as a DS offset (0 when it has none).
uint16_t ui_text(uint16_t record);

// The text pool of the records lives in input.h (UI_TEXT_POOL), beside the hints that use it.

// ---- Screens ---------------------------------------------------------------------------
inline constexpr DsArray<int16_t, 42> ds_ui_screens{0x2BAD};  // root record of each screen
inline constexpr int UI_STACK_MAX = 4;
inline constexpr DsArray<uint16_t, UI_STACK_MAX> ds_ui_stack{0x8B86};
inline constexpr DsVar<uint16_t> ds_ui_open{0x8EFE};          // the open screen, 0 for none
inline constexpr DsVar<uint16_t> ds_ui_whole{0x07A8};         // FFFFh while a whole screen is drawn
inline constexpr DsArray<int16_t, 4> ds_ui_drawn_box{0x6C56};  // least left, top, greatest right, bottom
// The screen stack's depth (0-4); while a screen is open the input loop also
// reads it as "the hotspot cache holds": the region in which the last answer
// holds, and the last hotspot hit.
inline constexpr DsVar<uint16_t> ds_ui_depth{0x8B8E};
inline constexpr DsVar<int16_t> ds_hotspot_left{0x8B90};
inline constexpr DsVar<int16_t> ds_hotspot_right{0x8B92};
inline constexpr DsVar<int16_t> ds_hotspot_top{0x8B94};
inline constexpr DsVar<int16_t> ds_hotspot_bottom{0x8B96};
inline constexpr DsVar<uint16_t> ds_hotspot_record{0x8BA8};  // DS offset of the last hotspot hit
inline constexpr DsVar<uint16_t> ds_hotspot_id{0x8BAA};      // its identifier, the last answer
inline constexpr DsVar<int16_t> ds_ui_root_text{0x8BAC};
inline constexpr DsVar<uint8_t> ds_ui_no_selection{0x8B98};   // the root is of type 3
inline constexpr DsVar<uint16_t> ds_ui_counted_first{0x8B9A}; // the first record of type 13
inline constexpr DsVar<uint16_t> ds_ui_counted{0x8B9C};
inline constexpr DsVar<uint16_t> ds_ui_edit_line{0x8BA2};     // the first item record (types 7, 8)
inline constexpr DsVar<uint8_t> ds_ui_edit_left{0x8BA4};      // that record is of type 7
// The input loop reads the hotspot cache and the last answer above; the
// first hotspot of the open screen is gfx.h's ds_first_hotspot.

// Longest chain of records that is followed before it counts as endless.
inline constexpr int UI_CHAIN_LIMIT = 1024;

void ui_push(uint16_t screen);
void ui_pop(int16_t reshow);
void ui_state_reset();
// The screen's area with a 3-pixel margin.
void ui_bounds(uint16_t screen, int16_t* x, int16_t* y, int16_t* w, int16_t* h);
// A bitmap of the given arena holding what lies under the screen.
farptr ui_save_bg(uint16_t screen, int16_t* x, int16_t* y, uint16_t arena);
// Draws the chain from the record at DS offset `record` (the one record
// alone outside a whole-screen draw).
void ui_draw_records(uint16_t record);
void ui_sort_records(int16_t first, int16_t count);
// The hotspot identifier at (x, y), or 0.
uint16_t hotspot_at(int16_t x, int16_t y);
// Runs the screen modally: the first nonzero answer of the input loop.
int16_t ui_menu(uint16_t screen);
// The same, putting back what lay under the screen afterwards.
int16_t ui_dialog(uint16_t screen);
void hotspots_reset();
