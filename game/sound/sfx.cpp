// The speaker effects: gate, tone and click steps timed by busy waits on the
// sound timeline.
#include "sound/sfx.h"

#include "platform/audio.h"
#include "platform/host.h"
#include "pc/kbd.h"
#include "sound/sound.h"

namespace {

int32_t (*rnd_hook)(int32_t) = nullptr;
uint32_t own_rnd = 1;  // the effects' own generator, used without a hook

// What a loop count's length leaves over a whole nanosecond, carried from
// one hold to the next within an effect so that its holds add up exactly.
uint64_t count_rest = 0;

constexpr uint32_t TONE_HZ = 1193180;
constexpr uint16_t GATE_DIVISOR = 47;
constexpr uint64_t TONE_SETTLE_US = 20, CLICK_US = 25;

int32_t fx_rnd(int32_t n) {
  if (rnd_hook) return rnd_hook(n);
  own_rnd = own_rnd * 1103515245u + 12345u;
  return int32_t(((own_rnd >> 16) & 0x7FFF) % uint32_t(n));
}

// A 16-bit loop count: 0 runs the loop 65536 times.
uint32_t loop_count(uint32_t n) {
  n &= 0xFFFF;
  return n ? n : 65536;
}

uint16_t calibration() { return ds_delay_calibration.get(); }

void wait_counts(uint64_t counts) {
  uint64_t units = counts * COUNT_NS_NUM + count_rest;
  count_rest = units % COUNT_NS_DEN;
  host_busy_wait_ns(units / COUNT_NS_DEN);
}

void gate_on() {
  spk_divisor(GATE_DIVISOR);
  spk_gate_on();
}

void tone(int32_t hz, uint64_t hold) {
  spk_divisor(uint16_t(TONE_HZ / uint32_t(hz)));
  host_busy_wait_us(TONE_SETTLE_US);
  wait_counts(hold);
}

// One click of the speaker's data bit (with the gate off).
void click() {
  spk_port61(uint8_t(host_port61_get() ^ 2));
  host_busy_wait_us(CLICK_US);
}

void click_hold(uint32_t n) {
  click();
  wait_counts(fx_hold_nested(n, calibration()));
}

// Ten up and down sweeps of eight tones 10 Hz apart around c.
void warble(int32_t c) {
  for (int i = 0; i < 10; ++i) {
    for (int32_t f = c - 40; f <= c + 30; f += 10) tone(f, fx_hold_high(calibration()));
    for (int32_t f = c + 40; f >= c - 30; f -= 10) tone(f, fx_hold_high(calibration()));
  }
}

// Every effect starts here: false with the sound switched off.
bool effect_begins() {
  count_rest = 0;
  return ds_sound_on.get() != 0;
}

}  // namespace

uint32_t fx_hold_60(uint16_t k) { return loop_count(uint32_t(k) * 60 >> 8); }
uint32_t fx_hold_100(uint16_t k) { return loop_count(uint32_t(k) * 100 >> 8); }
uint32_t fx_hold_high(uint16_t k) { return loop_count(k >> 8); }

uint64_t fx_hold_nested(uint32_t n, uint16_t k) {
  uint32_t v = n * k;  // the DOS program's 32-bit product
  return uint64_t(loop_count(v >> 8)) * ((v >> 24) + 1);
}

void snd_init() {
  ds_delay_calibration.set(DELAY_CALIBRATION);
  spk_divisor(GATE_DIVISOR);
  host_add_exit_step(EXIT_STEP_SPEAKER, spk_off);
}

void snd_set_rnd(int32_t (*source)(int32_t)) { rnd_hook = source; }

void spk_off() { spk_gate_off(); }

void fx_click() {
  if (!effect_begins()) return;
  gate_on();
  for (int i = 0; i < 9; ++i)
    for (int32_t f : {2990, 3000, 3010, 3000}) tone(f, fx_hold_60(calibration()));
  spk_gate_off();
}

void fx_chirp_hi() {
  if (!effect_begins()) return;
  gate_on();
  warble(6200 + fx_rnd(100));
  spk_gate_off();
}

void fx_chirp_lo() {
  if (!effect_begins()) return;
  gate_on();
  warble(5200);
  spk_gate_off();
}

void fx_clank() {
  if (!effect_begins()) return;
  gate_on();
  spk_gate_off();
  for (int i = 0; i < 60; ++i) click_hold(uint32_t(fx_rnd(200) | 10));
  spk_gate_off();
}

void fx_thud() {
  if (!effect_begins()) return;
  gate_on();
  for (int32_t f = 130; f >= 90; f -= 4) tone(f, fx_hold_nested(1000, calibration()));
  spk_gate_off();
}

void fx_hit() {
  if (!effect_begins()) return;
  gate_on();
  for (int i = 0; i < 10; ++i) tone(2000 + fx_rnd(6000), fx_hold_100(calibration()));
  spk_gate_off();
  for (int i = 0; i < 30; ++i) click_hold(uint32_t(fx_rnd(120) | 2));
  gate_on();
  for (int i = 0; i < 10; ++i) tone(4000 + fx_rnd(5000), fx_hold_100(calibration()));
  spk_gate_off();
  for (int i = 0; i < 20; ++i) click_hold(uint32_t(fx_rnd(220) | 2));
  spk_gate_off();
}

void fx_crash() {
  if (!effect_begins()) return;
  for (int pass = 0; pass < 3; ++pass) {
    gate_on();
    for (int i = 0; i < 10; ++i) tone(3000 + fx_rnd(5000), fx_hold_60(calibration()));
    // Falling crunches, down to a random floor.
    int32_t k = fx_rnd(30) + 18;
    for (int32_t v = 200;;) {
      spk_gate_off();
      for (int c = 0; c < 2; ++c) click_hold(uint32_t((v - 15) | fx_rnd(v)));
      v -= 5;
      if (!(k < v)) break;
    }
    // Rattling.
    int32_t m = fx_rnd(300) + 40;
    spk_gate_off();
    for (int c = 0; c < 30; ++c) click_hold(uint32_t(fx_rnd(m) | 2));
    // Settling bits, slower and slower.
    int32_t e = fx_rnd(100) + 50;
    for (int32_t i = 16;; i += 5) {
      spk_gate_off();
      for (int c = 0; c < 4; ++c) click_hold(uint32_t((i - 15) | fx_rnd(i)));
      if (i + 5 >= e) break;
    }
  }
  spk_gate_off();
}
