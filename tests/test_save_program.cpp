// End to end: the sample game saves from its quit menu and loads back from
// the quit menu and the name prompt, replaces a slot named by the typed name
// only on a plain yes, keeps the old file when the save fails, and refuses a
// damaged file without losing the game; driven by KX_KEYS on the virtual
// clock and checked on the files and the screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gen/kxgen.h"
#include "support/run.h"
#include "support/shots.h"
#include "support/video.h"

namespace {

using kxgen::Bytes;

uint32_t dword_at(const Bytes& b, size_t at) {
  return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24);
}
uint16_t word_at(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// The slot files and temporary files of a folder.
std::set<std::string> save_files(const TempDir& game) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(game.path()))
    if (e.path().filename().string().rfind("DODAVO", 0) == 0) names.insert(e.path().filename().string());
  return names;
}

// Runs the sample in `game` with the keys; its screenshots.
std::vector<Shot> run(const TempDir& game, const std::string& keys) {
  TempDir snaps;
  const RunResult r = run_program(KX_PROGRAM, {"--game-dir", game.path()},
                                  {"KX_VIRTUAL_CLOCK=1", "KX_SNAPSHOT_DIR=" + snaps.path(), "KX_SNAPSHOT_MS=1",
                                   "KX_KEYS=" + keys});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  return load_shots(snaps.path());
}

// The title's three waits, then the name prompt from 8 seconds on.
const std::string TITLE = "1:1C,3:1C,5:1C";
// The sample's message screens: light cyan on blue, centred in (76, 92)-(244, 100).
Strip dialog_line(const std::string& text) { return centred(76, 92, 168, 1, 11, text); }
const std::string REPLACE = "REPLACE THE SAVED GAME?", FAILED = "THE GAME COULD NOT BE SAVED.",
                  DAMAGED = "THAT SAVED GAME IS DAMAGED.";

int shots_showing(const std::vector<Shot>& shots, const Strip& s) {
  int n = 0;
  bool before = false;
  for (const Shot& shot : shots) {  // each appearance once
    const bool now = s.in(shot);
    n += now && !before;
    before = now;
  }
  return n;
}

}  // namespace

TEST_F(Video, ASavedGameLoadsBackFromTheQuitMenuAndTheNamePrompt) {
  TempDir game;
  ASSERT_TRUE(kxgen::write_sample_folder(game.path(), {}));
  // A new game as ACE; in the garage M, S and Return save into slot 1; Q quits.
  run(game, KEYS_TO_THE_GARAGE + ",12:32,14:1F,16:1C,18:32,20:10");
  const Bytes first = kxgen::read_file(game.file("DODAVO1.SAV"));
  ASSERT_EQ(first.size(), 450u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.data()), 4), std::string("ACE\0", 4));
  EXPECT_EQ(dword_at(first, 16), 750u);
  EXPECT_EQ(word_at(first, 20), 10);
  EXPECT_EQ(Bytes(first.begin() + 36, first.begin() + 44), Bytes(8, 0)) << "no race yet";
  EXPECT_LE(word_at(first, 448), 9) << "the town's course";
  EXPECT_EQ(save_files(game), std::set<std::string>{"DODAVO1.SAV"}) << "no temporary file left";

  // From the name prompt F3 and Return load it (no newspaper follows); in the
  // garage M, L and Return load it again; M, S, Return and Y save it back
  // over slot 1, whose text is the typed name.
  const std::vector<Shot> shots =
      run(game, TITLE + ",8:3D,10:1C,13:32,15:26,17:1C,20:32,22:1F,24:1C,26:15,28:32,30:10");
  const Bytes second = kxgen::read_file(game.file("DODAVO1.SAV"));
  ASSERT_EQ(second.size(), 450u);
  for (size_t i = 0; i < first.size(); ++i) {
    if (i >= 444 && i < 448) continue;  // the tick time
    EXPECT_EQ(second[i], first[i]) << "byte " << i;
  }
  EXPECT_EQ(shots_showing(shots, dialog_line(REPLACE)), 1);
  EXPECT_EQ(save_files(game), std::set<std::string>{"DODAVO1.SAV"});
}

TEST_F(Video, ATypedNameThatNamesASlotReplacesThatSlotOnlyOnYes) {
  const Bytes old = kxgen::save_file(kxgen::sample_save_game("OLD"));
  const Bytes ace = kxgen::save_file(kxgen::sample_save_game_with_cars("ACE"));
  // M, S; row 1 clicked, Return: ACE names slot 2, so dialog 30 asks about it.
  const std::string to_the_question = KEYS_TO_THE_GARAGE + ",12:32,14:1F,16:c100.14,17:1C";
  const struct {
    const char* what;
    std::string keys;
    int questions;
    bool replaced;
  } cases[] = {
      // F1 and N go back to the list; Escape leaves it.
      {"F1, then N", to_the_question + ",19:3B,21:1C,23:31,25:01,27:32,29:10", 2, false},
      {"Y", to_the_question + ",19:15,21:32,23:10", 1, true},
  };
  for (const auto& c : cases) {
    TempDir game;
    ASSERT_TRUE(kxgen::write_sample_folder(game.path(), {}));
    ASSERT_TRUE(kxgen::write_file(game.file("DODAVO1.SAV"), old));
    ASSERT_TRUE(kxgen::write_file(game.file("DODAVO2.SAV"), ace));
    const std::vector<Shot> shots = run(game, c.keys);
    EXPECT_EQ(shots_showing(shots, dialog_line(REPLACE)), c.questions) << c.what;
    EXPECT_EQ(kxgen::read_file(game.file("DODAVO1.SAV")), old) << c.what;
    const Bytes two = kxgen::read_file(game.file("DODAVO2.SAV"));
    if (c.replaced) {
      ASSERT_EQ(two.size(), 450u) << c.what << ": the new game, without cars";
      EXPECT_EQ(dword_at(two, 16), 750u);
    } else {
      EXPECT_EQ(two, ace) << c.what;
    }
    EXPECT_EQ(save_files(game), (std::set<std::string>{"DODAVO1.SAV", "DODAVO2.SAV"})) << c.what;
  }
}

TEST_F(Video, AFailedSaveKeepsTheOldFile) {
  TempDir game;
  ASSERT_TRUE(kxgen::write_sample_folder(game.path(), {}));
  const Bytes old = kxgen::save_file(kxgen::sample_save_game("OLD"));
  ASSERT_TRUE(kxgen::write_file(game.file("DODAVO1.SAV"), old));
  // The temporary file's place is taken by a folder.
  std::filesystem::create_directory(game.file("DODAVO1.$$$"));
  // M, S, row 1, Return, Y: dialog 6, whose Return goes back to the list; Escape, M, Q.
  const std::vector<Shot> shots =
      run(game, KEYS_TO_THE_GARAGE + ",12:32,14:1F,16:c100.14,17:1C,19:15,21:1C,23:01,25:32,27:10");
  EXPECT_EQ(shots_showing(shots, dialog_line(REPLACE)), 1);
  EXPECT_EQ(shots_showing(shots, dialog_line(FAILED)), 1);
  EXPECT_EQ(kxgen::read_file(game.file("DODAVO1.SAV")), old);
  EXPECT_TRUE(std::filesystem::is_directory(game.file("DODAVO1.$$$")));
}

TEST_F(Video, ADamagedSaveIsRefusedAtThePromptAndInAGame) {
  TempDir game;
  ASSERT_TRUE(kxgen::write_sample_folder(game.path(), {}));
  const Bytes cut = kxgen::faulty_save(kxgen::SaveFault::cut_opponents);
  ASSERT_TRUE(kxgen::write_file(game.file("DODAVO1.SAV"), cut));
  // F3 and Return at the prompt: menu 31, OK, and the prompt again, where ACE
  // begins a game; the paper closed, M, L and Return: menu 31 again, OK; then
  // M, S and Return save into slot 2, the first empty one.
  const std::vector<Shot> shots = run(game, TITLE +
                                                ",8:3D,10:1C,12:1C,14:1E,14.3:2E,14.6:12,15:1C,17:1C,"
                                                "19:32,21:26,23:1C,25:1C,27:32,29:1F,31:1C,33:32,35:10");
  EXPECT_EQ(shots_showing(shots, dialog_line(DAMAGED)), 2);
  EXPECT_EQ(kxgen::read_file(game.file("DODAVO1.SAV")), cut);
  const Bytes saved = kxgen::read_file(game.file("DODAVO2.SAV"));
  ASSERT_EQ(saved.size(), 450u);
  EXPECT_EQ(dword_at(saved, 16), 750u) << "the new game's money, not the damaged file's";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.data())), "ACE");
}
