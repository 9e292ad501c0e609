// The junk dealer: he lists the spare parts and buys the one picked at his
// price.
#include <algorithm>
#include <string>

#include "data/lib.h"
#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "ds/ds_ui.h"
#include "flow/flow_clock.h"
#include "flow/flow_state.h"
#include "flow/flow_util.h"
#include "garage/garage_data.h"
#include "garage/garage_shop.h"
#include "ui/ui_format.h"
#include "ui/ui_list.h"
#include "ui/ui_menu.h"
#include "ui/ui_msg.h"
#include "video/screen.h"

namespace {

// Kept between calls of sell_spare_parts, so the list reopens at the row last sold or refused;
// junk_reset puts it back at the first row.
int16_t junk_row = 1;  // the row chosen last

}  // namespace

void junk_reset() { junk_row = 1; }

// Engines and transmissions: c falls from 100 at wear 0 to 0 at wear 10000 and above, and it is
// paid twice at 90%, once on the value and once on what is left. For value 1000 and wear 2000, c
// is 80, a is 720 and b is 280*80/100*9/10 = 201, giving 921. Tyres fetch nothing, upper parts and
// slot 10 pay 70 + draw percent, and others pay their full value.
JunkOffer junk_offer(int16_t category, uint16_t value, int16_t wear, int16_t draw) {
  const uint32_t v = value;
  uint32_t offer = 0;
  if (category == CAT_ENGINE || category == CAT_TRANSMISSION) {
    const uint32_t c = uint32_t(std::max<int32_t>(0, (10000 - int32_t(wear)) / 100));
    const uint32_t a = v * c / 100 * 9 / 10;
    const uint32_t b = (v > a ? v - a : 0) * c / 100 * 9 / 10;
    offer = a + b;
  } else if (category == CAT_UPPER || category == CAT_SLOT10) {
    offer = v * uint32_t(70 + draw) / 100;
  } else if (category == CAT_TYRES) {
    return {false, 0};
  } else {
    offer = v;
  }
  // Offers of 4 or less count as none; the rest are rounded down to a multiple of 5, so 921
  // becomes 920.
  if (offer <= 4) return {false, 0};
  return {true, offer - offer % 5};
}

// Writes v into the line in place. The format is read up to 32 bytes, and the result is cut to the
// line's old length and padded with blanks, so the terminator and the text after it stay where
// they were.
void text_patch_line(uint16_t line, uint16_t format, uint32_t v) {
  const uint16_t len = mem_strlen(DGROUP_SEG, line);
  std::string fmt;
  for (uint16_t i = 0; i < 32 && ds_rb(uint16_t(format + i)) != 0; ++i) fmt += char(ds_rb(uint16_t(format + i)));
  const FmtArg arg = fmt_num(int32_t(v));
  const std::string s = ui_format_text(fmt, std::span<const FmtArg>(&arg, 1), len);
  for (uint16_t i = 0; i < len; ++i) ds_wb(uint16_t(line + i), i < s.size() ? uint8_t(s[i]) : uint8_t(' '));
}

void sell_spare_parts() {
  bool sold = false;
  for (;;) {
    int16_t count = 0;
    // Spares of every category are appended into one list; count carries the running total from
    // one category to the next.
    for (int16_t c = 0; c < PART_CATEGORIES; ++c)
      count = spares_collect(c, ds_garage_list_parts.off, ds_garage_list_wear.off, count);
    // A sale shortens the list: the row offered stays within it.
    junk_row = std::clamp<int16_t>(junk_row, 1, std::max<int16_t>(count, 1));
    const int16_t a = list_box(JUNK_LIST_SCREEN, junk_row, 0, ds_list_model.off, ds_garage_list_wear.off, 0);
    // -4 leaves at once; an empty list ends the visit with a message that depends on whether
    // something was sold in this visit; any answer other than -3 shows the list again.
    if (a == -4) return;
    if (a == LIST_EMPTY) return msg_box(int16_t(sold ? MSG_NO_MORE_SPARES : MSG_NO_SPARES));
    if (a != -3) continue;
    const int16_t k = list_selected();
    if (k < 1 || k > count) continue;
    junk_row = k;
    const uint16_t part = ds_garage_list_parts.get(uint32_t(k));
    const PartRec p{part};
    const uint16_t type = p.type().get();
    const int16_t category = part_type_category(type);
    const int16_t draw = category == CAT_UPPER || category == CAT_SLOT10 ? rnd(20) : 0;
    const JunkOffer offer = junk_offer(category, part_value(part), p.wear().get(), draw);
    const uint16_t name = uint16_t(MSG_BASE + part_type_name(type));
    fl_strlcpy(ds_junk_part_name.off, name, ds_junk_part_name.size);
    if (offer.offered) text_patch_line(uint16_t(MSG_BASE + MSG_JUNK_OFFER), ds_fmt_junk_offer.off, offer.amount);
    msg_draw(int16_t(offer.offered ? MSG_JUNK_OFFER : MSG_JUNK_NOTHING));
    const int16_t answer = ui_dialog(JUNK_SCREEN);
    msg_erase();
    if (answer == JUNK_KEEP) continue;
    // The part leaves the spares list before its record is released; time passes on every sale,
    // money only when an offer was made.
    spare_unlink(part);
    part_release(part, 0);
    clock_add(JUNK_SALE_TIME);
    if (offer.offered) money_add(int32_t(offer.amount));
    sold = true;
  }
}
