// The game's text formatter: the conversions the game's texts use, widths and
// flags, and format strings that try to do more than that.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include <string>
#include <vector>

#include "machine/mem.h"
#include "ui/ui_format.h"

namespace {

constexpr uint16_t FORMAT = 0x1000, TEXT = 0x1800, OUT = 0x2000;

// Formats in the image into a field of `room` bytes and returns what is there.
std::string format(const std::string& f, std::vector<FmtArg> args, uint16_t room = 64) {
  mem_put_string(ds_ptr(FORMAT), f);
  mem_fill(ds_ptr(OUT), 0xAA, 512);
  const uint16_t n = ui_format(ds_ptr(OUT), room, ds_ptr(FORMAT), std::span<const FmtArg>(args));
  EXPECT_EQ(ds_rb(uint16_t(OUT + room)), 0xAA) << "nothing is written past the field: " << f;
  if (room == 0) return "(nothing)";
  const std::string s = mem_string(ds_ptr(OUT), room);
  EXPECT_EQ(n, s.size()) << f;
  return s;
}

}  // namespace

using UiFormat = KxTest;

TEST_F(UiFormat, TheGamesConversions) {
  mem_clear();
  mem_put_string(ds_ptr(TEXT), "ROADSTER");
  const FmtArg car = fmt_ds(TEXT);
  struct Case {
    std::string f;
    std::vector<FmtArg> args;
    std::string want;
  } cases[] = {
      {"$%d", {fmt_num(250)}, "$250"},
      {"%d", {fmt_num(0xFFFF)}, "-1"},  // an int is 16 bits
      {"%d", {fmt_num(70000)}, "4464"},
      {"%u", {fmt_num(-1)}, "65535"},
      {"%i", {fmt_num(-32768)}, "-32768"},
      {"%ld dollars", {fmt_num(-123456)}, "-123456 dollars"},
      {"%lu", {fmt_num(-1)}, "4294967295"},
      {"%x %X %lx", {fmt_num(255), fmt_num(0xBEEF), fmt_num(0x12345678)}, "ff BEEF 12345678"},
      {"%c%c", {fmt_num('O'), fmt_num(0x14B)}, "OK"},
      {"a %s for %d", {car, fmt_num(99)}, "a ROADSTER for 99"},
      {"[%10s]", {car}, "[  ROADSTER]"},
      {"[%-10s]", {car}, "[ROADSTER  ]"},
      {"[%.4s]", {car}, "[ROAD]"},
      {"%5d|%-5d|%05d", {fmt_num(42), fmt_num(42), fmt_num(-42)}, "   42|42   |-0042"},
      {"%+d % d %.3d", {fmt_num(7), fmt_num(7), fmt_num(7)}, "+7  7 007"},
      {"%02d:%02d", {fmt_num(9), fmt_num(5)}, "09:05"},
      {"100%% sure", {}, "100% sure"},
  };
  for (const Case& c : cases) EXPECT_EQ(format(c.f, c.args), c.want) << c.f;
}

TEST_F(UiFormat, HostileFormatStrings) {
  mem_clear();
  mem_put_string(ds_ptr(TEXT), "ROADSTER");
  struct Case {
    std::string f;
    std::vector<FmtArg> args;
    std::string want;
  } cases[] = {
      {"%n%p%f%e%g%o", {fmt_num(1)}, "%n%p%f%e%g%o"},  // conversions the game does not use
      {"%s", {}, "%s"},                                // no argument
      {"%d and %d", {fmt_num(5)}, "5 and %d"},
      {"%s %d", {fmt_num(5)}, "%s 5"},  // a number is no text
      {"%d", {fmt_ds(TEXT)}, "%d"},     // and a text no number
      {"%*d", {fmt_num(5), fmt_num(6)}, "%*d"},
      {"%ls %lc", {fmt_ds(TEXT), fmt_num(65)}, "%ls %lc"},
      {"%", {fmt_num(1)}, "%"},
      {"100%", {}, "100%"},
      {"%l", {fmt_num(1)}, "%l"},
      {"%-", {}, "%-"},
      {"%9999999999999999999d", {fmt_num(1)}, std::string(63, ' ')},
      {"%.9999999999s", {fmt_ds(TEXT)}, "ROADSTER"},
  };
  for (const Case& c : cases) EXPECT_EQ(format(c.f, c.args), c.want) << c.f;

  // The field's size holds: the text is cut, and always ends.
  EXPECT_EQ(format("%s%s%s", {fmt_ds(TEXT), fmt_ds(TEXT), fmt_ds(TEXT)}, 10), "ROADSTERR");
  EXPECT_EQ(format(std::string(300, 'x'), {}, 16), std::string(15, 'x'));
  EXPECT_EQ(format("%d", {fmt_num(12345)}, 1), "");
  EXPECT_EQ(format("%d", {fmt_num(12345)}, 0), "(nothing)");
  EXPECT_EQ(ds_rb(OUT), 0xAA) << "no room, nothing written";
  // A text without its end stops at the segment's end, and at the field.
  mem_fill(ds_ptr(0x8000), 'Z', 0x8000);
  EXPECT_EQ(format("%s", {fmt_ds(0x8000)}, 20), std::string(19, 'Z'));
}

TEST_F(UiFormat, HostText) {
  mem_clear();
  mem_put_string(ds_ptr(TEXT), "GT");
  const FmtArg args[] = {fmt_ds(TEXT), fmt_num(3)};
  EXPECT_EQ(ui_format_text("%s-%d%n", args, 100), "GT-3%n");
  EXPECT_EQ(ui_format_text("%s-%d", args, 3), "GT-");
}
