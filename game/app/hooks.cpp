// The modules table as the program fills it.
#include "app/hooks.h"

#include <cstdio>

#include "machine/modules.h"
#include "pc/kbd.h"
#include "platform/host.h"
#include "sound/sound.h"
#include "video/gfx.h"
#include "video/screen.h"

namespace {

// The -1 and 0 passed around the text are fixed for every hint shown through this hook.
void status_hint(uint16_t text) { status_print(-1, text, 0); }
// Clears the 320 by 200 area to colour 0.
void screen_black() { screen_fill_rect(0, 0, 320, 200, 0); }

}  // namespace

// Reads at most 4096 bytes of the message from machine memory and returns the key from
// kbd_wait_key as the hook's result.
uint16_t fatal_message_stub(farptr text) {
  std::fprintf(stderr, "message: %s\n", mem_string(text, 4096).c_str());
  return kbd_wait_key();
}

void modules_init() {
  modules_reset();
  // garage_register_hooks below overwrites this entry, so the order of these calls decides which
  // message hook stays installed.
  modules.fatal_message = fatal_message_stub;
  modules.sound_defaults = snd_song_defaults;
  modules.sound_gate_check = snd_timer_gate_check;
  modules.music_tick = snd_music_tick;
  modules.music_toggle = music_toggle;
  modules.race_sound_enter = snd_race_isr_enter;
  modules.race_sound_tick = snd_race_tick;
  modules.race_sound_leave = snd_race_isr_leave;
  modules.pointer_draw = cursor_redraw;
  modules.status_print = status_hint;
  modules.palette_reg = ega_set_palreg;
  modules.screen_clear = screen_black;
  flow_register_hooks();
  garage_register_hooks();
  race_register_hooks();
}
