// Your cars: the list of the player's cars, taking one into the bay, and
// selling one to a buyer who haggles.
#include <algorithm>
#include <vector>

#include "data/lib.h"
#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "ds/ds_ui.h"
#include "flow/flow_clock.h"
#include "flow/flow_state.h"
#include "flow/flow_util.h"
#include "garage/garage_data.h"
#include "garage/garage_draw.h"
#include "garage/garage_main.h"
#include "garage/garage_shop.h"
#include "machine/memory.h"
#include "ui/ui_list.h"
#include "ui/ui_menu.h"
#include "ui/ui_msg.h"
#include "video/screen.h"

namespace {

// Kept across calls so the list reopens on the last row; your_cars_reset puts it back to 1.
int16_t cars_row = 1;  // the row chosen last

// Rounds down to a multiple of 5, so 1234 becomes 1230. A result under 5 is raised to 5, so a
// counter-offer is never 0, which would read as no sale.
uint16_t cut5(uint32_t v) {
  v -= v % 5;
  return uint16_t(std::clamp<uint32_t>(v, 5, 65535 - 65535 % 5));
}

// The price entry and the counter-offers are drawn over the garage, which
// stays on the screen after the list: what lay under them is kept while the
// buyer haggles and put back after.
struct Under {
  farptr bitmap;
  int16_t x, y;
};

// Saves one rectangle covering both the price entry and the counter-offer screens, so both are
// restored together.
Under keep_under_haggling() {
  int16_t x = 0, y = 0, w = 0, h = 0, x2 = 0, y2 = 0, w2 = 0, h2 = 0;
  ui_bounds(PRICE_SCREEN, &x, &y, &w, &h);
  ui_bounds(COUNTER_OFFER_SCREEN, &x2, &y2, &w2, &h2);
  const int16_t left = std::min(x, x2), top = std::min(y, y2);
  const int16_t right = std::max<int16_t>(int16_t(x + w), int16_t(x2 + w2));
  const int16_t bottom = std::max<int16_t>(int16_t(y + h), int16_t(y2 + h2));
  return {screen_save_rect(left, top, int16_t(right - left), int16_t(bottom - top), 0), left, top};
}

// A failed save leaves nothing to draw and nothing to pop.
void put_back(const Under& under) {
  if (fp_null(under.bitmap)) return;
  screen_put_bitmap_mirror(under.bitmap, under.x, under.y);
  arena_pop(1);
}

}  // namespace

void your_cars_reset() { cars_row = 1; }

// 0 means no sale. With value 1000 and r 10: asking 1200 is over 115% and refused; 1100 gets a
// second ask. Asking 900 against b = 850 draws a first offer of cut5(850·(85+d)/100), 735 for d 2.
// After that, any ask at or under the offer is taken.
uint16_t haggle(uint16_t value, int16_t r, const HaggleTalk& talk) {
  const uint32_t v = value;
  uint16_t a = 0;
  if (!talk.ask(a)) return 0;
  if (a > 115 * v / 100) {
    talk.say(MSG_TOO_DEAR);
    return 0;
  }
  if (a > v) {
    talk.say(MSG_ABOVE_VALUE);
    if (!talk.ask(a)) return 0;
    if (a > v) {
      talk.say(MSG_STILL_ABOVE);
      return 0;
    }
  }
  // The buyer's ceiling. An ask at or below it sells at once, without counter-offers.
  const uint32_t b = uint32_t(75 + r) * v / 100;
  if (b >= a) return a;
  uint16_t c1 = cut5(b * uint32_t(85 + talk.draw5()) / 100);
  if (talk.offer(c1) == OFFER_YES) return c1;
  if (!talk.ask(a)) return 0;
  if (c1 >= a) return a;
  const uint32_t c2 = b * uint32_t(91 + talk.draw5()) / 100;
  if (c2 >= a) return a;
  uint16_t cut = cut5(c2);
  if (talk.offer(cut) == OFFER_YES) return cut;
  if (!talk.ask(a)) return 0;
  // No deal when the last ask exceeds c2 by more than about 11%. For c2 799, asks above 887 fail.
  if (9 * uint32_t(a) > 10 * c2) {
    talk.say(MSG_NO_DEAL);
    return 0;
  }
  return a;
}

// before/chosen are written even when the take fails. Taking the current car clears chosen.
// Otherwise the current car moves to the head of the other cars' chain.
void your_cars_take(uint16_t car) {
  const uint16_t current = ds_current_car.get();
  ds_your_cars_before.set(current);
  ds_your_cars_chosen.set(car);
  if (car == current) {
    ds_your_cars_chosen.set(0);
    return;
  }
  // A car not found in the chain leaves the current car unchanged.
  if (!chain_unlink(CAR_POOL, ds_other_cars, car)) return;
  if (current != 0) {
    CarRec{current}.next().set(ds_other_cars.get());
    ds_other_cars.set(current);
  }
  ds_current_car.set(car);
}

// Rebuilds the list after every sale. Returns 0 for back or an empty list, and 3 after a take.
int16_t your_cars() {
  bool sold = false;
  for (;;) {
    // The current car first, then the others by their model's name.
    int16_t n = 0;
    // Entries are 1-based; entry 0 later gets the count.
    auto add = [&n](uint16_t car) {
      if (n >= CAR_RECORDS) return;
      ++n;
      ds_your_cars_list.set(uint32_t(n), car);
      ds_list_model.set(uint32_t(n), int16_t(ds_models[CarRec{car}.model().get()].name().get()));
    };
    if (ds_current_car.get() != 0) add(ds_current_car.get());
    // The step cap stops a looped chain from hanging the list.
    uint16_t steps = 0;
    for (uint16_t c = ds_other_cars.get(); c != 0 && car_record(c) && steps < CAR_RECORDS; c = CarRec{c}.next().get())
      add(c), ++steps;
    ds_list_model.set(0, n);
    ds_your_cars_list.set(0, uint16_t(n));
    // A sale can shrink the list, so the remembered row is pulled back inside it.
    cars_row = std::clamp<int16_t>(cars_row, 1, std::max<int16_t>(n, 1));
    const int16_t a = list_box(YOUR_CARS_SCREEN, cars_row, 0, ds_list_model.off, 0, 0);
    if (a == YOUR_CARS_BACK) return 0;
    if (a == LIST_EMPTY) {
      msg_box(int16_t(sold ? MSG_ALL_SOLD : MSG_NO_CAR_HERE));
      return 0;
    }
    const int16_t k = list_selected();
    // A selection outside the list just redisplays it.
    if (k < 1 || k > n) continue;
    cars_row = k;
    const uint16_t car = ds_your_cars_list.get(uint32_t(k));
    if (a == YOUR_CARS_TAKE) {
      your_cars_take(car);
      return 3;
    }
    // Selling: the buyer haggles over the price asked on screen 12.
    const int16_t r = rnd(20);
    const uint16_t name = uint16_t(MSG_BASE + ds_models[CarRec{car}.model().get()].name().get());
    // The model's name is copied over the dialog text for the haggling screens, and the old text
    // is put back afterwards.
    uint8_t kept[ds_dialog_text.size];
    mem_read(ds_dialog_text.ptr(), kept, sizeof kept);
    fl_strlcpy(ds_dialog_text.off, name, ds_dialog_text.size);
    HaggleTalk talk;
    // A zero entry asks again. A nonzero return from the edit is a cancel.
    talk.ask = [](uint16_t& price) {
      for (;;) {
        ds_asked_price.set(0);
        if (ui_edit_number(PRICE_SCREEN, ds_asked_price.off) != 0) return false;
        if (ds_asked_price.get() != 0) break;
      }
      price = ds_asked_price.get();
      return true;
    };
    // how_about may change the price, so it is read back.
    talk.offer = [](uint16_t& price) {
      ds_offered_price.set(price);
      const int16_t answer = how_about(ds_offered_price.off, 0);
      price = ds_offered_price.get();
      return answer;
    };
    talk.draw5 = [] { return rnd(5); };
    talk.say = [](uint16_t m) { msg_box(int16_t(m)); };
    const Under under = keep_under_haggling();
    const uint16_t price = haggle(CarRec{car}.value().get(), r, talk);
    put_back(under);
    mem_write(ds_dialog_text.ptr(), kept, sizeof kept);
    if (price == 0) continue;
    // Under half the car's value counts as sold cheap.
    msg_box(int16_t(2 * uint32_t(price) < CarRec{car}.value().get() ? MSG_SOLD_CHEAP : MSG_SOLD));
    clock_add(CAR_SALE_TIME);
    money_add(int32_t(price));
    // The car is drawn leaving while it is still current; car_free then unlinks it.
    if (car == ds_current_car.get()) {
      garage_car_draw(CAR_LEAVE_LEFT, car);
      garage_name_clear();
    }
    car_free(car, 0);
    sold = true;
  }
}
