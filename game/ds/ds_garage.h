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

// ---- Car drawing ----------------------------------------------------------------
// The car just drawn: its body's points and sticker panel in screen
// coordinates (filled from the body's tables, then moved by the car's place).
inline constexpr DsVar<int16_t> ds_car_point3_x{0x8266};  // converted only while above 0
inline constexpr DsVar<int16_t> ds_car_point3_y{0x8268};
inline constexpr DsVar<int16_t> ds_car_point2_x{0x826A};
inline constexpr DsVar<int16_t> ds_car_point2_y{0x826C};
inline constexpr DsVar<uint16_t> ds_car_point2_set{0x8264};  // 1: both coordinates of point 2 nonzero
inline constexpr DsVar<int16_t> ds_car_filler_x{0x826E};
inline constexpr DsVar<int16_t> ds_car_filler_y{0x8270};
inline constexpr DsVar<int16_t> ds_car_panel_x{0x8272};  // a multiple of 8
inline constexpr DsVar<int16_t> ds_car_panel_y{0x8274};
inline constexpr DsVar<uint16_t> ds_car_panel_shift{0x8276};  // the panel's x modulo 8
inline constexpr DsVar<uint16_t> ds_car_figure{0x8280};       // picture of the driver figure
inline constexpr DsArray<int16_t, 4> ds_car_last_rect{0x6CBC};  // x0, y0, x1, y1 as the last drawing left it
// 1: an arriving car drives off again at once; 2 while it does; 0 after car_draw.
inline constexpr DsVar<uint16_t> ds_pass_by{0x5A24};
// Bitmaps the drawing keeps on the work arena's permanent low area: the pump
// overlays of the gas station, the carhop's standing area, the band header.
inline constexpr DsVar<farptr> ds_pump_overlay1{0x028C};
inline constexpr DsVar<farptr> ds_pump_overlay2{0x0290};
inline constexpr DsVar<farptr> ds_carhop_area{0x6CCC};
inline constexpr DsVar<farptr> ds_car_band{0x5A0A};
inline constexpr DsVar<uint16_t> ds_band_start{0x5A20};  // the band's columns the car crosses
inline constexpr DsVar<uint16_t> ds_band_width{0x5A22};

// Read-only tables: the body layout (12 bytes a model), the body points (6
// bytes a model), the stickers (6 bytes each, 1..8), the tyre entries (four
// wheel pictures a class), the paint pairs (palette entries 6 and 7).
inline constexpr DsArray<uint8_t, 26 * 12> ds_car_layout{0x7682};
inline constexpr DsArray<uint8_t, 26 * 6> ds_car_points{0x818C};
struct StickerRec : DsRecord<6> {
  using DsRecord::DsRecord;
  constexpr DsVar<uint16_t> picture() const { return field<uint16_t>(0); }
  constexpr DsVar<uint8_t> x() const { return field<uint8_t>(2); }
  constexpr DsVar<uint8_t> y() const { return field<uint8_t>(4); }
};
inline constexpr int STICKER_COUNT = 8;
inline constexpr DsTable<StickerRec, STICKER_COUNT + 1> ds_stickers{0x7844};  // record 0 is no sticker
inline constexpr int TYRE_CLASS_COUNT = 3;
inline constexpr DsArray<uint16_t, TYRE_CLASS_COUNT * 4> ds_tyre_entries{0x5030};
inline constexpr DsArray<uint8_t, 12> ds_paint_pairs{0x50C2};
// Per scene 0..6: the band a moving car crosses, rows hidden at the bottom,
// the backdrop colour (low byte).
inline constexpr int SCENE_COUNT = 7;
inline constexpr DsArray<int16_t, SCENE_COUNT> ds_scene_band{0x0298};
inline constexpr DsArray<int16_t, SCENE_COUNT> ds_scene_hidden{0x02A6};
inline constexpr DsArray<uint16_t, SCENE_COUNT> ds_scene_backdrop{0x02C2};

// The carhop: per direction the sheet's picture, columns and frames; the
// frame of each step of her walk; the two step lists (16 bytes each).
inline constexpr DsArray<uint16_t, 6> ds_carhop_sheets{0x5A26};
inline constexpr int CARHOP_WALK_STEPS = 84;
inline constexpr DsArray<uint8_t, CARHOP_WALK_STEPS> ds_carhop_frames{0x5A32};
inline constexpr DsArray<uint8_t, 32> ds_carhop_steps{0x5A86};
// The mechanic of the tyre change: standing, crank up, crank down.
inline constexpr DsArray<uint16_t, 3> ds_mechanic_pictures{0x5AAA};
// The jail's bars: a picture (0 draws nothing) and a blit rectangle each.
struct JailBarRec : DsRecord<14> {
  using DsRecord::DsRecord;
  constexpr DsVar<uint16_t> picture() const { return field<uint16_t>(0); }
  constexpr DsArray<int16_t, 6> rect() const { return block<int16_t, 6>(2); }
};
inline constexpr int JAIL_BAR_COUNT = 7;
inline constexpr DsTable<JailBarRec, JAIL_BAR_COUNT> ds_jail_bars{0x533E};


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

// ---- The garage screen ----------------------------------------------------------------
// The drawing parameters of the car in the bay, set from the car before it is drawn.
inline constexpr DsVar<uint16_t> ds_car_drawing{0x827A};      // the model's drawing value
inline constexpr DsVar<uint16_t> ds_car_paint{0x827C};
inline constexpr DsVar<uint16_t> ds_car_tyre_class{0x827E};
inline constexpr DsVar<uint16_t> ds_car_model{0x8282};
inline constexpr DsVar<uint8_t> ds_car_look{0x8285};           // the appearance word's high byte
inline constexpr DsArray<uint16_t, 5> ds_car_part_types{0x8290};  // engine, slots 10, 12, 14, 16
// The car's name on the garage's sign, and the empty name.
inline constexpr DsBytes<47> ds_car_name_text{0x29FF};
inline constexpr DsBytes<1> ds_text_no_name{0x5094};
// The five car places of each model (RAD_ERED block 0): left, top, width and
// height from the car's place, for the commands 11, 13, 9, 10, 12.
inline constexpr uint32_t CAR_PLACE_BYTES = 20;
inline constexpr DsArray<uint8_t, MODELS * CAR_PLACE_BYTES> ds_car_places{0x70E4};
// The identifiers of the places disabled without a car.
inline constexpr DsArray<int16_t, 5> ds_nocar_place_ids{0x508A};
// The characters that mark where a number goes in a message.
inline constexpr DsBytes<2> ds_text_number_mark{0x50B6};
// The car's papers: the x offset of each layer's line, the formats of the
// top speed and the fuel, and the texts of the four lines after the parts
// (DS offsets; the second is the fuel's, the fourth the top speed's).
inline constexpr DsArray<uint16_t, 7> ds_info_x{0x50CE};
inline constexpr DsBytes<9> ds_fmt_top_speed{0x5108};
inline constexpr DsBytes<13> ds_fmt_fuel{0x5111};
inline constexpr DsArray<uint16_t, 4> ds_info_alt_texts{0x511E};
// The engine bay. Pairings: byte 5e + c is nonzero when a slot-10 part of
// class c suits an engine of class e; byte 3s + c when a slot 12-16 part of
// class c suits a slot-10 part of class s.
inline constexpr DsArray<uint8_t, 16> ds_bay_engine_pairing{0x4978};
inline constexpr DsArray<uint8_t, 16> ds_bay_slot10_pairing{0x4988};
// The parts' pictures in the bay, by the part's class from a layer's base.
inline constexpr DsArray<uint16_t, 25> ds_bay_pictures{0x4998};
// A fastening's pictures by its byte (0 the bare hole .. 3 tight).
inline constexpr DsArray<uint16_t, 4> ds_bay_bolt_pictures{0x49CA};
// The transmissions' pictures by class.
inline constexpr DsArray<uint16_t, 5> ds_bay_trans_pictures{0x49D2};
// How many fastenings belong to each layer (engine, slot 10, slots 12-16),
// and the category a part added over n layers has.
inline constexpr DsArray<int16_t, 5> ds_bay_bolt_counts{0x5130};
inline constexpr DsArray<int16_t, 6> ds_bay_layer_category{0x513C};
// While the bay is open: the fitting's picture (0 when absent) and the outermost layer.
inline constexpr DsVar<uint16_t> ds_bay_fitting_picture{0x82AC};
inline constexpr DsVar<int16_t> ds_bay_outer_layer{0x82AE};
// Your cars: the car that stood in the bay before, and the car taken.
inline constexpr DsVar<uint16_t> ds_your_cars_before{0x4F46};
inline constexpr DsVar<uint16_t> ds_your_cars_chosen{0x4F48};
// The counter-offer: its format, and the DS offset of the text it fills.
inline constexpr DsBytes<18> ds_counter_offer_format{0x4F92};
inline constexpr DsVar<uint16_t> ds_counter_offer_text{0x4FA4};
// The shops' dialog text: the ad's name (its 70 bytes hold the garage's name
// text at DS:0x29FF and the save screen's name field), the ad's price
// 70 bytes further, the junk dealer's part name, and the formats of the
// missing amount and the dealer's offer.
inline constexpr DsBytes<70> ds_dialog_text{0x29F8};
inline constexpr DsBytes<33> ds_ad_price_text{0x2A3E};
inline constexpr DsBytes<30> ds_junk_part_name{0x2A5F};
inline constexpr DsBytes<10> ds_fmt_short{0x4F88};
inline constexpr DsBytes<29> ds_fmt_junk_offer{0x4F6B};
// The garage's lists, made on the DOS program's stack: the parts listed,
// their wear bytes, the x offsets of the information lines.
inline constexpr DsArray<uint16_t, 1 + PART_RECORDS> ds_garage_list_parts{0xFA00};
inline constexpr DsArray<int8_t, 1 + PART_RECORDS> ds_garage_list_wear{0xFB20};
inline constexpr DsArray<uint16_t, 12> ds_garage_list_labels{0xFBB0};
// Your cars, on the same stack: the cars listed, the price asked and offered.
inline constexpr DsArray<uint16_t, 1 + CAR_RECORDS> ds_your_cars_list{0xFBCA};
inline constexpr DsVar<uint16_t> ds_asked_price{0xFBEC};
inline constexpr DsVar<uint16_t> ds_offered_price{0xFBEE};
