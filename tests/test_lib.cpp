// Picture libraries, RAD_ERED, the hall of fame and the random generator.
#include <gtest/gtest.h>

#include "support/fixture.h"
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "data/lib.h"
#include "platform/host.h"
#include "machine/dos.h"
#include "machine/memory.h"
#include "app/hooks.h"
#include "machine/modules.h"
#include "app/pending.h"
#include "common/sample_start.h"
#include "support/run.h"
#include "support/sample.h"
#include "gen/sample_parts.h"
#include "pc/vga.h"
#include "video/gfx.h"

using namespace kxgen;

namespace {

// Reads the whole file as binary. A file that cannot be opened gives no bytes, so a comparison
// with expected contents fails instead of throwing.
Bytes slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

// Stores v little-endian, low byte first. For example, 269 = 0x010D puts 0x0D at `at` and 0x01 at
// `at + 1`. The vector must already hold both bytes.
void put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

// The game's messages as the start-up's stand-in shows them, answered at once
// (the real one waits for a key).
uint16_t answer_at_once(farptr text) {
  // Printing each message as "message: …" on stderr is what `BrokenFilesEndWithTheirText` and the
  // `EXPECT_EXIT` patterns match against.
  std::fprintf(stderr, "message: %s\n", mem_string(text, 4096).c_str());
  // 0x0D stands for the Return key that answers the message.
  return 0x0D;
}

// The sample folder on disk and its executable loaded, with the DOS side and
// both library directories read as the start-up does.
class Lib : public KxTest {
 protected:
  // The sample folder must exist before the executable is loaded and the libraries are opened. The
  // message hook is set before `sample_open_libraries`, so any message raised while opening them
  // is answered at once. `pics` then holds the sample's own picture descriptions, which
  // `expect_decodes` compares against.
  void SetUp() override {
    KxTest::SetUp();
    ASSERT_TRUE(write_sample_folder(dir.path(), {}));
    load_sample_game();
    modules_init();
    modules.fatal_message = answer_at_once;
    sample_open_libraries(dir.path());
    sample_pictures(pics);
  }
  // Closes the DOS handles the libraries left open, so the next test starts with none.
  void TearDown() override { dos_close_all(); }

  // The planes and mask a picture of the sample must decode to.
  void expect_decodes(uint16_t n) {
    // The picture as the sample defines it, which is the expected result.
    const Picture& p = *pics.get(n);
    // Each decode starts from an empty arena, so earlier tests' allocations do not move where the
    // bitmap lands.
    arena_reset();
    farptr bm = pic_get(n, ARENA_LOW);
    Bytes want = planar_bytes(p);
    // Bytes in one plane: rows times the width rounded up to whole bytes. For example, 320×200
    // gives 200 × 40 = 8000.
    uint32_t plane = uint32_t(p.height) * ((p.width + 7) / 8);
    farptr data = far_rd(bm, BM_DATA), mask = far_rd(bm, BM_MASK);
    Bytes got(want.size());
    // With bit 2 of `planes` set, the picture has one plane. It is stored in the mask and the data
    // pointer stays null.
    if (p.planes & 2) {
      ASSERT_EQ(data, 0u);
      mem_read(mask, got.data(), uint32_t(got.size()));
      EXPECT_TRUE(got == want) << "picture " << n << ": the single plane lands in the mask";
      return;
    }
    mem_read(data, got.data(), uint32_t(got.size()));
    EXPECT_TRUE(got == want) << "picture " << n;
    // With `planes` equal to 0, all planes are in the data and no mask is built.
    if (p.planes == 0) {
      EXPECT_EQ(mask, 0u);
      return;
    }
    // Each mask byte is the complement of the OR of the four planes at that offset. For example,
    // plane bytes 0x01, 0x00, 0x10 and 0x00 give 0x11, so the mask byte is 0xEE.
    for (uint32_t k = 0; k < plane; ++k) {
      uint8_t any = uint8_t(want[k] | want[plane + k] | want[2 * plane + k] | want[3 * plane + k]);
      ASSERT_EQ(far_rb(mask, uint16_t(k)), uint8_t(~any)) << "mask byte " << k << " of picture " << n;
    }
  }

  // The temporary game folder; its files are renamed, removed or rewritten by the tests below.
  TempDir dir;
  Pictures pics;
};

}  // namespace

using PicUnpack = KxTest;

TEST_F(PicUnpack, TokensOfTheRunLengthFormat) {
  mem_clear();
  // The first 16 bytes are run lengths and bytes 16 to 31 the matching run bytes, paired by index
  // with `codes`. `codes[0]` = 0x80 gets 3 and 0x55; `codes[1]` = 0x81 gets 0 and 0x66.
  const uint8_t runs[32] = {3,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            0x55, 0x66, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  mem_write(ds_run_table.ptr(), runs, 32);
  uint8_t codes[16] = {0x80, 0x81};  // 0x80: three 0x55; 0x81: run length 0
  struct Case {
    Bytes in;
    Bytes out;
    uint32_t room;
  };
  // For example, the third case copies 0x12, expands 0x80 into three 0x55 from the table, then
  // copies 0x34, giving five bytes.
  for (const Case& c : std::vector<Case>{
           {{0x00, 0x04}, {0, 0, 0, 0, 0}, 100},
           {{0xFF, 0x00}, {0xFF}, 100},
           {{0x12, 0x80, 0x34}, {0x12, 0x55, 0x55, 0x55, 0x34}, 100},
           {{0x81, 0x07}, {0x07}, 100},           // a run length of 0 writes nothing
           {{0x07, 0x00}, {0x07}, 100},           // a run without its count byte ends the data
           {{0x00, 0xFF, 0x09}, Bytes(6, 0), 6},  // the output stops at the destination's end
       }) {
    mem_write(fp_make(0x2000, 0), c.in.data(), uint32_t(c.in.size()));
    // Filling the destination with 0xEE makes any byte written past the returned count show up.
    mem_fill(fp_make(0x3000, 0), 0xEE, 0x200);
    // Arguments: the source, the destination, the input length, the code table with its 16
    // entries, and the room at the destination. The result is the number of bytes written.
    uint32_t n = pic_unpack(fp_make(0x2000, 0), fp_make(0x3000, 0), uint16_t(c.in.size()), codes, 16, c.room);
    ASSERT_EQ(n, c.out.size());
    Bytes got(n + 1);
    mem_read(fp_make(0x3000, 0), got.data(), n + 1);
    EXPECT_TRUE(std::equal(c.out.begin(), c.out.end(), got.begin()));
    EXPECT_EQ(got[n], 0xEE) << "nothing beyond the output";
  }
}

// LIB1 holds 9 pictures and LIB2 268, so the table has 277 entries. Numbers 10 and 1000 both reach
// index 9, the first entry after LIB1's 9. Number 1267 reaches 9 + 267 = 276.
TEST_F(Lib, DirectoryFillsThePictureTable) {
  EXPECT_EQ(ds_lib1_count.get(), 9);
  EXPECT_EQ(ds_lib2_count.get(), 268);
  EXPECT_EQ(pic_index(1000), 9);
  EXPECT_EQ(pic_index(10), 9);
  EXPECT_EQ(pic_index(1267), 276);
  farptr slot = pic_slot(SAMPLE_TEST_PATTERN);
  EXPECT_EQ(far_rw(slot, PIC_WIDTH), 320);
  EXPECT_EQ(far_rw(slot, PIC_HEIGHT), 200);
  // Bank 0xFF means the picture is not parked. A null `PIC_DATA` means no copy is loaded.
  EXPECT_EQ(far_rb(slot, PIC_BANK), 0xFF);
  EXPECT_EQ(far_rd(slot, PIC_DATA), 0u);
  EXPECT_EQ(far_rw(slot, PIC_SPARE_WORD), 0xFFFF);
  EXPECT_EQ(far_rb(slot, PIC_SPARE_BYTE), 1);
  EXPECT_EQ(mem_string(ds_ptr(ds_lib1_name.get())), "C:LIB1") << "the drive letter is the current drive's";
}

// Picture 1000 comes from LIB2 and the others from LIB1, so decoding the list reads from both
// files.
TEST_F(Lib, PicturesDecodeToTheirPlanesAndMasks) {
  for (uint16_t n :
       {uint16_t(1), uint16_t(2), uint16_t(3), SAMPLE_TEST_PATTERN, SAMPLE_BADGE, SAMPLE_SHAPE, uint16_t(1000)})
    expect_decodes(n);
  EXPECT_EQ(far_rd(pic_slot(SAMPLE_TEST_PATTERN), PIC_DATA), 0u)
      << "the shared buffer is not kept as the picture's copy";
}

TEST_F(Lib, LoadingKeepsOneCopy) {
  // `pic_load` returns 2 when it loads the picture, 1 when it is already loaded, and 0 when it
  // finds no room.
  EXPECT_EQ(pic_load(SAMPLE_TEST_PATTERN, 0, 0), 2);
  farptr copy = far_rd(pic_slot(SAMPLE_TEST_PATTERN), PIC_DATA);
  EXPECT_NE(copy, 0u);
  EXPECT_EQ(far_rb(copy), PIC_MARKER);
  EXPECT_EQ(pic_load(SAMPLE_TEST_PATTERN, 0, 0), 1) << "already loaded";
  expect_decodes(SAMPLE_TEST_PATTERN);
  EXPECT_EQ(far_rd(pic_slot(SAMPLE_TEST_PATTERN), PIC_DATA), copy) << "decoding keeps a loaded copy";
  // Freeing clears the slot's pointer, so a later decode reads from the library again.
  pic_free(SAMPLE_TEST_PATTERN);
  EXPECT_EQ(far_rd(pic_slot(SAMPLE_TEST_PATTERN), PIC_DATA), 0u);
}

TEST_F(Lib, ParkedPicturesDecodeFromTheirBank) {
  // A picture list in DS at 0x9400, ending with the number 0.
  ds_ww(0x9400, SAMPLE_TEST_PATTERN), ds_ww(0x9402, 1000), ds_ww(0x9404, 0);
  EXPECT_EQ(pic_park_list(0x9400), 1);
  farptr slot = pic_slot(SAMPLE_TEST_PATTERN);
  EXPECT_EQ(far_rb(slot, PIC_BANK), 0);
  EXPECT_EQ(far_rd(slot, PIC_DATA), fp_make(0xA000, 0x0240 + 32000));
  EXPECT_EQ(far_rb(pic_slot(1000), PIC_BANK), 1) << "the same picture again does not fit in bank 0";
  EXPECT_EQ(ds_arena_high_index.get(), ARENA_HIGH_EMPTY) << "the temporary block is released";
  expect_decodes(SAMPLE_TEST_PATTERN);
  expect_decodes(1000);

  // No room in any bank: the picture is not loaded.
  for (int b = 0; b < 4; ++b) ds_vram_used.set(b, 31999);
  EXPECT_EQ(pic_load(1, 1, 0), 0);
  EXPECT_EQ(far_rb(pic_slot(1), PIC_BANK), 0xFF);
  ds_no_parking.set(1);
  // With `ds_no_parking` set, the same list still gives 1.
  EXPECT_EQ(pic_park_list(0x9400), 1) << "\"nouemem\" skips parking";
}

TEST_F(Lib, LoadListInOrderStopsAtTheFirstThatDoesNotFit) {
  const uint16_t B0 = SAMPLE_BADGE, B1 = SAMPLE_BADGE + 1, B2 = SAMPLE_BADGE + 2;
  // Fill the far heap, then give back two 1024-byte holes: room for the two
  // badges but not for the test pattern.
  ASSERT_LE(far_rw(pic_slot(B0), PIC_PACKED) + 1, 1024);
  ASSERT_LE(far_rw(pic_slot(B1), PIC_PACKED) + 1, 1024);
  ASSERT_GT(far_rw(pic_slot(SAMPLE_TEST_PATTERN), PIC_PACKED) + 1, 2048);
  std::vector<farptr> holes;
  // Allocates at each size from 1024 down to 2 until allocation fails, leaving the far heap full.
  // A block that lands in DGROUP's segment is given back and ends that size. Only the first two
  // 1024-byte blocks are kept for freeing.
  for (uint32_t size = 1024; size >= 2; size /= 2) {
    for (farptr p; (p = crt_fmalloc(size)) != 0;) {
      if (fp_seg(p) == DGROUP_SEG) {
        crt_ffree(p);
        break;
      }
      if (size == 1024 && holes.size() < 2) holes.push_back(p);
    }
  }
  ASSERT_EQ(holes.size(), 2u);
  for (farptr h : holes) crt_ffree(h);
  ds_ww(0x9400, B0), ds_ww(0x9402, B1), ds_ww(0x9404, SAMPLE_TEST_PATTERN), ds_ww(0x9406, B2), ds_ww(0x9408, 0);
  // Mode 0 loads B0 and B1, stops at the test pattern, and never reaches B2.
  EXPECT_EQ(pic_load_list(0x9400, 0), 2);
  EXPECT_EQ(far_rd(pic_slot(B2), PIC_DATA), 0u) << "mode 0 stops at the first that does not fit";
  pic_free_list(0x9400);
  EXPECT_EQ(far_rd(pic_slot(B0), PIC_DATA), 0u);
  // Mode 1 loads B0, B1 and B2 and skips only the test pattern.
  EXPECT_EQ(pic_load_list(0x9400, 1), 3) << "mode 1 tries every picture";
  EXPECT_EQ(far_rd(pic_slot(SAMPLE_TEST_PATTERN), PIC_DATA), 0u);
}

// Selecting a library whose file is closed closes the other one and opens
// it, prompting for its disk before each retry; the fourth failure ends.
namespace {
std::vector<std::string> g_prompts;
std::string g_restore_from, g_restore_to;
uint16_t prompt_and_restore(farptr text) {
  g_prompts.push_back(mem_string(text, 4096));
  // Moving LIB2 back on the second prompt makes the retry after that prompt succeed, so exactly
  // two prompts appear.
  if (g_prompts.size() == 2) std::filesystem::rename(g_restore_from, g_restore_to);
  return 0x0D;
}
}  // namespace

TEST_F(Lib, ReopeningALibraryPromptsForItsDisk) {
  // `EXPECT_EXIT` runs its statement in a child process. The threadsafe style starts that child as
  // a fresh run of the test binary rather than a fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  dos_close(ds_lib2_handle.get());
  ds_lib2_handle.set(0);
  g_prompts.clear();
  g_restore_from = dir.file("LIB2.away"), g_restore_to = dir.file("LIB2");
  std::filesystem::rename(g_restore_to, g_restore_from);
  modules.fatal_message = prompt_and_restore;
  lib_select(1000);
  ASSERT_EQ(g_prompts.size(), 2u);
  EXPECT_EQ(g_prompts[0], "Insert disk 3 into drive C and press a key.");
  EXPECT_EQ(ds_lib1_handle.get(), 0) << "only one library is open";
  EXPECT_NE(ds_lib2_handle.get(), 0);
  // The selection variables hold the DS offsets of the chosen library's handle and count, and of
  // the other library's handle.
  EXPECT_EQ(ds_sel_handle.get(), ds_lib2_handle.off);
  EXPECT_EQ(ds_sel_count.get(), ds_lib2_count.off);
  EXPECT_EQ(ds_sel_other_handle.get(), ds_lib1_handle.off);
  // Decoding a LIB1 picture selects LIB1 again, which closes LIB2; decoding 1000 then reopens LIB2
  // without a prompt, because the file is back.
  expect_decodes(3);  // back to LIB1
  EXPECT_EQ(ds_lib2_handle.get(), 0);
  expect_decodes(1000);

  std::filesystem::remove(dir.file("LIB1"));
  modules.fatal_message = answer_at_once;
  // Without LIB1, the first try and three retries all fail. Each retry follows a prompt, so the
  // pattern expects exactly three messages before exit code 3.
  EXPECT_EXIT(lib_select(1), testing::ExitedWithCode(3),
              "(message: Insert disk 1 into drive C and press a key.\n){3}$");
}

TEST_F(Lib, PictureNumbersOutsideTheTableAreFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Only 1 to 277 and 1000 to 1267 are valid, so each number here lies just outside a range or at
  // an extreme.
  for (uint16_t n : {0, 278, 999, 1268, 65535})
    EXPECT_EXIT(pic_index(n), testing::ExitedWithCode(3), "picture number " + std::to_string(n) + " out of range");
}

TEST_F(Lib, RadEredShortFileEndsWithItsText) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  rad_ered_load();  // the sample's, and no hall of fame yet
  EXPECT_EQ(ds_hall_count.get(), 0);
  // A block the file does not hold: the sample leaves the last one unused.
  ds_rad_ered_offsets.set(12, 0x9000);
  ds_rad_ered_lengths.set(12, 16);
  EXPECT_EXIT(rad_ered_load(), testing::ExitedWithCode(3), "RAD_ERED is damaged.");
  std::filesystem::remove(dir.file("RAD_ERED"));
  EXPECT_EXIT(rad_ered_load(), testing::ExitedWithCode(3), "RAD_ERED is missing.");
}

TEST_F(Lib, HallOfFameRoundTripsByteForByte) {
  std::vector<Bytes> entries;
  for (int i = 0; i < 3; ++i) {
    // Each entry is 23 bytes: the name from byte 0, and byte 20 set to 10 × i.
    Bytes e(23, 0);
    std::string name = "Driver " + std::to_string(i);
    std::copy(name.begin(), name.end(), e.begin());
    e[20] = uint8_t(10 * i);
    entries.push_back(e);
  }
  Bytes file = hall_file(entries);
  ASSERT_TRUE(write_file(dir.file("KXHOF.DAT"), file));
  hall_load();
  EXPECT_EQ(ds_hall_count.get(), 3);
  EXPECT_EQ(mem_string(ds_hall_table.ptr()), "Driver 0");
  // The second entry starts 23 bytes into the table, so its byte 20 holds 10.
  EXPECT_EQ(ds_rb(uint16_t(ds_hall_table.off + 23 + 20)), 10);
  std::filesystem::remove(dir.file("KXHOF.DAT"));
  hall_save();
  EXPECT_TRUE(slurp(dir.file("KXHOF.DAT")) == file);
  EXPECT_EQ(mem_string(ds_hall_table.ptr()), "Driver 0") << "the table is plain again after saving";
  // No temporary file may remain after a save, whether it succeeds or fails.
  EXPECT_FALSE(std::filesystem::exists(dir.file("KXHOF.$$$")));
}

TEST_F(Lib, HallOfFameCountsFromTheFileAreBounded) {
  // A count of 0 or below loads nothing, and 12 is cut to the table's 10 entries.
  for (auto [count, loaded] : {std::pair<int16_t, int16_t>{0, 0}, {-3, 0}, {12, 10}}) {
    Bytes file(2 + 12 * 23, 0x80);
    put16(file, 0, uint16_t(count));
    ASSERT_TRUE(write_file(dir.file("KXHOF.DAT"), file));
    hall_load();
    EXPECT_EQ(ds_hall_count.get(), loaded) << count;
  }
  std::filesystem::remove(dir.file("KXHOF.DAT"));
  hall_load();
  EXPECT_EQ(ds_hall_count.get(), 0) << "no file: an empty hall";

  // A count beyond the table is saved as the entries the file holds.
  for (auto [count, saved] : {std::pair<int16_t, int16_t>{12, 10}, {-3, 0}}) {
    ds_hall_count.set(count);
    hall_save();
    Bytes file = slurp(dir.file("KXHOF.DAT"));
    // A saved file holds the 2-byte count and 23 bytes per entry: 2 + 23 × 10 = 232 bytes for a
    // count of 12.
    ASSERT_EQ(file.size(), 2u + 23u * uint16_t(saved)) << count;
    EXPECT_EQ(int16_t(file[0] | file[1] << 8), saved) << count;
  }
}

TEST_F(Lib, FailedHallWriteKeepsTheOldFile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::vector<Bytes> entries(5, Bytes(23, 'a'));
  Bytes old = hall_file(entries);
  ASSERT_TRUE(write_file(dir.file("KXHOF.DAT"), old));
  hall_load();
  EXPECT_EXIT(
      {
        rlimit lim;
        lim.rlim_cur = lim.rlim_max = 64;  // the new file of 117 bytes cannot be written
        setrlimit(RLIMIT_FSIZE, &lim);
        std::signal(SIGXFSZ, SIG_IGN);
        hall_save();
        std::_Exit(7);
      },
      testing::ExitedWithCode(7), "The hall of fame could not be saved.");
  EXPECT_TRUE(slurp(dir.file("KXHOF.DAT")) == old);
  EXPECT_FALSE(std::filesystem::exists(dir.file("KXHOF.$$$")));
}

TEST_F(Lib, NoFailedWriteCommitCloseOrRenameCostsTheHallOfFame) {
  const Bytes old = hall_file(std::vector<Bytes>(4, Bytes(23, 'a')));
  ASSERT_TRUE(write_file(dir.file("KXHOF.DAT"), old));
  hall_load();
  ds_hall_count.set(3);  // a new hall of three entries: four writes
  struct Case {
    DosFault fault;
    int k;
  };
  std::vector<Case> cases;
  // A hall of three is written as the count plus three entries, so k from 1 to 4 fails each of the
  // four writes in turn.
  for (int k = 1; k <= 4; ++k) cases.push_back({DosFault::write, k});
  for (int k = 1; k <= 4; ++k) cases.push_back({DosFault::short_write, k});
  for (DosFault f : {DosFault::commit, DosFault::close, DosFault::rename}) cases.push_back({f, 1});
  for (const Case& c : cases) {
    dos_fault_set(c.fault, c.k);
    hall_save();
    EXPECT_TRUE(slurp(dir.file("KXHOF.DAT")) == old) << int(c.fault) << " " << c.k;
    EXPECT_FALSE(std::filesystem::exists(dir.file("KXHOF.$$$"))) << int(c.fault) << " " << c.k;
    EXPECT_EQ(ds_hall_count.get(), 3);
  }
  hall_save();
  // 2 + 3 × 23 = 71 bytes.
  EXPECT_EQ(slurp(dir.file("KXHOF.DAT")).size(), 2u + 3 * 23) << "then it saves";
}

using Rnd = KxTest;

TEST_F(Rnd, SequencesFromSetStates) {
  mem_clear();
  ds_rnd_x.set(1), ds_rnd_y.set(1), ds_rnd_z.set(1);
  // From states 1, 1 and 1, each state is multiplied by its own factor, giving 171, 172 and 170.
  EXPECT_EQ(rnd(100), 13);
  EXPECT_EQ(ds_rnd_x.get(), 171);
  EXPECT_EQ(ds_rnd_y.get(), 172);
  EXPECT_EQ(ds_rnd_z.get(), 170);
  EXPECT_EQ(rnd(1), 0);
  EXPECT_EQ(ds_rnd_x.get(), 171 * 171 % 30269) << "rnd(1) still advances";
  // Zero and negative ranges return -1.
  EXPECT_EQ(rnd(0), -1);
  EXPECT_EQ(rnd(-5), -1);
  // Large n: the three remainders are added in 32 bits.
  ds_rnd_x.set(30000), ds_rnd_y.set(30000), ds_rnd_z.set(30000);
  int16_t r = rnd(30000);
  EXPECT_GE(r, 0);
  EXPECT_LT(r, 30000);
}

TEST_F(Rnd, NoStateSticksAtZero) {
  mem_clear();
  // Seeding computes each state as (t mod 30000) + 1, so t = 1000 gives x = 1001.
  rnd_seed(-1);  // (t mod 30000) + 1 = 0
  EXPECT_NE(ds_rnd_x.get(), 0);
  EXPECT_NE(ds_rnd_y.get(), 0);
  EXPECT_NE(ds_rnd_z.get(), 0);
  ds_rnd_x.set(0), ds_rnd_y.set(0), ds_rnd_z.set(0);
  rnd(1000);
  EXPECT_NE(ds_rnd_x.get(), 0);
  EXPECT_NE(ds_rnd_y.get(), 0);
  EXPECT_NE(ds_rnd_z.get(), 0);
  rnd_seed(1000);
  EXPECT_EQ(ds_rnd_x.get(), 1001);
}

// The files are outside input: every broken one ends the program with the
// game's own text and exit code 3.
using LibFiles = KxTest;

TEST_F(LibFiles, BrokenFilesEndWithTheirText) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> spoil;
    const char* text;
  };
  auto patch16 = [](const std::string& path, size_t at, uint16_t v) {
    Bytes b = slurp(path);
    put16(b, at, v);
    write_file(path, b);
  };
  const char* kMissing = "message: A picture library is missing from the game folder.\n";
  const char* kDisk = "message: The game files cannot be read.\n";
  std::vector<Case> cases = {
      {"no LIB1", [](const TempDir& d) { std::filesystem::remove(d.file("LIB1")); }, kMissing},
      {"no LIB2", [](const TempDir& d) { std::filesystem::remove(d.file("LIB2")); }, kMissing},
      {"counts 9 + 269", [&](const TempDir& d) { patch16(d.file("LIB2"), 0, 269); }, kDisk},
      {"LIB1 count 10",
       [&](const TempDir& d) {
         patch16(d.file("LIB1"), 0, 10);
         patch16(d.file("LIB2"), 0, 267);
       },
       kDisk},
      {"counts adding to 277 in 16 bits",
       [&](const TempDir& d) {
         // 0x8000 + 0x8115 = 0x10115, which is 277 when kept to 16 bits, so the counts are checked
         // beyond their 16-bit sum.
         patch16(d.file("LIB1"), 0, 0x8000);
         patch16(d.file("LIB2"), 0, 0x8115);
       },
       kDisk},
      {"short directory",
       [](const TempDir& d) {
         Bytes b = slurp(d.file("LIB1"));
         // The count still says 9, but only 5 directory entries of 30 bytes follow it.
         b.resize(2 + 30 * 5);
         write_file(d.file("LIB1"), b);
       },
       kDisk},
      {"packed size 0", [&](const TempDir& d) { patch16(d.file("LIB1"), 2 + 28, 0); }, kDisk},
      {"packed size beyond the file", [&](const TempDir& d) { patch16(d.file("LIB1"), 2 + 30 * 2 + 28, 0x3000); },
       kDisk},
      {"last marker",
       [](const TempDir& d) {
         Bytes b = slurp(d.file("LIB1"));
         // Picture 1's data starts right after the 9 directory entries. Its packed size excludes
         // the trailing marker, so the marker is at the data start plus s.
         uint32_t s = b[2 + 28] | b[2 + 29] << 8;
         b[2 + 30 * 9 + s] = 0;  // picture 1's trailing marker
         write_file(d.file("LIB1"), b);
       },
       kDisk},
      {"no RAD_ERED", [](const TempDir& d) { std::filesystem::remove(d.file("RAD_ERED")); },
       "message: RAD_ERED is missing.\n"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh folder, so one case's damage does not carry into the next.
    TempDir d;
    ASSERT_TRUE(write_sample_folder(d.path(), {}));
    c.spoil(d);
    // Return answers each message (the insert-disk prompt asks three times).
    RunResult r =
        run_program(KX_PROGRAM, {"--game-dir", d.path()}, {"KX_VIRTUAL_CLOCK=1", "KX_KEYS=1:1C,2:1C,3:1C,4:1C"});
    EXPECT_EQ(r.exit_code, 3) << c.what;
    EXPECT_EQ(r.err, c.text) << c.what;
  }
}
