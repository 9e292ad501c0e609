// The garage's hooks: screen animations, hotspots and the game's messages.
#include "app/hooks.h"
#include "machine/modules.h"
#include "ui/ui_anim.h"
#include "ui/ui_menu.h"
#include "ui/ui_msg.h"

void garage_register_hooks() {
  modules.anim_tick = anim_tick;
  modules.hotspot_at = hotspot_at;
  modules.fatal_message = fatal_message;
  pending.car_debug_main = car_debug_main;
}
