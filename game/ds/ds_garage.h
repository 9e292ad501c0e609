// DGROUP: cars and parts: the car and part records and their pools, and the
// car drawing's words.
#pragma once

#include <cstdint>

#include "machine/mem.h"

// ---- Cars and parts -----------------------------------------------------------------
// A car (40 bytes), named by its DS offset; 0 means no car. The slot words
// hold the DS offsets of part records (0: empty).
struct CarRec : DsRecord<40> {
  using DsRecord::DsRecord;
  constexpr DsVar<uint16_t> value() const { return field<uint16_t>(0); }  // dollars
  constexpr DsVar<uint16_t> model() const { return field<uint16_t>(2); }  // 0xFFFF while free
  constexpr DsVar<uint8_t> paint() const { return field<uint8_t>(4); }
  constexpr DsVar<uint8_t> car_class() const { return field<uint8_t>(5); }
  // Slots +6 (transmission), +8 (engine), +10, +12, +14, +16, +18 (tyres).
  constexpr DsArray<uint16_t, 7> slots() const { return block<uint16_t, 7>(6); }
  constexpr DsVar<uint16_t> transmission() const { return field<uint16_t>(6); }
  constexpr DsVar<uint16_t> engine() const { return field<uint16_t>(8); }
  constexpr DsVar<uint16_t> slot10() const { return field<uint16_t>(10); }
  constexpr DsVar<uint16_t> slot12() const { return field<uint16_t>(12); }
  constexpr DsVar<uint16_t> slot14() const { return field<uint16_t>(14); }
  constexpr DsVar<uint16_t> slot16() const { return field<uint16_t>(16); }
  constexpr DsVar<uint16_t> tyres() const { return field<uint16_t>(18); }
  constexpr DsArray<uint8_t, 2> trans_fastenings() const { return block<uint8_t, 2>(20); }  // 3 = fastened
  constexpr DsArray<uint8_t, 9> bay_fastenings() const { return block<uint8_t, 9>(22); }
  constexpr DsVar<int8_t> fitting() const { return field<int8_t>(31); }  // the car runs while positive
  constexpr DsVar<int8_t> tune() const { return field<int8_t>(32); }
  constexpr DsVar<uint16_t> fuel() const { return field<uint16_t>(34); }
  constexpr DsVar<uint16_t> appearance() const { return field<uint16_t>(36); }  // sticker and body options
  constexpr DsVar<uint16_t> next() const { return field<uint16_t>(38); }
};

// A part (8 bytes); 0 means no part.
struct PartRec : DsRecord<8> {
  using DsRecord::DsRecord;
  constexpr DsVar<uint16_t> value() const { return field<uint16_t>(0); }  // dollars
  constexpr DsVar<int16_t> wear() const { return field<int16_t>(2); }     // hundredths of a percent; -128 special
  constexpr DsVar<uint16_t> type() const { return field<uint16_t>(4); }   // 0xFFFF while free
  constexpr DsVar<uint16_t> next() const { return field<uint16_t>(6); }   // spare-parts chain
};

// The pools' records (the free lists' words are in memory.h's pools).
inline constexpr int CAR_RECORDS = 16, PART_RECORDS = 140;
inline constexpr DsTable<CarRec, CAR_RECORDS> ds_car_records{0x83B0};
inline constexpr DsTable<PartRec, PART_RECORDS> ds_part_records{0x866A};

// The drive-in's scratch car, outside the pools, and its own part records:
// the transmission DS:0x9000, the engine DS:0x9008, then after the car the
// tyres DS:0x9038, the slot-10 part DS:0x9040 and the slots 12, 14 and 16 from
// DS:0x9048.
inline constexpr CarRec ds_scratch_car{0x9010};
inline constexpr DsTable<PartRec, 2> ds_scratch_drive_parts{0x9000};
inline constexpr DsTable<PartRec, 5> ds_scratch_upper_parts{0x9038};

// ---- Part types -------------------------------------------------------------------
// A part type (8 bytes). Categories: 0 engine, 1 transmission, 2 the parts of
// slots 12-16, 3 the part of slot 10, 4 tyres.
struct PartTypeRec : DsRecord<8> {
  using DsRecord::DsRecord;
  constexpr DsVar<uint16_t> price() const { return field<uint16_t>(0); }  // dollars, new
  constexpr DsVar<uint8_t> type_class() const { return field<uint8_t>(2); }
  // The model families the part fits, as the low four bits of a stock-parts word.
  constexpr DsVar<uint8_t> fits() const { return field<uint8_t>(3); }
  constexpr DsVar<int8_t> category() const { return field<int8_t>(4); }
  constexpr DsVar<uint16_t> name() const { return field<uint16_t>(6); }  // message offset from DS:0x2C02
};
inline constexpr int PART_TYPES = 44, PART_CATEGORIES = 5;
inline constexpr DsTable<PartTypeRec, PART_TYPES> ds_part_types{0x4806};
// The wear of a new part, by category.
inline constexpr DsArray<int16_t, PART_CATEGORIES> ds_start_wear{0x4966};
// How many slot 12-16 parts a car takes, by the class of its slot-10 part.
inline constexpr DsArray<int16_t, 5> ds_upper_count{0x5126};

// The list model the part and car lists fill: word 0 the count, then each
// entry's text (a message offset).
inline constexpr DsArray<uint16_t, 1 + PART_RECORDS> ds_list_model{0x49E0};

// ---- Car drawing ----------------------------------------------------------------
inline constexpr DsVar<uint32_t> ds_car_point4{0x8266};  // a pair of words of the car drawing

// ---- Car models ---------------------------------------------------------------------
// A car model (10 bytes): 25 on sale and the police car (model 25).
struct ModelRec : DsRecord<10> {
  using DsRecord::DsRecord;
  constexpr DsVar<uint16_t> price() const { return field<uint16_t>(0); }      // dollars
  constexpr DsVar<uint8_t> model_class() const { return field<uint8_t>(2); }  // 0..8
  constexpr DsVar<int8_t> next_on_sale() const { return field<int8_t>(3); }   // negative ends the list
  constexpr DsVar<uint16_t> stock_parts() const { return field<uint16_t>(4); }
  constexpr DsVar<uint16_t> name() const { return field<uint16_t>(6); }     // message offset from DS:0x2C02
  constexpr DsVar<uint16_t> drawing() const { return field<uint16_t>(8); }  // for the garage drawing
};
inline constexpr int MODELS = 26, MODEL_POLICE = 25;
inline constexpr DsTable<ModelRec, MODELS> ds_models{0x7D86};
inline constexpr DsVar<int8_t> ds_first_on_sale{0x7D16};

// A model's body options (10 bytes): the sprite set, and the pictures of body
// option 4, of the option bit 8, of option 2 and of option 1 (0: the model takes none).
struct OptionRec : DsRecord<10> {
  using DsRecord::DsRecord;
  constexpr DsVar<uint16_t> sprite_set() const { return field<uint16_t>(0); }
  constexpr DsVar<uint16_t> option4() const { return field<uint16_t>(2); }
  constexpr DsVar<uint16_t> bit8() const { return field<uint16_t>(4); }
  constexpr DsVar<uint16_t> option2() const { return field<uint16_t>(6); }
  constexpr DsVar<uint16_t> option1() const { return field<uint16_t>(8); }
};
inline constexpr DsTable<OptionRec, MODELS> ds_model_options{0x8DF0};
