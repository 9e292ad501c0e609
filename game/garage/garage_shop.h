// The shops' small services: the counter-offer, a timed balloon at a place,
// and waiting for an animation to end.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

inline constexpr int16_t COUNTER_OFFER_SCREEN = 13;
inline constexpr uint16_t COUNTER_OFFER_MESSAGE = 0x0FF7;
// The counter-offer line is one dialog row: its buffer holds 40 bytes.
inline constexpr uint16_t COUNTER_OFFER_ROOM = 40;
// An animation that has not ended after this many ticks (60 seconds) is stopped.
inline constexpr uint32_t ANIM_WAIT_LIMIT = 4368;

// The counter-offer: the price (a DS offset of a word) is cut down to a
// multiple of 5, at least 5, and written back; it is shown with `extra` as
// the format's second argument, and menu 13 answers.
int16_t how_about(uint16_t price, int16_t extra);
// Message n at (x, y) for the message time (or until a key), then erased;
// the wait deadline is kept.
void message_at(int16_t n, int16_t x, int16_t y);
// Starts animation a and waits until it has ended.
void sfx_play_wait(int16_t a);

// ---- The classified ads ---------------------------------------------------------------

inline constexpr uint16_t ADS_SCREEN = 8, AD_MENU_SCREEN = 9, AD_LOOK_SCREEN = 24;
inline constexpr uint16_t ADS_PICTURE = 1027;
inline constexpr int16_t ADS_PAGE_ROWS = 190, AD_LINE_ROWS = 9, AD_EXTRA_ROWS = 3, AD_LINES_MAX = 20;
inline constexpr int16_t ADS_LEFT = 64, ADS_RIGHT = 256, AD_RULE_X = 68, AD_RULE_W = 117, AD_TEXT_X = 68;
inline constexpr int16_t ADS_SCHEME = 13;
inline constexpr uint16_t AD_HEADING_CARS = 0x0CD8, AD_HEADING_PARTS = 0x0CFD;
inline constexpr uint16_t MSG_CAR_BOUGHT = 0x0D22, MSG_SHORT = 0x0E58;
inline constexpr uint16_t AD_PART_MIN_PRICE = 20;  // parts priced 19 or less are not advertised
inline constexpr int32_t DEMO_ALLOWANCE = 1999, CAR_BUY_TIME = 1092, PART_BUY_TIME = 546;
inline constexpr int16_t AD_LOOK = -25, AD_BUY = -20;
inline constexpr int16_t ADS_LEAVE = -3, ADS_NEXT = -2, ADS_PREVIOUS = -1;

// The models on sale in the order of their chain, from DS:0x7D16: it ends
// at a negative number, a model not on sale (outside 0..24), a model met
// before or after 25 steps.
std::vector<int16_t> ads_models_on_sale();
// The part types advertised: those priced at 20 or more.
std::vector<int16_t> ads_parts_on_sale();
// Builds the ad list in the list model; returns the count of entries and
// the entry of the parts' heading.
struct AdList {
  int16_t count, parts_heading;
};
AdList ads_build();
// What entry k of the list stands for: a car model, a part type, or a
// heading (kind 0); the price word of the model or the type.
struct AdItem {
  enum Kind { heading, car, part } kind;
  int16_t index;
  uint16_t price;
};
AdItem ads_item(int16_t entry);
// The lines of an ad block whose name is message text n: its count byte,
// fewer when a line starts with a byte below 32, at least 1 and at most 20.
int16_t ad_lines(uint16_t n);
inline int16_t ad_rows(int16_t lines) { return int16_t(AD_LINE_ROWS * lines + AD_EXTRA_ROWS); }
// The first entry (1-based) of each page, for entries of the given rows,
// with at most `slots` entries a page: whole entries, at least one a page.
std::vector<int16_t> ads_pages(const std::vector<int16_t>& rows, int16_t slots);
// The page (index into pages) holding entry k.
int16_t ads_page_of(const std::vector<int16_t>& pages, int16_t entry);
// Paying for an ad: in demo mode 1999 dollars are added first when the money
// is short. Money moves in 32 bits; the price is an unsigned word.
struct AdPayment {
  bool paid;
  int32_t allowance;  // added before paying
  uint32_t missing;   // when not paid
};
AdPayment ads_pay(int32_t money, uint16_t price, bool demo);
// Writes v after the first "$" of the text at `line`, over the rest of that
// line (blanks after the digits); false, and nothing written, without a "$".
bool text_patch_after_dollar(uint16_t line, uint32_t v, uint16_t format);

// The classified ads: kind 1 opens at the first car, 2 at the first part.
void classifieds(int16_t kind);

// ---- The junk dealer -------------------------------------------------------------------
inline constexpr uint16_t JUNK_LIST_SCREEN = 4, JUNK_SCREEN = 16;
inline constexpr uint16_t MSG_JUNK_OFFER = 0x100A, MSG_JUNK_NOTHING = 0x1021, MSG_NO_SPARES = 0x0F2A,
                          MSG_NO_MORE_SPARES = 0x0ED7;
inline constexpr int16_t JUNK_KEEP = -21;
inline constexpr int32_t JUNK_SALE_TIME = 1092;

// The dealer's offer for a part of a category, value and wear, with `draw`
// the random number 0..19 that categories 2 and 3 take: cut down to a
// multiple of 5; `offered` is false for tyres and offers of 4 or less.
struct JunkOffer {
  bool offered;
  uint32_t amount;
};
JunkOffer junk_offer(int16_t category, uint16_t value, int16_t wear, int16_t draw);
// Writes a number through a format over the line at `line`, blanks after it,
// never past the line's end.
void text_patch_line(uint16_t line, uint16_t format, uint32_t v);
// The junk dealer: spare parts for cash.
void sell_spare_parts();
void junk_reset();

// ---- Your cars -------------------------------------------------------------------------

inline constexpr uint16_t YOUR_CARS_SCREEN = 11, PRICE_SCREEN = 12;
inline constexpr uint16_t MSG_TOO_DEAR = 0x0EC0, MSG_ALL_SOLD = 0x0EE9, MSG_NO_CAR_HERE = 0x0EFA,
                          MSG_SOLD_CHEAP = 0x104B, MSG_ABOVE_VALUE = 0x106E, MSG_STILL_ABOVE = 0x1078,
                          MSG_NO_DEAL = 0x1084, MSG_SOLD = 0x1091;
inline constexpr int16_t YOUR_CARS_TAKE = -1, YOUR_CARS_BACK = -3, PRICE_CANCEL = -22, OFFER_YES = -20;
inline constexpr int32_t CAR_SALE_TIME = 2184;

// The buyer's haggling over a car of value V, with r = rnd(20) drawn first.
// ask(A) asks the player's price (false: he cancelled), offer(C) shows a
// counter-offer (menu 13's answer), draw5() is rnd(5), say(n) a message.
struct HaggleTalk {
  std::function<bool(uint16_t&)> ask;
  std::function<int16_t(uint16_t&)> offer;
  std::function<int16_t()> draw5;
  std::function<void(uint16_t)> say;
};
// The price the car is sold at, or 0 when it is not sold.
uint16_t haggle(uint16_t value, int16_t r, const HaggleTalk& talk);
// Takes a car of the list into the bay: DS:0x4F46 the car before, DS:0x4F48
// the car taken (0 for the same car); the chains follow.
void your_cars_take(uint16_t car);
// The player's cars: take one into the bay or sell one. Returns the garage
// mode (3 after a change of car, else 0).
int16_t your_cars();
void your_cars_reset();
