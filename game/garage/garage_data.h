// Cars and parts: the read-only tables of car models and part types, the car
// and part records in their pools and chains, and the operations that build
// cars, move parts between slots and the spare parts, and value them.
//
// Cars and parts are named by the DS offset of their record, 0 for none. A
// car is one of the pool's records or the drive-in's scratch car; a part one
// of the pool's records or one of the scratch car's own. An operation given
// anything else does nothing (and reports 0). Chains are walked at most as
// many steps as their pool has records, so a chain that loops ends too.
#pragma once

#include <cstdint>

#include "ds/ds_garage.h"
#include "machine/memory.h"

inline constexpr int CAR_MODELS = 25;  // on sale; model 25 is the police car
inline constexpr uint16_t SCRATCH_CAR = ds_scratch_car.off;

// Part categories, and the slot words of a car record (offsets in the record).
enum PartCategory : int8_t { CAT_ENGINE = 0, CAT_TRANSMISSION = 1, CAT_UPPER = 2, CAT_SLOT10 = 3, CAT_TYRES = 4 };
enum CarSlot : uint16_t {
  SLOT_TRANSMISSION = 6,
  SLOT_ENGINE = 8,
  SLOT_10 = 10,
  SLOT_12 = 12,
  SLOT_14 = 14,
  SLOT_16 = 16,
  SLOT_TYRES = 18
};
inline constexpr int UPPER_SLOTS = 3;                 // slots 12, 14 and 16
inline constexpr uint8_t FASTENED = 3;                // a fastening byte fully tight
inline constexpr uint16_t CLASS0_ENGINE_VALUE = 100;  // what an engine of class 0 is worth
inline constexpr uint16_t NEW_CAR_FUEL = 40;

// ---- The read-only tables ----------------------------------------------------------
// Each answers for any index: beyond its table a part type has price, class,
// fit and name 0 and category -1, and a model does not exist.
bool model_exists(uint16_t model);
uint16_t part_type_price(uint16_t type);
uint8_t part_type_class(uint16_t type);
uint8_t part_type_fits(uint16_t type);
int8_t part_type_category(uint16_t type);
uint16_t part_type_name(uint16_t type);
// The wear of a new part of a category (0 beyond the five categories).
int16_t start_wear(int16_t category);
// How many slot 12-16 parts a slot-10 part of class c takes: the class beyond
// the table counts as the last one, and the count is kept within 0..3.
int16_t upper_count(uint16_t slot10_class);

// The stock parts that a model's stock-parts word q describes: k = (q >> 1) & 7
// is the engine family, and the fields give the types.
struct StockParts {
  uint16_t transmission, engine, tyres, slot10, upper;
  int16_t upper_count;  // N, how many of `upper` the car takes
};
StockParts stock_parts(uint16_t q);

// Takes a record out of a chain of a pool's records that starts at head and
// runs through their link words (the other cars, the spare parts); its link
// word is cleared. False, and nothing changed, when it is not in the chain.
bool chain_unlink(const RecordPool& pool, DsVar<uint16_t> head, uint16_t rec);

// The appearance word: body options 1, 2, 4 in bits 15, 14, 13, the sticker in bits 8-12.
inline constexpr uint16_t APPEARANCE_OPTION1 = 0x8000, APPEARANCE_OPTION2 = 0x4000, APPEARANCE_OPTION4 = 0x2000;
inline constexpr uint16_t APPEARANCE_STICKER = 0x1F00;
inline constexpr int APPEARANCE_STICKER_SHIFT = 8;

// ---- Cars --------------------------------------------------------------------------
// True for a car record of the pool or the scratch car.
bool car_record(uint16_t car);
// A new stock car of a model (0..25) with the value given: a car record and
// 4 + N part records from the pools (car = 0), or the scratch car and its own
// parts (car = SCRATCH_CAR). A new pool car becomes the current car when
// there is none, else it heads the other cars. Returns the car, or 0 (and
// nothing changed) for another car, an unknown model or a pool too empty.
uint16_t car_new(uint16_t model, uint16_t value, uint16_t car);
// Scraps a car of the pool: out of the bay or the other cars' chain, its parts
// of slots 6-16 to the spare parts (keep) or freed, its tyres freed, each
// part's value taken from the car's. Returns what the car is still worth.
uint16_t car_free(uint16_t car, int16_t keep);
// Option bits: 1, 2, 4 the body options (appearance bits 15, 14, 13), 8 an
// engine of class 2.
uint16_t car_flags(uint16_t car);
// 1 when the car can run (full: and drive: transmission and tyres fastened).
int16_t car_runnable(uint16_t car, int16_t full);
// Every change of a car's value: the value word is an unsigned word, the sum
// taken in 32 bits and kept within 0..65535. Nothing happens for 0 or
// anything that is not a car.
void car_value_change(uint16_t car, int32_t change);

// ---- Parts -------------------------------------------------------------------------
// True for a part record of the pool or of the scratch car.
bool part_record(uint16_t part);
// The value a part adds to a car: its value word, or 100 for a type of
// category 0 and class 0.
uint16_t part_value(uint16_t part);
// A new spare part of a type with the type's start wear, at the head of the
// spare parts; 0 when the pool is empty.
uint16_t spare_add(uint16_t type, uint16_t value);
// Takes a part out of the spare parts' chain; a part not in it leaves the
// chain as it was. Returns the part.
uint16_t spare_unlink(uint16_t part);
// The part's value word (0 for no part); the part goes to the spare parts
// (keep) or back to the pool.
uint16_t part_release(uint16_t part, int16_t keep);
// Fits a part into a slot (the DS offset of a slot word of a car of the pool),
// the slot's old part going to the spare parts; the current car's value
// follows. A part still among the spare parts is taken out of their chain
// first; the slot's own part, or no part, changes nothing.
void part_install(uint16_t part, uint16_t slot);
// Takes the slot's part out to the spare parts; the current car's value
// follows. An empty slot changes nothing.
void part_uninstall(uint16_t slot);
// Lists the spare parts of a category for the list model: from entry
// count + 1 on, parts[i] (a word array at a DS offset), the list's text i and,
// with a wear array (bytes at a DS offset, 0 for none), wear[i] = wear / 100
// (-128 stays -128). The list's count word gets the final count, which is
// returned. Entries stop at the list's room (PART_RECORDS).
int16_t spares_collect(int16_t category, uint16_t parts, uint16_t wear, int16_t count);
