// Allocators over the machine image: far blocks, the work arena, the video
// pools, bitmap headers and the free lists of car and part records.
#pragma once

#include <cstdint>

#include "ds/ds_garage.h"
#include "ds/ds_machine.h"
#include "machine/mem.h"

// ---- Work arena: one far block of 65000 bytes ------------------------------
inline constexpr uint16_t ARENA_SIZE = 65000;
inline constexpr uint16_t ARENA_HIGH_EMPTY = 60;

enum ArenaKind : uint16_t { ARENA_LOW = 0, ARENA_LOW_STACK = 1, ARENA_HIGH_STACK = 2, ARENA_HIGH = 3 };

void arena_init();
farptr arena_alloc(uint16_t size, uint16_t kind);
void arena_reset();
void arena_clear();
void arena_reset_stacks();
void arena_pop_low(uint16_t n);
void arena_pop(uint16_t n);
void arena_low_shrink(uint16_t n);

// ---- Far blocks --------------------------------------------------------------
farptr far_alloc(uint16_t size, uint16_t fatal);
void far_free(farptr p);
[[noreturn]] void out_of_memory();

// ---- Off-screen video pools: four banks of 31999 bytes -----------------------
inline constexpr uint16_t VRAM_BANK_ROOM = 31999;
farptr vram_pool_alloc(uint16_t size, uint8_t* bank);

// ---- Bitmap headers (48 bytes in far memory) ---------------------------------
inline constexpr uint16_t BITMAP_HEADER = 48;
enum BitmapField : uint16_t {
  BM_WIDTH = 0,
  BM_HEIGHT = 2,
  BM_SIZE = 4,
  BM_DATA = 36,
  BM_MASK = 40,
  BM_ROW_BYTES = 44,
  BM_FLAGS = 46
};
farptr bitmap_alloc(uint16_t width, uint16_t height, uint8_t mode, uint8_t flags, farptr header);
void bitmap_init(farptr header, farptr data, farptr mask, uint16_t width, uint16_t height, uint8_t flags);
farptr bitmap_make(farptr data, farptr mask, uint16_t width, uint16_t height, uint8_t flags);

// ---- Record pools ------------------------------------------------------------
struct RecordPool {
  DsVar<uint16_t> head;  // DS offset of the first free record, 0 when none
  DsVar<uint16_t> used;  // records in use
  uint16_t first;        // DS offset of record 0
  uint16_t count;
  uint16_t size;
  uint16_t link;       // offset of the link word in a record
  uint16_t free_mark;  // offset of the word that holds 0xFFFF while free
};
inline constexpr RecordPool CAR_POOL{
    ds_car_pool_head, ds_car_pool_used, ds_car_records.off, CAR_RECORDS, CarRec::size, 38, 2};
inline constexpr RecordPool PART_POOL{
    ds_part_pool_head, ds_part_pool_used, ds_part_records.off, PART_RECORDS, PartRec::size, 6, 4};

void mem_pools_init();
void pools_reset(uint16_t new_game);
