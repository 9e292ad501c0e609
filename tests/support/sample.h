// The sample game for in-process tests: the generated executable, loaded.
#pragma once

#include <string>

#include "gen/kxgen.h"

// Loads the executable built from img (packed as opt says) into the machine
// image through the real loader; returns the loader's message on failure.
std::string load_game_image(const kxgen::GameImage& img, const kxgen::ExeOptions& opt = {});
// The whole sample game, loaded.
void load_sample_game();
