// The garage screen: the current car in the bay under its name, the places
// of the picture and the car that open the commands, the capacity warnings
// and the end of the game; and the commands that work on the current car
// without leaving the screen: paint, body options, stickers, tyres and the
// car's information.
#pragma once

#include <cstdint>

inline constexpr uint16_t GARAGE_PICTURE = 1032, STICKER_SHEET = 1200, SPRAY_PICTURE = 1218;
inline constexpr int16_t GARAGE_SCREEN = 10, GARAGE_FIRST_PLACE = 116, GARAGE_PLACES = 18;
inline constexpr int16_t GARAGE_OVER = 666, BROKE_RESULT = 5;
inline constexpr int16_t CAR_ROW = 152;
// The car's five places, by command, in the order of a model's entry.
inline constexpr int16_t CAR_PLACE_IDS[5] = {11, 13, 9, 10, 12};
inline constexpr int16_t PLACE_TYPE = 11, DEAD_PLACE_TYPE = 14;
inline constexpr int PAINTS = 6;
inline constexpr int16_t PAINT_COST = 20, STICKER_COST = 5;
inline constexpr int32_t PAINT_TIME = 2184, TYRE_TIME = 1092, STICKER_TIME = 546;
inline constexpr int16_t STICKER_X = 24, STICKER_Y = 11, STICKER_W = 264, STICKER_H = 69;

enum GarageMessage : int16_t {
  MSG_TOO_MANY_CARS = 0x0D30,
  MSG_ONE_PART_OVER = 0x0D76,
  MSG_PARTS_OVER = 0x0DC7,
  MSG_NO_CAR = 0x0EFA,
  MSG_NO_TYRES = 0x0F4E,
  MSG_PAINT_MONEY = 0x10A1,
  MSG_NO_CAR_CHOSEN = 0x1867,
  MSG_NOT_EGA = 0x18AD,
  MSG_NO_ROOF = 0x1914,
  MSG_NO_OPTION = 0x1936,
  MSG_OPTION_MONEY = 0x1959,
  MSG_STICKER_MONEY = 0x1975,
  MSG_BROKE = 0x17FF,
};

// Garage mode 0 re-arms the screen, 1 redraws the garage and the car, 2
// redraws it with a car brought into an empty bay, 3 follows a change of
// cars. Returns the command picked, or 666 when the game has ended.
int16_t garage_screen(int16_t mode);
// The warnings of a garage with more than 15 cars or 130 parts.
void garage_capacity_warn();
// The garage record (116..133) whose identifier is id, or 0 when none has it.
int16_t hotspot_find(int16_t id);
void garage_hotspots_register();
// The five car places never hit.
void garage_hotspots_nocar();
// The five car places of a model over the car standing at (x, y).
void garage_hotspots_car(uint16_t model, int16_t x, int16_t y);
void garage_name_clear();
// The drawing parameters of a car (DS:0x827A on).
void garage_draw_params(uint16_t car);
// Draws a car of the pool in a drawing mode, at the bay's row.
void garage_car_draw(int16_t mode, uint16_t car);

void set_paint_palette(int16_t c);
void paint_job();
// Body option 4, 2 or 1 on or off.
void customize(int16_t option);
void stickers();
void change_tires();
void car_info();
// Fills the list model with the car's parts and four lines more; labels and
// wear are DS offsets of a word and a byte array. Returns the count.
int16_t car_info_list(uint16_t car, uint16_t labels, uint16_t wear);
// The car's top speed (from the physics when it runs); 0 until then.
int16_t car_max_speed(int16_t which);

// Patches the decimal number v into the line of a message text at its
// first placeholder character (the set at DS:0x50B6): the rest of the line
// is the room, the terminator written after the digits becomes a blank.
// False when the line has no placeholder.
bool text_patch_number(uint16_t line, int32_t v);
