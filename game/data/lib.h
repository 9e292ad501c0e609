// Picture libraries LIB1 and LIB2, RAD_ERED, the hall of fame and the
// random generator.
#pragma once

#include <cstdint>

#include "ds/ds_data.h"
#include "machine/mem.h"

// ---- Picture libraries ---------------------------------------------------------

// Shows the text the variable names through the message hook and ends the program.
[[noreturn]] void lib_fail(DsVar<uint16_t> text);
void lib_open_all(uint16_t ignored, uint16_t open_type);
void lib_select(uint16_t picture);
uint16_t lib_read_dir(uint16_t lib);
uint16_t pic_index(uint16_t picture);
farptr pic_slot(uint16_t picture);
uint16_t pic_load(uint16_t picture, uint16_t park, farptr buffer);
void pic_free(uint16_t picture);
farptr pic_decode(uint16_t picture, farptr bitmap);
farptr pic_get(uint16_t picture, uint16_t arena_kind);
void pic_info(uint16_t picture, uint16_t* width, uint16_t* height, uint8_t* planes);
uint16_t pic_park_list(uint16_t list);
uint16_t pic_load_list(uint16_t list, uint16_t mode);
void pic_free_list(uint16_t list);
uint8_t data_disk_check();
// Unpacks `packed` bytes from src into dst (at most `room` bytes are written);
// returns the number of bytes written.
uint32_t pic_unpack(farptr src, farptr dst, uint16_t packed, const uint8_t codes[16], uint16_t code_count,
                    uint32_t room);

// ---- RAD_ERED ----------------------------------------------------------------------
void rad_ered_load();

// ---- Hall of fame ------------------------------------------------------------------
void hall_load();
void hall_save();
void hall_scramble();
void hall_unscramble();

// ---- The random generator ----------------------------------------------------------
int16_t rnd(int16_t n);
void rnd_seed(int16_t seconds);  // the seeding of rnd(n <= 0) from a time in seconds
int32_t rnd_for_sound(int32_t n);
