// Cars, parts and the car model table.
#pragma once

#include "ds/ds_garage.h"

inline constexpr int CAR_MODELS = 25;
