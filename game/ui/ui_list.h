// Scrolling list boxes, single-line text and number entry.
//
// A list's entries array (a DS offset) holds its count M in word 0 and the
// text of entry i (1..M) in word i: an offset into the message area
// (MSG_BASE) when zero or positive, or -(j + 1) for the DS offset in word j
// of the alternative texts. The optional x offsets (words) move an entry's
// text right; the optional values (signed bytes) show a percentage at the
// row's right edge (-128: none). The list's rows are the screen's records
// of type 13; its edit line is the screen's first item record.
#pragma once

#include <cstdint>

#include "ds/ds_ui.h"
#include "machine/mem.h"

inline constexpr int16_t LIST_EMPTY = 1002;
// Answers that scroll the list or edit its edit line.
enum : int16_t { LIST_DOWN = -10, LIST_PAGE_DOWN = -9, LIST_PAGE_UP = -8, LIST_UP = -7, LIST_EDIT = -6 };
inline constexpr uint16_t LIST_EDIT_SCREEN = 24, LIST_HOVER_BOXES_SCREEN = 38;
// The save screen: its edit line is emptied before editing while it holds an
// empty slot's text (DS:0x4607).
inline constexpr uint16_t LIST_SAVE_SCREEN = 5;
inline constexpr int16_t PROMPT_SCHEME = 5, PROMPT_DIGITS = 20, EDIT_NUMBER_DIGITS = 10, ENTRY_CHAR_W = 6;
inline constexpr int8_t NO_VALUE = -128;

// Both return the answer that ended the list, LIST_EMPTY for an empty list;
// list_box puts back what lay under the screen.
int16_t list_box(uint16_t screen, int16_t selected, uint16_t x_offsets, uint16_t entries, uint16_t values,
                 uint16_t alt_texts);
int16_t list_box_run(uint16_t screen, int16_t selected, uint16_t x_offsets, uint16_t entries, uint16_t values,
                     uint16_t alt_texts);
int16_t list_selected();
// The DS offset of entry i's text.
uint16_t list_entry_text(uint16_t entries, uint16_t alt_texts, int16_t i);

// Text entry into the text at DS offset `buffer`, at most max characters
// (the buffer holds max + 1 bytes). 13 after Enter, else the answer that ended it.
int16_t text_input(int16_t x, int16_t y, uint16_t buffer, int16_t max);
// Shows the prompt and reads a signed number into the word at DS offset `out`; 0 after Enter.
int16_t prompt_number(int16_t x, int16_t y, uint16_t prompt, uint16_t out);
// A number typed into `buffer` in the open screen's edit line.
int16_t edit_number(uint16_t out, uint16_t buffer);
int16_t ui_edit_number(uint16_t screen, uint16_t out);
// Text entry into `text` (at most max characters) in the screen's edit line.
int16_t ui_edit(uint16_t screen, int16_t max, uint16_t text);
// Spaces and tabs, an optional sign, decimal digits (16 bits, wrapping).
int16_t number_parse(uint16_t text);
// DS offset of the percentage text of a value (the fixed text for 0).
uint16_t wear_text(int16_t value);
// Fills `dest` (the open screen's edit line text) with entry `index`'s text,
// and with the flag set its percentage after it, cut to the edit line's width.
void edit_line_fill(uint16_t screen, uint16_t dest, uint16_t entries, uint16_t values, uint16_t alt_texts,
                    int16_t index, int16_t flag);
// Leaves text entry: the input flags off.
void text_entry_reset();
