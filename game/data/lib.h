// Picture libraries LIB1 and LIB2, RAD_ERED and the hall of fame.
#pragma once

#include "machine/mem.h"

inline constexpr DsBytes<9> ds_rad_ered_name{0x4E0A};        // the data file's name, "rad_ered"
inline constexpr DsVar<uint16_t> ds_no_parking{0x0280};      // "nouemem": pictures are not parked
inline constexpr DsVar<uint16_t> ds_data_disk{0x70E2};       // the data disk is present
inline constexpr DsVar<farptr> ds_pic_buffer{0x7564};        // the shared picture-decoding buffer
inline constexpr DsVar<uint16_t> ds_slow_machine{0x82C6};
inline constexpr uint16_t PIC_LIST_START = 0x4C20;           // pictures of the start-up
inline constexpr uint16_t PIC_LIST_GAME = 0x4C28;            // pictures of the game
