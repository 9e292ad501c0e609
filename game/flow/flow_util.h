// String operations on texts in DGROUP. Every argument is a DS offset and
// every position wraps inside the segment, as the DOS program's near
// pointers did. A text without a terminator is read at most 0x10000 bytes.
#pragma once

#include <cstdint>

#include "machine/mem.h"

// Copies the text and its terminator.
void fl_strcpy(uint16_t to, uint16_t from);
// Copies at most n bytes, filling the rest of the n with 0; a source of n
// bytes or more leaves the copy without a terminator.
void fl_strncpy(uint16_t to, uint16_t from, uint16_t n);
// Copies at most room - 1 bytes of the text and always a terminator (room
// of at least 1), so that a copy never passes its field.
void fl_strlcpy(uint16_t to, uint16_t from, uint16_t room);
// Appends the second text at the first one's terminator.
void fl_strcat(uint16_t to, uint16_t from);
// Compares bytes as unsigned: -1, 0 or 1.
int16_t fl_strcmp(uint16_t a, uint16_t b);
// Spaces and tabs, one optional sign, decimal digits; 32 bits, wrapping.
int32_t fl_atoi(uint16_t s);
// The signed 16-bit value in decimal, then a terminator.
void fl_itoa(int16_t v, uint16_t to);
// Copies n bytes; overlapping ranges are safe.
void fl_memmove(uint16_t to, uint16_t from, uint16_t n);
// A saved game's file name from a template: the drive letter, template bytes
// 0-6, n in decimal, then the template from its byte 8. At most 16 bytes
// with the terminator are written. Returns `to`.
uint16_t fl_save_name(uint16_t to, uint16_t tmpl, int16_t n);
