// DGROUP: DOS services (program segment prefix, error variables, the far
// heap), the work arena, the video pools and the record pools' words, and the
// start-up's switches.
#pragma once

#include <cstdint>

#include "machine/mem.h"
// ---- DOS ---------------------------------------------------------------------
inline constexpr DsVar<uint16_t> ds_psp_seg{0x6313};
inline constexpr DsVar<uint8_t> ds_dos_major{0x6315};
inline constexpr DsVar<uint8_t> ds_dos_minor{0x6316};
inline constexpr uint16_t DS_BSS_START = 0x6C22;  // the DOS program's uninitialised data,
inline constexpr uint16_t DS_BSS_END = 0x8F10;    // cleared by dos_init
// Error variables: the DOS code of the last failure, and the run-time's error number
// taken from the DOS program's own mapping table.
inline constexpr DsVar<uint16_t> ds_doserrno{0x6318};
inline constexpr DsVar<uint16_t> ds_errno{0x630D};
inline constexpr DsArray<int8_t, 0x59> ds_dos_errno_map{0x6352};
// The far heap.
inline constexpr uint16_t HEAP_SEGS = 20;
inline constexpr DsArray<uint32_t, HEAP_SEGS> ds_heap_segs{0x62A2};  // top offset word, segment word
inline constexpr DsVar<uint16_t> ds_heap_first{0x64A0};              // first far heap segment
inline constexpr DsVar<uint16_t> ds_heap_rover{0x64A4};              // segment where the next search starts
inline constexpr DsVar<uint16_t> ds_near_heap_start{0x6496};
inline constexpr DsVar<uint16_t> ds_heap_granule{0x64A6};   // the far heap's growth granule
inline constexpr DsVar<uint16_t> ds_near_heap_end{0x629C};  // current end of DGROUP's allocation

// ---- Memory -------------------------------------------------------------------
// The DOS program's own record of its data segment, and the far heap's growth granule.
inline constexpr DsVar<uint16_t> ds_dgroup_seg{0x6C60};
inline constexpr DsVar<farptr> ds_arena_base{0x6CD0};
inline constexpr DsVar<uint16_t> ds_arena_low_end{0x8F00};     // end of the permanent low area
inline constexpr DsVar<uint16_t> ds_arena_low_depth{0x7B14};   // depth of the low mark stack
inline constexpr DsVar<uint16_t> ds_arena_high_start{0x78DE};  // start of the permanent high area
inline constexpr DsVar<uint16_t> ds_arena_high_index{0x7D80};  // current high mark, 60 when empty
inline constexpr uint16_t ARENA_MARKS = 61;                    // mark table entries 0..60
inline constexpr DsArray<uint16_t, ARENA_MARKS> ds_arena_marks{0x8B02};
inline constexpr DsVar<farptr> ds_arena_car_cache{0x0294};   // car drawing's pointer into the arena
inline constexpr DsBytes<32> ds_text_out_of_memory{0x4BEE};  // the DOS program's own text
inline constexpr uint16_t VRAM_BANKS = 4;
inline constexpr DsVar<farptr> ds_vram_base{0x4C14};
inline constexpr DsArray<uint16_t, VRAM_BANKS> ds_vram_used{0x4C18};
// The record pools' free lists: the first free record (0: none) and the records in use.
inline constexpr DsVar<uint16_t> ds_car_pool_head{0x7EB4};
inline constexpr DsVar<uint16_t> ds_car_pool_used{0x7EB6};
inline constexpr DsVar<uint16_t> ds_part_pool_head{0x7EBA};
inline constexpr DsVar<uint16_t> ds_part_pool_used{0x7EBC};

// ---- Start-up ------------------------------------------------------------------
// The DOS program's own switch texts.
inline constexpr DsBytes<2> ds_switch_1{0x0264};
inline constexpr DsBytes<8> ds_switch_nomouse{0x0266};
inline constexpr DsBytes<5> ds_switch_demo{0x026E};
inline constexpr DsBytes<5> ds_switch_auto{0x0273};
inline constexpr DsBytes<8> ds_switch_nouemem{0x0278};
// Words the DOS-side start-up only sets; their meaning is the DOS program's.
inline constexpr DsVar<uint16_t> ds_startup_5aee{0x5AEE};
inline constexpr DsVar<uint8_t> ds_startup_equipment{0x5AF0};  // copy of the BIOS equipment byte
inline constexpr DsVar<uint16_t> ds_startup_5af1{0x5AF1};
inline constexpr DsVar<uint16_t> ds_vga_adapter{0x0254};  // the adapter is driven as a VGA
inline constexpr DsVar<uint16_t> ds_startup_0250{0x0250};
