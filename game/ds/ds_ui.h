// DGROUP: the UI records and screens, the screen stack and hotspot cache,
// messages and balloons, lists and entry, and the screen animations.
#pragma once

#include <cstdint>

#include "machine/mem.h"

// ---- UI records and screens ---------------------------------------------------
// A UI record (18 bytes, signed words). Record k is at DS:0x09F4 + 18k,
// numbered from 1 (0 means none); the text is an offset into the text pool,
// the identifier of a group the number of the record after it, right and
// bottom are exclusive for hit tests, and next is the number of the next
// record of the screen's drawing chain.
struct UiRec : DsRecord<18> {
  using DsRecord::DsRecord;
  constexpr DsVar<int16_t> type() const { return field<int16_t>(0); }
  constexpr DsVar<int16_t> scheme() const { return field<int16_t>(2); }
  constexpr DsVar<int16_t> text() const { return field<int16_t>(4); }
  constexpr DsVar<int16_t> id() const { return field<int16_t>(6); }
  constexpr DsVar<int16_t> left() const { return field<int16_t>(8); }
  constexpr DsVar<int16_t> top() const { return field<int16_t>(10); }
  constexpr DsVar<int16_t> right() const { return field<int16_t>(12); }
  constexpr DsVar<int16_t> bottom() const { return field<int16_t>(14); }
  constexpr DsVar<int16_t> next() const { return field<int16_t>(16); }
};
// The records fill DGROUP up to the text pool.
inline constexpr uint16_t UI_RECORD_COUNT = 365;
inline constexpr DsTable<UiRec, UI_RECORD_COUNT> ds_ui_records{0x09F4};
inline constexpr uint16_t UI_RECORD_SIZE = UiRec::size;
// DS offset of record k (16-bit arithmetic, as the DOS program addressed them).
constexpr uint16_t ui_record(int16_t k) { return ds_ui_records[uint32_t(int32_t(k))].off; }
// Record types that draw something or mean something to the toolkit.
enum UiType : int16_t {
  UI_SCREEN_REMEMBERED = 3,
  UI_BOX = 4,
  UI_TEXT_AT = 5,
  UI_TEXT_CENTRED = 6,
  UI_EDIT_LEFT = 7,
  UI_ITEM = 8,
  UI_BUTTON = 10,
  UI_GROUP = 12,
  UI_COUNTED = 13,
  UI_HOTSPOT_NEVER = 14,
  UI_HOTSPOT_FIRST = 10,
  UI_TYPE_LAST = 14,
};
// The text pool of the UI records: a record's text (a hotspot's hint) is at this + its word 4.
inline constexpr uint16_t UI_TEXT_POOL = 0x239E;
inline constexpr DsArray<int16_t, 42> ds_ui_screens{0x2BAD};  // root record of each screen
inline constexpr int UI_STACK_MAX = 4;
inline constexpr DsArray<uint16_t, UI_STACK_MAX> ds_ui_stack{0x8B86};
inline constexpr DsVar<uint16_t> ds_ui_open{0x8EFE};           // the open screen, 0 for none
inline constexpr DsVar<uint16_t> ds_ui_whole{0x07A8};          // FFFFh while a whole screen is drawn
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
inline constexpr DsVar<uint8_t> ds_ui_no_selection{0x8B98};    // the root is of type 3
inline constexpr DsVar<uint16_t> ds_ui_counted_first{0x8B9A};  // the first record of type 13
inline constexpr DsVar<uint16_t> ds_ui_counted{0x8B9C};
inline constexpr DsVar<uint16_t> ds_ui_edit_line{0x8BA2};  // the first item record (types 7, 8)
inline constexpr DsVar<uint8_t> ds_ui_edit_left{0x8BA4};   // that record is of type 7
inline constexpr DsVar<uint16_t> ds_first_hotspot{0x8BA6};

// ---- Messages and balloons ------------------------------------------------------
inline constexpr uint16_t MSG_BASE = 0x2C02;  // the string base of the game's messages
// A balloon style (18 bytes of words): picture, line count, place and size,
// and the text's offset inside it.
struct MsgStyle : DsRecord<18> {
  using DsRecord::DsRecord;
  constexpr DsVar<int16_t> picture() const { return field<int16_t>(0); }
  constexpr DsVar<int16_t> lines() const { return field<int16_t>(2); }
  constexpr DsVar<int16_t> x() const { return field<int16_t>(4); }
  constexpr DsVar<int16_t> y() const { return field<int16_t>(6); }
  constexpr DsVar<int16_t> w() const { return field<int16_t>(8); }
  constexpr DsVar<int16_t> h() const { return field<int16_t>(10); }
  constexpr DsVar<int16_t> text_x() const { return field<int16_t>(12); }
  constexpr DsVar<int16_t> text_y() const { return field<int16_t>(14); }
};
// Style e of a message (its style byte). Style 0 is none: its bytes are the
// end of the alarm palette and the picture placement (DS:0x04BE-0x04C3).
inline constexpr DsTable<MsgStyle, 4> ds_msg_styles{0x04B2};
inline constexpr DsVar<farptr> ds_balloon_bg{0x04FA};       // what lies under the balloon shown
inline constexpr DsVar<uint16_t> ds_balloon_style{0x6C40};  // DS offset of its style record
inline constexpr DsBytes<31> ds_message_text{0x291F};       // up to the alarm text
inline constexpr DsBytes<41> ds_alarm_text{0x293E};         // up to its second line
inline constexpr DsBytes<26> ds_alarm_line2{0x2967};
inline constexpr DsBytes<26> ds_alarm_line2_source{0x0490};
inline constexpr DsBytes<2> ds_alarm_prefix{0x04AA};      // written before the text without graphics
inline constexpr DsBytes<16> ds_alarm_palette{0x04AC};    // loaded when the screen is cleared first
inline constexpr DsVar<uint16_t> ds_alarm_clear{0x58EE};  // nonzero: clear the screen first
inline constexpr DsVar<uint8_t> ds_alarm_near{0x824A};    // nonzero: the dialog moves down 5 rows, else 80

// ---- Lists and entry -------------------------------------------------------------
inline constexpr DsVar<int16_t> ds_list_selected{0x8BA0};
inline constexpr DsVar<uint16_t> ds_list_entries{0x8B9E};  // DS offset of the entries array
// The shared list model: the count M in word 0, entry i's text in word i
// (the saved games, the spare parts, the ads).
inline constexpr uint16_t LIST_MODEL_ENTRIES = 140;
inline constexpr DsArray<int16_t, LIST_MODEL_ENTRIES + 1> ds_list_model{0x49E0};
// The percentage text: digits from DS:0x07AB, then '%'; it runs from DS:0x07AA.
inline constexpr DsBytes<12> ds_percent_text{0x07AA};
inline constexpr DsBytes<8> ds_wear_zero_text{0x07B6};        // shown for a value of 0
inline constexpr DsVar<uint16_t> ds_digits_only{0x09F2};      // text entry takes digits only
inline constexpr DsVar<uint16_t> ds_entry_flag_290c{0x290C};  // cleared while an entry runs
// The text a number is typed into (on the DOS program's stack).
inline constexpr DsBytes<24> ds_number_entry{0xFE60};

// ---- Screen animations -----------------------------------------------------------
// A screen-animation slot (44 bytes): the animation's number (-1: free), the
// index of its next command, its pending timer calls, the far pointers of its
// picture and of a second one, and a blit rectangle (width, height, source x,
// y, destination x, y).
struct AnimSlot : DsRecord<44> {
  using DsRecord::DsRecord;
  constexpr DsVar<int16_t> animation() const { return field<int16_t>(0); }
  constexpr DsVar<int16_t> next() const { return field<int16_t>(2); }
  constexpr DsVar<int16_t> pending() const { return field<int16_t>(4); }
  constexpr DsVar<farptr> picture() const { return field<farptr>(8); }
  constexpr DsVar<farptr> picture2() const { return field<farptr>(12); }
  constexpr DsArray<int16_t, 6> rect() const { return block<int16_t, 6>(16); }
};
inline constexpr uint16_t ANIM_SLOT_COUNT = 5;
inline constexpr DsTable<AnimSlot, ANIM_SLOT_COUNT> ds_anim_slots{0x7568};
// A command (6 bytes): opcode, mode, argument 1, argument 2.
struct AnimCommand : DsRecord<6> {
  using DsRecord::DsRecord;
  constexpr DsVar<uint8_t> opcode() const { return field<uint8_t>(0); }
  constexpr DsVar<uint8_t> mode() const { return field<uint8_t>(1); }
  constexpr DsVar<int16_t> arg1() const { return field<int16_t>(2); }
  constexpr DsVar<int16_t> arg2() const { return field<int16_t>(4); }
};
// The command table runs from DS:0x58F0 up to the start table.
inline constexpr DsTable<AnimCommand, 44> ds_anim_commands{0x58F0};
inline constexpr DsArray<int16_t, 9> ds_anim_starts{0x59F8};  // animations 0-8: index of the first command
enum AnimOpcode : uint8_t {
  OP_BLIT = 2,
  OP_BLIT_MASKED = 4,
  OP_COUNTDOWN = 5,
  OP_STOP = 6,
  OP_JUMP = 7,
  OP_PICTURE = 8,
  OP_PLACE = 9,
  OP_SIZE = 10,
  OP_WAIT = 11,
  OP_SHOW = 12,
  OP_TILE = 13,
};
// The interpreter's registers.
inline constexpr DsVar<uint16_t> ds_anim_command{0x6C38};
inline constexpr DsVar<uint16_t> ds_anim_slot{0x6C3A};
inline constexpr DsVar<uint16_t> ds_anim_rect{0x6C3C};
inline constexpr DsVar<int16_t> ds_anim_countdown{0x6C3E};

// ---- The toolkit's sample screen (KX_DEBUG_UI) ------------------------------------
// The list it shows, made on the DOS program's stack: its entries, wear
// values and the one alternative text, and the number typed.
inline constexpr uint16_t DEBUG_LIST_ENTRIES = 9;
inline constexpr DsArray<int16_t, DEBUG_LIST_ENTRIES + 1> ds_debug_entries{0xFD00};
inline constexpr DsArray<int8_t, DEBUG_LIST_ENTRIES + 1> ds_debug_values{0xFD20};
inline constexpr DsArray<uint16_t, 1> ds_debug_alt_texts{0xFD30};
inline constexpr DsVar<int16_t> ds_debug_number{0xFD40};
