// KX_DEBUG_GARAGE: a test game in the garage.
#include "garage/garage_debug.h"

#include <cstdlib>
#include <sstream>

#include "ds/ds_flow.h"
#include "flow/flow_main.h"
#include "flow/flow_state.h"
#include "garage/garage_data.h"
#include "machine/fatal.h"
#include "pc/timer.h"
#include "platform/diag.h"
#include "sound/sound.h"
#include "video/gfx.h"
#include "video/screen.h"

namespace {

constexpr char TEST_NAME[] = "TEST";
constexpr int32_t MONEY_MAX = 999999;

// A whole number within lo..hi.
bool number(const std::string& s, long lo, long hi, long* out) {
  // At most nine characters, so the value always fits a long; empty text is refused rather than
  // read as 0.
  if (s.empty() || s.size() > 9) return false;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  // The whole text must be read: "12x" stops at 'x' and is refused, though strtol still takes
  // leading blanks and a sign.
  if (*end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Numbers joined by '+', or "-" for none.
bool number_list(const std::string& s, long hi, std::vector<uint16_t>* out, std::string* why, const char* what) {
  // No numbers at all; an empty item inside the list, as in "1++2", fails in number instead.
  if (s == "-" || s.empty()) return true;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, '+')) {
    long v = 0;
    if (!number(item, 0, hi, &v)) {
      *why = std::string(what) + " must be numbers from 0 to " + std::to_string(hi) + " joined by '+' (or '-')";
      return false;
    }
    out->push_back(uint16_t(v));
  }
  return true;
}

}  // namespace

bool garage_start_parse(const std::string& text, GarageStart* out, std::string* why) {
  std::vector<std::string> fields;
  std::stringstream in(text);
  std::string f;
  while (std::getline(in, f, ',')) fields.push_back(f);
  // getline yields no field after a final comma, so one is added: "0,," gives three fields,
  // "0,1,2," four, which is refused.
  if (!text.empty() && text.back() == ',') fields.push_back("");
  if (fields.empty() || fields.size() > 3) {
    *why = "KX_DEBUG_GARAGE is CARS[,MONEY[,PARTS]]";
    return false;
  }
  GarageStart g;
  // Only the models on sale, 0 to 24; the police car cannot be asked for.
  if (!number_list(fields[0], CAR_MODELS - 1, &g.models, why, "the cars")) return false;
  // An empty or missing money field keeps the default of 750.
  if (fields.size() > 1 && !fields[1].empty()) {
    long v = 0;
    if (!number(fields[1], 0, MONEY_MAX, &v)) {
      *why = "the money must be a number from 0 to " + std::to_string(MONEY_MAX);
      return false;
    }
    g.money = int32_t(v);
  }
  if (fields.size() > 2 && !number_list(fields[2], PART_TYPES - 1, &g.parts, why, "the parts")) return false;
  *out = g;
  return true;
}

void garage_debug_main() {
  const std::string& text = diag().debug_garage;
  if (text.empty()) return;
  GarageStart start;
  std::string why;
  if (!garage_start_parse(text, &start, &why)) fatal_error("KX_DEBUG_GARAGE: %s", why.c_str());

  gfx_screen_mode(0);
  tune_start(2, 10);
  game_setup();
  pal_shadow_patch();  // as the name entry does
  new_game();
  mem_put_string(ds_player_name.ptr(), TEST_NAME);
  for (uint16_t m : start.models)
    if (!car_new(m, ds_models[m].price().get(), 0)) fatal_error("KX_DEBUG_GARAGE: no room for another car");
  for (uint16_t t : start.parts)
    if (!spare_add(t, part_type_price(t))) fatal_error("KX_DEBUG_GARAGE: no room for another part");
  // The new game's money is cleared so that only the requested dollars remain.
  ds_money.set(0);
  money_add(start.money);
  game_loop(true);
  platform_exit();
}
