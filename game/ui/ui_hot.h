// A screen's hotspot run that is rebuilt while the screen is open: the
// records from 204 on, sorted by left x and then top y, closed by a record of
// type 9, and never reaching past record 217.
#pragma once

#include <cstdint>

inline constexpr int16_t HOT_RUN_FIRST = 204, HOT_RUN_LAST = 217;
inline constexpr int16_t HOT_RUN_END_TYPE = 9;

// The fields of a hotspot record to insert.
struct HotSpot {
  int16_t type, scheme, text, id, left, top, right, bottom, next;
};

// Writes the closing record of type 9 at record `at` (within the run).
void hot_close(int16_t at);
// Puts the hotspot into the run at its sorted place, moving the records after
// it (and the closing one) down by one. False, and nothing written, when the
// run has no closing record or its closing record would pass record 217.
bool hot_insert(const HotSpot& h);
// Copies record `from` over record `to`.
void hot_copy(int16_t to, int16_t from);
// Forgets the region in which the last answer held, after the run changed.
void hot_cache_clear();
