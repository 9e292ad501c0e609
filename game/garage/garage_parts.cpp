// Parts: their value, the spare parts' chain, fitting and taking out, and the
// lists of spare parts.
#include "garage/garage_data.h"

#include "ds/ds_flow.h"
#include "ds/ds_ui.h"
#include "flow/flow_state.h"
#include "machine/memory.h"

namespace {

constexpr uint16_t RECORD_FREE = 0xFFFF;
constexpr int16_t WEAR_SHOWN_AS_IS = -128, WEAR_PER_PERCENT = 100;

bool pool_part(uint16_t part) { return ds_part_records.index_of(part) >= 0; }
bool pool_part_in_use(uint16_t part) { return pool_part(part) && PartRec{part}.type().get() != RECORD_FREE; }

// The car of the pool whose slot word lies at DS offset `slot` (transmission
// to tyres), or 0 when the offset is no such word of a car in use.
uint16_t slot_car(uint16_t slot) {
  const uint16_t first = ds_car_records.off;
  if (slot < first || uint32_t(slot - first) >= ds_car_records.bytes) return 0;
  const uint16_t at = uint16_t((slot - first) % CarRec::size);
  const uint16_t car = uint16_t(slot - at);
  if (at < SLOT_TRANSMISSION || at > SLOT_TYRES || at % 2 != 0) return 0;
  return CarRec{car}.model().get() != RECORD_FREE ? car : 0;
}

}  // namespace

bool part_record(uint16_t part) {
  return pool_part(part) || ds_scratch_drive_parts.index_of(part) >= 0 || ds_scratch_upper_parts.index_of(part) >= 0;
}

uint16_t part_value(uint16_t part) {
  if (!part_record(part)) return 0;
  const PartRec p{part};
  const uint16_t type = p.type().get();
  if (part_type_category(type) == CAT_ENGINE && part_type_class(type) == 0) return CLASS0_ENGINE_VALUE;
  return p.value().get();
}

uint16_t spare_add(uint16_t type, uint16_t value) {
  const uint16_t part = part_alloc();
  if (part == 0) return 0;
  const PartRec p{part};
  p.type().set(type);
  p.wear().set(start_wear(part_type_category(type)));
  p.value().set(value);
  p.next().set(ds_spare_parts.get());
  ds_spare_parts.set(part);
  return part;
}

uint16_t spare_unlink(uint16_t part) {
  if (part != 0) chain_unlink(PART_POOL, ds_spare_parts, part);
  return part;
}

uint16_t part_release(uint16_t part, int16_t keep) {
  if (!pool_part_in_use(part)) return 0;
  const PartRec p{part};
  const uint16_t value = p.value().get();
  // A part already among the spare parts leaves their chain first, so that
  // the chain never runs through it twice nor on into the free list.
  spare_unlink(part);
  if (keep) {
    p.next().set(ds_spare_parts.get());
    ds_spare_parts.set(part);
  } else {
    part_free(part);
  }
  return value;
}

void part_install(uint16_t part, uint16_t slot) {
  if (slot_car(slot) == 0 || !pool_part_in_use(part)) return;
  const uint16_t old = ds_rw(slot);
  if (old == part) return;
  spare_unlink(part);
  const uint16_t car = ds_current_car.get();
  if (old != 0) {
    car_value_change(car, -int32_t(part_value(old)));
    part_release(old, 1);
  }
  ds_ww(slot, part);
  PartRec{part}.next().set(0);
  car_value_change(car, part_value(part));
}

void part_uninstall(uint16_t slot) {
  if (slot_car(slot) == 0) return;
  const uint16_t part = ds_rw(slot);
  if (!pool_part_in_use(part)) return;
  car_value_change(ds_current_car.get(), -int32_t(part_value(part)));
  part_release(part, 1);
  ds_ww(slot, 0);
}

int16_t spares_collect(int16_t category, uint16_t parts, uint16_t wear, int16_t count) {
  uint16_t r = ds_spare_parts.get();
  for (int n = 0; n < PART_RECORDS && pool_part(r) && count >= 0 && count < PART_RECORDS; ++n) {
    const PartRec p{r};
    const uint16_t type = p.type().get();
    if (part_type_category(type) == category) {
      ++count;
      ds_ww(uint16_t(parts + 2 * count), r);
      ds_list_model.set(uint32_t(count), int16_t(part_type_name(type)));
      if (wear != 0) {
        const int16_t w = p.wear().get();
        ds_wb(uint16_t(wear + count), uint8_t(w == WEAR_SHOWN_AS_IS ? w : w / WEAR_PER_PERCENT));
      }
    }
    r = p.next().get();
  }
  ds_list_model.set(0, count);
  return count;
}
