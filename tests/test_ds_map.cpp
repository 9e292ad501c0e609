// The DGROUP map: every handle listed once, no two overlapping but the
// deliberate overlaps, and the record views' field offsets.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ds/ds_map.h"

namespace {

// Places where two handles share bytes on purpose.
const std::set<std::pair<std::string, std::string>> kDeliberate = {
    // Balloon style 0 is no style: its bytes are the end of the alarm palette
    // and the picture placement.
    {"ds_msg_styles", "ds_alarm_palette"},
    {"ds_msg_styles", "ds_picture_x"},
    {"ds_msg_styles", "ds_picture_y"},
    {"ds_msg_styles", "ds_picture_rows"},
    // Two-byte status texts whose second byte is an empty text of its own.
    {"ds_text_wait_16a", "ds_text_wait_16b"},
    {"ds_text_hint_25a", "ds_text_hint_25b"},
    {"ds_text_no_hint", "ds_text_no_hint_b"},
    // The last blinds word's high byte is the first pixel mask.
    {"ds_blinds_rows", "ds_pixel_masks"},
    // The music menu entries are UI records 116-133 from their text word.
    {"ds_ui_records", "ds_music_menu"},
    // The seventh jail bar names no picture; the last three words of its
    // rectangle are the first opening between the bars.
    {"ds_jail_bars", "ds_scene6_spans"},
    // The shops' dialog text holds the garage's name and the save name field.
    {"ds_dialog_text", "ds_car_name_text"},
    {"ds_dialog_text", "ds_save_name_field"},
};

bool deliberate(const std::string& a, const std::string& b) {
  return kDeliberate.count({a, b}) || kDeliberate.count({b, a});
}

}  // namespace

using DsMap = KxTest;

TEST_F(DsMap, NoTwoHandlesOverlapButTheDeliberateOnes) {
  std::vector<DsMapEntry> all(std::begin(ds_map), std::end(ds_map));
  std::sort(all.begin(), all.end(), [](const DsMapEntry& a, const DsMapEntry& b) { return a.off < b.off; });
  std::set<std::pair<std::string, std::string>> seen;
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_LE(all[i].off + all[i].bytes, 0x10000u) << all[i].name << " runs past DGROUP";
    EXPECT_GT(all[i].bytes, 0u) << all[i].name;
    for (size_t j = i + 1; j < all.size() && all[j].off < all[i].off + all[i].bytes; ++j) {
      if (deliberate(all[i].name, all[j].name)) {
        seen.insert({all[i].name, all[j].name});
        continue;
      }
      ADD_FAILURE() << all[i].name << " (DS:" << std::hex << all[i].off << ", " << std::dec << all[i].bytes
                    << " bytes) overlaps " << all[j].name << " (DS:" << std::hex << all[j].off << ")";
    }
  }
  EXPECT_EQ(seen.size(), kDeliberate.size()) << "a deliberate overlap that no longer exists is listed";
}

TEST_F(DsMap, EveryHandleOfTheDataHeadersIsListedOnce) {
  std::set<std::string> listed;
  for (const DsMapEntry& e : ds_map) EXPECT_TRUE(listed.insert(e.name).second) << e.name << " listed twice";

  const std::regex decl(R"(^inline constexpr .*? (ds_\w+)\{)");
  int declared = 0;
  for (const auto& f : std::filesystem::directory_iterator(KX_SOURCE_DIR "/game/ds")) {
    if (f.path().filename() == "ds_map.h") continue;
    std::ifstream in(f.path());
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (!std::regex_search(line, m, decl)) continue;
      ++declared;
      EXPECT_TRUE(listed.count(m[1])) << m[1] << " of " << f.path().filename() << " is not in ds_map";
    }
  }
  EXPECT_EQ(size_t(declared), listed.size());
}

TEST_F(DsMap, RecordViewsNameTheirFieldsAtTheirOffsets) {
  const CarRec car{0};
  struct Field {
    const char* what;
    uint16_t off, want;
  };
  const Field fields[] = {
      {"car value", car.value().off, 0},
      {"car model", car.model().off, 2},
      {"car paint", car.paint().off, 4},
      {"car class", car.car_class().off, 5},
      {"transmission", car.transmission().off, 6},
      {"engine", car.engine().off, 8},
      {"slot 10", car.slot10().off, 10},
      {"slot 12", car.slot12().off, 12},
      {"slot 14", car.slot14().off, 14},
      {"slot 16", car.slot16().off, 16},
      {"tyres", car.tyres().off, 18},
      {"slot words", car.slots().off, 6},
      {"transmission fastenings", car.trans_fastenings().off, 20},
      {"bay fastenings", car.bay_fastenings().off, 22},
      {"fitting", car.fitting().off, 31},
      {"tune", car.tune().off, 32},
      {"fuel", car.fuel().off, 34},
      {"appearance", car.appearance().off, 36},
      {"next car", car.next().off, 38},
      {"part value", PartRec{0}.value().off, 0},
      {"part wear", PartRec{0}.wear().off, 2},
      {"part type", PartRec{0}.type().off, 4},
      {"part next", PartRec{0}.next().off, 6},
      {"temperament", OppRec{0}.temperament().off, 0},
      {"shift early", OppRec{0}.shift_early().off, 1},
      {"caution", OppRec{0}.caution().off, 2},
      {"drawing value", OppRec{0}.drawing().off, 4},
      {"name", OppRec{0}.name().off, 6},
      {"opponent model", OppRec{0}.model().off, 8},
      {"opponent paint", OppRec{0}.paint().off, 10},
      {"status", OppRec{0}.status().off, 11},
      {"stake races", OppRec{0}.stake_races().off, 12},
      {"stake lost", OppRec{0}.stake_lost().off, 13},
      {"options", OppRec{0}.options().off, 14},
      {"sticker", OppRec{0}.sticker().off, 15},
      {"result flag", OppRec{0}.result_flag().off, 16},
  };
  for (const Field& f : fields) EXPECT_EQ(f.off, f.want) << f.what;
  static_assert(CarRec::size == 40 && PartRec::size == 8 && OppRec::size == 18);
  static_assert(CarRec{0}.bay_fastenings().size == 9 && CarRec{0}.slots().size == 7);
  EXPECT_EQ(ds_opponents[OPPONENT_KING].off, 0x8172);
  EXPECT_EQ(ds_car_records[15].off + CarRec::size, 0x8630);
  EXPECT_EQ(ds_part_records[139].off + PartRec::size, 0x8ACA);
}

TEST_F(DsMap, TablesFindTheIndexOfTheirRecords) {
  EXPECT_EQ(ds_car_records.index_of(0x83B0), 0);
  EXPECT_EQ(ds_car_records.index_of(0x83B0 + 40 * 15), 15);
  EXPECT_EQ(ds_car_records.index_of(0x83B0 + 40 * 16), -1) << "past the table";
  EXPECT_EQ(ds_car_records.index_of(0x83B0 + 20), -1) << "inside a record";
  EXPECT_EQ(ds_car_records.index_of(0x83AF), -1);
  EXPECT_EQ(ds_car_records.index_of(0), -1);
}
