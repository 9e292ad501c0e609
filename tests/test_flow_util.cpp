// String operations over DGROUP texts: their rules, their wrap inside the
// segment, and texts without an end.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include <string>

#include "data/lib.h"
#include "ds/ds_data.h"
#include "flow/flow_util.h"

namespace {

constexpr uint16_t A = 0x9000, B = 0x9100, C = 0x9200;

void put(uint16_t at, const std::string& s) { mem_put_string(ds_ptr(at), s); }
std::string text(uint16_t at) { return mem_string(ds_ptr(at), 256); }
std::string bytes(uint16_t at, uint16_t n) {
  std::string s;
  for (uint16_t i = 0; i < n; ++i) s += char(ds_rb(uint16_t(at + i)));
  return s;
}

}  // namespace

using FlowStrings = KxTest;

TEST_F(FlowStrings, CopyAppendAndCompare) {
  put(A, "GARAGE");
  fl_strcpy(B, A);
  EXPECT_EQ(text(B), "GARAGE");
  fl_strcat(B, A);
  EXPECT_EQ(text(B), "GARAGEGARAGE");

  put(A, "AB");
  mem_fill(ds_ptr(B), 'x', 8);
  fl_strncpy(B, A, 5);
  EXPECT_EQ(bytes(B, 6), std::string("AB\0\0\0x", 6)) << "the rest of n filled with 0";
  put(A, "ABCDEF");
  mem_fill(ds_ptr(B), 'x', 8);
  fl_strncpy(B, A, 4);
  EXPECT_EQ(bytes(B, 5), "ABCDx") << "a source of n bytes or more leaves no terminator";
  mem_fill(ds_ptr(B), 'x', 8);
  fl_strlcpy(B, A, 4);
  EXPECT_EQ(bytes(B, 5), std::string("ABC\0x", 5)) << "a bounded copy keeps its room and ends the text";
  mem_fill(ds_ptr(B), 'x', 8);
  fl_strlcpy(B, A, 0);
  EXPECT_EQ(bytes(B, 1), "x") << "no room, no write";

  struct Case {
    const char *a, *b;
    int want;
  } cases[] = {{"ABC", "ABC", 0}, {"ABC", "ABD", -1}, {"ABD", "ABC", 1}, {"AB", "ABC", -1}, {"\xE9", "A", 1}};
  for (const Case& c : cases) {
    put(A, c.a);
    put(B, c.b);
    EXPECT_EQ(fl_strcmp(A, B), c.want) << c.a << " vs " << c.b;
  }
}

TEST_F(FlowStrings, NumbersBothWays) {
  struct Case {
    const char* s;
    int32_t want;
  } cases[] = {{"123", 123},      {"  \t-45x", -45},  {"+7", 7},
               {"x12", 0},        {"-", 0},           {"99999", 99999},
               {"4294967296", 0}, {"4294967295", -1}, {"2147483648", INT32_MIN}};
  for (const Case& c : cases) {
    put(A, c.s);
    EXPECT_EQ(fl_atoi(A), c.want) << c.s;
  }
  struct Out {
    int16_t v;
    const char* want;
  } outs[] = {{0, "0"}, {7, "7"}, {-12, "-12"}, {32767, "32767"}, {-32768, "-32768"}};
  for (const Out& o : outs) {
    fl_itoa(o.v, A);
    EXPECT_EQ(text(A), o.want);
  }
}

TEST_F(FlowStrings, MemmoveKeepsOverlapsWholeEvenAcrossTheSegmentEnd) {
  put(A, "0123456789");
  fl_memmove(uint16_t(A + 2), A, 6);
  EXPECT_EQ(text(A), "0101234589");
  put(A, "0123456789");
  fl_memmove(A, uint16_t(A + 2), 6);
  EXPECT_EQ(text(A), "2345676789");
  // A source that runs over the end of DGROUP onto a target at its start:
  // by offsets the target lies below the source, yet it follows it.
  for (uint16_t i = 0; i < 8; ++i) ds_wb(uint16_t(0xFFFE + i), uint8_t('a' + i));
  fl_memmove(0x0002, 0xFFFE, 6);
  std::string got;
  for (uint16_t i = 0; i < 6; ++i) got += char(ds_rb(uint16_t(0x0002 + i)));
  EXPECT_EQ(got, "abcdef");
}

TEST_F(FlowStrings, SaveNamesFromTheirTemplate) {
  ds_drive.set(3);  // C:
  put(A, ":DODAVO#.SAV");
  struct Case {
    int16_t n;
    const char* want;
  } cases[] = {{12, "C:DODAVO12.SAV"}, {-3, "C:DODAVO-3.SAV"}, {7, "C:DODAVO7.SAV"}};
  for (const Case& c : cases) {
    EXPECT_EQ(fl_save_name(C, A, c.n), C);
    EXPECT_EQ(text(C), c.want);
  }
  // A long template tail stops at 16 bytes with the terminator.
  put(A, ":DODAVO#.SAVED_GAME_FILE");
  mem_fill(ds_ptr(C), 'x', 32);
  fl_save_name(C, A, -32768);
  EXPECT_EQ(text(C), "C:DODAVO-32768.");
  EXPECT_EQ(ds_rb(uint16_t(C + 16)), 'x') << "nothing written past the 16 bytes";
}

TEST_F(FlowStrings, TextsWithoutAnEndAreReadOnce) {
  // The whole segment without a 0: every scan stops after one pass.
  mem_fill(ds_ptr(0), '7', 0xFFFF);
  ds_wb(0xFFFF, '7');
  EXPECT_EQ(fl_strcmp(A, B), 0);
  fl_atoi(A);       // a number of 65536 digits wraps, and ends
  fl_strcat(A, B);  // no end to append at: nothing
  EXPECT_EQ(ds_rb(A), '7');
}
