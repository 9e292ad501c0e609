// The game-folder report, the DOS-program check and the status texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "gamefolder.h"
#include "settings.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Each file holds the single byte "x", so only the files' names and kinds matter to what these
// tests expect.
void Touch(const std::string& dir, const std::vector<std::string>& names) {
  for (const std::string& n : names) WriteFile(dir + "/" + n, "x");
}

const std::vector<std::string> kGame = {"KX.EXE", "LIB1", "LIB2", "RAD_ERED"};

// An executable header: "MZ", the header offset at 0x3C, padded to size.
std::string Exe(uint32_t header, size_t size, const std::string& at_header = "") {
  // size must be at least 64 because bytes 0x3C to 0x3F are written below; every caller passes 100
  // or more, and every other byte stays zero.
  std::string b(size, '\0');
  b[0] = 'M';
  b[1] = 'Z';
  // Stores header little-endian: 0x80 becomes 80 00 00 00 at 0x3C, and 0xFFFFFFFF becomes four FF
  // bytes.
  for (int i = 0; i < 4; ++i) b[0x3C + i] = char(header >> (8 * i));
  // replace throws when header lies past the end, so offsets beyond size are passed with no
  // at_header; 0xFD plus "PE" ends exactly at 0x100.
  if (!at_header.empty()) b.replace(header, at_header.size(), at_header);
  return b;
}

}  // namespace

TEST(FolderReport, FilesInEveryCombination) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    const char* missing;
    bool edition;
  };
  // The expected missing name is the first absent file in the order executable, LIB1, LIB2,
  // RAD_ERED, and KX.EXE when neither executable is there. data_disk_edition is expected only when
  // KXSE.EXE is present without KX.EXE, and RAD_ERED.BAK shows that a name must match whole.
  const Case cases[] = {
      {"the full game", kGame, "", false},
      {"the data-disk edition", {"KXSE.EXE", "LIB1", "LIB2", "RAD_ERED"}, "", true},
      {"both executables", {"KX.EXE", "KXSE.EXE", "LIB1", "LIB2", "RAD_ERED"}, "", false},
      {"lower-case names", {"kx.exe", "lib1", "lib2", "rad_ered"}, "", false},
      {"mixed-case names", {"Kxse.Exe", "Lib1", "LIB2", "Rad_Ered"}, "", true},
      {"no executable", {"LIB1", "LIB2", "RAD_ERED"}, "KX.EXE", false},
      {"no executable and no LIB1", {"LIB2", "RAD_ERED"}, "KX.EXE", false},
      {"no LIB1", {"KX.EXE", "LIB2", "RAD_ERED"}, "LIB1", false},
      {"no LIB2", {"KXSE.EXE", "LIB1", "RAD_ERED"}, "LIB2", true},
      {"no RAD_ERED", {"KX.EXE", "LIB1", "LIB2"}, "RAD_ERED", false},
      {"nothing", {}, "KX.EXE", false},
      {"a near miss", {"KX.EXE", "LIB1", "LIB2", "RAD_ERED.BAK"}, "RAD_ERED", false},
  };
  // A fresh TempDir per case keeps each case's files apart; none of these folders has saves or a
  // datadisk folder, so 0 and false are expected throughout.
  for (const Case& k : cases) {
    TempDir t;
    Touch(t.path(), k.files);
    FolderReport r = ReportFolder(t.path());
    EXPECT_EQ(r.missing, k.missing) << k.what;
    EXPECT_EQ(r.data_disk_edition, k.edition) << k.what;
    EXPECT_EQ(r.complete(), std::string(k.missing).empty()) << k.what;
    EXPECT_EQ(r.saved_games, 0) << k.what;
    EXPECT_FALSE(r.datadisk) << k.what;
  }
}

TEST(FolderReport, FoldersAreNotFiles) {
  TempDir t;
  Touch(t.path(), {"KX.EXE", "LIB2", "RAD_ERED"});
  // LIB1 exists here only as a folder, which the report must not take for the file.
  fs::create_directories(t.file("LIB1"));
  EXPECT_EQ(ReportFolder(t.path()).missing, "LIB1");
  // An empty path, a path that doesn't exist and a path naming the file RAD_ERED all report
  // KX.EXE, the first required name.
  EXPECT_EQ(ReportFolder("").missing, "KX.EXE");
  EXPECT_EQ(ReportFolder(t.file("no such folder")).missing, "KX.EXE");
  EXPECT_EQ(ReportFolder(t.file("RAD_ERED")).missing, "KX.EXE");

  // A file in another case counts even beside folders of the same name.
  TempDir mixed;
  Touch(mixed.path(), {"KX.EXE", "LIB2", "RAD_ERED", "lib1"});
  // The seven folders are every other capitalisation of LIB1 (three letters give 2^3 = 8
  // spellings, less the file's own), so whatever order the directory lists them in, the file must
  // still be found.
  for (const char* folder : {"Lib1", "lIb1", "liB1", "LIb1", "LiB1", "lIB1", "LIB1"})
    fs::create_directories(mixed.file(folder));
  EXPECT_EQ(ReportFolder(mixed.path()).missing, "");
}

TEST(FolderReport, SavedGamesAreCounted) {
  TempDir t;
  Touch(t.path(), kGame);
  // Only DODAVO1, dodavo2 and DODAVO15 are expected to count, so numbers run 1 to 15 with no
  // leading zero in either case. DODAVO0, DODAVO01, DODAVO16, the .BAK name and the folder
  // DODAVO4.SAV do not count.
  Touch(t.path(), {"DODAVO1.SAV", "dodavo2.sav", "DODAVO15.SAV", "DODAVO16.SAV", "DODAVO0.SAV", "DODAVO01.SAV",
                   "DODAVO3.SAV.BAK"});
  fs::create_directories(t.file("DODAVO4.SAV"));
  EXPECT_EQ(ReportFolder(t.path()).saved_games, 3);
}

TEST(FolderReport, DatadiskFolder) {
  {
    TempDir t;
    Touch(t.path(), kGame);
    // The two saves in datadisk are counted on the datadisk entry, not in the main folder's
    // saved_games.
    Touch(t.file("datadisk"), {"KXSE.EXE", "LIB1", "LIB2", "RAD_ERED", "DODAVO7.SAV", "DODAVO8.SAV"});
    FolderReport r = ReportFolder(t.path());
    ASSERT_TRUE(r.datadisk);
    EXPECT_EQ(r.datadisk->path, t.file("datadisk"));
    EXPECT_EQ(r.datadisk->name, "datadisk");
    EXPECT_EQ(r.datadisk->saved_games, 2);
    EXPECT_EQ(r.saved_games, 0);
  }
  {
    // Named in capitals, with lower-case files.
    TempDir t;
    Touch(t.path(), kGame);
    Touch(t.file("DATADISK"), {"kxse.exe", "lib1", "lib2", "rad_ered"});
    FolderReport r = ReportFolder(t.path());
    ASSERT_TRUE(r.datadisk);
    EXPECT_EQ(r.datadisk->path, t.file("DATADISK"));
    EXPECT_EQ(r.datadisk->name, "DATADISK");
  }
  {
    // Without RAD_ERED it is no datadisk folder.
    TempDir t;
    Touch(t.path(), kGame);
    Touch(t.file("datadisk"), {"KXSE.EXE", "LIB1", "LIB2"});
    EXPECT_FALSE(ReportFolder(t.path()).datadisk);
  }
  {
    // A file named datadisk is no folder.
    TempDir t;
    Touch(t.path(), {"KX.EXE", "LIB1", "LIB2", "RAD_ERED", "datadisk"});
    EXPECT_FALSE(ReportFolder(t.path()).datadisk);
  }
}

TEST(DosProgram, Check) {
  struct Case {
    const char* what;
    std::string bytes;
    bool dos;
  };
  // The length 4 keeps both NUL bytes; built from the literal alone, the string would stop at
  // "PE".
  std::string pe = Exe(0x80, 0x100, std::string("PE\0\0", 4));
  // Offset 0 points back at "MZ", which is no PE signature. From 0xFD up, fewer than four bytes
  // are left for the signature, so the file reads as DOS, while 0xFC + 4 = 0x100 fits exactly.
  // 0xFFFFFFFE + 4 would wrap to 2 in 32 bits and must still count as past the end.
  const Case cases[] = {
      {"header offset 0", Exe(0, 200), true},
      {"a PE program", pe, false},
      {"a 16-bit NE program", Exe(0x80, 0x100, "NE"), true},
      {"PE without its zero bytes", Exe(0x80, 0x100, "PEXX"), true},
      {"header offset within 4 bytes of the end", Exe(0xFD, 0x100, "PE"), true},
      {"header offset exactly 4 bytes from the end", Exe(0xFC, 0x100, std::string("PE\0\0", 4)), false},
      {"header offset beyond the end", Exe(0x1000, 0x100), true},
      {"header offset that wraps in 32 bits", Exe(0xFFFFFFFE, 0x100), true},
      {"header offset at the largest value", Exe(0xFFFFFFFF, 0x100), true},
      {"no MZ", std::string(100, 'A'), false},
      {"shorter than 64 bytes", std::string("MZ") + std::string(40, '\0'), false},
      {"an ELF program",
       "\x7F"
       "ELF" +
           std::string(100, '\0'),
       false},
  };
  TempDir t;
  for (const Case& k : cases) {
    WriteFile(t.file("prog"), k.bytes);
    EXPECT_EQ(IsDosProgram(t.file("prog")), k.dos) << k.what;
  }
  EXPECT_FALSE(IsDosProgram(t.file("missing")));
  EXPECT_FALSE(IsDosProgram(t.path()));
}

// A PE program larger than 4 GB must not pass for a small file whose header
// lies beyond its end. The file is sparse; where the file system cannot make
// it, the case is skipped.
TEST(DosProgram, SizesBeyondFourGigabytes) {
  TempDir t;
  std::string path = t.file("big.exe");
  WriteFile(path, Exe(0x40, 0x100, std::string("PE\0\0", 4)));
  std::error_code ec;
  // 2^32 + 0x40 is 4294967360 bytes; cut to 32 bits that size would be 0x40, which would put the
  // signature at 0x40 past the end and make the program read as DOS.
  fs::resize_file(path, (uint64_t(1) << 32) + 0x40, ec);
  if (ec) GTEST_SKIP() << "no sparse file: " << ec.message();
  EXPECT_FALSE(IsDosProgram(path));
}

TEST(Status, Texts) {
  TempDir t;
  // game is the plain edition with one save; se has KXSE.EXE and two saves; part lacks LIB2 and
  // RAD_ERED, and LIB2 is the one the text names.
  Touch(t.file("game"), kGame);
  Touch(t.file("game"), {"DODAVO2.SAV"});
  Touch(t.file("se"), {"KXSE.EXE", "LIB1", "LIB2", "RAD_ERED", "DODAVO2.SAV", "DODAVO3.SAV"});
  Touch(t.file("part"), {"KX.EXE", "LIB1"});
  // The shell script has no MZ header and is accepted as the game program, while bin/KX.EXE is an
  // MZ file with header offset 0, which the DOS check flags.
  WriteFile(t.file("bin/korvex-enhanced"), "#!/bin/sh\n");
  WriteFile(t.file("bin/KX.EXE"), Exe(0, 100));
  struct Case {
    std::string folder, program;
    Status::Kind kind;
    std::string text;
  };
  // The last two cases show that the text uses only the path's final component, and that a folder
  // given as the program counts as not there.
  const Case cases[] = {
      {t.file("part"), t.file("bin/korvex-enhanced"), Status::kMissingFile,
       "This folder needs the game's files: LIB2 is missing."},
      {"", t.file("bin/korvex-enhanced"), Status::kMissingFile,
       "This folder needs the game's files: KX.EXE is missing."},
      {t.file("game"), t.file("bin/KX.EXE"), Status::kDosProgram,
       std::string("KX.EXE is the original DOS game. Program should be ") + kGameProgramName + "."},
      {t.file("game"), t.file("bin/korvex-enhanced"), Status::kFound, "Found Korvex, 1 saved game."},
      {t.file("se"), t.file("bin/korvex-enhanced"), Status::kFound, "Found Korvex SE, 2 saved games."},
      {t.file("game"), t.file("bin/korvex"), Status::kNoProgram, "korvex isn't there."},
      {t.file("game"), t.file("bin"), Status::kNoProgram, "bin isn't there."},
  };
  for (const Case& k : cases) {
    Status s = MainStatus(ReportFolder(k.folder), k.program);
    EXPECT_EQ(s.kind, k.kind) << k.text;
    EXPECT_EQ(s.text, k.text);
  }
  // One save reads "1 saved game" in the Found texts above, and zero is written as the word no.
  EXPECT_EQ(SavedGamesText(0), "no saved games");
  EXPECT_EQ(SavedGamesText(15), "15 saved games");
}

TEST(Status, CarsChoiceAndNote) {
  TempDir t;
  Touch(t.file("plain"), kGame);
  Touch(t.file("se"), {"KXSE.EXE", "LIB1", "LIB2", "RAD_ERED"});
  Touch(t.file("both"), kGame);
  Touch(t.file("both/datadisk"), {"KXSE.EXE", "LIB1", "LIB2", "RAD_ERED", "DODAVO9.SAV"});
  Touch(t.file("broken"), {"KX.EXE", "LIB1", "LIB2"});
  Touch(t.file("broken/datadisk"), {"KXSE.EXE", "LIB1", "LIB2", "RAD_ERED"});
  FolderReport plain = ReportFolder(t.file("plain")), se = ReportFolder(t.file("se")),
               both = ReportFolder(t.file("both")), broken = ReportFolder(t.file("broken"));
  // Only both is expected to offer the choice, having a complete main folder plus a complete SE
  // datadisk folder; broken has the datadisk folder but lacks RAD_ERED itself.
  EXPECT_FALSE(CarsChoiceEnabled(plain));
  EXPECT_FALSE(CarsChoiceEnabled(se));
  EXPECT_TRUE(CarsChoiceEnabled(both));
  EXPECT_FALSE(CarsChoiceEnabled(broken));
  // The note names the folder and its saves only while cars is on; for plain, the same note
  // appears whatever the setting.
  EXPECT_EQ(CarsNote(both, true), "Plays in datadisk: 1 saved game.");
  EXPECT_EQ(CarsNote(both, false), "");
  EXPECT_EQ(CarsNote(se, true), "This folder is Korvex SE: its cars are the data disk's.");
  EXPECT_EQ(CarsNote(plain, true), "No datadisk folder with Korvex SE here: the original cars are used.");
  EXPECT_EQ(CarsNote(plain, false), "No datadisk folder with Korvex SE here: the original cars are used.");
}
