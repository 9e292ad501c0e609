// DGROUP: the pointer's cursor, full pictures and the status line.
#pragma once

#include <cstdint>

#include "machine/mem.h"
// 0 before the graphics are set up, 1 after, 2 once the cursor's shapes are made.
inline constexpr DsVar<uint8_t> ds_cursor_state{0x8247};
inline constexpr DsVar<farptr> ds_cursor_save_header{0x7AEC};  // the save area's bitmap header
inline constexpr DsVar<uint16_t> ds_cursor_saved_w{0x7AF0};    // pixels; 0: nothing saved
inline constexpr DsVar<uint16_t> ds_cursor_saved_rows{0x7AF2};
inline constexpr DsVar<uint16_t> ds_cursor_saved_x{0x7AF8};  // byte-aligned
inline constexpr DsVar<uint16_t> ds_cursor_saved_y{0x7AFA};
inline constexpr DsVar<farptr> ds_cursor_planes{0x7AFC};  // the shape sheet's planes and mask
inline constexpr DsVar<farptr> ds_cursor_mask{0x7B00};
inline constexpr DsVar<uint16_t> ds_cursor_shape_off{0x7B04};  // byte offset of the shape in the sheet
inline constexpr DsVar<uint16_t> ds_cursor_shape_bytes{0x7B06};
inline constexpr DsVar<uint16_t> ds_cursor_shape{0x7B08};
inline constexpr DsVar<uint8_t> ds_cursor_mode{0x7B0A};
inline constexpr DsVar<int16_t> ds_cursor_drawn_x0{0x7B0C};  // the box of the last drawn cursor;
inline constexpr DsVar<int16_t> ds_cursor_drawn_y0{0x7B0E};  // x1 is -1 when none was drawn
inline constexpr DsVar<int16_t> ds_cursor_drawn_x1{0x7B10};
inline constexpr DsVar<int16_t> ds_cursor_drawn_y1{0x7B12};

// ---- Pictures and the status line -----------------------------------------------
inline constexpr DsVar<int16_t> ds_picture_x{0x04BE};  // where the next show_picture goes
inline constexpr DsVar<int16_t> ds_picture_y{0x04C0};
inline constexpr DsVar<int16_t> ds_picture_rows{0x04C2};  // rows a full picture covers
inline constexpr DsVar<int16_t> ds_status_label_w{0x8250};
inline constexpr DsVar<int16_t> ds_status_text_row{0x8252};
inline constexpr DsVar<int16_t> ds_status_field_w{0x8254};
inline constexpr DsVar<uint16_t> ds_status_not_empty{0x8256};
inline constexpr DsVar<int16_t> ds_money_x{0x8258};
inline constexpr DsVar<int16_t> ds_money_end_x{0x82C0};
// The money as text, made by money_add.
inline constexpr DsBytes<16> ds_money_text{0xFE40};
