// Saved games as files: the layout a save writes, the order a load takes the
// records in, the generator's files as fixed points, every refused file, the
// broken chains a save refuses, and the atomic replace under failing writes,
// commits, closes and renames.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "ds/ds_machine.h"
#include "ds/ds_race.h"
#include "ds/ds_timer.h"
#include "flow/flow_save.h"
#include "flow/flow_state.h"
#include "gen/kxgen.h"
#include "machine/dos.h"
#include "machine/memory.h"
#include "platform/host.h"
#include "support/fixture.h"
#include "support/run.h"
#include "support/sample.h"

namespace {

using kxgen::Bytes;

// Copies all MEM_SIZE bytes of the emulated memory, starting at linear address 0. Comparing two of
// these copies shows whether any byte anywhere was written in between. The refused-files test uses
// this to prove that save_check only reads.
Bytes whole_image() {
  const std::span<uint8_t> m = mem_span_lin(0, MEM_SIZE);
  return Bytes(m.begin(), m.end());
}

// Assembles a little-endian dword, so bytes EE 02 00 00 give 750. The top byte is widened to
// uint32_t before the shift by 24, so a byte of 0x80 or more does not shift into the sign bit of
// an int. Nothing checks bounds: at + 3 must lie inside b.
uint32_t dword_at(const Bytes& b, size_t at) {
  return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24);
}
// A little-endian word, low byte first: 0A 00 gives 10.
uint16_t word_at(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// The n bytes of DGROUP at offset off. These are the reference that file slices are compared with.
Bytes ds_bytes(uint16_t off, uint32_t n) {
  Bytes b(n);
  mem_read(ds_ptr(off), b.data(), n);
  return b;
}
// Nothing checks bounds: at + n must not pass b.size().
Bytes slice(const Bytes& b, size_t at, size_t n) { return Bytes(b.begin() + long(at), b.begin() + long(at + n)); }

// A part in use, of a type, holding a value.
uint16_t new_part(uint16_t type, uint16_t value) {
  // The result of part_alloc is not checked, so a caller must leave room in the pool. The wear is
  // the type times ten (type 22 gives 220), so records of different types differ byte for byte.
  const uint16_t p = part_alloc();
  PartRec{p}.type().set(type);
  PartRec{p}.value().set(value);
  PartRec{p}.wear().set(int16_t(type * 10));
  return p;
}

// A car in use with parts in the given slots (0..6).
uint16_t new_car(uint16_t model, std::initializer_list<int> slots) {
  // All parts are taken from the pool before the car. Slot s gets a part of type 20 + s and value
  // 100 + s, so slot 6 holds type 26 with value 106. The second loop pairs parts[i] with the i-th
  // slot of the list. The parts' next words are left as part_alloc left them.
  std::vector<uint16_t> parts;
  for (int s : slots) parts.push_back(new_part(uint16_t(20 + s), uint16_t(100 + s)));
  const uint16_t c = car_alloc();
  CarRec{c}.model().set(model);
  CarRec{c}.paint().set(2);
  CarRec{c}.fuel().set(77);
  size_t i = 0;
  for (int s : slots) CarRec{c}.slots().set(uint32_t(s), parts[i++]);
  return c;
}

}  // namespace

// The sample's DGROUP with both pools empty, and a folder for the files.
class SaveFile : public KxTest {
 protected:
  // The order matters: the base set-up comes first, then the sample's DGROUP. Then both pools are
  // emptied, and then the game folder is pointed at the temporary folder so DOS file calls land
  // there.
  void SetUp() override {
    KxTest::SetUp();
    load_sample_game();
    pools_reset(1);
    host_set_game_dir(dir.path().c_str());
  }
  // Closes any DOS handles a case left open.
  void TearDown() override { dos_close_all(); }

  // The game as a save writes it.
  Bytes saved() {
    // save_collect returns false on a broken chain. The EXPECT records that failure but still
    // hands back whatever the writer holds.
    SaveWriter w;
    EXPECT_TRUE(save_collect(w));
    return save_bytes(w);
  }
  // A new game of sorts: name, money, race record, opponents and clock set.
  void small_game() {
    // The race record gets the bytes 1..8, so a slice compared with it cannot match zeroed memory
    // by chance. The opponents are copied from the generator's new game for the same name.
    mem_put_string(ds_player_name.ptr(), "ACE");
    ds_money.set(750);
    ds_new_game_ten.set(10);
    for (uint16_t i = 0; i < ds_race_record.size; ++i) ds_wb(uint16_t(ds_race_record.off + i), uint8_t(i + 1));
    const Bytes opponents = kxgen::sample_save_game("ACE").opponents;
    mem_write(ds_ptr(ds_opponents.off), opponents.data(), uint32_t(opponents.size()));
    ds_time_spent.set(12345);
    ds_save_ticks.set(777);
    ds_road_race_variant.set(4);
  }
  // The host path of a file name inside the temporary folder.
  std::string path(const std::string& name) const { return dir.file(name); }

  TempDir dir;
};

// ---- The file's layout ------------------------------------------------------------------

TEST_F(SaveFile, AGameWithoutCarsIs450BytesInTheFilesOrder) {
  // With no cars, the worked layout is: a 36-byte header (name at 0, money dword at 16, word at
  // 20), the race record (8 bytes at 36), the opponents (396 bytes at 44), the time spent (dword
  // at 440), the save ticks (dword at 444) and the course (word at 448). That is 36 + 8 + 396 + 4
  // + 4 + 2 = 450.
  small_game();
  const Bytes b = saved();
  ASSERT_EQ(b.size(), 450u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), 4), std::string("ACE\0", 4));
  EXPECT_EQ(dword_at(b, 16), 750u);
  EXPECT_EQ(word_at(b, 20), 10);
  EXPECT_EQ(slice(b, 0, 36), ds_bytes(ds_player_name.off, 36)) << "the game-state block as it lies in DGROUP";
  EXPECT_EQ(slice(b, 36, 8), ds_bytes(ds_race_record.off, 8));
  EXPECT_EQ(slice(b, 44, 396), ds_bytes(ds_opponents.off, 396));
  EXPECT_EQ(dword_at(b, 440), 12345u);
  EXPECT_EQ(dword_at(b, 444), 777u);
  EXPECT_EQ(word_at(b, 448), 4);
}

TEST_F(SaveFile, CarsWithTheirPartsThenTheSparesMake650Bytes) {
  small_game();
  // A car in the bay with five parts, another car with seven, three spares.
  const uint16_t bay = new_car(3, {0, 1, 2, 3, 6});
  // The other car has all seven slots filled. It goes on the other-cars list, not into the bay.
  const uint16_t other = new_car(4, {0, 1, 2, 3, 4, 5, 6});
  // The spares are chained s1 to s2 to s3 through their next words. The file must follow this
  // chain order.
  const uint16_t s1 = new_part(40, 1), s2 = new_part(41, 2), s3 = new_part(42, 3);
  PartRec{s1}.next().set(s2);
  PartRec{s2}.next().set(s3);
  ds_current_car.set(bay);
  ds_other_cars.set(other);
  ds_spare_parts.set(s1);

  // 650 = 450 + 2 cars × 40 + (5 + 7 + 3) parts × 8. The records sit between the header and the
  // race record, so the course word moves to 648.
  const Bytes b = saved();
  ASSERT_EQ(b.size(), 650u);
  size_t at = 36;
  auto expect_record = [&](uint16_t rec, uint32_t size, const char* what) {
    EXPECT_EQ(slice(b, at, size), ds_bytes(rec, size)) << what << " at " << at;
    at += size;
  };
  expect_record(bay, 40, "the car in the bay");
  // The fitted parts follow their car in ascending slot order, and empty slots take no room.
  for (int s : {0, 1, 2, 3, 6}) expect_record(CarRec{bay}.slots().get(uint32_t(s)), 8, "its part");
  expect_record(other, 40, "the other car");
  for (int s = 0; s < 7; ++s) expect_record(CarRec{other}.slots().get(uint32_t(s)), 8, "its part");
  for (uint16_t s : {s1, s2, s3}) expect_record(s, 8, "a spare part");
  EXPECT_EQ(slice(b, at, 8), ds_bytes(ds_race_record.off, 8));
  EXPECT_EQ(word_at(b, 648), 4);
}

// The part in slot 1 carries a second part on its next word. Both parts are written, so the file
// grows by 40 + 2 × 8. The second part lands at 84 = 36 + 40 + 8.
TEST_F(SaveFile, ASlotsChainOfTwoRecordsIsWrittenAndLinkedAgain) {
  small_game();
  const uint16_t bay = new_car(5, {1});
  const uint16_t second = new_part(33, 99);
  PartRec{CarRec{bay}.slots().get(1)}.next().set(second);
  ds_current_car.set(bay);
  const Bytes b = saved();
  ASSERT_EQ(b.size(), 450u + 40 + 16);
  EXPECT_EQ(slice(b, 84, 8), ds_bytes(second, 8));

  // The pools are emptied first so the load places its records itself. The test then follows the
  // loaded car's engine() word to the first part, and that part's next word to the second.
  pools_reset(1);
  ASSERT_EQ(save_check(b), SaveCheck::ok);
  save_load(b);
  const uint16_t engine = CarRec{ds_current_car.get()}.engine().get();
  const uint16_t next = PartRec{engine}.next().get();
  ASSERT_NE(next, 0);
  EXPECT_EQ(PartRec{next}.type().get(), 33);
  EXPECT_EQ(PartRec{next}.next().get(), 0);
  // Saving the loaded game again gives the same bytes.
  EXPECT_EQ(saved(), b);
}

// ---- Loading ------------------------------------------------------------------------------

TEST_F(SaveFile, ALoadTakesEachCarsPartsBeforeTheCarAndKeepsTheBaysNextWord) {
  // Under the scattered layout the file's record offsets differ, but the load still fills the
  // pools in order. The bay car takes car record 0 and the other car record 1. The bay car's five
  // parts take part records 0..4 (transmission first, tyres last), the other car's parts start at
  // 5, and the spares start at 12.
  const kxgen::SaveGame g = kxgen::sample_save_game_with_cars("BETTY");
  // Scattered offsets: the load takes its own records all the same.
  const Bytes file = kxgen::save_file(g, kxgen::SaveLayout::scattered);
  ASSERT_EQ(save_check(file), SaveCheck::ok);
  save_load(file);
  EXPECT_EQ(mem_string(ds_player_name.ptr()), "BETTY");
  EXPECT_EQ(ds_money.get(), g.money);
  const CarRec bay{ds_current_car.get()}, other{ds_other_cars.get()};
  EXPECT_EQ(bay.off, ds_car_records[0].off) << "the first car record";
  EXPECT_EQ(other.off, ds_car_records[1].off);
  EXPECT_EQ(bay.transmission().get(), ds_part_records[0].off) << "the bay car's parts came first";
  EXPECT_EQ(bay.tyres().get(), ds_part_records[4].off);
  EXPECT_EQ(other.transmission().get(), ds_part_records[5].off);
  EXPECT_EQ(ds_spare_parts.get(), ds_part_records[12].off);
  EXPECT_EQ(bay.next().get(), g.current->next) << "the car in the bay keeps its saved next-car word";
  EXPECT_EQ(other.next().get(), 0);
  // 2 cars, and 5 + 7 + 3 = 15 parts. Each pool's head is the record just past the last one used.
  EXPECT_EQ(ds_car_pool_used.get(), 2);
  EXPECT_EQ(ds_part_pool_used.get(), 15);
  EXPECT_EQ(ds_car_pool_head.get(), ds_car_records[2].off) << "the pools' own free lists, not the file's";
  EXPECT_EQ(ds_part_pool_head.get(), ds_part_records[15].off);
  EXPECT_EQ(ds_bytes(ds_opponents.off, 396), g.opponents) << "every opponent's bytes, the king's too";
  EXPECT_EQ(ds_road_race_variant.get(), g.course);
  // Slow ticks minus the game's starting ticks, as an unsigned difference, must equal the saved
  // tick time. So the load sets the starting ticks back by that amount.
  EXPECT_EQ(uint32_t(ds_slow_ticks.get() - uint32_t(ds_game_ticks0.get())), g.tick_time)
      << "the clock goes on from the saved tick time";
}

// 2210 = 450 + 16 cars × 40 + 140 parts × 8. A generator file loaded and saved again must come
// back byte for byte. A scattered file may change on its first resave, but it keeps its size, and
// the second round repeats the first exactly.
TEST_F(SaveFile, TheGeneratorsFilesAreFixedPointsAndScatteredOnesSettleInOneRound) {
  const struct {
    const char* what;
    kxgen::SaveGame game;
    size_t size;
  } cases[] = {
      {"a new game", kxgen::sample_save_game("ACE"), 450},
      {"cars and spares", kxgen::sample_save_game_with_cars("BETTY"), 650},
      {"both pools full", kxgen::sample_save_game_full("MAX"), 2210},
  };
  for (const auto& c : cases) {
    const Bytes file = kxgen::save_file(c.game);
    EXPECT_EQ(file.size(), c.size) << c.what;
    ASSERT_EQ(save_check(file), SaveCheck::ok) << c.what;
    save_load(file);
    EXPECT_EQ(saved(), file) << c.what;

    const Bytes scattered = kxgen::save_file(c.game, kxgen::SaveLayout::scattered);
    save_load(scattered);
    const Bytes once = saved();
    EXPECT_EQ(once.size(), c.size) << c.what;
    save_load(once);
    EXPECT_EQ(saved(), once) << c.what << ": stable after one round";
  }
}

// ---- Refused files ---------------------------------------------------------------------------

TEST_F(SaveFile, EveryFaultySaveIsRefusedWithoutTouchingTheImage) {
  // Maps each of the generator's fault names to the SaveCheck code it must produce. Several faults
  // share a code, such as every cut record giving short_record.
  const std::map<std::string, SaveCheck> want = {
      {"cut-header", SaveCheck::short_record},
      {"cut-current-car", SaveCheck::short_record},
      {"cut-fitted-part", SaveCheck::short_record},
      {"cut-other-car", SaveCheck::short_record},
      {"cut-spare-part", SaveCheck::short_record},
      {"cut-race-record", SaveCheck::short_record},
      {"cut-opponents", SaveCheck::short_record},
      {"cut-action-time", SaveCheck::short_record},
      {"cut-tick-time", SaveCheck::short_record},
      {"cut-course", SaveCheck::short_record},
      {"too-many-cars", SaveCheck::too_many_cars},
      {"too-many-parts", SaveCheck::too_many_parts},
      {"car-model", SaveCheck::model},
      {"opponent-model", SaveCheck::model},
      {"car-paint", SaveCheck::paint},
      {"opponent-paint", SaveCheck::paint},
      {"car-sticker", SaveCheck::sticker},
      {"opponent-sticker", SaveCheck::sticker},
      {"part-type", SaveCheck::part_type},
      {"course", SaveCheck::course},
      {"negative-action-time", SaveCheck::clock},
      {"negative-tick-time", SaveCheck::clock},
      {"clock-overflow", SaveCheck::clock},
      {"name-unterminated", SaveCheck::name},
  };
  // Equal counts, together with each generator fault's name found in the map, keep the map and the
  // generator's list in step.
  ASSERT_EQ(want.size(), kxgen::save_faults.size());
  // Taken before any check, and compared after the last one.
  const Bytes before = whole_image();
  for (const kxgen::SaveFaultCase& f : kxgen::save_faults) {
    ASSERT_TRUE(want.count(f.name)) << f.name;
    EXPECT_EQ(save_check(kxgen::faulty_save(f.fault)), want.at(f.name)) << f.name;
  }
  const Bytes good = kxgen::save_file(kxgen::sample_save_game("ACE"));
  // An empty file, a 35-byte file and the 36-byte header on its own are all short. A header is not
  // enough without the records that follow it.
  EXPECT_EQ(save_check(Bytes{}), SaveCheck::short_record);
  EXPECT_EQ(save_check(slice(good, 0, 35)), SaveCheck::short_record);
  EXPECT_EQ(save_check(slice(good, 0, 36)), SaveCheck::short_record) << "the header alone";
  EXPECT_TRUE(whole_image() == before) << "the check reads bytes only";

  // The file is padded to 5000 bytes with 0xEE. The check and the load take only the records, so a
  // resave gives back the 450-byte original.
  Bytes longer = good;
  longer.resize(5000, 0xEE);
  EXPECT_EQ(save_check(longer), SaveCheck::ok) << "trailing bytes are ignored, past 4096 too";
  save_load(longer);
  EXPECT_EQ(saved(), good);
}

// ---- Broken chains --------------------------------------------------------------------------

TEST_F(SaveFile, ABrokenChainRefusesTheSave) {
  // Each case builds one bad chain from empty pools, and save_collect must return false for it.
  // The offset 0x1234 lies outside the car pool. The new car plus 1 falls between record starts.
  // Car record 5 and part record 139 are still free after the reset. Setting slot10 to the
  // engine's part fits that part twice. 0x8000 lies outside the part pool.
  const struct {
    const char* what;
    void (*make)();
  } cases[] = {
      {"other cars in a loop",
       [] {
         const uint16_t a = new_car(1, {}), b = new_car(2, {});
         CarRec{a}.next().set(b);
         CarRec{b}.next().set(a);
         ds_other_cars.set(a);
       }},
      {"the bay's car also among the others",
       [] {
         const uint16_t a = new_car(1, {0});
         ds_current_car.set(a);
         ds_other_cars.set(a);
       }},
      {"a car outside the pool", [] { ds_current_car.set(0x1234); }},
      {"a car between two records", [] { ds_other_cars.set(uint16_t(new_car(1, {}) + 1)); }},
      {"a free car", [] { ds_current_car.set(ds_car_records[5].off); }},
      {"spare parts in a loop",
       [] {
         const uint16_t a = new_part(1, 1), b = new_part(2, 2);
         PartRec{a}.next().set(b);
         PartRec{b}.next().set(a);
         ds_spare_parts.set(a);
       }},
      {"a part fitted twice",
       [] {
         const uint16_t a = new_car(1, {1});
         CarRec{a}.slot10().set(CarRec{a}.engine().get());
         ds_current_car.set(a);
       }},
      {"a part outside the pool",
       [] {
         const uint16_t a = new_part(1, 1);
         PartRec{a}.next().set(0x8000);
         ds_spare_parts.set(a);
       }},
      {"a free part", [] { ds_spare_parts.set(ds_part_records[139].off); }},
  };
  for (const auto& c : cases) {
    // The reset before each case keeps one case's records and links out of the next case.
    pools_reset(1);
    c.make();
    SaveWriter w;
    EXPECT_FALSE(save_collect(w)) << c.what;
  }
  // 16 cars and 140 parts in use save.
  save_load(kxgen::save_file(kxgen::sample_save_game_full("MAX")));
  SaveWriter w;
  EXPECT_TRUE(save_collect(w));
}

// ---- The atomic replace ---------------------------------------------------------------------

TEST_F(SaveFile, NoFailedWriteCommitCloseOrRenameCostsTheOldFile) {
  const Bytes old = kxgen::save_file(kxgen::sample_save_game("OLD"));
  const std::string name = "C:DODAVO1.SAV";
  save_load(kxgen::save_file(kxgen::sample_save_game_with_cars("NEW")));
  SaveWriter w;
  ASSERT_TRUE(save_collect(w));
  // The writer holds one chunk per record: the header, 2 cars, 12 fitted parts, 3 spares and 5
  // more. That is 23 in all.
  const size_t writes = w.chunks.size();
  ASSERT_EQ(writes, 1u + 2 + 12 + 3 + 5);

  struct Case {
    DosFault fault;
    int k;
  };
  // Each of the 23 writes fails in turn, then each of the 23 writes comes up short in turn, then
  // the commit, the close and the rename each fail once: 49 cases. Every case starts from the old
  // file, expects DOS_REPLACE_FAILED, and expects the old bytes intact and no .$$$ file left
  // behind.
  std::vector<Case> cases;
  for (int k = 1; k <= int(writes); ++k) cases.push_back({DosFault::write, k});
  for (int k = 1; k <= int(writes); ++k) cases.push_back({DosFault::short_write, k});
  for (DosFault f : {DosFault::commit, DosFault::close, DosFault::rename}) cases.push_back({f, 1});
  for (const Case& c : cases) {
    ASSERT_TRUE(kxgen::write_file(path("DODAVO1.SAV"), old));
    dos_fault_set(c.fault, c.k);
    EXPECT_EQ(dos_replace_file(name.c_str(), w.chunks), DOS_REPLACE_FAILED) << int(c.fault) << " " << c.k;
    EXPECT_EQ(kxgen::read_file(path("DODAVO1.SAV")), old) << int(c.fault) << " " << c.k;
    EXPECT_FALSE(std::filesystem::exists(path("DODAVO1.$$$"))) << int(c.fault) << " " << c.k;
  }
  // The fault is cleared so the cases below run without it.
  dos_fault_set(DosFault::none);

  // A temporary file left behind by a kill is truncated and replaced.
  ASSERT_TRUE(kxgen::write_file(path("DODAVO1.$$$"), Bytes(5000, 0x55)));
  EXPECT_EQ(dos_replace_file(name.c_str(), w.chunks), DOS_REPLACED);
  EXPECT_EQ(kxgen::read_file(path("DODAVO1.SAV")), save_bytes(w));
  EXPECT_FALSE(std::filesystem::exists(path("DODAVO1.$$$")));

  // The temporary file's place taken by a folder: nothing can be written.
  ASSERT_TRUE(kxgen::write_file(path("DODAVO1.SAV"), old));
  std::filesystem::create_directory(path("DODAVO1.$$$"));
  EXPECT_EQ(dos_replace_file(name.c_str(), w.chunks), DOS_REPLACE_NO_TEMP);
  EXPECT_EQ(kxgen::read_file(path("DODAVO1.SAV")), old);
}

// The slot file and a stale temporary file both exist in lower case. Replacing the upper-case DOS
// name must reuse the lower-case save and clear the lower-case temporary file, leaving just one
// file in the folder with the new bytes.
TEST_F(SaveFile, ALowerCaseSlotFileIsReplacedNotDoubled) {
  const Bytes old = kxgen::save_file(kxgen::sample_save_game("OLD"));
  ASSERT_TRUE(kxgen::write_file(path("dodavo2.sav"), old));
  ASSERT_TRUE(kxgen::write_file(path("dodavo2.$$$"), Bytes(10, 1)));
  save_load(kxgen::save_file(kxgen::sample_save_game_with_cars("NEW")));
  SaveWriter w;
  ASSERT_TRUE(save_collect(w));
  EXPECT_EQ(dos_replace_file("C:DODAVO2.SAV", w.chunks), DOS_REPLACED);
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename().string());
  EXPECT_EQ(names, std::set<std::string>{"dodavo2.sav"});
  EXPECT_EQ(kxgen::read_file(path("dodavo2.sav")), save_bytes(w));
}
