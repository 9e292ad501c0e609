/*
 * Returns the process to a new run's state by resetting each subsystem in turn. It starts with the
 * machine image, code pointers, files, hooks and key map, then the host's handlers and clock, then
 * audio, sound and input, and ends with the video overlay and the game screens' cached state.
 */
#include "common/process_reset.h"

#include "app/hooks.h"
#include "app/pending.h"
#include "enhanced/enh_raster.h"
#include "flow/flow_save.h"
#include "machine/codeptr.h"
#include "machine/dos.h"
#include "machine/fatal.h"
#include "machine/mem.h"
#include "machine/vmem.h"
#include "pc/ega.h"
#include "pc/input.h"
#include "pc/kbd.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/keymap.h"
#include "garage/garage_shop.h"
#include "race/race_track.h"
#include "sound/sfx.h"

void process_reset() {
  mem_clear();
  codeptr_clear();
  dos_close_all();
  modules_init();
  pending_log().clear();
  fatal_set_hook(nullptr);
  vmem_install({nullptr, nullptr});
  keymap_reset();
  keymap_set_active(false);
  kbd_take_shift_dir();

  host_set_tick_handler(nullptr);
  host_set_kbd_handler(nullptr);
  host_set_focus_lost_handler(nullptr);
  host_set_pointer_query(nullptr);
  host_set_script_step(nullptr);
  host_set_script_buttons(0);
  host_clear_exit_steps();
  host_set_exit_function(nullptr);
  // Realtime, virtual clock and timer divisor are all set before the restart below, so the
  // restarted clock runs with them.
  host_set_realtime(true);
  host_clock_set_virtual(false);
  host_set_pit_divisor(HOST_START_PIT_DIVISOR);
  host_restart_clock();

  host_audio_set_listener(nullptr);
  host_set_volumes(100, 100);
  // The listener and volumes are set before the audio reset, so the reset starts from them.
  host_audio_reset();
  snd_set_rnd(nullptr);
  input_state_reset();

  ega_set_overlay(nullptr);
  enh_raster_reset();
  track_forget_snapshot();
  save_screen_reset();
  junk_reset();
  your_cars_reset();
}
