// Saved games of the sample, encoded with the generator's own offsets, and
// the faulty ones a load must refuse.
#include <filesystem>
#include <string>

#include "gen/bytes_le.h"
#include "gen/sample_parts.h"

namespace kxgen {

namespace {

// Where the DOS program keeps the records a file's words point at.
constexpr uint16_t CAR_POOL = 0x83B0, PART_POOL = 0x866A;
// The pools hold 16 car records of 40 bytes and 140 part records of 8 bytes; save_file compares
// the handed-out counts with these to fill the free-record words, and sample_save_game_full uses
// exactly all of them.
constexpr int CARS = 16, PARTS = 140, CAR_SIZE = 40, PART_SIZE = 8;
// The opponents block is always 22 records of 18 bytes, 396 bytes, whatever game.opponents holds.
constexpr int HEADER_SIZE = 36, OPPONENTS = 22, OPPONENT_SIZE = 18;
// The sample's opponent names follow this message offset, 16 bytes apart.
constexpr uint16_t OPPONENT_NAMES = 0x0400, NAME_ROOM = 16;


// Hands out record offsets: in the pools' order, or from their ends down.
class Records {
 public:
  // The layout only changes where offsets come from; the counts and the write order stay the same.
  explicit Records(SaveLayout layout) : scattered_(layout == SaveLayout::scattered) {}
  // Each call takes the next index and counts it, even past the pool's size, so cars() and parts()
  // report every record handed out.
  uint16_t car() { return at(CAR_POOL, CAR_SIZE, CARS, cars_++); }
  uint16_t part() { return at(PART_POOL, PART_SIZE, PARTS, parts_++); }
  int cars() const { return cars_; }
  int parts() const { return parts_; }

 private:
  // Scattered layout maps index i to count-1-i, so the first car gets 0x83B0 + 40*15 = 0x8608; an
  // index at or beyond count keeps its own value and lands past the pool.
  uint16_t at(uint16_t pool, int size, int count, int i) const {
    // More records than the pool holds (for the faulty files) go on past it.
    const int k = scattered_ && i < count ? count - 1 - i : i;
    return uint16_t(pool + size * k);
  }
  // Set once from the layout.
  bool scattered_;
  // Read back by save_file for the header's counts and free-record words.
  int cars_ = 0, parts_ = 0;
};

// A chain of parts as its records: the offsets are taken first, in order.
struct PlacedParts {
  // One offset per part, in chain order, so entry i+1 is part i's next word.
  std::vector<uint16_t> at;
};
// Offsets are reserved before any byte is written, so each part can name its successor; the call
// order across all place calls fixes which record each part gets.
PlacedParts place(Records& r, const std::vector<SavePart>& parts) {
  PlacedParts p;
  for (size_t i = 0; i < parts.size(); ++i) p.at.push_back(r.part());
  return p;
}

// Each part is four words: value, wear, type and the next part's offset, 0 for the last. placed
// must hold at least parts.size() offsets.
void add_parts(Bytes& out, const std::vector<SavePart>& parts, const PlacedParts& placed) {
  for (size_t i = 0; i < parts.size(); ++i) {
    add16(out, parts[i].value);
    add16(out, uint16_t(parts[i].wear));
    add16(out, parts[i].type);
    // The chain's link is taken from the reserved offsets, not from where the bytes land in the
    // file.
    add16(out, i + 1 < parts.size() ? placed.at[i + 1] : 0);
  }
}

// One car entry: the record, then its slots' chains. `next` is its next-car word.
struct PlacedCar {
  uint16_t at;
  // One chain per slot, in slot order; an empty slot gets an empty chain.
  std::array<PlacedParts, 7> slots;
};
// All seven slots' part offsets are taken, slot by slot, before the car's own record offset.
PlacedCar place(Records& r, const SaveCar& car) {
  PlacedCar c{};
  for (size_t s = 0; s < car.slots.size(); ++s) c.slots[s] = place(r, car.slots[s]);
  c.at = r.car();
  return c;
}

// The fixed car fields come first and the slot chains after them; faulty_save's offsets assume
// those fixed fields take CAR_SIZE bytes.
void add_car(Bytes& out, const SaveCar& car, const PlacedCar& placed, uint16_t next) {
  add16(out, car.value);
  add16(out, car.model);
  out.push_back(car.paint);
  out.push_back(car.cls);
  // A slot word is 0 when the slot has no parts, otherwise the offset of its first part.
  for (size_t s = 0; s < car.slots.size(); ++s) add16(out, car.slots[s].empty() ? 0 : placed.slots[s].at[0]);
  out.insert(out.end(), car.fastenings.begin(), car.fastenings.end());
  out.push_back(uint8_t(car.fitting));
  out.push_back(uint8_t(car.tune));
  out.push_back(car.byte33);
  add16(out, car.fuel);
  add16(out, car.looks);
  // The next-car word comes from the caller; save_file chains the other cars but takes the current
  // car's word from the game.
  add16(out, next);
  // The chains follow in slot order, matching the order place reserved their offsets.
  for (size_t s = 0; s < car.slots.size(); ++s) add_parts(out, car.slots[s], placed.slots[s]);
}

// Arguments run type, value, wear, while the record is built in value, wear, type order.
SavePart part(uint16_t type, uint16_t value, int16_t wear) { return {value, wear, type}; }

// A car of model m as the sample sells it: transmission, engine, slot 10,
// one part of slot 12 and tyres, and two more in slots 14 and 16 when full.
SaveCar car(int model, uint8_t paint, bool full) {
  SaveCar c;
  c.model = uint16_t(model);
  c.cls = sample_model_class(model);
  c.value = sample_model_price(model);
  c.paint = paint;
  // Slots 0 to 6 of the array; slot 4 and 5 stay empty unless full, giving five parts or seven.
  c.slots[0] = {part(10, 180, 1200)};  // transmission
  c.slots[1] = {part(4, 650, 2500)};   // engine
  c.slots[2] = {part(26, 240, 800)};   // slot 10
  c.slots[3] = {part(22, 90, 400)};    // slot 12
  c.slots[6] = {part(41, 120, 3100)};  // tyres
  if (full) {
    c.slots[4] = {part(23, 110, 0)};
    c.slots[5] = {part(22, 90, 9900)};
  }
  c.fastenings.fill(3);
  // Stored through uint8_t, so -2 becomes 0xFE in the file.
  c.tune = -2;
  c.fuel = 64;
  // 3 << 8 | 0x4000 gives 0x4300.
  c.looks = uint16_t(3 << 8 | 0x4000);  // sticker 3, side pipes
  return c;
}

// The opponents: 7 each from the sample's models of classes 0-2, 3-5 and 6-8,
// then the king in model 24.
Bytes opponents() {
  Bytes b;
  int taken[3] = {0, 0, 0};
  std::vector<int> by_group[3];
  // The last model, SAMPLE_MODELS-1, is left out; classes of 9 or more fall into group 2 through
  // the cap.
  for (int m = 0; m < SAMPLE_MODELS - 1; ++m) by_group[std::min(sample_model_class(m) / 3, 2)].push_back(m);
  for (int i = 0; i < OPPONENTS; ++i) {
    Bytes r(OPPONENT_SIZE, 0);
    // i/7 gives groups 0, 1 and 2 for opponents 0 to 20; opponent 21 would give 3 and is capped,
    // though it takes the king's model anyway.
    const int g = std::min(i / 7, 2);
    // Each group is cycled by its own counter modulo its size, so a group with fewer than seven
    // models repeats some.
    const int model = i == OPPONENTS - 1 ? SAMPLE_MODELS - 2 : by_group[g][size_t(taken[g]++) % by_group[g].size()];
    // The bytes are spread by i; for i = 10: 0, 13, 8, name offset 0x04A0, paint byte 4, drive-in
    // 0, byte 14 is 0, byte 15 is 1.
    r[0] = uint8_t(i % 5);
    r[1] = uint8_t(10 + i % 7);
    r[2] = uint8_t(i * 3 % 11);
    put16(r, 6, uint16_t(OPPONENT_NAMES + NAME_ROOM * i));
    put16(r, 8, uint16_t(model));
    r[10] = uint8_t(i % 6);
    r[11] = i % 4 == 0 ? 1 : 0;  // met at the drive-in
    r[14] = uint8_t(i % 3 == 0 ? 3 : 0);
    r[15] = uint8_t(i % 9);
    b.insert(b.end(), r.begin(), r.end());
  }
  return b;
}

}  // namespace

// Two passes: every record offset is reserved first in load order (current car, other cars,
// spares), then the header and the entries are written in that same order.
Bytes save_file(const SaveGame& game, SaveLayout layout) {
  Records r(layout);
  // The offsets in the order a load takes the records.
  std::optional<PlacedCar> current;
  if (game.current) current = place(r, *game.current);
  std::vector<PlacedCar> others;
  for (const SaveCar& c : game.others) others.push_back(place(r, c));
  const PlacedParts spares = place(r, game.spares);

  Bytes out(HEADER_SIZE, 0);
  // Up to 16 name bytes with the rest zero, so a 16-character name has no terminating zero.
  for (size_t i = 0; i < game.name.size() && i < 16; ++i) out[i] = uint8_t(game.name[i]);
  // Money goes in as its low word, then its high word.
  put16(out, 16, uint16_t(game.money));
  put16(out, 18, uint16_t(uint32_t(game.money) >> 16));
  put16(out, 20, game.ten);
  put16(out, 22, current ? current->at : 0);
  put16(out, 24, others.empty() ? 0 : others[0].at);
  // The first record past those handed out, or 0 once all 16 are taken; the parts word at 32 works
  // the same way with 140.
  put16(out, 26, r.cars() < CARS ? uint16_t(CAR_POOL + CAR_SIZE * r.cars()) : 0);
  put16(out, 28, uint16_t(r.cars()));
  put16(out, 30, spares.at.empty() ? 0 : spares.at[0]);
  put16(out, 32, r.parts() < PARTS ? uint16_t(PART_POOL + PART_SIZE * r.parts()) : 0);
  put16(out, 34, uint16_t(r.parts()));

  // The current car keeps game.current->next rather than pointing at the other cars.
  if (current) add_car(out, *game.current, *current, game.current->next);
  for (size_t i = 0; i < others.size(); ++i)
    add_car(out, game.others[i], others[i], i + 1 < others.size() ? others[i + 1].at : 0);
  add_parts(out, game.spares, spares);
  // Copied as is; faulty_save's offsets assume 8 bytes.
  out.insert(out.end(), game.race.begin(), game.race.end());
  Bytes opp = game.opponents;
  // Padded with zeros or cut to exactly 396 bytes.
  opp.resize(size_t(OPPONENTS) * OPPONENT_SIZE, 0);
  out.insert(out.end(), opp.begin(), opp.end());
  add32(out, uint32_t(game.action_time));
  add32(out, game.tick_time);
  add16(out, game.course);
  return out;
}

// A new game: no cars, no spares, course 3.
SaveGame sample_save_game(const std::string& name) {
  SaveGame g;
  g.name = name;
  g.opponents = opponents();
  g.course = 3;
  return g;
}

SaveGame sample_save_game_with_cars(const std::string& name) {
  SaveGame g = sample_save_game(name);
  g.money = 1234;
  g.current = car(3, 2, false);
  g.current->next = 0x83D8;  // as the DOS program left it when the car was moved into the bay
  g.others.push_back(car(6, 4, true));
  g.spares = {part(42, 60, 0), part(5, 700, 4300), part(24, 130, 200)};
  g.race = {3, 0, 1, 0, 2, 0, 0, 0};
  // 3*6552 + 546*5 = 22386; the tick time is 18*60*7 = 7560.
  g.action_time = 3 * 6552 + 546 * 5;
  g.tick_time = 18 * 60 * 7;
  return g;
}

SaveGame sample_save_game_full(const std::string& name) {
  SaveGame g = sample_save_game(name);
  g.current = car(0, 0, true);
  // Fifteen more cars make 16; with seven parts each that is 112 fitted parts.
  for (int i = 1; i < CARS; ++i) g.others.push_back(car(i, uint8_t(i % 6), true));
  // 140 - 112 = 28 spares, filling the part pool; types cycle 0 to 43.
  for (int i = 0; i < PARTS - CARS * 7; ++i) g.spares.push_back(part(uint16_t(i % 44), uint16_t(10 * i), int16_t(i)));
  return g;
}

// Each name becomes a file name in write_save_seeds.
const std::vector<SaveFaultCase> save_faults = {
    {SaveFault::cut_header, "cut-header"},
    {SaveFault::cut_current_car, "cut-current-car"},
    {SaveFault::cut_fitted_part, "cut-fitted-part"},
    {SaveFault::cut_other_car, "cut-other-car"},
    {SaveFault::cut_spare_part, "cut-spare-part"},
    {SaveFault::cut_race_record, "cut-race-record"},
    {SaveFault::cut_opponents, "cut-opponents"},
    {SaveFault::cut_action_time, "cut-action-time"},
    {SaveFault::cut_tick_time, "cut-tick-time"},
    {SaveFault::cut_course, "cut-course"},
    {SaveFault::too_many_cars, "too-many-cars"},
    {SaveFault::too_many_parts, "too-many-parts"},
    {SaveFault::car_model, "car-model"},
    {SaveFault::opponent_model, "opponent-model"},
    {SaveFault::car_paint, "car-paint"},
    {SaveFault::opponent_paint, "opponent-paint"},
    {SaveFault::car_sticker, "car-sticker"},
    {SaveFault::opponent_sticker, "opponent-sticker"},
    {SaveFault::part_type, "part-type"},
    {SaveFault::course, "course"},
    {SaveFault::negative_action_time, "negative-action-time"},
    {SaveFault::negative_tick_time, "negative-tick-time"},
    {SaveFault::clock_overflow, "clock-overflow"},
    {SaveFault::name_unterminated, "name-unterminated"},
};

// Truncation cases return at once; value cases change g and fall through to the final encoding.
Bytes faulty_save(SaveFault fault) {
  SaveGame g = sample_save_game_with_cars("FAULTY");
  // The 650-byte file's parts: header 36, the current car 40 with its five
  // parts, the other car 40 with seven, three spares, then the fixed blocks.
  const size_t current = HEADER_SIZE, fitted = current + CAR_SIZE, other = fitted + 5 * PART_SIZE;
  // With the with-cars game: current 36, fitted 76, other 116, spare 212, race 236, opponents 244,
  // action 640, tick 644, course 648, total 650.
  const size_t spare = other + CAR_SIZE + 7 * PART_SIZE, race = spare + 3 * PART_SIZE, opp = race + 8;
  const size_t action = opp + OPPONENTS * OPPONENT_SIZE, tick = action + 4, course = tick + 4;
  // Encodes the unchanged with-cars game with the default layout and keeps the first at bytes.
  auto cut = [&](size_t at) {
    Bytes b = save_file(g);
    b.resize(at);
    return b;
  };
  switch (fault) {
    case SaveFault::cut_header:
      // 35 bytes, one short of the header.
      return cut(HEADER_SIZE - 1);
    case SaveFault::cut_current_car:
      return cut(current + 20);
    case SaveFault::cut_fitted_part:
      // 76 + 16 + 3 = 95, three bytes into the third fitted part.
      return cut(fitted + 2 * PART_SIZE + 3);
    case SaveFault::cut_other_car:
      // 155, one byte short of the other car's 40-byte record.
      return cut(other + 39);
    case SaveFault::cut_spare_part:
      return cut(spare + PART_SIZE + 4);
    case SaveFault::cut_race_record:
      return cut(race + 5);
    case SaveFault::cut_opponents:
      return cut(opp + 200);
    case SaveFault::cut_action_time:
      return cut(action + 2);
    case SaveFault::cut_tick_time:
      return cut(tick + 3);
    case SaveFault::cut_course:
      // 649, one byte short of the two-byte course word.
      return cut(course + 1);
    case SaveFault::too_many_cars:
      // Sixteen cars plus a seventeenth; its record index 16 lies past the pool, and the free-car
      // word becomes 0.
      g = sample_save_game_full("FAULTY");
      g.spares.clear();
      g.others.push_back(car(20, 1, false));
      break;
    case SaveFault::too_many_parts:
      // One spare past the full game's 140 parts.
      g = sample_save_game_full("FAULTY");
      g.spares.push_back(part(40, 50, 0));
      break;
    case SaveFault::car_model:
      // The one model opponents() never hands out.
      g.others[0].model = SAMPLE_MODELS - 1;  // the police car
      break;
    case SaveFault::opponent_model:
      // Opponent 5's model word.
      put16(g.opponents, 5 * OPPONENT_SIZE + 8, 0xFFFF);
      break;
    case SaveFault::car_paint:
      // Valid games use paints 0 to 5, so 6 is one past them.
      g.current->paint = 6;
      break;
    case SaveFault::opponent_paint:
      g.opponents[21 * OPPONENT_SIZE + 10] = 6;
      break;
    case SaveFault::car_sticker:
      // 0x0900: sticker 9, no side pipes.
      g.others[0].looks = uint16_t(9 << 8);
      break;
    case SaveFault::opponent_sticker:
      // Valid opponents hold 0 to 8 in byte 15.
      g.opponents[2 * OPPONENT_SIZE + 15] = 0xFF;
      break;
    case SaveFault::part_type:
      // Valid part types in these games run 0 to 43.
      g.spares[2].type = 44;
      break;
    case SaveFault::course:
      g.course = 10;
      break;
    case SaveFault::negative_action_time:
      g.action_time = -546;
      break;
    case SaveFault::negative_tick_time:
      // Sets the sign bit of the 32-bit tick field.
      g.tick_time = 0x80000000u;
      break;
    case SaveFault::clock_overflow:
      // The two times add up to 0x80000000, one past the largest signed 32-bit value.
      g.action_time = 0x7FFFFF00;
      g.tick_time = 0x100;
      break;
    case SaveFault::name_unterminated: {
      Bytes b = save_file(g);
      // 'A' to 'P' fill all 16 name bytes, leaving no zero.
      for (size_t i = 0; i < 16; ++i) b[i] = uint8_t('A' + i);
      return b;
    }
  }
  return save_file(g);
}

// Writes four valid files, then one per fault case, stopping at the first failure; why is passed
// on to write_file.
bool write_save_seeds(const std::string& dir, std::string* why) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    // why may be null; only a given pointer gets the reason.
    if (why) *why = dir + ": " + ec.message();
    return false;
  }
  // Only RUSTY's file uses the scattered layout, so it differs from BETTY's in name and record
  // offsets alone.
  const std::pair<const char*, Bytes> good[] = {
      {"new-game", save_file(sample_save_game("ACE"))},
      {"with-cars", save_file(sample_save_game_with_cars("BETTY"))},
      {"full", save_file(sample_save_game_full("MAX"))},
      {"scattered", save_file(sample_save_game_with_cars("RUSTY"), SaveLayout::scattered)},
  };
  for (const auto& [name, bytes] : good)
    if (!write_file(dir + "/" + name, bytes, why)) return false;
  for (const SaveFaultCase& f : save_faults)
    if (!write_file(dir + "/" + f.name, faulty_save(f.fault), why)) return false;
  return true;
}

}  // namespace kxgen
