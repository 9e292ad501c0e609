// DOS services: memory control blocks, the program segment prefix, file
// handles over the game folder, and the run-time's far heap.
#pragma once

#include "machine/mem.h"

inline constexpr DsVar<uint16_t> ds_heap_granule{0x64A6};  // the far heap's growth granule
