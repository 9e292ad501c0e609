// The engine bay: parts bolted in and out one fastening at a time, an engine
// built and stripped in layers (the engine, the slot-10 part, up to three
// slot 12-16 parts), the fitting of byte +31; the transmission's screen and
// the ignition's tuning. Every action costs game time.
#pragma once

#include <cstdint>

// ---- Layers and fastenings ----------------------------------------------------------
inline constexpr int BAY_LAYERS = 5;        // engine, slot 10, slots 12, 14, 16
inline constexpr int BAY_FASTENINGS = 9;    // bytes +22..+30 of the car record
inline constexpr int BAY_ENGINE_PICTURES = 3;
inline constexpr uint16_t BAY_FIRST_ENGINE_PICTURE = 1076;
inline constexpr uint16_t FITTING_OFF_PICTURE = 1094, FITTING_ON_PICTURE = 1095;
inline constexpr int32_t BOLT_CLICK_TIME = 54, FITTING_TIME = 109;

// A fastening's direction on the screen.
enum BoltDir : uint8_t { BOLT_NONE = 0, BOLT_TIGHTENING = 1, BOLT_LOOSENING = 2 };
enum BoltSound : uint8_t { BOLT_SILENT = 0, BOLT_CHIRP = 1, BOLT_THUD = 2 };

// The direction a fastening opens with: 0 none, 1 tightening, 2 and 3 (and
// anything above) loosening.
uint8_t bolt_dir_of(uint8_t byte);
// One click on a fastening: its new byte and direction, the sound, and
// whether it came off. A byte above 3 counts as 3.
struct BoltStep {
  uint8_t byte, dir;
  BoltSound sound;
  bool off;
};
BoltStep bolt_step(uint8_t byte, uint8_t dir);

// The layer (0..4) that fastening k (1..9) belongs to by the counts of
// DS:0x5130, and the first fastening of a layer; -1 / 0 out of range. The
// counts are each kept within 0..2 and their sum within 9.
int bay_bolt_layer(int k);
int bay_first_bolt(int layer);
int bay_bolt_count(int layer);
// The slot word of a layer (8, 10, 12, 14, 16), 0 out of range.
uint16_t bay_layer_slot(int layer);
// The layers present in a car: its filled slots 8..16 before the first empty one.
int bay_layers(uint16_t car);

// Adding a part over `layers` layers: the category offered (DS:0x513C),
// whether one more layer fits (a slot-10 part of class s takes
// upper_count(s) parts over it), and the rule of the part tried.
int16_t bay_add_category(int layers);
bool bay_layer_room(int layers, int16_t upper_n);
struct BayAccept {
  bool accepted;
  int32_t time;
  uint16_t slot;
};
// fits: the part fits the model; pairs: it suits the part beneath (not
// asked for an engine).
BayAccept bay_accept(int layers, bool fits, bool pairs);
// The pairing tables: a slot-10 part of class c over an engine of class e,
// a slot 12-16 part of class c over a slot-10 part of class s. Classes
// outside the tables never pair.
bool bay_pairs_engine(uint8_t engine_class, uint8_t part_class);
bool bay_pairs_slot10(uint8_t slot10_class, uint8_t part_class);

// ---- Pictures and places -------------------------------------------------------------
// The picture of a part of a layer and class: word DS:0x4998 + 2 (base + class),
// the bases 0 (engine), 3 (slot 10) and 8 (slots 12-16); 0 outside the table.
uint16_t bay_part_picture(int layer, uint8_t part_class);
struct BayPos {
  int16_t x, y;
};
// Where a layer's part stands in the bay's picture, by the engine's picture
// (1076-1078; any other takes the first) and the layer (0 beyond the table).
BayPos bay_layer_pos(uint16_t engine_picture, int layer);
// Where fastening k (1..9) lies: the fastening's picture stands at
// (x + 92, y - 3) of the screen and its place is (x + 94, y - 4)-(x + 99, y + 11).
BayPos bay_bolt_pos(uint16_t engine_picture, int k);
// The fitting's place (h, g): its picture stands at (h + 91, g + 2), its
// clickable place (h + 91, g + 2)-(h + 101, g + 17); the plug off or on.
BayPos bay_fitting_pos(uint16_t engine_picture, bool off);

// The native position tables, by engine picture, layer and fastening.
inline constexpr int BAY_LAYER_BOLTS = 2;
extern const BayPos BAY_LAYER_POS[BAY_ENGINE_PICTURES][BAY_LAYERS];
extern const BayPos BAY_BOLT_POS[BAY_ENGINE_PICTURES][BAY_LAYERS][BAY_LAYER_BOLTS];
extern const BayPos BAY_FITTING_POS[BAY_ENGINE_PICTURES][2];

// ---- Time ---------------------------------------------------------------------------
// The time of a removal out of layer n (the outermost): 1638 the engine, 819
// the slot-10 part, 409 a slot 12-16 part.
int32_t bay_removal_time(int layer);
// The ignition's tuning: 3 units a tick, at most 1092.
int32_t tune_time(uint32_t ticks);
// A tune byte moved by one step (+1 advance, -1 retard), kept within -8..4.
int8_t tune_step(int8_t b, int step);

// ---- The screens -----------------------------------------------------------------------
inline constexpr int16_t BAY_SCREEN = 21, TRANS_SCREEN = 20, TUNE_SCREEN = 28;
inline constexpr int16_t BAY_X = 96, BAY_Y = 9, BAY_W = 216, BAY_H = 160;
inline constexpr int16_t TRANS_X = 32, TRANS_Y = 10, TRANS_W = 200, TRANS_H = 175;
inline constexpr int16_t TRANS_BOLT_X = 184, TRANS_BOLT_Y = 84;
inline constexpr int16_t BAY_TEMPLATES = 218, BAY_BUTTONS = 3, BAY_FITTING_ID = 13;
inline constexpr int16_t TUNE_ANIMATION = 8, TUNE_POINTER_X = 176, TUNE_POINTER_Y = 75, TUNE_POINTER_ROWS = 11;
enum BayMessage : int16_t {
  MSG_NOT_RUNNING = 0x0EA1,
  MSG_NO_SPARE_TRANSMISSION = 0x0F72,
  MSG_NO_SPARE_ENGINE = 0x0F97,
  MSG_NO_SPARE_UPPER = 0x0FB5,
  MSG_NO_SPARE_SLOT10 = 0x0FD7,
  MSG_DOES_NOT_FIT = 0x10CD,
  MSG_NO_ROOM = 0x1875,
};

// Whether a part fits the car's model (the model's stock-parts word's low
// four bits against the type's).
bool bay_part_fits(uint16_t car, uint16_t part);

// The engine bay of a car: the current car's is worked on; any other car's
// (the drive-in's scratch car) is only drawn.
void engine_bay(uint16_t car);
void change_transmission();
void ignition_tune(uint16_t car);

// The bay's drawing while it is open (the state engine_bay keeps).
void bay_draw_car();
void bay_draw_parts();
void bay_draw_bolts();
void bay_bolt_draw(int k);
void bay_connector_draw();
// A part's picture sliding into its layer's place (in), or in and out again.
void bay_part_in_anim(uint16_t picture, int layer, bool out_again);
void trans_slide_anim(uint16_t picture, bool out);
void trans_bolt_draw(int i);
