// Cars, parts and the car model table.
#pragma once

inline constexpr int CAR_MODELS = 25;
