/*
 * Keeps the sorted hotspot run in the UI records up to date. hot_insert scans for the closing
 * record of type 9 and then for the first record whose left x (or, on equal x, top y) is greater
 * than the new one's. It then moves that record and every one after it, the closing one included,
 * down by one with hot_copy, and writes the new hotspot into the gap. Callers clear the region
 * cache afterwards, since the run's layout has changed.
 */
#include "ui/ui_hot.h"

#include "ds/ds_ui.h"
#include "machine/mem.h"

namespace {

void hot_write(int16_t k, const HotSpot& h) {
  const UiRec r{ui_record(k)};
  r.type().set(h.type);
  r.scheme().set(h.scheme);
  r.text().set(h.text);
  r.id().set(h.id);
  r.left().set(h.left);
  r.top().set(h.top);
  r.right().set(h.right);
  r.bottom().set(h.bottom);
  r.next().set(h.next);
}

}  // namespace

void hot_copy(int16_t to, int16_t from) {
  const uint16_t a = ui_record(to), b = ui_record(from);
  for (uint16_t i = 0; i < UI_RECORD_SIZE; ++i) ds_wb(uint16_t(a + i), ds_rb(uint16_t(b + i)));
}

// All four edges set to -1 so that no point counts as inside the remembered region.
void hot_cache_clear() {
  ds_hotspot_left.set(-1);
  ds_hotspot_right.set(-1);
  ds_hotspot_top.set(-1);
  ds_hotspot_bottom.set(-1);
}

void hot_close(int16_t at) {
  if (at < HOT_RUN_FIRST || at > HOT_RUN_LAST) return;
  hot_write(at, HotSpot{HOT_RUN_END_TYPE, 0, 0, 0, 0, 0, 0, 0, 0});
}

bool hot_insert(const HotSpot& h) {
  int16_t end = HOT_RUN_FIRST;
  while (end <= HOT_RUN_LAST && UiRec{ui_record(end)}.type().get() != HOT_RUN_END_TYPE) ++end;
  // A closer at record 217 would be pushed to 218, past the run, so the insert is refused before
  // anything moves.
  if (end >= HOT_RUN_LAST) return false;  // no closing record, or no room after it
  int16_t at = HOT_RUN_FIRST;
  while (at < end) {
    const UiRec r{ui_record(at)};
    const int16_t l = r.left().get(), t = r.top().get();
    if (l > h.left || (l == h.left && t > h.top)) break;
    ++at;
  }
  // Copies from the end backwards so that each record is moved before the one above it overwrites
  // it.
  for (int16_t k = end; k >= at; --k) hot_copy(int16_t(k + 1), k);
  hot_write(at, h);
  return true;
}
