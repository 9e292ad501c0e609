// End to end: KX_DEBUG_GARAGE on the sample game, driven by KX_KEYS on the
// virtual clock: a car in the bay under its name, painted, a sticker sprayed
// on, its roof chopped, its papers read, the music off and on; a tyre change;
// a broke player's end. Checked on the screenshots, the WAV copy and the
// image left at the end.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "ds/ds_sound.h"
#include "ds/ds_video.h"
#include "gen/art.h"
#include "gen/kxgen.h"
#include "gen/sample_parts.h"
#include "support/fixture.h"
#include "support/garage_run.h"
#include "support/run.h"
#include "support/shots.h"
#include "support/video.h"
#include "video/gfx.h"

namespace {

ProgramRun run_garage(const std::string& start, const std::string& keys) {
  return run_sample_program({"KX_DEBUG_GARAGE=" + start}, keys);
}

}  // namespace

using GarageProgram = Video;  // the strips are drawn with the sample's font in process

TEST_F(GarageProgram, PaintStickerRoofPapersAndMusic) {
  constexpr uint16_t MODEL = 5;  // takes the chopped roof
  // P, > twice, Return; K, sticker 1; O, Y; T (no spare tyres); I, Escape;
  // the radio twice; the end.
  const ProgramRun r = run_garage(std::to_string(MODEL), "6:19,7:34,8:34,9:1C,12:25,13:02,18:18,19:15,23:14,27:17,"
                                                       "28:01,30:c204.46,32:c204.46,34:quit");
  ASSERT_EQ(r.result.exit_code, 0) << r.result.err;
  ASSERT_TRUE(r.has_image());
  const uint16_t car = r.word(ds_current_car.off);
  ASSERT_NE(car, 0);
  EXPECT_EQ(r.dword(ds_money.off), 655) << "750 - 20 paint - 5 sticker - 70 roof";
  EXPECT_EQ(r.dword(ds_time_spent.off), 2184 + 546 + 8736) << "nothing for the tyres not changed";
  EXPECT_EQ(r.word(uint16_t(car + 36)), 0x2100) << "the chopped roof and sticker 1";
  const uint8_t paint = r.byte(uint16_t(car + 4));
  const kxgen::PaintPair& p = kxgen::paint_pairs()[paint];
  EXPECT_EQ(r.byte(uint16_t(ds_palette_start.off + 6)), pal_value(p.light));
  EXPECT_EQ(r.byte(uint16_t(ds_palette_start.off + 7)), pal_value(p.dark));
  EXPECT_EQ(r.word(ds_music_on.off), 1) << "the radio off and on again";

  // The name on the sign.
  const kxgen::Rect sign = kxgen::GARAGE_NAME_SIGN;
  const Strip name = centred(sign.x + 2, sign.y + 3, sign.w - 4, 14, 0,
                             kxgen::sample_model_names()[MODEL]);
  bool named = false;
  for (const Shot& s : r.shots) named = named || name.in(s);
  EXPECT_TRUE(named) << "the model's name on the sign";

  // The spray: the panel passes through several states, column by column.
  const int px = int16_t(r.word(ds_car_panel_x.off)), py = int16_t(r.word(ds_car_panel_y.off));
  std::set<std::vector<uint32_t>> states;
  for (const Shot& s : r.shots) {
    std::vector<uint32_t> panel;
    for (int y = py; y < py + kxgen::PANEL_H; ++y)
      for (int x = px; x < px + kxgen::PANEL_W; ++x) panel.push_back(at(s, x, y));
    states.insert(panel);
  }
  EXPECT_GE(states.size(), 5u) << "the sticker comes on in steps";
  int loud = 0;
  for (int16_t v : r.sound) loud += v != 0;
  EXPECT_GT(loud, 1000) << "the music, the spray and the clank";
}

TEST_F(GarageProgram, ATyreChangeFromTheSpareParts) {
  const ProgramRun r = run_garage("5,750,41", "6:14,8:1C,20:quit");
  ASSERT_EQ(r.result.exit_code, 0) << r.result.err;
  const uint16_t car = r.word(ds_current_car.off);
  const uint16_t tyres = r.word(uint16_t(car + 18));
  EXPECT_EQ(r.word(uint16_t(tyres + 4)), 41) << "the wide tyres on the car";
  EXPECT_EQ(r.dword(ds_time_spent.off), 1092);
  const uint16_t spare = r.word(ds_spare_parts.off);
  EXPECT_EQ(r.word(uint16_t(spare + 4)), 40) << "the street tyres among the spare parts";
}

TEST_F(GarageProgram, ABrokePlayersGameEnds) {
  // The message, then the game-over menu: QUIT.
  const ProgramRun r = run_garage("-,399", "8:c160.122,12:quit");
  ASSERT_EQ(r.result.exit_code, 0) << r.result.err;
  bool menu = false;  // its title in the scheme's light blue
  for (const Shot& s : r.shots) menu = menu || count(s, 104, 60, 112, 8, rgb(11)) > 20;
  EXPECT_TRUE(menu) << "the game-over menu";
  EXPECT_EQ(r.dword(ds_money.off), 399);
}

TEST_F(GarageProgram, BadArgumentsStopWithAMessage) {
  TempDir game;
  ASSERT_TRUE(kxgen::write_sample_folder(game.path(), {}));
  for (const char* bad : {"25", "3,lots", "3,750,99", "1,2,3,4"}) {
    const RunResult r =
        run_program(KX_PROGRAM, {"--game-dir", game.path()}, {"KX_VIRTUAL_CLOCK=1", std::string("KX_DEBUG_GARAGE=") + bad});
    EXPECT_NE(r.exit_code, 0) << bad;
    EXPECT_NE(r.err.find("KX_DEBUG_GARAGE"), std::string::npos) << bad << ": " << r.err;
  }
}
