// DGROUP: the picture libraries, RAD_ERED, the hall of fame and the random
// generator.
#pragma once

#include <cstdint>

#include "machine/mem.h"
// ---- Picture libraries ---------------------------------------------------------
inline constexpr int PIC_SLOTS = 277;
inline constexpr int LIB1_MAX = 9;  // LIB2 starts at picture 1000, slot 9
inline constexpr uint16_t PIC_SLOT_SIZE = 48;
inline constexpr uint16_t PIC_TABLE_SEG = 0x489B;  // the picture table (0x389B in the executable)
inline constexpr uint16_t PIC_ENTRY = 30;          // bytes of a directory entry
inline constexpr uint8_t PIC_MARKER = 0xBC;
// Fields of a picture table slot: the directory entry, then the loader's own.
enum PicField : uint16_t {
  PIC_WIDTH = 0,
  PIC_HEIGHT = 2,
  PIC_PLANES = 6,
  PIC_CODES = 7,
  PIC_OFFSET = 24,
  PIC_PACKED = 28,
  PIC_BANK = 30,
  PIC_DATA = 32,
  PIC_SPARE = 36,
  PIC_SPARE_WORD = 44,
  PIC_SPARE_BYTE = 46,
};
inline constexpr DsVar<uint16_t> ds_pic_table_seg{0x691C};
inline constexpr DsVar<uint16_t> ds_lib1_count{0x8BC8};
inline constexpr DsVar<uint16_t> ds_lib2_count{0x8DD2};
inline constexpr DsVar<uint16_t> ds_lib1_name{0x8DD4};  // DS offsets of the names in use
inline constexpr DsVar<uint16_t> ds_lib2_name{0x8DD6};
inline constexpr DsVar<uint16_t> ds_lib1_handle{0x4ED8};
inline constexpr DsVar<uint16_t> ds_lib2_handle{0x4EDA};
inline constexpr DsArray<uint16_t, 2> ds_lib1_names{0x4EDC};  // candidate names, first for open types 2 and 5
inline constexpr DsArray<uint16_t, 2> ds_lib2_names{0x4EE0};
inline constexpr DsVar<uint16_t> ds_text_insert_disk{0x4EE4};  // DS offsets of the executable's texts
inline constexpr DsVar<uint16_t> ds_text_lib_missing{0x4EE6};
inline constexpr DsVar<uint16_t> ds_text_disk_error{0x4EE8};
inline constexpr DsVar<uint16_t> ds_text_hall_write{0x4EEA};
inline constexpr DsVar<uint16_t> ds_drive{0x6C68};       // current DOS drive, 3 = C:
inline constexpr DsVar<uint16_t> ds_sel_count{0x6C6A};   // of the selected library: DS offsets of
inline constexpr DsVar<uint16_t> ds_sel_handle{0x6C6C};  // its count word, its handle word, its name,
inline constexpr DsVar<uint16_t> ds_sel_name{0x6C6E};    // and the other library's handle word
inline constexpr DsVar<uint16_t> ds_sel_other_handle{0x6C70};
inline constexpr DsBytes<32> ds_run_table{0x4EEE};       // 16 run lengths, then 16 run values
inline constexpr DsVar<uint16_t> ds_pic_reinit{0x4F0E};  // re-initialise the bitmap before decoding
inline constexpr DsVar<farptr> ds_pic_buffer{0x7564};    // the shared decode buffer
inline constexpr uint16_t PIC_BUFFER_SIZE = 18000;
inline constexpr DsVar<uint16_t> ds_no_parking{0x0280};  // "nouemem": pictures are not parked
inline constexpr DsVar<uint16_t> ds_data_disk{0x70E2};   // the first start-up list fitted in memory
inline constexpr DsVar<uint16_t> ds_slow_machine{0x82C6};
inline constexpr uint16_t PIC_LIST_START = 0x4C20;  // pictures of the start-up
inline constexpr uint16_t PIC_LIST_GAME = 0x4C28;   // pictures of the game

// ---- RAD_ERED --------------------------------------------------------------------
inline constexpr int RAD_ERED_BLOCKS = 13;
inline constexpr DsBytes<9> ds_rad_ered_name{0x4E0A};           // the data file's name, "rad_ered"
inline constexpr DsVar<uint16_t> ds_rad_ered_name_ref{0x4EA2};  // DS offset of that name
inline constexpr DsArray<uint16_t, RAD_ERED_BLOCKS> ds_rad_ered_offsets{0x4EA4};
inline constexpr DsArray<uint16_t, RAD_ERED_BLOCKS> ds_rad_ered_lengths{0x4EBE};
inline constexpr DsBytes<64> ds_rad_ered_path{0x6C72};
inline constexpr DsBytes<21> ds_text_rad_ered_missing{0x4F10};
inline constexpr DsBytes<21> ds_text_rad_ered_short{0x4F25};

// ---- Hall of fame ----------------------------------------------------------------
inline constexpr int HALL_ENTRIES = 10;
inline constexpr uint16_t HALL_ENTRY_SIZE = 23;
inline constexpr DsVar<int16_t> ds_hall_count{0x7646};
inline constexpr DsBytes<HALL_ENTRIES * HALL_ENTRY_SIZE> ds_hall_table{0x82CA};
inline constexpr DsBytes<12> ds_hall_file_name{0x4F3A};
inline constexpr uint8_t HALL_SCRAMBLE = 0x80;  // stored texts are 7-bit

// ---- The random generator --------------------------------------------------------
inline constexpr DsVar<int16_t> ds_rnd_x{0x6C62};
inline constexpr DsVar<int16_t> ds_rnd_y{0x6C64};
inline constexpr DsVar<int16_t> ds_rnd_z{0x6C66};
