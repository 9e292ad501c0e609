// Saved games: the slot scan, the load and save screens and the garage's
// quit menu, and the slot files ("DODAVO%d.SAV") in the DOS program's
// format: the game-state block, the player's cars each followed by its
// fitted parts, the spare parts, the race record, the opponents and the
// clock. A file is checked whole before anything of it is loaded, and a new
// file replaces the old one only once it is written whole.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ds/ds_flow.h"
#include "machine/dos.h"

// ---- Screens ---------------------------------------------------------------------------
// Fills the slot table, the slots' texts and a list of all 15 slots.
void save_slots_scan();
// 0 when a game was loaded, -1 when nothing was (no saved game, cancelled,
// or a file that cannot be read or is refused after menu 31).
int16_t load_game_screen();
// Lets the player save into a slot; the game goes on either way.
void save_game_screen();
// Menu 27 over the garage, with what lay under it put back; its code.
int16_t quit_menu();
// Forgets the save screen's previous choice (a new run).
void save_screen_reset();

// ---- The file --------------------------------------------------------------------------
// The game-state block DS:0x7E9A-0x7EBD that opens a file.
inline constexpr uint16_t SAVE_HEADER = ds_player_name.off;
inline constexpr uint16_t SAVE_HEADER_SIZE = 36;
// At most this much of a file is read; the rest is ignored. The longest
// file the pools allow is 2210 bytes.
inline constexpr size_t SAVE_READ_MAX = 4096;

// Why a file is refused.
enum class SaveCheck : uint8_t {
  ok,
  short_record,    // a record or block runs past the file's end
  too_many_cars,   // more than the 16 records of the car pool
  too_many_parts,  // more than the 140 records of the part pool
  model,           // a car's or an opponent's model outside 0-24
  paint,           // a car's or an opponent's paint outside 0-5
  sticker,         // a car's or an opponent's sticker outside 0-8
  part_type,       // a part type outside 0-43
  course,          // a course number outside 0-9
  clock,           // a negative action time or tick time, or a sum of them that overflows
  name,            // the player's name without its terminator
};
// Checks a file's bytes (the first SAVE_READ_MAX of them) against
// everything a load relies on. A plain function over bytes: it reads
// nothing of the machine image and writes nothing.
SaveCheck save_check(std::span<const uint8_t> file);

// A checked file being read into DGROUP.
struct SaveReader {
  std::span<const uint8_t> bytes;
  size_t at = 0;
  // Copies the next n bytes into the image at `to`; false when fewer are left.
  bool read(farptr to, uint16_t n);
};
// Reads the chain of cars whose head word is at DS offset `head` (one car
// when single is set, which keeps its saved next-car word): 0, or 1 when
// the file ends early or a pool is empty.
int16_t load_car_chain(SaveReader& file, uint16_t head, int16_t single);
// Reads a chain of parts for the word at DS offset `head`: 0 or 1.
int16_t load_part_chain(SaveReader& file, uint16_t head);
// Loads a file that save_check accepted: the game-state block, the pools
// reset and the records taken from them anew (a car's parts before the car),
// the race record, the opponents and the clock, which goes on from the
// saved tick time.
void save_load(std::span<const uint8_t> file);

// A save being collected: the blocks of the image in the file's order, and
// the records already taken.
struct SaveWriter {
  std::vector<DosChunk> chunks;
  std::bitset<CAR_RECORDS> cars;
  std::bitset<PART_RECORDS> parts;
};
// Collects the chain of cars from `car` (one when single is set) with their
// parts: 0, or 1 when a record is outside its pool, free, or met twice.
int16_t save_car_chain(SaveWriter& file, uint16_t car, int16_t single);
// Collects the whole game (DS:0x9470 as it stands); false when a chain is broken.
bool save_collect(SaveWriter& file);
// The bytes of the collected blocks, one after another.
std::vector<uint8_t> save_bytes(const SaveWriter& file);
