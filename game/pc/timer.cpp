// The timer interrupt and its race variant, the platform's install and exit,
// and the timer queue of scheduled animation calls.
#include "pc/timer.h"

#include "platform/host.h"
#include "pc/input.h"
#include "pc/kbd.h"
#include "platform/keymap.h"
#include "machine/modules.h"
#include "ds/ds_race.h"

namespace {

bool demo_on() { return ds_demo_mode.get() != 0; }
// The mouse counts only outside a demo and only after platform_install found one, so mouse_switch
// does nothing otherwise.
bool mouse_in_use() { return !demo_on() && ds_mouse_present.get() != 0; }

// Runs once every four game ticks: timer_isr counts the prescaler down from 3 and calls this when
// it reaches 0, which reloads it to 3, so the BIOS count advances every fourth tick.
void bios_tick() {
  far_wd(BIOS_TICKS, 0, far_rd(BIOS_TICKS) + 1);
  ds_slow_ticks.set(ds_slow_ticks.get() + 1);
  ds_prescaler.set(3);
}

// Moves the demo's pointer one pixel towards its target on each axis.
void demo_pointer_step() {
  // A target of (0, 0) means there is no target, and the pointer stays where it is.
  int16_t tx = int16_t(ds_demo_target_x.get()), ty = int16_t(ds_demo_target_y.get());
  if (tx == 0 && ty == 0) return;
  int16_t x = ds_pointer_x.get(), y = ds_pointer_y.get();
  // sign() limits each step to one pixel per axis: a pointer at (100, 50) with a target of (103,
  // 50) gives dx 1 and dy 0, so it arrives after three ticks.
  int16_t dx = sign(int16_t(tx - x)), dy = sign(int16_t(ty - y));
  if (dx == 0 && dy == 0) return;
  ds_pointer_x.set(int16_t(x + dx));
  ds_pointer_y.set(int16_t(y + dy));
  ds_pointer_moved.set(1);
}

// Pointer movement by the direction keys and the joystick.
void pointer_step() {
  // Runs only while the pointer is shown; the guard keeps a second entry out until this step ends.
  if (ds_pointer_shown.get() <= 0 || ds_pointer_guard.get() != 0) return;
  ds_pointer_guard.set(1);
  int dx = 0, dy = 0;
  // While the keyboard handler is changing the direction sums (it sets ds_kbd_updating around each
  // change), the keys are skipped for this tick, so a half-updated pair is never read.
  if (ds_kbd_updating.get() == 0) {
    dx = sign(ds_key_dir_x.get());
    dy = sign(ds_key_dir_y.get());
  }
  // A stick past a threshold overrides the keys' direction on that axis; inside the thresholds the
  // keys' direction stays.
  if (ds_joy_enabled.get() && !demo_on()) {
    joy_read();
    int16_t jx = ds_joy_x.get(), jy = ds_joy_y.get();
    if (jx < ds_joy_left.get())
      dx = -1;
    else if (jx > ds_joy_right.get())
      dx = 1;
    if (jy < ds_joy_up.get())
      dy = -1;
    else if (jy > ds_joy_down.get())
      dy = 1;
  }
  if (dx != 0 || dy != 0) {
    // The speed table is indexed by direction + 1 for x (entries 0 to 2) and direction + 4 for y
    // (entries 3 to 5).
    ds_pointer_x.set(int16_t(ds_pointer_x.get() + ds_pointer_speed.get(uint32_t(1 + dx))));
    ds_pointer_y.set(int16_t(ds_pointer_y.get() + ds_pointer_speed.get(uint32_t(4 + dy))));
    ds_pointer_moved.set(1);
  }
  ds_pointer_guard.set(0);
}

// Takes three readings of the stick at rest and uses their average as its centre; each threshold
// is half the centre, so a centre x of 100 gives right 50 and left -50.
void calibrate_joystick() {
  int sx = 0, sy = 0;
  for (int i = 0; i < 3; ++i) {
    joy_read();
    sx += ds_joy_x.get();
    sy += ds_joy_y.get();
  }
  int16_t cx = int16_t(sx / 3), cy = int16_t(sy / 3);
  ds_joy_centre_x.set(cx);
  ds_joy_centre_y.set(cy);
  ds_joy_right.set(int16_t(cx >> 1));
  ds_joy_left.set(int16_t(-(cx >> 1)));
  ds_joy_down.set(int16_t(cy >> 1));
  ds_joy_up.set(int16_t(-(cy >> 1)));
}

// The mouse state around a switch of the tick handler.
void mouse_switch(uint8_t shift_y) {
  // Polls once before the mickey counts are zeroed, then sets the x shift to 1 and the y shift to
  // shift_y.
  if (!mouse_in_use()) return;
  mouse_poll();
  ds_mickeys_x.set(0);
  ds_mickeys_y.set(0);
  ds_mickey_shift_x.set(1);
  ds_mickey_shift_y.set(shift_y);
}

// The game's own end: the demo's text, then the one way out.
[[noreturn]] void platform_end(int code) {
  // In a demo, the end text is shown and the screen cleared before host_exit, which does not
  // return.
  if (demo_on()) {
    ds_demo_mode.set(ds_demo_mode.get() == 0x62 ? 0 : 1);
    modules.fatal_message(ds_text_demo_end.ptr());
    modules.screen_clear();
  }
  host_exit(code);
}

// The timer and the keyboard put back when the program ends.
void timer_exit_step() {
  // Installed as an exit step by platform_install; it restores only after a full install, because
  // ds_timer_installed is set last there.
  if (ds_timer_installed.get()) timer_restore();
}

// Entry i (word fields signed).
TqEntry entry(int16_t i) { return ds_tq_entries[uint32_t(i)]; }

// Caches the head's due tick so that tq_serve compares a single value; an empty queue (-1) gets
// TQ_NONE_DUE instead.
void set_head(int16_t i) {
  ds_tq_head.set(i);
  ds_tq_head_due.set(i < 0 ? TQ_NONE_DUE : entry(i).due().get());
}

}  // namespace

// ---- Install and exit -----------------------------------------------------------------

void platform_install() {
  ds_anim_call_key.set(10);
  ds_timer_8ef8.set(2);
  ds_timer_8efa.set(5);
  ds_timer_8efc.set(5);
  host_pump();

  uint8_t buttons = 0;
  // The joystick is enabled only when present with both buttons up and not in a demo; it is
  // calibrated from its resting position.
  if (host_joy_read(nullptr, nullptr, &buttons) && (buttons & 3) == 0 && !demo_on()) {
    ds_joy_enabled.set(1);
    calibrate_joystick();
  }

  if (!demo_on() && ds_mouse_allowed.get() && mouse_reset() != 0) {
    ds_mickeys_x.set(0);
    ds_mickeys_y.set(0);
    ds_mickey_shift_x.set(1);
    ds_mickey_shift_y.set(1);
    ds_mouse_present.set(1);
  } else {
    ds_mouse_present.set(0);
  }

  // -1 marks that no pointer has been drawn yet.
  ds_pointer_drawn_x.set(-1);
  ds_pointer_drawn_y.set(-1);
  modules.sound_defaults();

  // The handlers go in only after the pointer and sound state are ready; the installed flag is set
  // last.
  host_set_pit_divisor(GAME_PIT_DIVISOR);
  ds_saved_timer_vector.set(BIOS_TIMER_ENTRY);
  host_set_tick_handler(timer_isr);
  kbd_install();
  host_add_exit_step(EXIT_STEP_TIMER, timer_exit_step);
  ds_input_installed.set(1);
  input_reset();
  ds_timer_installed.set(1);
}

void timer_restore() {
  host_set_tick_handler(nullptr);
  // Puts back the standard PIT divisor.
  host_set_pit_divisor(65536);
  kbd_restore();
  ds_input_installed.set(0);
  ds_timer_installed.set(0);
}

void platform_exit() { platform_end(0); }

void platform_exit_failure() { platform_end(EXIT_FATAL); }

// ---- Tick handlers ---------------------------------------------------------------------

void timer_isr() {
  ds_ticks.set(ds_ticks.get() + 1);
  if (ds_prescaler.get() == 0)
    bios_tick();
  else
    ds_prescaler.set(uint8_t(ds_prescaler.get() - 1));
  modules.sound_gate_check();
  if (demo_on()) {
    // The low bits of the tick count pace the demo: one step every 128 ticks, or every 16 when
    // ds_demo_pace is nonzero.
    uint32_t mask = ds_demo_pace.get() == 0 ? 0x7F : 0x0F;
    if ((ds_ticks.get() & mask) == 0) modules.demo_step();
    demo_pointer_step();
  }
  modules.music_tick();
  pointer_step();
}

// On prescaler ticks only the race sound runs; the race step runs on the fourth tick with the BIOS
// tick, unless the race is held.
void race_isr() {
  ds_ticks.set(ds_ticks.get() + 1);
  if (ds_prescaler.get() != 0) {
    ds_prescaler.set(uint8_t(ds_prescaler.get() - 1));
    modules.race_sound_tick();
    return;
  }
  bios_tick();
  if (ds_race_running.get() != 0 && ds_race_hold.get() == 0) modules.race_step();
}

// Clears the click, buttons and key steps so that nothing pressed before the switch carries over
// into it.
void race_isr_enter() {
  ds_race_timer_060a.set(0);
  host_set_tick_handler(race_isr);
  keymap_set_active(ds_race_running.get() != 0);
  mouse_switch(6);  // vertical mouse motion is damped by 64 during races
  ds_click.set(0);
  ds_buttons.set(0);
  ds_key_steps.set(0);
  ds_player_phys.steering().set(0);
  ds_race_tick_phase.set(0);
  modules.race_sound_enter();
}

void race_isr_leave() {
  host_set_tick_handler(timer_isr);
  keymap_set_active(false);
  modules.race_sound_leave();
  mouse_switch(1);
  ds_click.set(0);
  ds_buttons.set(0);
  ds_key_steps.set(0);
}

// ---- The timer queue ----------------------------------------------------------------------

void tq_clear() {
  // The free list is chained through prev: entry i points to i + 1, and the last entry points to
  // -1.
  ds_tq_head.set(-1);
  ds_tq_tail.set(-1);
  for (int16_t i = 0; i < TQ_ENTRIES; ++i) entry(i).prev().set(i + 1 < TQ_ENTRIES ? int16_t(i + 1) : -1);
  ds_tq_free.set(0);
  ds_tq_head_due.set(TQ_NONE_DUE);
}

int16_t tq_insert(int16_t delay, int16_t key) {
  // The flag stays set for the whole insert and is cleared on both exits.
  ds_tq_inserting.set(1);
  int16_t e = ds_tq_free.get();
  if (e < 0) {
    ds_tq_inserting.set(0);
    return -1;
  }
  ds_tq_free.set(entry(e).prev().get());
  // A delay of 5 at tick 100 gives a due tick of 105.
  int32_t due = int32_t(ds_ticks.get()) + delay;
  entry(e).due().set(due);
  entry(e).key().set(key);

  // The place: behind the last entry due no later, and among entries due on
  // the same tick behind those with an equal or higher key.
  int16_t p = ds_tq_tail.get();
  // A delay of 0 skips the search, so the entry goes at the tail. Example: with tail entries due
  // 105 (key 10) and 108, a new entry due 105 with key 5 walks back past 108, stops at the key-10
  // entry, and goes behind it.
  if (delay != 0) {
    while (p >= 0 && (entry(p).due().get() > due || (entry(p).due().get() == due && entry(p).key().get() < key)))
      p = entry(p).prev().get();
  }
  // next is the entry after the place, or the old head when the new entry goes first.
  int16_t next = p >= 0 ? entry(p).next().get() : ds_tq_head.get();
  entry(e).prev().set(p);
  entry(e).next().set(next);
  if (next >= 0)
    entry(next).prev().set(e);
  else
    ds_tq_tail.set(e);
  if (p >= 0)
    entry(p).next().set(e);
  else
    set_head(e);
  ds_tq_inserting.set(0);
  return e;
}

// Unlinks the entry and pushes it onto the free list through prev; index must be a linked entry.
void tq_remove(int16_t index) {
  int16_t prev = entry(index).prev().get(), next = entry(index).next().get();
  if (prev >= 0)
    entry(prev).next().set(next);
  else
    set_head(next);
  if (next >= 0)
    entry(next).prev().set(prev);
  else
    ds_tq_tail.set(prev);
  entry(index).prev().set(ds_tq_free.get());
  ds_tq_free.set(index);
}

void tq_schedule_call(int16_t animation, int16_t delay) {
  // When the queue is full, the call is dropped without notice.
  int16_t e = tq_insert(delay, int16_t(ds_anim_call_key.get()));
  if (e < 0) return;
  entry(e).kind().set(TQ_CALL);
  entry(e).arg().set(animation);
}

void tq_cancel_call(int16_t animation) {
  // Matching calls are set to kind 0 rather than unlinked, so tq_serve later removes them without
  // calling anything; n bounds the walk at TQ_ENTRIES steps.
  for (int16_t i = ds_tq_head.get(), n = 0; i >= 0 && n < TQ_ENTRIES; i = entry(i).next().get(), ++n)
    if (entry(i).kind().get() == TQ_CALL && entry(i).arg().get() == animation) entry(i).kind().set(0);
}

bool tq_serve() {
  int16_t head = ds_tq_head.get();
  // Serves at most one entry per call; the head is removed before anim_tick, so that call may
  // queue new entries.
  if (head < 0 || int32_t(ds_ticks.get()) < ds_tq_head_due.get()) return false;
  int16_t kind = entry(head).kind().get(), arg = entry(head).arg().get();
  tq_remove(head);
  if (kind == TQ_CALL) modules.anim_tick(arg);
  return true;
}

// Returns 1, 0 or -1 by the sign of v.
int16_t sign(int16_t v) { return int16_t(v > 0) - int16_t(v < 0); }
