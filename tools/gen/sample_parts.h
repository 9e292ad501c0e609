// The sample game's data, one function per area of the game.
#pragma once

#include "gen/kxgen.h"

namespace kxgen {

// Start-up: the DOS switch texts, the data file's name, the out-of-memory text.
void sample_machine(GameImage& img);

}  // namespace kxgen
