// DGROUP: the timer interrupt's clocks and switches, and the timer queue.
//
// The DOS program ran its timer four times faster than the BIOS rate (divisor
// 0x4000, 72.8 ticks a second) and did much of its work in the interrupt.
#pragma once

#include <cstdint>

#include "machine/mem.h"

// ---- Installation and the clocks --------------------------------------------
inline constexpr DsVar<uint16_t> ds_video_mode_set{0x0048};  // the game's video mode was set
inline constexpr DsVar<uint16_t> ds_mouse_allowed{0x0262};   // 0 with the "nomouse" switch
inline constexpr DsVar<uint16_t> ds_timer_installed{0x0044};
inline constexpr DsVar<uint16_t> ds_input_installed{0x05E0};
inline constexpr DsVar<uint32_t> ds_ticks{0x05F8};       // +1 every tick: the game's main clock
inline constexpr DsVar<uint32_t> ds_slow_ticks{0x0600};  // +1 every fourth tick (18.2 a second)
inline constexpr DsVar<uint8_t> ds_prescaler{0x0608};    // counts 3, 2, 1, 0
inline constexpr DsVar<uint8_t> ds_race_tick_phase{0x0609};
inline constexpr DsVar<uint16_t> ds_race_timer_060a{0x060A};  // cleared when a race starts
inline constexpr DsVar<uint16_t> ds_demo_mode{0x0610};        // nonzero: the game plays itself; 99: ended by Escape
inline constexpr DsBytes<0x3A> ds_text_demo_end{0x0614};      // shown when a demo ends
inline constexpr DsVar<uint8_t> ds_demo_pace{0x06A6};         // 0: demo step every 128 ticks, else every 16
inline constexpr DsVar<uint16_t> ds_demo_target_x{0x06AE};    // demo pointer target (both 0: none)
inline constexpr DsVar<uint16_t> ds_demo_target_y{0x06B0};
inline constexpr DsVar<uint8_t> ds_pointer_guard{0x06E0};  // the pointer movement is running
inline constexpr DsVar<farptr> ds_saved_timer_vector{0x7AAA};
// Set to 10, 2, 5, 5 at installation; the first is the ordering key of
// scheduled animation calls, the others belong to the game modules.
inline constexpr DsVar<uint16_t> ds_anim_call_key{0x8EF6};
inline constexpr DsVar<uint16_t> ds_timer_8ef8{0x8EF8};
inline constexpr DsVar<uint16_t> ds_timer_8efa{0x8EFA};
inline constexpr DsVar<uint16_t> ds_timer_8efc{0x8EFC};
// The BIOS tick count at 0040:006C.
inline constexpr farptr BIOS_TICKS = fp_make(0x0040, 0x006C);
inline constexpr farptr BIOS_TIMER_ENTRY = fp_make(0xF000, 0xFEA5);
inline constexpr uint32_t GAME_PIT_DIVISOR = 0x4000;

// ---- The timer queue: five 18-byte entries ---------------------------------
inline constexpr int TQ_ENTRIES = 5;
inline constexpr DsVar<int16_t> ds_tq_head{0x0566};
inline constexpr DsVar<int16_t> ds_tq_tail{0x0568};
inline constexpr DsVar<int16_t> ds_tq_free{0x056A};
inline constexpr DsVar<int32_t> ds_tq_head_due{0x056C};  // 0x7FFFFFFF when empty
inline constexpr DsVar<uint8_t> ds_tq_inserting{0x0571};
// An entry (18 bytes): its neighbours in the queue (or the next free entry
// in prev), the tick it falls due, its ordering key, and what it does.
struct TqEntry : DsRecord<18> {
  using DsRecord::DsRecord;
  constexpr DsVar<int16_t> prev() const { return field<int16_t>(0); }
  constexpr DsVar<int16_t> next() const { return field<int16_t>(2); }
  constexpr DsVar<int32_t> due() const { return field<int32_t>(4); }
  constexpr DsVar<int16_t> key() const { return field<int16_t>(8); }
  constexpr DsVar<int16_t> kind() const { return field<int16_t>(10); }
  constexpr DsVar<int16_t> arg() const { return field<int16_t>(12); }
};
inline constexpr DsTable<TqEntry, TQ_ENTRIES> ds_tq_entries{0x0572};
inline constexpr int16_t TQ_CALL = 1;  // kind: call the animation hook
inline constexpr int32_t TQ_NONE_DUE = 0x7FFFFFFF;
