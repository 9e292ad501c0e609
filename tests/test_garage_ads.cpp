// The classified ads in process on the sample game: the list of what is on
// sale, its pages, and paying for an ad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "ds/ds_ui.h"
#include "ds/ds_video.h"
#include "garage/garage_data.h"
#include "garage/garage_shop.h"
#include "gen/sample_parts.h"
#include "gen/art.h"
#include "gen/kxgen.h"
#include "support/flow.h"
#include "support/run.h"
#include "support/shots.h"
#include "support/video.h"
#include "video/gfx.h"

namespace {

std::string ds_string(uint16_t off) { return mem_string(ds_ptr(off), 64); }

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

// ---- End to end -----------------------------------------------------------------------

namespace {

constexpr uint32_t DGROUP_IN_IMAGE = 0x4E960;

struct AdsRun {
  RunResult result;
  std::vector<Shot> shots;
  kxgen::Bytes image;
  uint16_t word(uint16_t off) const {
    return uint16_t(image[DGROUP_IN_IMAGE + off] | image[DGROUP_IN_IMAGE + off + 1u] << 8);
  }
  uint8_t byte(uint16_t off) const { return image[DGROUP_IN_IMAGE + off]; }
  int32_t dword(uint16_t off) const { return int32_t(word(off) | uint32_t(word(uint16_t(off + 2))) << 16); }
};

AdsRun run_ads(const std::vector<std::string>& env, const std::string& keys) {
  TempDir game, snaps;
  EXPECT_TRUE(kxgen::write_sample_folder(game.path(), {}));
  AdsRun r;
  const std::string dump = game.file("image.bin");
  std::vector<std::string> e = {"KX_VIRTUAL_CLOCK=1", "KX_SNAPSHOT_DIR=" + snaps.path(), "KX_SNAPSHOT_MS=30",
                                "KX_IMAGE_DUMP=" + dump, "KX_KEYS=" + keys};
  e.insert(e.end(), env.begin(), env.end());
  r.result = run_program(KX_PROGRAM, {"--game-dir", game.path()}, e);
  r.shots = load_shots(snaps.path());
  r.image = kxgen::read_file(dump);
  return r;
}

// The ads page: the paper's white column with black print in it, and the
// margin's buttons.
bool ads_page(const Shot& s) {
  return count(s, 64, 0, 192, 190, rgb(15)) > 192 * 190 / 2 && count(s, 264, 44, 48, 12, rgb(4)) > 100;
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
  const AdsRun r = run_ads({}, keys);
  ASSERT_EQ(r.result.exit_code, 0) << r.result.err;
  ASSERT_GT(r.image.size(), DGROUP_IN_IMAGE + 0x10000);

  const int w = text_width("CARS");
  const Strip heading = strip(68, 3, w, 15, 0, {{68, "CARS"}});
  const Strip first = strip(68, 15, text_width(names[size_t(cheapest)]), 15, 0, {{68, names[size_t(cheapest)]}});
  const Strip ad = centred(80, 81, 160, 1, 11, names[size_t(cheapest)]);
  bool paged = false, seen_heading = false, seen_ad = false, looked = false;
  for (const Shot& s : r.shots) {
    if (!ads_page(s)) continue;
    seen_heading = seen_heading || (heading.in(s) && first.in(s));
    paged = paged || (seen_heading && !heading.in(s));
    seen_ad = seen_ad || ad.in(s);
    int coloured = 0;
    for (int y = 100; y < 135; ++y)
      for (int x = 64; x < 256; ++x) coloured += at(s, x, y) != rgb(0) && at(s, x, y) != rgb(15);
    looked = looked || coloured > 400;
  }
  EXPECT_TRUE(seen_heading) << "the first page: the heading and the cheapest car";
  EXPECT_TRUE(paged) << "another page";
  EXPECT_TRUE(seen_ad) << "the ad's menu with the car's name";
  EXPECT_TRUE(looked) << "the car over the page";

  const uint16_t car = r.word(ds_current_car.off);
  ASSERT_NE(car, 0) << "a car in the bay";
  EXPECT_EQ(r.word(uint16_t(car + 2)), cheapest);
  EXPECT_EQ(r.word(car), price) << "its value is its price";
  EXPECT_EQ(r.dword(ds_money.off), 750 - price);
  const uint8_t paint = r.byte(uint16_t(car + 4));
  ASSERT_LT(paint, 5);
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
  const AdsRun r = run_ads({"KX_DEBUG_GARAGE=0,750,4"}, "6:1F,8:1C,10:1F,12:01,16:15,18:1F,20:06,21:1C,30:quit");
  ASSERT_EQ(r.result.exit_code, 0) << r.result.err;
  ASSERT_GT(r.image.size(), DGROUP_IN_IMAGE + 0x10000);
  // The hot small block (700 dollars, wear 200): 617 + 72, cut to 685.
  EXPECT_EQ(r.word(ds_spare_parts.off), 0) << "the part sold";
  EXPECT_EQ(r.word(ds_current_car.off), 0) << "the car sold";
  EXPECT_EQ(r.dword(ds_money.off), 750 + 685 + 5);
  EXPECT_EQ(r.dword(ds_time_spent.off), 1092 + 2184);
}
