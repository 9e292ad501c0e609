// List boxes, text and number entry: scrolling at both ends, selecting and
// hovering rows, editing the edit line, typing with Backspace and the length
// limit, digits only, fields that must not overrun, number parsing and the
// percentage text.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include <string>
#include <vector>

#include "ds/ds_flow.h"
#include "pc/input.h"
#include "pc/kbd.h"
#include "machine/memory.h"
#include "support/ui.h"
#include "support/video.h"
#include "ui/ui_list.h"
#include "ui/ui_menu.h"
#include "ui/ui_msg.h"
#include "video/gfx.h"
#include "video/screen.h"

namespace {

// The sample's list screen 3: five rows at (72, 52 + 10k) .. (184, 60 + 10k), in
// white on green (fill 2, line 10); its edit line at (72, 34) .. (248, 42).
constexpr uint16_t LIST = 3;
constexpr int ROW_X = 72, ROW_Y = 52, ROW_STEP = 10, ROW_W = 112, FG = 15, FILL = 2, LINE = 10;

// Its entries: the sample's eight car messages, then the player's name (an
// alternative text); wear values; built on the DOS program's stack.
constexpr uint16_t ENTRIES = 0xF800, VALUES = 0xF840, ALTS = 0xF860;
constexpr int M = 9;
const char* const kNames[M] = {"ZEPHYRA 58", "KORV 440", "STRATA GT",  "VOLANTE 6", "MARLO SPORT",
                               "TURBINA 59", "ORLOV V8", "PELICAN 2D", "DRIVER"};

void make_list(int16_t count = M) {
  const int8_t wear[M] = {0, 12, NO_VALUE, 45, 100, 7, 63, 99, NO_VALUE};
  ds_ww(ENTRIES, uint16_t(count));
  for (int i = 0; i < 8; ++i) ds_ww(uint16_t(ENTRIES + 2 * (i + 1)), uint16_t(0x0100 + 0x10 * i));
  ds_ww(ENTRIES + 2 * 9, uint16_t(-1));
  for (int i = 0; i < M; ++i) ds_wb(uint16_t(VALUES + i + 1), uint8_t(wear[i]));
  mem_put_string(ds_player_name.ptr(), "DRIVER");
  ds_ww(ALTS, ds_player_name.off);
}

int name_width(int e) { return font_string_width(ds_ptr(scratch_text(kNames[e - 1], 7))); }

bool row_shows(int k, int e) {
  return shows_text(drawing_page(), ROW_X, ROW_Y + ROW_STEP * k, name_width(e) + 1, kNames[e - 1], FG);
}
bool row_blank(int k) { return count_colour(drawing_page(), ROW_X, ROW_Y + ROW_STEP * k, ROW_W, 8, FILL) == ROW_W * 8; }

int16_t run_list(int16_t selected, const std::vector<std::string>& keys) {
  std::vector<std::string> items = keys;
  items.push_back("01");  // Escape: -4 ends the list
  Ui::script(items);
  return list_box_run(LIST, selected, 0, ENTRIES, VALUES, ALTS);
}

std::string text_at(uint16_t at) { return mem_string(ds_ptr(at)); }

}  // namespace

class List : public Ui {
 protected:
  void SetUp() override {
    Ui::SetUp();
    make_list();
  }
};

// ---- List boxes ------------------------------------------------------------------------------

TEST_F(List, AnEmptyListAnswersAtOnceWithoutDrawing) {
  make_list(0);
  const std::vector<uint8_t> before = page_pixels(drawing_page());
  EXPECT_EQ(list_box(LIST, 1, 0, ENTRIES, VALUES, ALTS), LIST_EMPTY);
  EXPECT_EQ(list_box_run(LIST, 1, 0, ENTRIES, VALUES, ALTS), LIST_EMPTY);
  EXPECT_EQ(ds_ui_depth.get(), 0);
  EXPECT_TRUE(page_pixels(drawing_page()) == before);
}

TEST_F(List, ScrollingStopsAtBothEnds) {
  struct Case {
    const char* what;
    int16_t selected;
    std::vector<std::string> keys;
    int top;  // the entry in the first row afterwards
  } cases[] = {
      {"up at the top", 1, {"48"}, 1},
      {"down one", 1, {"50"}, 2},
      {"down to the last entry alone", 1, std::vector<std::string>(12, "50"), 9},
      {"a page down", 1, {"51"}, 6},
      {"a page down past the end", 1, {"51", "51"}, 9},
      {"a page down from the last page", 9, {"51"}, 9},
      {"pages up again", 1, {"51", "51", "49"}, 4},
      {"up to the top", 1, {"51", "49", "49", "48"}, 1},
      {"the selected entry is offered first", 7, {}, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run_list(c.selected, c.keys), -4) << c.what;
    EXPECT_TRUE(row_shows(0, c.top)) << c.what;
    for (int k = 1; k < 5; ++k) {
      const int e = c.top + k;
      if (e <= M)
        EXPECT_TRUE(row_shows(k, e)) << c.what << ", row " << k;
      else
        EXPECT_TRUE(row_blank(k)) << c.what << ", row " << k << " has no entry and is cleared";
    }
  }
}

TEST_F(List, RowsShowTheirPercentageAndSelectingFillsTheEditLine) {
  EXPECT_EQ(run_list(1, {}), -4);
  // "NEW" for 0, "12%" for 12, nothing for -128; right-aligned, 6 pixels a character.
  EXPECT_TRUE(shows_text(drawing_page(), 184 - 6 * 4, ROW_Y, 24, " NEW", FG));
  EXPECT_TRUE(shows_text(drawing_page(), 184 - 6 * 4, ROW_Y + 10, 24, " 12%", FG));
  const uint16_t edit = ui_text(ds_ui_edit_line.get());
  EXPECT_EQ(text_at(edit), "ZEPHYRA 58 NEW");
  // The selection box around the first row.
  EXPECT_EQ(pixel(drawing_page(), ROW_X - 1, ROW_Y + 4), LINE);

  // A click on the second row selects it; Return takes it (-3).
  script({"c100.65", "1C"});
  EXPECT_EQ(list_box_run(LIST, 1, 0, ENTRIES, VALUES, ALTS), -3);
  EXPECT_EQ(list_selected(), 2);
  EXPECT_EQ(text_at(edit), "KORV 440 12%");
  EXPECT_EQ(pixel(drawing_page(), ROW_X - 1, ROW_Y + 14), LINE);
  EXPECT_EQ(pixel(drawing_page(), ROW_X - 1, ROW_Y + 4), FILL) << "the old box is gone";
}

TEST_F(List, AnAnswerSelectsItsEntryWheneverThatEntryExists) {
  // Answers above the number of rows select too (the sample's fifth row is
  // made to answer 8 here); an answer past the entries leaves the list open.
  struct Case {
    const char* what;
    int16_t count, fifth_row_id;
    std::vector<std::string> keys;
    int selected;
  } cases[] = {
      {"a row's own answer", M, 5, {"c100.65"}, 2},
      {"an answer above the rows", M, 8, {"c100.95"}, 8},
      {"an answer above the rows, scrolled", M, 8, {"50", "c100.95"}, 9},
      {"an answer past the entries", 2, 5, {"c100.85"}, 1},
      {"an answer above the rows past the entries", M, 8, {"50", "50", "c100.95"}, 1},
  };
  const uint16_t fifth_row = ui_record(int16_t(ds_ui_screens.get(LIST) + 5));  // the rows follow the root
  for (const Case& c : cases) {
    make_list(c.count);
    UiRec{fifth_row}.id().set(c.fifth_row_id);
    EXPECT_EQ(run_list(1, c.keys), -4) << c.what << ": Escape, not the click, ends the list";
    EXPECT_EQ(list_selected(), c.selected) << c.what;
  }
  UiRec{fifth_row}.id().set(5);
}

TEST_F(List, TheRowUnderThePointerIsMarked) {
  cursor_ctl(CURSOR_SHOW_COPY);
  script({"m120.65"});
  EXPECT_EQ(run_list(1, {"m120.65"}), -4);
  // Row 2's text now shows in the line colour, row 1's as before.
  EXPECT_EQ(count_colour(drawing_page(), ROW_X, ROW_Y + 10, 40, 8, FG), 0);
  EXPECT_GT(count_colour(drawing_page(), ROW_X, ROW_Y + 10, 40, 8, LINE), 0);
  EXPECT_TRUE(row_shows(0, 1));
}

TEST_F(List, TheEditLineIsTypedIntoOnItsOwnScreen) {
  std::vector<std::string> keys = {"12"};             // E: edit
  for (int i = 0; i < 16; ++i) keys.push_back("0E");  // 14 Backspaces empty it, 2 more click
  keys.insert(keys.end(), {"1E", "30", "1C"});        // A, B, Return
  clicks();
  EXPECT_EQ(run_list(1, keys), -4);
  EXPECT_EQ(text_at(ui_text(ds_ui_edit_line.get())), "AB");
  EXPECT_GT(clicks(), 0);
  EXPECT_EQ(ds_ui_open.get(), 0) << "the list's screen and the edit screen are closed";
  EXPECT_EQ(ds_ui_depth.get(), 0);
}

TEST_F(List, AListBoxPutsBackWhatItCovered) {
  const std::vector<uint8_t> drawing = page_pixels(drawing_page()), shown = page_pixels(shown_page());
  const uint16_t depth = ds_arena_high_index.get();
  script({"51", "01"});
  EXPECT_EQ(list_box(LIST, 3, 0, ENTRIES, VALUES, ALTS), -4);
  EXPECT_TRUE(page_pixels(drawing_page()) == drawing);
  EXPECT_TRUE(page_pixels(shown_page()) == shown);
  EXPECT_EQ(ds_arena_high_index.get(), depth);
}

// ---- Text entry ------------------------------------------------------------------------------

TEST_F(Ui, TextEntryWithBackspaceAndTheLengthLimit) {
  struct Case {
    const char* what;
    std::string start;
    int16_t x, max;
    std::vector<std::string> keys;
    int16_t answer;
    std::string text;
    bool clicked;
  } cases[] = {
      {"typing and a Backspace", "", 20, 10, {"1E", "30", "2E", "0E", "20", "1C"}, 13, "ABD", false},
      {"a full field", "", 20, 3, {"1E", "30", "2E", "20", "1C"}, 13, "ABC", true},
      {"Backspace on an empty field", "", 20, 5, {"0E", "1C"}, 13, "", true},
      {"spaces and digits", "X", 20, 8, {"39", "02", "0B", "1C"}, 13, "X 10", false},
      {"a longer text is cut to the field", "ABCDEFGH", 20, 4, {"1C"}, 13, "ABCD", false},
      {"the right edge shortens the field", "", 300, 10, {"1E", "1E", "1E", "1E", "1C"}, 13, "AAA", true},
      {"a command key ends it", "OLD", 20, 8, {"1E", "3B"}, -46, "OLDA", false},
  };
  const uint16_t buffer = 0xF900;
  ds_key_table.set(0x3B, 0xA0);  // F1: a command key (-46)
  for (const Case& c : cases) {
    mem_put_string(ds_ptr(buffer), c.start);
    script(c.keys);
    clicks();
    EXPECT_EQ(text_input(c.x, 180, buffer, c.max), c.answer) << c.what;
    EXPECT_EQ(text_at(buffer), c.text) << c.what;
    EXPECT_EQ(clicks() > 0, c.clicked) << c.what;
    // The keys are the game's again: Backspace does nothing, Space is the pointer button.
    EXPECT_EQ(ds_key_table.get(MAKE_BACKSPACE), 0) << c.what;
    EXPECT_EQ(ds_key_table.get(MAKE_SPACE), KEY_BUTTON) << c.what;
    EXPECT_EQ(ds_wait_for_input.get(), 0) << c.what;
  }
  // The text is drawn, in the entry's colours, in its box.
  EXPECT_TRUE(shows_text(drawing_page(), 20, 180, 40, "OLDA", ds_text_fg.get()));
}

TEST_F(Ui, DigitsOnlyEntryWantsADigitBeforeReturn) {
  const uint16_t buffer = 0xF900;
  ds_wb(buffer, 0);
  ds_digits_only.set(1);
  script({"1C", "1E", "03", "1C"});  // Return (refused), A (refused), 2, Return
  clicks();
  EXPECT_EQ(text_input(20, 180, buffer, 5), 13);
  ds_digits_only.set(0);
  EXPECT_EQ(text_at(buffer), "2");
  EXPECT_GT(clicks(), 0);
}

TEST_F(Ui, ATypedNameStaysInItsField) {
  ds_money.set(0x12345678);
  ds_wb(ds_player_name.off, 0);
  std::vector<std::string> keys(20, "1E");  // 20 A's into a field of 15
  keys.push_back("1C");
  script(keys);
  EXPECT_EQ(ui_edit(2, 15, ds_player_name.off), 13);
  EXPECT_EQ(text_at(ds_player_name.off), std::string(15, 'A'));
  EXPECT_EQ(ds_money.get(), 0x12345678) << "the money after the name is untouched";
  EXPECT_EQ(ds_ui_depth.get(), 0);
}

// ---- Numbers --------------------------------------------------------------------------------

using Numbers = KxTest;

TEST_F(Numbers, AreReadFromText) {
  mem_clear();
  struct Case {
    const char* text;
    int16_t value;
  } cases[] = {
      {"-12", -12}, {" +7", 7},   {"\t 42abc", 42},  {"no digits", 0},   {"", 0},    {"--5", 0},
      {"+", 0},     {"65536", 0}, {"40000", -25536}, {"-32768", -32768}, {"007", 7}, {"1 2", 1},
  };
  for (const Case& c : cases) {
    mem_put_string(ds_ptr(0x1000), c.text);
    EXPECT_EQ(number_parse(0x1000), c.value) << c.text;
  }
}

TEST_F(Ui, NumbersArePromptedForAndTypedIntoEditLines) {
  const uint16_t out = 0xF9F0;
  ds_ww(out, 999);
  script({"02", "03", "1C"});
  EXPECT_EQ(prompt_number(10, 10, scratch_text("PRICE?"), out), 0);
  EXPECT_EQ(int16_t(ds_rw(out)), 12);
  scheme_load(PROMPT_SCHEME);
  EXPECT_TRUE(shows_text(drawing_page(), 10, 10, 30, "PRICE?", ds_text_fg.get()));
  // Another answer leaves the number alone.
  ds_key_table.set(0x3B, 0xA0);  // F1: a command key (-46)
  script({"3B"});
  EXPECT_EQ(prompt_number(10, 10, scratch_text("PRICE?"), out), -46);
  EXPECT_EQ(int16_t(ds_rw(out)), 12);

  // The sample's screen 12: an edit line 96 pixels wide takes 10 digits at most.
  std::vector<std::string> keys(12, "03");
  keys.push_back("1C");
  script(keys);
  EXPECT_EQ(ui_edit_number(12, out), 0);
  EXPECT_EQ(ds_ui_depth.get(), 0);
  EXPECT_EQ(int16_t(ds_rw(out)), int16_t(uint16_t(2222222222u % 65536)));
}

using PercentText = KxTest;

TEST_F(PercentText, ValuesAndTheTextForNothing) {
  mem_clear();
  mem_put_string(ds_ptr(0x07AA), " ");
  mem_put_string(ds_wear_zero_text.ptr(), " NEW");
  struct Case {
    int16_t v;
    const char* text;
  } cases[] = {{45, " 45%"}, {-128, " -128%"}, {5, " 5%"}, {100, " 100%"}, {0, " NEW"}, {-7, " -7%"}};
  for (const Case& c : cases) EXPECT_EQ(mem_string(ds_ptr(wear_text(c.v))), c.text) << c.v;
  EXPECT_EQ(wear_text(0), ds_wear_zero_text.off);
  EXPECT_EQ(wear_text(3), ds_percent_text.off);
}
