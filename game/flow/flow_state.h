// The game in progress: the car and part record pools, a new game and its
// opponents, the timed message box, and the garage's capacity and broke checks.
#pragma once

#include <cstdint>

// ---- Record pools ----------------------------------------------------------------
// A record from the free list (its link word cleared, the count up one), or 0
// when the pool is empty.
uint16_t part_alloc();
uint16_t car_alloc();
// Puts a record in use back in front of the free list. 0, an offset that is
// not one of the pool's records and a record already free are ignored.
void part_free(uint16_t part);
void car_release(uint16_t car);

// A paint colour 0..5 for a new car, colours 0-4 twice as often as 5.
uint8_t paint_draw();

// ---- A new game ------------------------------------------------------------------
inline constexpr int32_t NEW_GAME_MONEY = 750, DEMO_MONEY = 10000;
inline constexpr int16_t DEMO_MODEL = 24;
inline constexpr uint16_t DEMO_OPPONENT_NAME = 0x0629;
void new_game();
void opponents_init();
// Opponent i's candidate models: a count, then model numbers; a model taken
// becomes -1.
struct OppCandidates {
  int16_t count = 0;
  int16_t models[26] = {};
};
void opponent_init(int16_t i, OppCandidates& list);

// ---- Shared services ------------------------------------------------------------
// Shows message n in a balloon for the message time (DS:0x05DC) or until a key.
void msg_box(int16_t n);
// 1 when the garage holds 16 cars or more than 130 parts (after telling the player).
int16_t garage_full_check();
// 1 when the player has no car, no spare part and less than 400 dollars.
int16_t broke_check();
inline constexpr uint16_t GARAGE_CARS_MAX = 15, GARAGE_PARTS_MAX = 130;
inline constexpr int32_t BROKE_BELOW = 400;
