// The one text formatter of the game.
//
// The game's format strings come from the player's executable, so they are
// never handed to the C library. This formatter knows exactly the
// conversions the game's texts use and writes at most the room it is given:
//
//   %d %i %u %x %X  a number as the DOS program's int (16 bits): signed,
//                   unsigned, hexadecimal;
//   %ld %li %lu %lx %lX  the same as a long (32 bits);
//   %c              the low byte of a number;
//   %s              a text in the machine image (a far pointer);
//   %%              a percent sign.
//
// Flags '-' (left-aligned), '0' (zero padding), '+' and ' ' (sign), a width
// and a precision (digits after '.': at least that many digits, or at most
// that many characters of a text) may come between. Anything else, a
// conversion without its argument, or an argument of the wrong kind is
// copied as literal text and uses up no argument.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "machine/mem.h"

struct FmtArg {
  enum Kind : uint8_t { NUMBER, TEXT } kind;
  int32_t number;
  farptr text;
};
constexpr FmtArg fmt_num(int32_t v) { return {FmtArg::NUMBER, v, 0}; }
constexpr FmtArg fmt_text(farptr p) { return {FmtArg::TEXT, 0, p}; }
constexpr FmtArg fmt_ds(uint16_t off) { return fmt_text(ds_ptr(off)); }

// The formatted text, at most `limit` characters.
std::string ui_format_text(const std::string& format, std::span<const FmtArg> args, size_t limit);
// Formats the zero-terminated format at `format` into `out`: at most
// room - 1 characters and a terminating zero (nothing at all when room is
// 0). Returns the number of characters written.
uint16_t ui_format(farptr out, uint16_t room, farptr format, std::initializer_list<FmtArg> args);
uint16_t ui_format(farptr out, uint16_t room, farptr format, std::span<const FmtArg> args);
