// The shops' small services.
#include "garage/garage_shop.h"

#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "ds/ds_input.h"
#include "ds/ds_timer.h"
#include "pc/input.h"
#include "ui/ui_anim.h"
#include "ui/ui_format.h"
#include "ui/ui_menu.h"
#include "ui/ui_msg.h"

int16_t how_about(uint16_t price, int16_t extra) {
  const DsVar<uint16_t> p{price};
  uint16_t v = uint16_t(p.get() - p.get() % 5);
  if (v < 5) v = 5;
  p.set(v);
  ui_format(ds_ptr(ds_counter_offer_text.get()), COUNTER_OFFER_ROOM, ds_counter_offer_format.ptr(),
            {fmt_num(v), fmt_num(extra)});
  msg_draw(int16_t(COUNTER_OFFER_MESSAGE));
  const int16_t answer = ui_menu(COUNTER_OFFER_SCREEN);
  msg_erase();
  return answer;
}

void message_at(int16_t n, int16_t x, int16_t y) {
  const int32_t deadline = ds_wait_deadline.get();
  msg_draw_at(n, x, y);
  wait_ticks_or_input(ds_message_time.get());
  msg_erase();
  ds_wait_deadline.set(deadline);
}

void sfx_play_wait(int16_t a) {
  anim_start(a);
  // The DOS program waited for as long as the animation ran; one that loops
  // would have held the game for ever.
  const uint32_t start = ds_ticks.get();
  while (anim_active(a)) {
    if (ds_ticks.get() - start >= ANIM_WAIT_LIMIT) {
      anim_stop(a);
      break;
    }
    ui_wait(10);
  }
}
