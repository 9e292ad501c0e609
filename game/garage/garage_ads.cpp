// The classified ads of the newspaper: the list of cars and parts on sale,
// its pages, the ad's menu, the look at a car and buying.
#include <algorithm>
#include <string>

#include "data/lib.h"
#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "ds/ds_input.h"
#include "ds/ds_timer.h"
#include "ds/ds_ui.h"
#include "ds/ds_video.h"
#include "flow/flow_clock.h"
#include "flow/flow_state.h"
#include "flow/flow_util.h"
#include "garage/garage_data.h"
#include "garage/garage_draw.h"
#include "garage/garage_main.h"
#include "garage/garage_shop.h"
#include "machine/memory.h"
#include "pc/input.h"
#include "ui/ui_format.h"
#include "ui/ui_menu.h"
#include "ui/ui_msg.h"
#include "video/drv_ega.h"
#include "video/gfx.h"
#include "video/screen.h"

namespace {

constexpr int16_t ADS_ENTRY_TYPE = UI_HOTSPOT_FIRST + 1;  // a place that only answers
constexpr uint16_t ADS_WAIT = 3000;
constexpr int16_t LOOK_RELEASE_WAIT = 700, LOOK_WAIT = 32000, LOOK_Y = 64, LOOK_H = 82, LOOK_ROW = 134, LOOK_NAME_ROW = 136;

// The offset of message n's text: MSG_BASE plus n.
uint16_t text_at(uint16_t n) { return uint16_t(MSG_BASE + n); }

// The entry records of the ads page: the records after its root of the
// types the page gives them (the generator's 14, or a shown entry).
std::vector<uint16_t> entry_records() {
  std::vector<uint16_t> recs;
  const uint16_t root = ui_record(ds_ui_screens.get(ADS_SCREEN));
  // Walks the records that follow the screen's root and stops at the first of any other type, or
  // once LIST_MODEL_ENTRIES are found; the count found is how many entries a page can arm.
  for (uint16_t rec = uint16_t(root + UI_RECORD_SIZE); recs.size() < LIST_MODEL_ENTRIES; rec += UI_RECORD_SIZE) {
    const int16_t type = UiRec{rec}.type().get();
    if (type != UI_HOTSPOT_NEVER && type != ADS_ENTRY_TYPE) break;
    recs.push_back(rec);
  }
  return recs;
}

// Copies a text of DGROUP into a room, bounded and terminated.
// Draws entry k's lines from row y: a line beginning with "+" goes on
// after the line before it.
void draw_entry(int16_t k, int16_t y) {
  const farptr page = ds_draw_page.get();
  const uint16_t n = uint16_t(ds_list_model.get(k));
  const int16_t lines = ad_lines(n);
  hline(page, AD_RULE_X, y, AD_RULE_W);
  uint16_t line = text_at(n);
  // The row starts one line step above, so that the first line, which never continues another,
  // lands at y + AD_EXTRA_ROWS.
  int16_t row = int16_t(y + AD_EXTRA_ROWS - AD_LINE_ROWS), x = AD_TEXT_X;
  for (int16_t i = 0; i < lines; ++i) {
    // A "+" line stays on the row and starts where the previous text's width ended; the "+" itself
    // is not drawn.
    const bool more = i > 0 && ds_rb(line) == '+';
    const uint16_t shown = more ? uint16_t(line + 1) : line;
    if (!more) {
      row = int16_t(row + AD_LINE_ROWS);
      x = AD_TEXT_X;
    }
    drv_draw_text(page, x, row, ds_ptr(shown));
    x = int16_t(x + font_string_width(ds_ptr(shown)));
    // An ad's lines are stored one after another, each with its terminator, so the next line
    // starts just past this one's 0.
    line = uint16_t(line + mem_strlen(DGROUP_SEG, line) + 1);
  }
}

// Draws page p of the list and arms its entries' records.
void draw_page(const std::vector<int16_t>& pages, size_t p, int16_t count, const std::vector<int16_t>& rows,
               const std::vector<uint16_t>& recs) {
  const Colours colours = colours_save();
  scheme_load(ADS_SCHEME);
  const farptr page = ds_draw_page.get();
  show_picture_at(ADS_PICTURE, 0, 0, -1);
  fill_rect(page, ADS_LEFT, 0, int16_t(ADS_RIGHT - ADS_LEFT), ADS_PAGE_ROWS);
  // Entries are numbered from 1; a page ends where the next page starts, and the last page ends
  // after entry count.
  const int16_t first = pages[p], end = p + 1 < pages.size() ? pages[p + 1] : int16_t(count + 1);
  int16_t y = 0;
  size_t slot = 0;
  for (int16_t k = first; k < end; ++k, ++slot) {
    draw_entry(k, y);
    const int16_t h = rows[size_t(k - 1)];
    // Entries beyond the page's records are drawn but cannot be chosen.
    if (slot < recs.size()) {
      const UiRec r{recs[slot]};
      const bool heading = ads_item(k).kind == AdItem::heading;
      // The id is the entry number, so ui_wait answers k; a heading is given a type that never
      // answers.
      r.type().set(heading ? int16_t(UI_HOTSPOT_NEVER) : ADS_ENTRY_TYPE);
      r.id().set(k);
      r.left().set(ADS_LEFT);
      r.top().set(y);
      r.right().set(ADS_RIGHT);
      r.bottom().set(int16_t(y + h));
    }
    y = int16_t(y + h);
  }
  // Records left over are disarmed, so entries of a longer page drawn before cannot answer.
  for (; slot < recs.size(); ++slot) UiRec{recs[slot]}.type().set(UI_HOTSPOT_NEVER);
  colours_restore(colours);
  page_copy_rect(page, ds_shown_page.get(), 0, 0, 319, ADS_PAGE_ROWS - 1);
}

// The look at a car: the stock car of the model in the paint kept for the
// entry, its name under it, until menu 24 answers.
void look_at_car(int16_t model, int16_t paint) {
  // car_draw resets the arena's stacks: the band is kept in a far block.
  const farptr band = bitmap_alloc(320, LOOK_H, 0, 0, 0);
  // When no block could be had, the band under the car is neither saved nor put back.
  if (!fp_null(band)) screen_save_rect(0, LOOK_Y, 320, LOOK_H, band);
  set_paint_palette(paint);
  const ModelRec m = ds_models[uint16_t(model)];
  const uint16_t stock = m.stock_parts().get();
  // Options 8 when bits 8-10 of the model's stock parts equal 2, as opponent_init gives them.
  const uint16_t options = ((stock >> 8) & 7) == 2 ? 8 : 0;
  const uint16_t tyres = tyre_class_of(stock_parts(stock).tyres);
  const uint16_t scene = ds_scene.get();
  car_draw(CAR_STILL_BACKDROP, model, options, 0, 0, LOOK_ROW, 0, tyre_entry(tyres));
  ds_scene.set(scene);
  const Colours colours = colours_save();
  scheme_load(ADS_SCHEME);
  // The ad's text that classifieds copied into the dialog text before the menu.
  const uint16_t name = ds_dialog_text.off;
  drv_draw_text(ds_shown_page.get(), int16_t((320 - font_string_width(ds_ptr(name))) / 2), LOOK_NAME_ROW,
                ds_ptr(name));
  colours_restore(colours);
  // Screen 24 has no answers of its own: a key or a click ends the look.
  ui_push(AD_LOOK_SCREEN);
  // The click that asked for the look is let go of first.
  for (int i = 0; i < LOOK_RELEASE_WAIT && ds_mouse_present.get() && ds_mouse_left.get(); ++i) {
    wait_vretraces(1);
    mouse_buttons();
  }
  click_clear();
  wait_click_or_key(LOOK_WAIT);
  ui_pop(0);
  if (!fp_null(band)) {
    screen_put_bitmap(band, 0, LOOK_Y);
    far_free(band);
  }
}

// Buys entry k's car or part. True when the paper closes.
bool buy(const AdItem& item, int16_t paint) {
  const AdPayment pay = ads_pay(ds_money.get(), item.price, ds_demo_mode.get() != 0);
  // The demo's allowance is credited even when the money is still short.
  if (pay.allowance) money_add(pay.allowance);
  if (!pay.paid) {
    // The message is shown only when its text has a "$" to take the missing amount.
    if (text_patch_after_dollar(text_at(MSG_SHORT), pay.missing, ds_fmt_short.off)) {
      msg_draw(-int16_t(MSG_SHORT));
      wait_ticks_or_input(ds_message_time.get());
      msg_erase();
    }
    return false;
  }
  if (item.kind == AdItem::car) {
    const uint16_t car = car_new(uint16_t(item.index), item.price, 0);
    // No car record could be had: nothing is paid.
    if (car == 0) return false;
    // The paint shown in a look is kept; without a look, a colour from rnd(PAINTS - 1).
    CarRec{car}.paint().set(uint8_t(paint >= 0 ? paint : rnd(PAINTS - 1)));
    money_add(-int32_t(item.price));
    msg_box(int16_t(MSG_CAR_BOUGHT));
    clock_add(CAR_BUY_TIME);
    return true;
  }
  if (spare_add(uint16_t(item.index), item.price) == 0) return false;
  money_add(-int32_t(item.price));
  clock_add(PART_BUY_TIME);
  // A part closes the paper only once the part pool holds more than GARAGE_PARTS_MAX (130)
  // records.
  return ds_part_pool_used.get() > GARAGE_PARTS_MAX;
}

}  // namespace

std::vector<int16_t> ads_models_on_sale() {
  std::vector<int16_t> models;
  bool seen[CAR_MODELS] = {};
  // Follows the models' next-on-sale bytes, read as signed, from ds_first_on_sale; a negative or
  // out-of-range model ends the list, and so does one already seen, so a chain that loops ends
  // too.
  for (int16_t m = ds_first_on_sale.get(); m >= 0 && m < CAR_MODELS && !seen[m];
       m = int8_t(ds_models[uint16_t(m)].next_on_sale().get())) {
    seen[m] = true;
    models.push_back(m);
  }
  return models;
}

std::vector<int16_t> ads_parts_on_sale() {
  std::vector<int16_t> types;
  for (int16_t t = 0; t < int16_t(PART_TYPES); ++t)
    if (part_type_price(uint16_t(t)) >= AD_PART_MIN_PRICE) types.push_back(t);
  return types;
}

AdList ads_build() {
  int16_t count = 0;
  // Entries are numbered from 1, slot 0 of the list gets the count, and entries past
  // LIST_MODEL_ENTRIES are dropped.
  auto add = [&count](uint16_t text) {
    if (count >= int16_t(LIST_MODEL_ENTRIES)) return;
    ++count;
    ds_list_model.set(uint32_t(count), int16_t(text));
  };
  add(AD_HEADING_CARS);
  for (int16_t m : ads_models_on_sale()) add(ds_models[uint16_t(m)].name().get());
  add(AD_HEADING_PARTS);
  // The parts heading's entry number, the second value returned.
  const int16_t heading = count;
  for (int16_t t : ads_parts_on_sale()) add(part_type_name(uint16_t(t)));
  ds_list_model.set(0, count);
  return {count, heading};
}

AdItem ads_item(int16_t entry) {
  const std::vector<int16_t> models = ads_models_on_sale();
  // The list's layout rebuilt from the on-sale lists: with 3 models, entry 1 is the cars heading,
  // 2-4 the cars, 5 the parts heading (heading = 3 + 2) and entry 6 the first part type.
  const int16_t heading = int16_t(models.size() + 2);
  if (entry >= 2 && entry < heading) {
    const int16_t m = models[size_t(entry - 2)];
    return {AdItem::car, m, ds_models[uint16_t(m)].price().get()};
  }
  const std::vector<int16_t> parts = ads_parts_on_sale();
  if (entry > heading && size_t(entry - heading) <= parts.size()) {
    const int16_t t = parts[size_t(entry - heading - 1)];
    return {AdItem::part, t, part_type_price(uint16_t(t))};
  }
  return {AdItem::heading, 0, 0};
}

int16_t ad_lines(uint16_t n) {
  const uint16_t at = text_at(n);
  // The byte before a text holds its line count, clamped to 1..AD_LINES_MAX; counting stops early
  // at a line whose first byte is below 32.
  const int16_t wanted = std::clamp<int16_t>(int16_t(ds_rb(uint16_t(at - 1))), 1, AD_LINES_MAX);
  int16_t lines = 1;
  for (uint16_t line = uint16_t(at + mem_strlen(DGROUP_SEG, at) + 1); lines < wanted; ++lines) {
    if (ds_rb(line) < 32) break;
    line = uint16_t(line + mem_strlen(DGROUP_SEG, line) + 1);
  }
  return lines;
}

std::vector<int16_t> ads_pages(const std::vector<int16_t>& rows, int16_t slots) {
  std::vector<int16_t> pages;
  int16_t used = 0, on_page = 0;
  for (size_t k = 0; k < rows.size(); ++k) {
    // A new page starts at the first entry, when the page's slots are used up, or when the entry's
    // rows would pass ADS_PAGE_ROWS; an entry taller than a page still gets a page. Rows {3, 3, 3}
    // with 2 slots give pages {1, 3}.
    if (pages.empty() || on_page >= slots || used + rows[k] > ADS_PAGE_ROWS) {
      pages.push_back(int16_t(k + 1));
      used = 0;
      on_page = 0;
    }
    used = int16_t(used + rows[k]);
    ++on_page;
  }
  return pages;
}

int16_t ads_page_of(const std::vector<int16_t>& pages, int16_t entry) {
  int16_t p = 0;
  // The last page whose first entry is at or before entry; 0 when none is.
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i] <= entry) p = int16_t(i);
  return p;
}

AdPayment ads_pay(int32_t money, uint16_t price, bool demo) {
  AdPayment pay{false, 0, 0};
  // The allowance is granted only when a demo is short.
  if (money < int32_t(price) && demo) {
    pay.allowance = DEMO_ALLOWANCE;
    money += DEMO_ALLOWANCE;
  }
  if (money < int32_t(price)) {
    // Money 300 for a price of 500, not in a demo: missing 200.
    pay.missing = uint32_t(int32_t(price) - money);
    return pay;
  }
  pay.paid = true;
  return pay;
}

bool text_patch_after_dollar(uint16_t line, uint32_t v, uint16_t format) {
  const uint16_t len = mem_strlen(DGROUP_SEG, line);
  uint16_t at = 0;
  while (at < len && ds_rb(uint16_t(line + at)) != '$') ++at;
  if (at == len) return false;
  ++at;
  // Everything after the first "$" is blanked and the number is formatted into that room, so the
  // text's length and terminator stay where they were.
  const uint16_t room = uint16_t(len - at);
  for (uint16_t i = 0; i < room; ++i) ds_wb(uint16_t(line + at + i), ' ');
  std::string fmt;
  // At most 32 bytes of the format are read.
  for (uint16_t i = 0; ds_rb(uint16_t(format + i)) != 0 && i < 32; ++i) fmt += char(ds_rb(uint16_t(format + i)));
  const FmtArg arg = fmt_num(int32_t(v));
  const std::string digits = ui_format_text(fmt, std::span<const FmtArg>(&arg, 1), room);
  for (size_t i = 0; i < digits.size() && i < room; ++i) ds_wb(uint16_t(line + at + i), uint8_t(digits[i]));
  return true;
}

void classifieds(int16_t kind) {
  ds_scene.set(5);
  const AdList list = ads_build();
  std::vector<int16_t> rows;
  for (int16_t k = 1; k <= list.count; ++k) rows.push_back(ad_rows(ad_lines(uint16_t(ds_list_model.get(k)))));
  const std::vector<uint16_t> recs = entry_records();
  const std::vector<int16_t> pages = ads_pages(rows, int16_t(std::max<size_t>(recs.size(), 1)));
  // A paint for each entry, -1 until a look draws one, so that the car bought has the colour
  // looked at during this visit.
  std::vector<int16_t> paints(size_t(list.count + 1), -1);
  // Kind 2 opens at the page of the first part type, any other kind at the page of the first car.
  size_t p = size_t(ads_page_of(pages, kind == 2 ? int16_t(list.parts_heading + 1) : 2));
  const uint16_t two = ds_two_pages.get();
  // A list without entries has no pages and the paper closes at once.
  bool open = !pages.empty();
  while (open) {
    draw_page(pages, p, list.count, rows, recs);
    ui_push(ADS_SCREEN);
    const int16_t first = pages[p], end = p + 1 < pages.size() ? pages[p + 1] : int16_t(list.count + 1);
    int16_t a = 0;
    for (;;) {
      a = ui_wait(ADS_WAIT);
      if (a == ADS_LEAVE || a == ADS_NEXT || a == ADS_PREVIOUS) break;
      // An answer naming an entry of another page, or a heading, is waited past.
      if (a >= first && a < end && ads_item(a).kind != AdItem::heading) break;
    }
    ui_pop(0);
    if (a == ADS_LEAVE) break;
    if (a == ADS_NEXT) {
      // Next and previous wrap around the pages.
      p = (p + 1) % pages.size();
      continue;
    }
    if (a == ADS_PREVIOUS) {
      p = (p + pages.size() - 1) % pages.size();
      continue;
    }
    const AdItem item = ads_item(a);
    fl_strlcpy(ds_dialog_text.off, text_at(uint16_t(ds_list_model.get(a))), ds_dialog_text.size);
    {
      const FmtArg arg = fmt_num(int32_t(item.price));
      // The price is formatted into one byte less than the field, leaving room for the terminator
      // written with it.
      const std::string price = ui_format_text("%u", std::span<const FmtArg>(&arg, 1), ds_ad_price_text.size - 1);
      mem_write(ds_ad_price_text.ptr(), price.c_str(), uint32_t(price.size() + 1));
    }
    for (;;) {
      const int16_t answer = ui_dialog(AD_MENU_SCREEN);
      if (answer == AD_LOOK) {
        // A look at a part does nothing and the menu comes back.
        if (item.kind != AdItem::car) continue;
        int16_t& paint = paints[size_t(a)];
        if (paint < 0) paint = rnd(PAINTS - 1);
        look_at_car(item.index, paint);
        continue;
      }
      if (answer == AD_BUY) {
        // Whether or not the purchase went through, the menu ends and the page is drawn again,
        // unless buy closed the paper.
        if (buy(item, paints[size_t(a)])) open = false;
      }
      break;
    }
  }
  ds_two_pages.set(two);
  hotspots_reset();
  // The look changes the paint palette; it is set back to the player's car's paint.
  set_paint_palette(ds_car_paint.get());
  ds_scene.set(0);
}
