// Cars and parts: the read-only tables, and the cars (new, scrapped, their
// option bits, whether they run, their value).
#include "garage/garage_data.h"

#include <algorithm>

#include "data/lib.h"
#include "ds/ds_flow.h"
#include "flow/flow_state.h"
#include "machine/memory.h"

namespace {

constexpr uint16_t RECORD_FREE = 0xFFFF;
constexpr int16_t MAX_UPPER = UPPER_SLOTS;
constexpr int16_t TUNE_SPAN = 13, TUNE_LOW = -8;
constexpr uint8_t BLOWN_CLASS = 2;
constexpr uint16_t FLAG_BLOWN = 8;

bool part_type_known(uint16_t type) { return type < PART_TYPES; }

// A pool car that is not free.
bool pool_car_in_use(uint16_t car) {
  return ds_car_records.index_of(car) >= 0 && CarRec{car}.model().get() != RECORD_FREE;
}

// The class of the part in a slot word, 0 for no part or an unknown type.
uint8_t part_class(uint16_t part) { return part_record(part) ? part_type_class(PartRec{part}.type().get()) : 0; }

// The scratch car's own record for each slot.
uint16_t scratch_part(uint16_t slot) {
  switch (slot) {
    case SLOT_TRANSMISSION:
      return ds_scratch_drive_parts[0].off;
    case SLOT_ENGINE:
      return ds_scratch_drive_parts[1].off;
    case SLOT_TYRES:
      return ds_scratch_upper_parts[0].off;
    case SLOT_10:
      return ds_scratch_upper_parts[1].off;
    default:
      return ds_scratch_upper_parts[2 + (slot - SLOT_12) / 2].off;
  }
}

// Takes the car out of the bay and out of the other cars' chain.
void car_unlink(uint16_t car) {
  if (ds_current_car.get() == car) ds_current_car.set(0);
  chain_unlink(CAR_POOL, ds_other_cars, car);
}

}  // namespace

bool chain_unlink(const RecordPool& pool, DsVar<uint16_t> head, uint16_t rec) {
  auto in_pool = [&pool](uint16_t r) {
    return r >= pool.first && uint32_t(r - pool.first) < uint32_t(pool.count) * pool.size &&
           (r - pool.first) % pool.size == 0;
  };
  uint16_t prev = 0;
  uint16_t r = head.get();
  for (int n = 0; n < pool.count && in_pool(r); ++n) {
    const uint16_t next = ds_rw(uint16_t(r + pool.link));
    if (r == rec) {
      if (prev == 0)
        head.set(next);
      else
        ds_ww(uint16_t(prev + pool.link), next);
      ds_ww(uint16_t(rec + pool.link), 0);
      return true;
    }
    prev = r;
    r = next;
  }
  return false;
}

// ---- The read-only tables ----------------------------------------------------------

bool model_exists(uint16_t model) { return model < MODELS; }

uint16_t part_type_price(uint16_t type) { return part_type_known(type) ? ds_part_types[type].price().get() : 0; }
uint8_t part_type_class(uint16_t type) { return part_type_known(type) ? ds_part_types[type].type_class().get() : 0; }
uint8_t part_type_fits(uint16_t type) { return part_type_known(type) ? ds_part_types[type].fits().get() : 0; }
int8_t part_type_category(uint16_t type) { return part_type_known(type) ? ds_part_types[type].category().get() : -1; }
uint16_t part_type_name(uint16_t type) { return part_type_known(type) ? ds_part_types[type].name().get() : 0; }

int16_t start_wear(int16_t category) {
  return category >= 0 && category < PART_CATEGORIES ? ds_start_wear.get(uint32_t(category)) : 0;
}

int16_t upper_count(uint16_t slot10_class) {
  const uint16_t i = std::min<uint16_t>(slot10_class, ds_upper_count.size - 1);
  return std::clamp<int16_t>(ds_upper_count.get(i), 0, MAX_UPPER);
}

StockParts stock_parts(uint16_t q) {
  const uint16_t k = (q >> 1) & 7, tyres = (q >> 4) & 3, c = (q >> 6) & 3, e = (q >> 8) & 7, s = (q >> 11) & 7;
  return {uint16_t(9 + 3 * c + k + (c == 3 ? 1 : 0)),
          uint16_t(3 * e + k),
          uint16_t(40 + tyres),
          uint16_t(25 + 3 * s + k),
          uint16_t(22 + (q >> 14)),
          upper_count(s)};
}

// ---- Cars --------------------------------------------------------------------------

bool car_record(uint16_t car) { return car == SCRATCH_CAR || ds_car_records.index_of(car) >= 0; }

uint16_t car_new(uint16_t model, uint16_t value, uint16_t car) {
  if ((car != 0 && car != SCRATCH_CAR) || !model_exists(model)) return 0;
  const ModelRec m = ds_models[model];
  const StockParts stock = stock_parts(m.stock_parts().get());

  // The slots in the order they are filled, which is also the order in
  // which a new car takes its part records: the transmission, the engine,
  // the tyres, slot 10, then the N upper parts from the N-th down to slot 12.
  struct Fill {
    uint16_t slot, type;
    int8_t category;
  };
  Fill fills[4 + UPPER_SLOTS] = {{SLOT_TRANSMISSION, stock.transmission, CAT_TRANSMISSION},
                                 {SLOT_ENGINE, stock.engine, CAT_ENGINE},
                                 {SLOT_TYRES, stock.tyres, CAT_TYRES},
                                 {SLOT_10, stock.slot10, CAT_SLOT10}};
  int fill_count = 4;
  for (int16_t i = stock.upper_count; i >= 1; --i)
    fills[fill_count++] = {uint16_t(SLOT_10 + 2 * i), stock.upper, CAT_UPPER};

  // Every record is taken before anything is written: a pool that runs out
  // gets back what was taken, in reverse, and is left as it was.
  uint16_t parts[4 + UPPER_SLOTS] = {};
  const bool from_pools = car == 0;
  if (from_pools) {
    car = car_alloc();
    if (car == 0) return 0;
    for (int i = 0; i < fill_count; ++i) {
      parts[i] = part_alloc();
      if (parts[i] == 0) {
        while (i > 0) part_free(parts[--i]);
        car_release(car);
        return 0;
      }
    }
  } else {
    for (int i = 0; i < fill_count; ++i) parts[i] = scratch_part(fills[i].slot);
  }

  const CarRec c{car};
  c.model().set(model);
  c.value().set(value);
  c.fuel().set(NEW_CAR_FUEL);
  c.car_class().set(m.model_class().get());
  c.paint().set(paint_draw());
  c.fitting().set(1);
  c.tune().set(int8_t(rnd(TUNE_SPAN) + TUNE_LOW));
  for (uint16_t slot = SLOT_12; slot <= SLOT_16; slot = uint16_t(slot + 2)) ds_ww(uint16_t(car + slot), 0);
  for (int i = 3; i < 9; ++i) c.bay_fastenings().set(uint32_t(i), 0);
  for (int i = 0; i < fill_count; ++i) {
    const Fill& f = fills[i];
    const PartRec p{parts[i]};
    p.type().set(f.type);
    p.wear().set(start_wear(f.category));
    p.value().set(part_type_price(f.type));
    p.next().set(0);
    ds_ww(uint16_t(car + f.slot), p.off);
    if (f.category == CAT_UPPER) {
      // Slot 12's fastenings are bytes +25/+26, slot 14's +27/+28, slot 16's +29/+30.
      const uint32_t first = 3 + (f.slot - SLOT_12);
      c.bay_fastenings().set(first, FASTENED);
      c.bay_fastenings().set(first + 1, FASTENED);
    }
  }
  c.trans_fastenings().set(0, FASTENED);
  c.trans_fastenings().set(1, FASTENED);
  for (int i = 0; i < 3; ++i) c.bay_fastenings().set(uint32_t(i), FASTENED);
  c.appearance().set(0);

  if (from_pools) {
    if (ds_current_car.get() == 0) {
      ds_current_car.set(car);
    } else {
      c.next().set(ds_other_cars.get());
      ds_other_cars.set(car);
    }
  }
  return car;
}

uint16_t car_free(uint16_t car, int16_t keep) {
  if (!pool_car_in_use(car)) return 0;
  car_unlink(car);
  const CarRec c{car};
  for (uint16_t slot = SLOT_TRANSMISSION; slot <= SLOT_16; slot = uint16_t(slot + 2)) {
    const uint16_t part = ds_rw(uint16_t(car + slot));
    if (part == 0) continue;
    car_value_change(car, -int32_t(part_release(part, keep)));
    ds_ww(uint16_t(car + slot), 0);
  }
  // The tyres never go to the spare parts, and their value stays in the car's.
  part_release(c.tyres().get(), 0);
  c.tyres().set(0);
  const uint16_t left = c.value().get();
  car_release(car);
  return left;
}

uint16_t car_flags(uint16_t car) {
  if (!car_record(car)) return 0;
  const CarRec c{car};
  const uint16_t a = c.appearance().get();
  uint16_t flags = 0;
  if (a & APPEARANCE_OPTION1) flags |= 1;
  if (a & APPEARANCE_OPTION2) flags |= 2;
  if (a & APPEARANCE_OPTION4) flags |= 4;
  const uint16_t engine = c.engine().get();
  if (part_record(engine) && part_class(engine) == BLOWN_CLASS) flags |= FLAG_BLOWN;
  return flags;
}

int16_t car_runnable(uint16_t car, int16_t full) {
  if (!car_record(car)) return 0;
  const CarRec c{car};
  if (!part_record(c.engine().get()) || c.fitting().get() <= 0 || !part_record(c.slot10().get())) return 0;
  const int16_t n = upper_count(part_class(c.slot10().get()));
  for (int16_t i = 1; i <= n; ++i)
    if (!part_record(ds_rw(uint16_t(car + SLOT_10 + 2 * i)))) return 0;
  // The engine's and slot 10's fastenings (+22..+24), then two per upper part.
  for (int16_t i = 0; i < 3 + 2 * n; ++i)
    if (c.bay_fastenings().get(uint32_t(i)) != FASTENED) return 0;
  if (full) {
    if (!part_record(c.transmission().get()) || !part_record(c.tyres().get())) return 0;
    if (c.trans_fastenings().get(0) != FASTENED || c.trans_fastenings().get(1) != FASTENED) return 0;
  }
  return 1;
}

void car_value_change(uint16_t car, int32_t change) {
  if (car == 0 || !car_record(car)) return;
  const DsVar<uint16_t> value = CarRec{car}.value();
  value.set(uint16_t(std::clamp<int32_t>(int32_t(value.get()) + change, 0, 0xFFFF)));
}
