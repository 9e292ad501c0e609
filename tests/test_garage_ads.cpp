// The classified ads in process on the sample game: the list of what is on
// sale, its pages, and paying for an ad.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "ds/ds_ui.h"
#include "ds/ds_video.h"
#include "ds/ds_input.h"
#include "ds/ds_machine.h"
#include "pc/input.h"
#include "machine/dos.h"
#include "machine/memory.h"
#include "support/ui.h"
#include "flow/flow_state.h"
#include "garage/garage_data.h"
#include "garage/garage_shop.h"
#include "gen/sample_parts.h"
#include "gen/art.h"
#include "gen/kxgen.h"
#include "support/flow.h"
#include "support/garage_run.h"
#include "support/run.h"
#include "support/shots.h"
#include "support/video.h"
#include "video/gfx.h"

namespace {

std::string ds_string(uint16_t off) { return mem_string(ds_ptr(off), 64); }

// The sample's ad pages as the game lays them out (fifteen entry places a
// page): the first entry of each page and the rows of each entry.
struct SamplePages {
  std::vector<int16_t> first, rows;
};
SamplePages sample_pages() {
  const AdList list = ads_build();
  SamplePages p;
  for (int16_t e = 1; e <= list.count; ++e) p.rows.push_back(ad_rows(ad_lines(uint16_t(ds_list_model.get(e)))));
  p.first = ads_pages(p.rows, 15);
  return p;
}

// The middle row of entry k on the ads page that holds it.
int entry_row(int16_t k) {
  const SamplePages p = sample_pages();
  int y = 0;
  for (int16_t e = p.first[size_t(ads_page_of(p.first, k))]; e < k; ++e) y += p.rows[size_t(e - 1)];
  return y + p.rows[size_t(k - 1)] / 2;
}


// A click at the middle of the record with identifier id among a screen's
// records (its root's next 32).
std::string click_record(uint16_t screen, int16_t id) {
  const uint16_t root = ui_record(ds_ui_screens.get(screen));
  for (uint16_t k = 1; k <= 32; ++k) {
    const UiRec r{uint16_t(root + k * UI_RECORD_SIZE)};
    if (r.id().get() == id)
      return click((r.left().get() + r.right().get()) / 2, (r.top().get() + r.bottom().get()) / 2);
  }
  ADD_FAILURE() << "no record " << id << " on screen " << screen;
  return "";
}

}  // namespace

using Ads = Flow;

TEST_F(Ads, TheListHoldsTheCarsOnSaleAndTheAdvertisedParts) {
  const AdList list = ads_build();
  const std::vector<int16_t> models = ads_models_on_sale();
  ASSERT_EQ(models.size(), 25u) << "the sample's chain";
  EXPECT_EQ(list.parts_heading, 27);
  EXPECT_EQ(ds_list_model.get(1), int16_t(AD_HEADING_CARS));
  EXPECT_EQ(ds_list_model.get(27), int16_t(AD_HEADING_PARTS));
  EXPECT_EQ(ds_string(uint16_t(MSG_BASE + uint16_t(ds_list_model.get(2)))),
            kxgen::sample_model_names()[size_t(models[0])]);
  // Every type priced 20 or more, none priced less (the plainest carburettor
  // and street tyres cost 15).
  int advertised = 0;
  for (uint16_t t = 0; t < PART_TYPES; ++t) advertised += part_type_price(t) >= 20;
  EXPECT_EQ(list.count, 27 + advertised);
  EXPECT_LT(advertised, int(PART_TYPES));
  EXPECT_EQ(ads_item(2).kind, AdItem::car);
  EXPECT_EQ(ads_item(2).price, ds_models[uint16_t(models[0])].price().get());
  EXPECT_EQ(ads_item(28).kind, AdItem::part);
  EXPECT_EQ(ads_item(1).kind, AdItem::heading);
  EXPECT_EQ(ads_item(27).kind, AdItem::heading);
  EXPECT_EQ(ads_item(int16_t(list.count + 1)).kind, AdItem::heading);

  // A part priced 19 is not advertised, one priced 20 is.
  ds_part_types[0].price().set(19);
  ds_part_types[1].price().set(20);
  const std::vector<int16_t> parts = ads_parts_on_sale();
  EXPECT_EQ(parts.front(), 1);
}

TEST_F(Ads, TheChainOfModelsOnSaleEnds) {
  struct Case {
    const char* what;
    std::vector<int8_t> chain;  // first, then next of each in turn
    size_t count;
  } cases[] = {
      {"a cycle", {3, 4, 3}, 2},
      {"a model not on sale", {3, 30}, 1},
      {"the police car", {3, 25}, 1},
      {"nothing on sale", {-1}, 0},
  };
  for (const Case& c : cases) {
    ds_first_on_sale.set(c.chain[0]);
    for (size_t i = 1; i < c.chain.size(); ++i)
      ds_models[uint16_t(c.chain[i - 1])].next_on_sale().set(c.chain[i]);
    EXPECT_EQ(ads_models_on_sale().size(), c.count) << c.what;
  }
}

TEST_F(Ads, EntriesTakeTheirLinesAndPagesHoldWholeEntries) {
  // An ad block's lines: its count byte, fewer at a byte below 32, at most 20.
  const uint16_t n = 0x0200, at = uint16_t(MSG_BASE + n);
  auto block = [&](uint8_t count, int lines) {
    ds_wb(uint16_t(at - 1), count);
    uint16_t p = at;
    for (int i = 0; i < lines; ++i) {
      ds_wb(p++, 'A');
      ds_wb(p++, 0);
    }
    ds_wb(p, 1);
  };
  struct Case {
    uint8_t count;
    int stored;
    int16_t lines;
  } cases[] = {{1, 1, 1}, {3, 3, 3}, {20, 20, 20}, {25, 25, 20}, {3, 2, 2}, {0, 1, 1}};
  for (const Case& c : cases) {
    block(c.count, c.stored);
    EXPECT_EQ(ad_lines(n), c.lines) << int(c.count);
  }
  EXPECT_EQ(ad_rows(20), 183) << "the tallest entry fits a page";

  // Pages of 190 rows and at most 15 entries.
  const std::vector<int16_t> ones(20, ad_rows(1));
  EXPECT_EQ(ads_pages(ones, 15), (std::vector<int16_t>{1, 16}));
  EXPECT_EQ(ads_pages(ones, 10), (std::vector<int16_t>{1, 11}));
  const std::vector<int16_t> mixed = {ad_rows(1), ad_rows(3), ad_rows(20), ad_rows(3), ad_rows(1)};
  const std::vector<int16_t> pages = ads_pages(mixed, 15);
  EXPECT_EQ(pages, (std::vector<int16_t>{1, 3, 4}));
  EXPECT_EQ(ads_page_of(pages, 2), 0);
  EXPECT_EQ(ads_page_of(pages, 3), 1);
  EXPECT_EQ(ads_page_of(pages, 5), 2);

  // The sample: the first page holds entry 2, the parts open on entry 28.
  const AdList list = ads_build();
  std::vector<int16_t> rows;
  for (int16_t k = 1; k <= list.count; ++k) rows.push_back(ad_rows(ad_lines(uint16_t(ds_list_model.get(k)))));
  const std::vector<int16_t> sample = ads_pages(rows, 15);
  EXPECT_GE(sample.size(), 4u);
  EXPECT_EQ(ads_page_of(sample, 2), 0);
  EXPECT_GT(ads_page_of(sample, 28), 0);
}

TEST_F(Ads, PayingForAnAd) {
  struct Case {
    const char* what;
    int32_t money;
    uint16_t price;
    bool demo;
    AdPayment pay;
  } cases[] = {
      {"enough", 750, 450, false, {true, 0, 0}},
      {"exactly", 450, 450, false, {true, 0, 0}},
      {"short", 300, 450, false, {false, 0, 150}},
      {"demo, 1500 short", 0, 1500, true, {true, 1999, 0}},
      {"demo, 2500 short", 0, 2500, true, {false, 1999, 501}},
      {"demo, enough", 500, 450, true, {true, 0, 0}},
      {"a dear price is not negative", 100, 40000, false, {false, 0, 39900}},
  };
  for (const Case& c : cases) {
    const AdPayment p = ads_pay(c.money, c.price, c.demo);
    EXPECT_EQ(p.paid, c.pay.paid) << c.what;
    EXPECT_EQ(p.allowance, c.pay.allowance) << c.what;
    EXPECT_EQ(p.missing, c.pay.missing) << c.what;
  }
}

TEST_F(Ads, TheMissingAmountGoesAfterTheDollar) {
  const uint16_t line = uint16_t(MSG_BASE + MSG_SHORT + 17);  // the sample's second line
  ASSERT_EQ(ds_string(line), "YOU NEED $     ");
  EXPECT_TRUE(text_patch_after_dollar(line, 1500, ds_fmt_short.off));
  EXPECT_EQ(ds_string(line), "YOU NEED $1500 ");
  EXPECT_TRUE(text_patch_after_dollar(line, 7, ds_fmt_short.off));
  EXPECT_EQ(ds_string(line), "YOU NEED $7    ");
  EXPECT_TRUE(text_patch_after_dollar(line, 65535, ds_fmt_short.off));
  EXPECT_EQ(ds_string(line), "YOU NEED $65535") << "the line's end kept";
  EXPECT_EQ(ds_rb(uint16_t(line + 15)), 0) << "the line's terminator";
  const uint16_t first = uint16_t(MSG_BASE + MSG_SHORT);
  const std::string before = ds_string(first);
  EXPECT_FALSE(text_patch_after_dollar(first, 5, ds_fmt_short.off)) << "no $, no write";
  EXPECT_EQ(ds_string(first), before);
}

TEST_F(Ads, TheJunkDealersOffers) {
  struct Case {
    const char* what;
    int16_t category;
    uint16_t value;
    int16_t wear, draw;
    JunkOffer offer;
  } cases[] = {
      {"an engine like new: 90 + 9, cut", CAT_ENGINE, 100, 0, 0, {true, 95}},
      {"an engine worn out", CAT_ENGINE, 100, 9900, 0, {false, 0}},
      {"a gearbox half worn: 450 + 247, cut", CAT_TRANSMISSION, 1000, 5000, 0, {true, 695}},
      {"a carburettor, the lowest draw", CAT_UPPER, 100, 0, 0, {true, 70}},
      {"an intake, the highest draw", CAT_SLOT10, 100, 0, 19, {true, 85}},
      {"tyres fetch nothing", CAT_TYRES, 500, 0, 0, {false, 0}},
      {"4 dollars is nothing", 5, 4, 0, 0, {false, 0}},
      {"another kind: its value", 5, 37, 0, 0, {true, 35}},
      {"the dearest part", 5, 65535, 0, 0, {true, 65535}},
      {"the dearest engine", CAT_ENGINE, 65535, 0, 0, {true, 64875}},
      {"wear -128 counts as none", CAT_ENGINE, 100, -128, 0, {true, 95}},
  };
  for (const Case& c : cases) {
    const JunkOffer o = junk_offer(c.category, c.value, c.wear, c.draw);
    EXPECT_EQ(o.offered, c.offer.offered) << c.what;
    EXPECT_EQ(o.amount, c.offer.amount) << c.what;
  }
}

TEST_F(Ads, TheBuyerHaggles) {
  struct Case {
    const char* what;
    uint16_t value;
    int16_t r;
    std::vector<int16_t> draws;
    std::vector<uint16_t> asked;  // 0: the player cancels
    std::vector<int16_t> answers;  // to the counter-offers
    uint16_t price;
    std::vector<uint16_t> said;
    std::vector<uint16_t> offered;
  } cases[] = {
      {"115 for 100: too much, then 100, bought at once", 100, 19, {}, {115, 94}, {}, 94, {0x106E}, {}},
      {"116 for 100: refused", 100, 0, {}, {116}, {}, 0, {0x0EC0}, {}},
      {"above the value twice", 100, 0, {}, {110, 101}, {}, 0, {0x106E, 0x1078}, {}},
      {"the buyer's value covers it", 1000, 5, {}, {800}, {}, 800, {}, {}},
      {"the first counter-offer taken", 1000, 0, {2}, {1000}, {-20}, 650, {}, {650}},
      {"C1 covers the new price", 1000, 0, {2}, {1000, 640}, {-22}, 640, {}, {650}},
      {"C2 covers the new price", 1000, 0, {2, 4}, {1000, 700}, {-22}, 700, {}, {650}},
      {"the second counter-offer taken", 1000, 0, {2, 0}, {1000, 900}, {-22, -20}, 680, {}, {650, 680}},
      {"9A = 10 C2 is still a sale", 1200, 0, {0, 0}, {1200, 1000, 910}, {-22, -22}, 910, {}, {765, 815}},
      {"9A above 10 C2: no deal", 1200, 0, {0, 0}, {1200, 1000, 911}, {-22, -22}, 0, {0x1084}, {765, 815}},
      {"a cancelled price", 1000, 0, {}, {0}, {}, 0, {}, {}},
      {"dear cars", 40000, 0, {0}, {40000}, {-20}, 25500, {}, {25500}},
      {"a buyer's value of 3 is offered as 5", 4, 0, {0}, {4}, {-20}, 5, {}, {5}},
  };
  for (const Case& c : cases) {
    size_t ask = 0, answer = 0, draw = 0;
    std::vector<uint16_t> said, offered;
    HaggleTalk talk;
    talk.ask = [&](uint16_t& a) {
      a = ask < c.asked.size() ? c.asked[ask++] : 0;
      return a != 0;
    };
    talk.offer = [&](uint16_t& p) {
      offered.push_back(p);
      return answer < c.answers.size() ? c.answers[answer++] : int16_t(-22);
    };
    talk.draw5 = [&] { return draw < c.draws.size() ? c.draws[draw++] : int16_t(0); };
    talk.say = [&](uint16_t m) { said.push_back(m); };
    EXPECT_EQ(haggle(c.value, c.r, talk), c.price) << c.what;
    EXPECT_EQ(said, c.said) << c.what;
    EXPECT_EQ(offered, c.offered) << c.what;
  }
}

TEST_F(Ads, TakingACarIntoTheBay) {
  pools_reset(1);
  const uint16_t a = car_new(0, 100, 0), b = car_new(1, 100, 0), c = car_new(2, 100, 0);
  ASSERT_EQ(ds_current_car.get(), a);
  your_cars_take(a);
  EXPECT_EQ(ds_your_cars_before.get(), a);
  EXPECT_EQ(ds_your_cars_chosen.get(), 0) << "the same car";
  EXPECT_EQ(ds_current_car.get(), a);
  your_cars_take(b);
  EXPECT_EQ(ds_your_cars_before.get(), a);
  EXPECT_EQ(ds_your_cars_chosen.get(), b);
  EXPECT_EQ(ds_current_car.get(), b);
  EXPECT_EQ(ds_other_cars.get(), a) << "the car before heads the others";
  EXPECT_EQ(CarRec{a}.next().get(), c);
  EXPECT_EQ(CarRec{c}.next().get(), 0);
}

// ---- The screens in process -------------------------------------------------------------

namespace {

// Keys of the shops' screens in the sample.
const std::string LOOK = "26", BUY = "30", BACK = "01", LEAVE = "01", PREVIOUS = "19", NEXT = "31";
// Space ends a message shown for a while.
const std::string RETURN = "1C", SELL = "1F", KEEP = "25", ESCAPE = "01", FIVE = "06", SPACE = "39";

// A game with money and nothing else; the paper's scene as the garage leaves it.
void empty_game(int32_t money) {
  pools_reset(1);
  ds_money.set(money);
  ds_time_spent.set(0);
}

// Plays the items a second apart from a second on (a screen drops keys
// typed while it draws), runs the screen and drops what it left unread.
template <typename F>
auto with_keys(const std::vector<std::string>& items, F run) {
  script_later(1, items);
  auto result = run();
  input_script_set("");
  return result;
}

// The entry the ads page showed last put into its first place.
int16_t first_entry_shown() { return UiRec{uint16_t(ui_record(ds_ui_screens.get(ADS_SCREEN)) + UI_RECORD_SIZE)}.id().get(); }

}  // namespace

TEST_F(Ads, PagesWrapAtBothEnds) {
  const std::vector<int16_t> first = sample_pages().first;
  ASSERT_GE(first.size(), 3u);
  struct Case {
    const char* what;
    int16_t kind;
    std::vector<std::string> keys;
    int16_t shown;
  } cases[] = {
      {"the cars' page", 1, {LEAVE}, first[0]},
      {"the parts' page", 2, {LEAVE}, first[size_t(ads_page_of(first, 28))]},
      {"before the first page, the last", 1, {PREVIOUS, LEAVE}, first.back()},
      {"after the last page, the first", 1, {PREVIOUS, NEXT, LEAVE}, first[0]},
      {"the next page", 1, {NEXT, LEAVE}, first[1]},
  };
  for (const Case& c : cases) {
    empty_game(750);
    with_keys(c.keys, [&] { return classifieds(c.kind), 0; });
    EXPECT_EQ(first_entry_shown(), c.shown) << c.what;
    EXPECT_EQ(ds_scene.get(), 0) << c.what;
  }
}

TEST_F(Ads, APurchaseIsPaidOnlyWhenItsRecordIsMade) {
  // The first part and the first car on sale; each case tries to buy twice
  // and then turns the page, which shows whether the paper is still open.
  const int16_t part_entry = 28, car_entry = 2;
  const AdItem part = ads_item(part_entry);
  ASSERT_EQ(part.kind, AdItem::part);
  ASSERT_EQ(ads_item(car_entry).kind, AdItem::car);
  const std::vector<int16_t> first = sample_pages().first;
  struct Case {
    const char* what;
    int16_t kind, entry;
    int parts_before, cars_before;
    int bought;
    bool open;
  } cases[] = {
      {"129 parts: the paper stays open for one more", 2, part_entry, 129, 0, 2, false},
      {"130 parts: the paper closes after the 131st", 2, part_entry, 130, 0, 1, false},
      {"no part record left: nothing paid, the paper open", 2, part_entry, PART_RECORDS, 0, 0, true},
      {"no car record left: nothing paid, the paper open", 1, car_entry, 0, CAR_RECORDS, 0, true},
  };
  for (const Case& c : cases) {
    empty_game(30000);
    for (int i = 0; i < c.parts_before; ++i) ASSERT_NE(spare_add(0, 0), 0);
    for (int i = 0; i < c.cars_before; ++i) ASSERT_NE(car_alloc(), 0);
    const uint16_t parts = ds_part_pool_used.get(), cars = ds_car_pool_used.get();
    const std::string ad = click(160, entry_row(c.entry));
    with_keys({ad, BUY, ad, BUY, NEXT, LEAVE}, [&] { return classifieds(c.kind), 0; });
    const AdItem item = ads_item(c.entry);
    const int records = item.kind == AdItem::part ? ds_part_pool_used.get() - parts : ds_car_pool_used.get() - cars;
    EXPECT_EQ(records, c.bought) << c.what;
    EXPECT_EQ(ds_money.get(), 30000 - c.bought * int32_t(item.price)) << c.what;
    EXPECT_EQ(ds_time_spent.get(), c.bought * PART_BUY_TIME) << c.what;
    const size_t page = size_t(ads_page_of(first, c.entry));
    EXPECT_EQ(first_entry_shown(), first[c.open ? page + 1 : page]) << c.what;
    if (c.bought > 0) {
      EXPECT_EQ(PartRec{ds_spare_parts.get()}.value().get(), part.price) << "a part's value: its price";
    }
  }
}

TEST_F(Ads, OnlyTheShownPagesEntriesAnswer) {
  // N answers as given (a key's value + 50); Escape goes back from the ad's
  // menu, then leaves.
  const std::vector<int16_t> first = sample_pages().first;
  ASSERT_GT(first[1], 2);
  ASSERT_LT(first[1], 19);  // keys answer below 20
  struct Case {
    const char* what;
    int16_t answer;
    bool picked;
  } cases[] = {
      {"a car on the page", 2, true},
      {"nothing", 0, false},
      {"the heading", 1, false},
      {"a car on the next page", first[1], false},
      {"a car further on", 19, false},
  };
  for (const Case& c : cases) {
    empty_game(750);
    auto value = [](int answer) { return char(uint8_t(answer - 50)); };
    const std::string keys{char(0x31), value(c.answer), char(0x01), value(ADS_LEAVE)};
    ds_override_lists.set(ADS_SCREEN, scratch_text(keys, 1));
    mem_put_string(ds_dialog_text.ptr(), "UNTOUCHED");
    with_keys({NEXT, BACK, LEAVE}, [] { return classifieds(1), 0; });
    EXPECT_EQ(ds_string(ds_dialog_text.off) != "UNTOUCHED", c.picked) << c.what;
  }
}

TEST_F(Ads, TheRowChosenLastStaysOnAShorterList) {
  // The dealer: the second of two spares sold, then the row offered first is
  // the only one left.
  empty_game(0);
  spare_add(5, 100);
  spare_add(6, 100);
  with_keys({click_record(JUNK_LIST_SCREEN, 2), RETURN, SELL, RETURN, SELL, ESCAPE}, [] { return sell_spare_parts(), 0; });
  EXPECT_EQ(ds_spare_parts.get(), 0) << "both spares sold";
  EXPECT_EQ(ds_part_pool_used.get(), 0);

  // Your cars: the second of two cars sold for 5, then the first.
  empty_game(0);
  car_new(3, 400, 0);
  car_new(4, 400, 0);
  with_keys({click_record(YOUR_CARS_SCREEN, 2), SELL, FIVE, RETURN, SPACE, SELL, FIVE, RETURN, SPACE, ESCAPE},
            [] { return your_cars(); });
  EXPECT_EQ(ds_current_car.get(), 0) << "both cars sold";
  EXPECT_EQ(ds_other_cars.get(), 0);
  EXPECT_EQ(ds_money.get(), 10);
}

TEST_F(Ads, YourCarsKeepsTheGaragesName) {
  // A sale cancelled at the price, then one made, of the car not in the bay.
  empty_game(0);
  const uint16_t bay = car_new(3, 400, 0);
  car_new(4, 400, 0);
  mem_put_string(ds_car_name_text.ptr(), "THE BAY'S NAME");
  const uint8_t after = ds_rb(uint16_t(ds_dialog_text.off + ds_dialog_text.size));
  const int16_t mode = with_keys({click_record(YOUR_CARS_SCREEN, 2), SELL, ESCAPE, SELL, FIVE, RETURN, SPACE, ESCAPE},
                                 [] { return your_cars(); });
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(mem_string(ds_car_name_text.ptr(), 64), "THE BAY'S NAME");
  EXPECT_EQ(ds_rb(uint16_t(ds_dialog_text.off + ds_dialog_text.size)), after);
  EXPECT_EQ(ds_current_car.get(), bay);
  EXPECT_EQ(ds_other_cars.get(), 0) << "the other car sold";
  EXPECT_EQ(ds_money.get(), 5);
}

TEST_F(Ads, TheLookLeavesTheFarHeapAsItWas) {
  // Two looks at a car: its band is kept in a far block each time and given
  // back, so the heap hands out the same block after them.
  empty_game(750);
  const farptr probe = crt_fmalloc(4000);
  ASSERT_FALSE(fp_null(probe));
  crt_ffree(probe);
  const std::string ad = click(160, entry_row(2));
  with_keys({ad, LOOK, SPACE, LOOK, SPACE, BACK, LEAVE}, [] { return classifieds(1), 0; });
  const farptr again = crt_fmalloc(4000);
  EXPECT_EQ(again, probe);
  crt_ffree(again);
}

TEST_F(Ads, CopiedNamesStayInTheirRoom) {
  // Names far longer than their fields: each copy is cut and terminated,
  // and the bytes after the field (after the ad's price, which the ads write
  // next to the name) stay as they were.
  const std::string long_name(200, 'W');
  struct Case {
    const char* what;
    uint16_t field, room, kept_from;
    std::function<void()> run;
  } cases[] = {
      {"the ad's name", ds_dialog_text.off, ds_dialog_text.size, uint16_t(ds_ad_price_text.off + ds_ad_price_text.size),
       [&] {
         mem_put_string(ds_ptr(uint16_t(MSG_BASE + ds_models[uint16_t(ads_models_on_sale()[0])].name().get())),
                        long_name);
         with_keys({click(160, entry_row(2)), BACK, LEAVE}, [] { return classifieds(1), 0; });
       }},
      {"the dealer's part name", ds_junk_part_name.off, ds_junk_part_name.size,
       uint16_t(ds_junk_part_name.off + ds_junk_part_name.size),
       [&] {
         spare_add(5, 100);
         mem_put_string(ds_ptr(uint16_t(MSG_BASE + part_type_name(5))), long_name);
         with_keys({RETURN, KEEP, ESCAPE}, [] { return sell_spare_parts(), 0; });
       }},
      {"the buyer's car name", ds_dialog_text.off, ds_dialog_text.size,
       uint16_t(ds_dialog_text.off + ds_dialog_text.size),
       [&] {
         car_new(3, 400, 0);
         mem_put_string(ds_ptr(uint16_t(MSG_BASE + ds_models[3].name().get())), long_name);
         with_keys({SELL, ESCAPE, ESCAPE}, [] { return your_cars(); });
       }},
  };
  for (const Case& c : cases) {
    empty_game(750);
    std::vector<uint8_t> kept(40);
    for (uint16_t i = 0; i < kept.size(); ++i) kept[i] = ds_rb(uint16_t(c.kept_from + i));
    c.run();
    EXPECT_LT(mem_strlen(DGROUP_SEG, c.field), c.room) << c.what;
    for (uint16_t i = 0; i < kept.size(); ++i) ASSERT_EQ(ds_rb(uint16_t(c.kept_from + i)), kept[i]) << c.what << " +" << i;
  }
}

// ---- The demo on the shops' screens ---------------------------------------------------

namespace {

// A screen's shortcut list: its pairs of make code and key value.
std::vector<std::pair<uint8_t, int8_t>> shortcuts(uint16_t screen) {
  const uint16_t list = ds_override_lists.get(screen);
  std::vector<std::pair<uint8_t, int8_t>> pairs;
  if (list == 0) return pairs;
  const uint16_t n = uint16_t(mem_strlen(DGROUP_SEG, list) / 2);
  for (uint16_t k = 0; k < n; ++k) pairs.push_back({ds_rb(uint16_t(list + 2 * k)), int8_t(ds_rb(uint16_t(list + 2 * k + 1)))});
  return pairs;
}

// The make code the demo presses for choice c with limit m (0: none).
uint8_t demo_key(const std::vector<std::pair<uint8_t, int8_t>>& pairs, int c, int m) {
  if (c < m) return pairs[size_t(c)].first;
  static const uint8_t extra[] = {0x1C, 0x39, 0x48, 0x50, 0x4B, 0x4D};
  return c - m < 6 ? extra[c - m] : 0;
}

// What the screen answers to a key: its pair's value + 50, or 0 for none.
int demo_answer(const std::vector<std::pair<uint8_t, int8_t>>& pairs, uint8_t make) {
  for (const auto& [key, value] : pairs)
    if (key == make) return value + 50;
  return 0;
}

}  // namespace

TEST_F(Ads, TheDemosPressesAnswerTheShopsScreens) {
  // The demo's choices by the screens' rules: c drawn from a range, m the
  // limit; every press it can make ends the screen's wait with one of the
  // screen's own answers.
  struct Case {
    const char* what;
    uint16_t screen;
    int from, to, m;  // choices from..to
    std::vector<int> answers;
  };
  const int n9 = int(shortcuts(AD_MENU_SCREEN).size()), n11 = int(shortcuts(YOUR_CARS_SCREEN).size());
  const int n12 = int(shortcuts(PRICE_SCREEN).size()), n13 = int(shortcuts(COUNTER_OFFER_SCREEN).size());
  EXPECT_GE(n12, 1) << "else the price asked waits for ever";
  const Case cases[] = {
      {"the ad's menu without a car", AD_MENU_SCREEN, 0, n9 - 2, n9 - 1, {AD_LOOK, AD_BUY, -4}},
      {"the ad's menu with a car", AD_MENU_SCREEN, 0, n9 - 1, n9, {AD_LOOK, AD_BUY, -4}},
      {"your cars, the second press in a row", YOUR_CARS_SCREEN, 10, 10, n11 - 2, {YOUR_CARS_TAKE, YOUR_CARS_BACK}},
      {"your cars", YOUR_CARS_SCREEN, 0, n11 - 2, n11 - 2, {YOUR_CARS_TAKE, -7, -8, -9, -10}},
      {"the price asked", PRICE_SCREEN, 0, n12 - 1, n12, {PRICE_CANCEL}},
      {"the counter-offer", COUNTER_OFFER_SCREEN, 0, n13 - 2, n13 - 1, {OFFER_YES, PRICE_CANCEL}},
  };
  for (const Case& c : cases) {
    const auto pairs = shortcuts(c.screen);
    for (int choice = c.from; choice <= c.to; ++choice) {
      const int answer = demo_answer(pairs, demo_key(pairs, choice, c.m));
      EXPECT_NE(std::find(c.answers.begin(), c.answers.end(), answer), c.answers.end())
          << c.what << ": choice " << choice << " answers " << answer;
    }
  }

  // The ads page: the pointer goes to x 160 on the row of the chosen pair's
  // button, and without a car its leaving and paging keys become Space, the
  // pointer's button: on the first page some of those rows hold a car's ad.
  empty_game(750);
  with_keys({LEAVE}, [] { return classifieds(1), 0; });
  EXPECT_EQ(ds_key_table.get(0x39), KEY_BUTTON);
  const uint16_t root = ui_record(ds_ui_screens.get(ADS_SCREEN));
  int cars = 0;
  for (const auto& [make, value] : shortcuts(ADS_SCREEN)) {
    int y = -1;
    for (uint16_t k = 1; k <= 32 && y < 0; ++k) {
      const UiRec r{uint16_t(root + k * UI_RECORD_SIZE)};
      if (r.id().get() == value + 50) y = (r.top().get() + r.bottom().get()) / 2;
    }
    ASSERT_GE(y, 0) << "the button of key " << int(make);
    for (uint16_t k = 1; k <= 32; ++k) {
      const UiRec r{uint16_t(root + k * UI_RECORD_SIZE)};
      if (r.type().get() != UI_HOTSPOT_NEVER && r.left().get() <= 160 && 160 < r.right().get() && r.top().get() <= y &&
          y < r.bottom().get() && r.id().get() > 0 && ads_item(r.id().get()).kind == AdItem::car)
        ++cars;
    }
  }
  EXPECT_GT(cars, 0);
}

// ---- End to end -----------------------------------------------------------------------

namespace {

ProgramRun run_ads(const std::vector<std::string>& env, const std::string& keys) {
  return run_sample_program(env, keys);
}

// A text of DGROUP in the image a run left.
std::string image_text(const ProgramRun& r, uint16_t off) {
  std::string t;
  for (uint32_t i = DGROUP_IN_IMAGE + off; i < r.image.size() && r.image[i] != 0; ++i) t += char(r.image[i]);
  return t;
}

// The ads page: the paper's white column with black print in it, and the
// margin's buttons.
bool ads_page(const Shot& s) {
  return count(s, 64, 0, 192, 190, rgb(15)) > 192 * 190 / 2 && count(s, 264, 44, 48, 12, rgb(4)) > 100;
}

// The first line of a message in the speech balloon of style 1: 128 wide
// from (184, 8), the line 10 rows down, centred, black on white.
Strip balloon(const std::string& line) {
  const int w = text_width(line), x = 184 + (128 - w) / 2;
  return strip(x, 18, w, 15, 0, {{x, line}});
}

// The status line's money (its background shows as 3 once the palette is patched).
Strip cash(int32_t money) {
  return strip(0, 191, 86, 3, 15, {{0, "CASH:"}, {(text_width("CASH:") + 7) & ~7, std::to_string(money)}});
}

// The paint of a car the look shows over the ads page, or -1: the body is
// mostly in its light colour (the white one's in its grey, as white is the
// paper's); the wheels and windows have colours of their own.
int paint_over_page(const Shot& s) {
  const auto& pairs = kxgen::paint_pairs();
  auto pixels = [&](int colour) { return count(s, 64, 64, 192, 82, rgb(colour)); };
  for (int p = 0; p < 5; ++p)
    if (pairs[size_t(p)].light != 15 && pixels(pairs[size_t(p)].light) > 100) return p;
  for (int p = 0; p < 5; ++p)
    if (pairs[size_t(p)].light == 15 && pixels(pairs[size_t(p)].dark) > 100) return p;
  return -1;
}


}  // namespace

using AdsProgram = Video;

TEST_F(AdsProgram, ANewPlayerBuysAFirstCarFromThePaper) {
  const std::vector<std::string>& names = kxgen::sample_model_names();
  // The cheapest car heads the list.
  int cheapest = 0;
  for (int m = 0; m < kxgen::SAMPLE_MODELS - 1; ++m)
    if (kxgen::sample_model_price(m) < kxgen::sample_model_price(cheapest)) cheapest = m;
  const int price = kxgen::sample_model_price(cheapest);
  ASSERT_LT(price, 750);
  // The name, Return; CARS; next page, previous page; the first car's ad;
  // LOOK, a key; BUY; the car arrives; the end.
  std::string keys = KEYS_TO_THE_GARAGE;
  keys = keys.substr(0, keys.rfind(',')) + ",11:c276.50,13:c288.50,15:c288.68,17:c100.20,19:c108.122,21:1C,"
                                          "23:c160.122,34:quit";
  const ProgramRun r = run_ads({}, keys);
  ASSERT_EQ(r.result.exit_code, 0) << r.result.err;
  ASSERT_GT(r.image.size(), DGROUP_IN_IMAGE + 0x10000);

  const int w = text_width("CARS");
  const Strip heading = strip(68, 3, w, 15, 0, {{68, "CARS"}});
  const Strip first = strip(68, 15, text_width(names[size_t(cheapest)]), 15, 0, {{68, names[size_t(cheapest)]}});
  const Strip ad = centred(80, 81, 160, 1, 11, names[size_t(cheapest)]);
  bool paged = false, seen_heading = false, seen_ad = false, looked = false, sold = false;
  int look_paint = -1;
  const Shot *menu_before_look = nullptr, *menu_after_look = nullptr;
  for (const Shot& s : r.shots) {
    if (!ads_page(s)) continue;
    if (ad.in(s) && look_paint < 0) menu_before_look = &s;
    if (ad.in(s) && look_paint >= 0 && !menu_after_look) menu_after_look = &s;
    seen_heading = seen_heading || (heading.in(s) && first.in(s));
    paged = paged || (seen_heading && !heading.in(s));
    seen_ad = seen_ad || ad.in(s);
    int coloured = 0;
    for (int y = 100; y < 135; ++y)
      for (int x = 64; x < 256; ++x) coloured += at(s, x, y) != rgb(0) && at(s, x, y) != rgb(15);
    looked = looked || coloured > 400;
    if (look_paint < 0 && !ad.in(s)) look_paint = paint_over_page(s);  // the menu has yellow letters
    sold = sold || balloon("SOLD!").in(s);
  }
  EXPECT_TRUE(seen_heading) << "the first page: the heading and the cheapest car";
  EXPECT_TRUE(paged) << "another page";
  EXPECT_TRUE(seen_ad) << "the ad's menu with the car's name";
  EXPECT_TRUE(looked) << "the car over the page";
  EXPECT_GE(look_paint, 0) << "the car in its paint over the page";
  EXPECT_TRUE(sold) << "the car bought";
  // After the look the menu asks again over the page as it was.
  ASSERT_TRUE(menu_before_look && menu_after_look);
  int changed = 0;
  for (int y = 0; y < 190; ++y)
    for (int x = 0; x < 320; ++x) changed += at(*menu_before_look, x, y) != at(*menu_after_look, x, y);
  EXPECT_EQ(changed, 0) << "the band under the look put back";

  const uint16_t car = r.word(ds_current_car.off);
  ASSERT_NE(car, 0) << "a car in the bay";
  EXPECT_EQ(r.word(uint16_t(car + 2)), cheapest);
  EXPECT_EQ(r.word(car), price) << "its value is its price";
  EXPECT_EQ(r.dword(ds_money.off), 750 - price);
  const uint8_t paint = r.byte(uint16_t(car + 4));
  ASSERT_LT(paint, 5);
  EXPECT_EQ(paint, look_paint) << "the paint of the look";
  const kxgen::PaintPair& p = kxgen::paint_pairs()[paint];
  EXPECT_EQ(r.byte(uint16_t(ds_palette_start.off + 6)), pal_value(p.light)) << "the car in its paint";
  // The name on the sign.
  const kxgen::Rect sign = kxgen::GARAGE_NAME_SIGN;
  const Strip name = centred(sign.x + 2, sign.y + 3, sign.w - 4, 14, 0, names[size_t(cheapest)]);
  bool named = false;
  for (const Shot& s : r.shots) named = named || name.in(s);
  EXPECT_TRUE(named) << "the model's name on the sign";
}

TEST_F(AdsProgram, TheJunkDealerBuysASpareEngineAndABuyerACar) {
  // S, Return (the first part), S (sell), Escape (leave the list); Y, S
  // (sell the car), 5, Return; the list is empty then.
  const ProgramRun r = run_ads({"KX_DEBUG_GARAGE=0,750,4"}, "6:1F,8:1C,10:1F,12:01,16:15,18:1F,20:06,21:1C,30:quit");
  ASSERT_EQ(r.result.exit_code, 0) << r.result.err;
  ASSERT_GT(r.image.size(), DGROUP_IN_IMAGE + 0x10000);
  // The hot small block (700 dollars, wear 200): 617 + 72, cut to 685.
  EXPECT_EQ(r.word(ds_spare_parts.off), 0) << "the part sold";
  EXPECT_EQ(r.word(ds_current_car.off), 0) << "the car sold";
  EXPECT_EQ(r.dword(ds_money.off), 750 + 685 + 5);
  EXPECT_EQ(r.dword(ds_time_spent.off), 1092 + 2184);
}

TEST_F(Ads, APartFromThePaperGoesToTheJunkDealer) {
  // The first part on sale: a spare like new fetches the dealer's offer by
  // its category (no draw for an engine or a gearbox).
  const AdList list = ads_build();
  const int16_t k = int16_t(list.parts_heading + 1);
  const AdItem item = ads_item(k);
  ASSERT_EQ(item.kind, AdItem::part);
  const int16_t category = part_type_category(uint16_t(item.index));
  ASSERT_TRUE(category == CAT_ENGINE || category == CAT_TRANSMISSION || category > CAT_TYRES);
  // The part as bought (its value the price, the stock engine's counting 100).
  pools_reset(1);
  const uint16_t bought = spare_add(uint16_t(item.index), item.price);
  ASSERT_NE(bought, 0);
  const JunkOffer offer = junk_offer(category, part_value(bought), 0, 0);
  ASSERT_TRUE(offer.offered);
  const std::string name = ds_string(uint16_t(MSG_BASE + part_type_name(uint16_t(item.index))));
  // N, PARTS; the part's ad, BUY; LEAVE; S, Return (the first row), S (sell);
  // the list is empty then.
  const std::string keys = "6:31,8:c276.68,10:" + click(160, entry_row(k)) +
                           ",12:c160.122,14:c288.170,16:1F,18:1C,20:1F,23:quit";
  const ProgramRun r = run_ads({"KX_DEBUG_GARAGE=5,3000"}, keys);
  ASSERT_EQ(r.result.exit_code, 0) << r.result.err;
  ASSERT_GT(r.image.size(), DGROUP_IN_IMAGE + 0x10000);

  const Strip ad = centred(80, 81, 160, 1, 11, name);
  // The offer is written over the line, blanks after it.
  std::string paid = "HE PAYS $" + std::to_string(offer.amount);
  paid.resize(ds_string(uint16_t(MSG_BASE + MSG_JUNK_OFFER)).size(), ' ');
  expect_in_order(r.shots, {
                               {"the part's ad", [&](const Shot& s) { return ad.in(s); }},
                               {"the paper open after paying",
                                [&](const Shot& s) { return ads_page(s) && cash(3000 - item.price).in(s); }},
                               {"the dealer's offer", [&](const Shot& s) { return balloon(paid).in(s); }},
                           });
  EXPECT_EQ(image_text(r, ds_junk_part_name.off), name) << "the dealer bought the part bought";
  EXPECT_EQ(r.word(ds_spare_parts.off), 0) << "the part sold";
  EXPECT_EQ(r.dword(ds_money.off), 3000 - int32_t(item.price) + int32_t(offer.amount));
  EXPECT_EQ(r.dword(ds_time_spent.off), PART_BUY_TIME + 546 + JUNK_SALE_TIME) << "the part, the paper, the sale";
}

TEST_F(AdsProgram, YourCarsTakesACarAndTheBuyerHaggles) {
  const std::vector<std::string>& names = kxgen::sample_model_names();
  constexpr int A = 5, B = 7;
  // Y, the second row, T: B into the bay, A out. Y, S (the row taken last is
  // A's now), 60000, Return: refused. S, 5, Return: sold. Escape.
  const ProgramRun r = run_ads({"KX_DEBUG_GARAGE=" + std::to_string(A) + "+" + std::to_string(B) + ",3000"},
                           "6:15,7:c136.52,8:14,9:m300.8,17:15,19:1F,20:07,20.2:0B,20.4:0B,20.6:0B,20.8:0B,21:1C,25:1F,26:06,"
                           "27:1C,31:01,33:quit");
  ASSERT_EQ(r.result.exit_code, 0) << r.result.err;
  ASSERT_GT(r.image.size(), DGROUP_IN_IMAGE + 0x10000);

  const kxgen::Rect sign = kxgen::GARAGE_NAME_SIGN;
  const Strip on_sign = centred(sign.x + 2, sign.y + 3, sign.w - 4, 14, 0, names[B]);
  const std::vector<size_t> at = expect_in_order(
      r.shots, {
                   {"B in the bay", [&](const Shot& s) { return on_sign.in(s); }},
                   {"the buyer refuses 60000", [](const Shot& s) { return balloon("DREAM ON!").in(s); }},
                   {"A sold cheap", [](const Shot& s) { return balloon("SOLD! WHAT A").in(s); }},
               });
  // Back in the garage, the price entry is gone from where it stood.
  ASSERT_EQ(at.size(), 3u);
  const Shot &before = r.shots[at[0]], &after = r.shots.back();
  int changed = 0;
  for (int y = 62; y < 112; ++y)
    for (int x = 78; x < 242; ++x) changed += ::at(before, x, y) != ::at(after, x, y);
  EXPECT_EQ(changed, 0) << "the garage under the price entry";

  const uint16_t b = r.word(ds_current_car.off), a = r.word(ds_your_cars_before.off);
  EXPECT_EQ(r.word(ds_your_cars_chosen.off), b) << "the car taken";
  EXPECT_EQ(r.word(uint16_t(b + 2)), B);
  EXPECT_NE(a, 0) << "the car before";
  EXPECT_EQ(r.word(ds_other_cars.off), 0) << "A sold: the list one shorter";
  EXPECT_EQ(r.dword(ds_money.off), 3000 + 5);
  EXPECT_EQ(r.dword(ds_time_spent.off), CAR_SALE_TIME);
}
