// The sample game's data, one function per area of the game.
#pragma once

#include <algorithm>

#include "gen/kxgen.h"

namespace kxgen {

// Start-up: the DOS switch texts, the data file's name, the out-of-memory text.
void sample_machine(GameImage& img);

// Timer, keyboard and pointer input: the key translation table, pointer
// speeds, per-screen key overrides, the texts of the waiting loop and the demo's end.
void sample_input(GameImage& img);
struct SampleKey {
  uint8_t make, entry;  // make code and its entry in the translation table
  const char* what;
};
const std::vector<SampleKey>& sample_keys();

// Sound: the title tune and the loop noises (in the load image), repeat and
// vibrato tables, the music menu texts, the sound and music switches.
void sample_sound(GameImage& img);
// The title tune's words from its start (a header pair, then the pairs played).
const std::vector<uint16_t>& sample_title_tune();
inline constexpr uint32_t SAMPLE_MUSIC_LIN = 0x2E6B0;  // 3E6B:0000 once loaded at segment 1000h
inline constexpr uint32_t SAMPLE_LOOPS_LIN = 0x2F930;  // 3F93:0000

// Picture libraries, RAD_ERED and the hall of fame: names, texts, tables, lists.
void sample_lib(GameImage& img);
void sample_lib_pictures(Pictures& pics);
// Video driver and graphics: screen-page headers, font, palettes, colour
// schemes, blinds rows and pixel masks.
void sample_video(GameImage& img);

// The UI toolkit: UI records of a few screens and the screen table, dialog
// text fields, messages and balloon styles, the screens' key lists (placed by
// sample_input), screen animation commands, and their pictures.
void sample_ui(GameImage& img);
const std::map<int, std::string>& sample_ui_key_lists();
void sample_ui_pictures(Pictures& pics);

// The course: hill profiles, the drag strip's hill, the road-race piece lists
// (each checked to end before the finish), the course arrays' room (zeros)
// and the road renderer's page headers.
void sample_course(GameImage& img);
// The game flow: the title's and the garage's texts, messages and screens,
// the calendar's layout, the newspaper, and their pictures.
void sample_flow(GameImage& img);
void sample_flow_pictures(Pictures& pics);
// Saved games: the slot files' name templates, the slot table and texts, the
// name prompt, the dialog field, and the pictures of the save and load screens.
void sample_save(GameImage& img);
// The classified ads: headings, messages, formats and the newsprint picture;
// ad_block places a name with its further lines (a count byte before the
// name) among the messages and returns the name's message offset.
void sample_ads(GameImage& img);
void sample_ads_pictures(Pictures& pics);
uint16_t ad_block(GameImage& img, const std::vector<std::string>& lines, const std::string& what);
const std::vector<std::string>& sample_car_ad_lines(int model);
std::vector<std::string> sample_part_ad_lines(int type);
void sample_save_pictures(Pictures& pics);
// A garage command's key: its make code, the command, and what the wall says.
struct GarageKey {
  uint8_t make;
  int16_t command;
  const char* label;
};
const std::vector<GarageKey>& sample_garage_keys();
// Pictures the tests draw with, in unused numbers of the second library: a
// pattern of the sixteen colours, five badges (rings of colours 9..13) and a
// one-plane shape.
inline constexpr uint16_t SAMPLE_TEST_PATTERN = 1247, SAMPLE_BADGE = 1248, SAMPLE_SHAPE = 1253;
inline constexpr int SAMPLE_BADGES = 5;

// The garage screen's data: car places, dialogs' texts, messages; the spray cloud.
void sample_garage(GameImage& img);
void sample_garage_pictures(Pictures& pics);
// The engine bay: pairings, fastenings, layers, pictures' numbers, messages; its pictures.
void sample_bay(GameImage& img);
void sample_bay_pictures(Pictures& pics);

// RAD_ERED's tables: car models, opponents and the models' options in their
// blocks, the other blocks' tables still zero.
void sample_models(GameImage& img);
inline constexpr int SAMPLE_MODELS = 26;  // 25 on sale and the police car
// The body a model is drawn with (the art's bodies; model 25 the police car).
enum class Body : uint8_t;
Body sample_model_body(int model);
const std::vector<std::string>& sample_model_names();
uint8_t sample_model_class(int model);
uint16_t sample_model_price(int model);
const std::vector<std::string>& sample_opponent_names();  // 21 drivers and the king
inline constexpr uint16_t SAMPLE_DEMO_OPPONENT = 3;

// Cars and parts: the part types at DS:0x4806 with their names, the start
// wear, the carburettors per intake class, and each model's stock parts (the
// generator checks the model words against them).
void sample_part_types(GameImage& img);
inline constexpr int SAMPLE_PART_TYPES = 44;
struct SamplePartType {
  const char* name;
  uint16_t price;
  uint8_t cls, fits;  // fits: the families' bits as a stock-parts word's low four bits
  int8_t category;
};
const SamplePartType& sample_part_type(int type);
int16_t sample_start_wear(int category);
// The types of a model's stock parts and how many carburettors it takes.
struct SampleStock {
  uint16_t transmission, engine, tyres, slot10, upper;
  int16_t upper_count;
};
SampleStock sample_model_stock(int model);
uint16_t sample_model_stock_word(int model);
// The car drawing: the bodies' layout and points, the stickers, and the
// executable's tables of tyres, paints, scenes, carhop, mechanic and jail.
// Checks the art against them; runs after sample_models.
void sample_car_drawing(GameImage& img);

// The RAD_ERED block table, written once every area has registered its blocks.
void sample_rad_ered_table(GameImage& img);

}  // namespace kxgen
