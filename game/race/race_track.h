// The course: the town's streets (segments 0..179), the drag strip
// (180..379) and the road-race course (380..1119), built into the five course
// arrays from the game's random generator and the executable's course tables.
#pragma once

#include <cstdint>

#include "ds/ds_race.h"

// Builds the whole course, then the road-race course with a new variant.
void track_build_all();
// Rebuilds the road-race course, segments 380..1119, from the piece list of
// the variant in DS:0x5E0C. With 100, or when DS:0x5E0C holds no variant
// (10 or more), a new variant is drawn first.
void track_build_course(uint16_t variant);
// Puts the overhead sign `bit` on a random segment base..base + range - 1
// (one segment back when its right roadside has bit 0x02), clearing its roadside.
void route_sign(int16_t range, uint16_t base, uint16_t bit);
// Curve ramps of the piece interpreter, from the cursor for up to n segments
// (never reaching segment 1090): the curve value rises (ramp) or falls
// (ramp_down) by the curve step per segment, starting from the nearest
// multiple of the step towards 0 of the current value.
void ramp(uint16_t n);
void ramp_down(uint16_t n);

// The town's streets alone (the first step of track_build_all).
void track_build_town();

// The road-race part's roadsides and surface as track_build_all left them,
// put back before every rebuild; cleared by the process reset of the tests.
void track_forget_snapshot();

inline constexpr uint16_t TOWN_END = 180, DRAG_END = 380;  // first segments of the drag strip and the road race
inline constexpr uint16_t VARIANT_DRAW = 100;              // track_build_course: draw a new variant
