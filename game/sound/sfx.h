// Speaker effects of the workshop and the race: a click, chirps, a clank, a
// thud, a hit and a crash, played synchronously with timed tone steps and
// direct clicks of the speaker's data bit.
//
// The DOS program timed them with delay loops calibrated at start-up; here a
// loop count is a busy wait of a fixed length on the sound timeline, so the
// effects sound the same on any machine. A busy wait that crosses a timer
// tick runs the tick on the spot, so the music may change the speaker in the
// middle of an effect, as it did under DOS.
#pragma once

#include <cstdint>

#include "ds/ds_sound.h"
#include "machine/mem.h"

// One loop count lasts 1144320 / 3432 ns (about 333.4 ns).
inline constexpr uint64_t COUNT_NS_NUM = 1144320, COUNT_NS_DEN = 3432;

void snd_init();
// The random source of the effects (rnd_for_sound at start-up); null leaves
// them their own generator.
void snd_set_rnd(int32_t (*source)(int32_t));
// Gate off (at program exit).
void spk_off();

// Each plays to its end, and ends with the gate off; with the sound switch
// off each does nothing.
void fx_click();
void fx_chirp_hi();
void fx_chirp_lo();
void fx_clank();
void fx_thud();
void fx_hit();
void fx_crash();

// ---- The timing rules, for the tests -----------------------------------------------------------
// Loop counts of the holds for a calibration k (0 stands for 65536 counts in
// each loop, as in the DOS program's loop instruction).
uint32_t fx_hold_60(uint16_t k);
uint32_t fx_hold_100(uint16_t k);
uint32_t fx_hold_high(uint16_t k);
// The nested delay for n x k: (inner, 0 meaning 65536) x outer counts.
uint64_t fx_hold_nested(uint32_t n, uint16_t k);
