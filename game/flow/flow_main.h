// The top of the game: the title, a new game or a loaded one, and the garage
// loop that carries out the commands of the garage and the trips out of it.
#pragma once

#include <cstdint>

// Garage commands (the codes of garage_screen).
enum GarageCommand : int16_t {
  CMD_NEWSPAPER = 1,
  CMD_DRIVE_IN = 2,
  CMD_CALENDAR = 3,
  CMD_MENU = 4,
  CMD_SELL_PARTS = 5,
  CMD_YOUR_CARS = 6,
  CMD_PAINT = 7,
  CMD_TYRES = 8,
  CMD_TRANSMISSION = 9,
  CMD_ENGINE_BAY = 10,
  CMD_OPTION2 = 11,
  CMD_OPTION1 = 12,
  CMD_OPTION4 = 13,
  CMD_STICKERS = 14,
  CMD_GAS_STATION = 15,
  CMD_CAR_INFO = 16,
  CMD_MESSAGE = 17,
  CMD_MUSIC = -40,
  CMD_GAME_OVER = 666,
};
// Codes of the quit menu (menu 27) and of the start.
enum : int16_t { QUIT_PROGRAM = -20, QUIT_BACK = -22, QUIT_CLOSE = -4, QUIT_SAVE = -3, START_NEW = -1 };
inline constexpr int16_t LOAD_FAILED = -666, GAME_OVER_QUIT = 4;
inline constexpr uint16_t NEWSPAPER_PICTURE = 1021, NAME_ENTRY_PICTURE = 1016;
inline constexpr int16_t HEADLINE_Y = 136, DATE_Y = 121;

// Runs the game: the start-ups for testing, the garage loop, then the end.
[[noreturn]] void game_main();
// Returns when the player quits; in_garage starts it in the garage with the
// game already set up.
void game_loop(bool in_garage = false);
// The title and what the game needs after it; always -1.
int16_t title_and_setup();
// What a game needs after the title: the game's screen mode, the random
// generator, the courses, the tables and the pictures.
void game_setup();
void title_sequence();
// The name entry: 0 when a new game was begun, else the code of the hotspot clicked.
int16_t new_game_prompt();
// The newspaper's front page; the code of its menu (1 and 2 open the classified ads).
int16_t newspaper_front();

// What the loop does after a garage command.
struct GarageNext {
  enum Kind { garage, start, quit } kind;
  int16_t value;  // the next garage mode, or the code the start goes on with
};
// Carries out one command of the garage (neither 0 nor 666).
GarageNext garage_command(int16_t command);
// The end of a game: the end-of-summer screen when the summer alone ended
// it, the hall of fame, then the game-over menu's code.
int16_t game_end();
// The trips to the drive-in (command 2) and the gas station (15): the next garage mode.
int16_t garage_trip(int16_t command);
