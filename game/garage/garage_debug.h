// KX_DEBUG_GARAGE=CARS[,MONEY[,PARTS]]: a new game straight into the garage
// with stock cars, money and spare parts, for testing the garage's commands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the variable asks for: the models of the cars (the first goes into
// the bay), the dollars, the types of the spare parts.
struct GarageStart {
  std::vector<uint16_t> models;
  int32_t money = 750;
  std::vector<uint16_t> parts;
};
// Reads the variable's text; false with the reason for text it cannot take.
bool garage_start_parse(const std::string& text, GarageStart* out, std::string* why);
// Runs the game from the garage when the variable is set; returns otherwise.
void garage_debug_main();
