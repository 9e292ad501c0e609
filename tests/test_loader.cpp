// Loading the DOS executable: both EXEPACK forms, unpacked files, relocation,
// and every failure message, each from a generated executable.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include <cstring>

#include "gen/kxgen.h"
#include "machine/mem.h"
#include "support/run.h"
#include "support/sample.h"

using namespace kxgen;

namespace {

// The sample game with a far pointer in DGROUP and one in the code area.
GameImage image_with_pointers() {
  GameImage img;
  sample_game(img);
  // The two pointers differ in kind: one lies in DGROUP data, the other in the code area and aims
  // at DGROUP.
  img.ds_far_ptr(0x6000, 0x21A0, 0x1862, "test vector");
  img.far_ptr(0x1000, DGROUP_REL, 0x0264, "code reference to DGROUP");
  return img;
}

Bytes loaded_image() {
  // The image is placed at linear 0x10000, and its length is the load image size.
  auto s = mem_span_lin(0x10000, LOAD_IMAGE_SIZE);
  return Bytes(s.begin(), s.end());
}

}  // namespace

struct PackingCase {
  const char* name;
  ExeOptions opt;
};

void PrintTo(const PackingCase& c, std::ostream* os) { *os << c.name; }

class LoaderForms : public KxTestWithParam<PackingCase> {};

TEST_P(LoaderForms, PlaceAndRelocateTheSameImage) {
  GameImage img = image_with_pointers();
  ASSERT_EQ(load_game_image(img, GetParam().opt), "");
  EXPECT_EQ(mem_image_size, LOAD_IMAGE_SIZE);
  // Relocation adds the load segment, so 0x21A0 becomes 0x31A0 while the offset is kept.
  EXPECT_EQ(ds_rd(0x6000), fp_make(0x31A0, 0x1862));
  EXPECT_EQ(mem_rd(0x1000, 0x1000), fp_make(DGROUP_SEG, 0x0264));
  EXPECT_EQ(mem_string(ds_ptr(0x0266)), "nomouse");
  // The load image is the generated one with every relocation applied.
  Bytes got = loaded_image(), want = img.image();
  for (const Reloc& r : img.relocs()) {
    // Each relocated word is read little-endian, gets `LOAD_SEG` added with 16-bit wraparound, and
    // is written back.
    auto w = uint16_t((want[r.lin] | want[r.lin + 1] << 8) + kxgen::LOAD_SEG);
    want[r.lin] = uint8_t(w);
    want[r.lin + 1] = uint8_t(w >> 8);
  }
  EXPECT_TRUE(got == want);
  // The loader must write nothing past the image; the following 0x1000 bytes must stay zero.
  auto beyond = mem_span_lin(0x10000 + LOAD_IMAGE_SIZE, 0x1000);
  EXPECT_TRUE(std::all_of(beyond.begin(), beyond.end(), [](uint8_t b) { return b == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Packings, LoaderForms,
                         testing::Values(PackingCase{"unpacked", {Packing::none, 1}},
                                         PackingCase{"exepack16", {Packing::exepack16, 1}},
                                         PackingCase{"exepack18", {Packing::exepack18, 1}},
                                         // skip 3: two paragraphs of 0xFF fill after the packed data
                                         PackingCase{"exepack18_skip3", {Packing::exepack18, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

using Loader = KxTest;

TEST_F(Loader, RelocationThatWouldStraddleTheImageEndIsSkipped) {
  GameImage img;
  sample_game(img);
  // Both entries lie at the image's very end. The word at 0x4558F would need a byte past it.
  ExeFile f = build_packed_exe(exepack_compress(img.image()), {{0x4558E}, {0x4558F}}, IMAGE_SIZE / 16, {});
  TempDir dir;
  ASSERT_TRUE(write_file(dir.file("KX.EXE"), f.bytes));
  char err[256];
  ASSERT_TRUE(mem_load_exe(dir.file("KX.EXE").c_str(), err, sizeof err)) << err;
  auto tail = mem_span_lin(0x10000 + 0x4558E, 3);
  EXPECT_EQ(tail[0], 0x00);
  // The word at 0x4558E is 0x0000, and adding the load segment gives 0x00 followed by 0x10.
  EXPECT_EQ(tail[1], 0x10) << "the entry at 0x4558E is applied";
  EXPECT_EQ(tail[2], 0x00) << "the entry at 0x4558F is skipped";
}

TEST_F(Loader, MessageIsCutToTheBuffer) {
  char err[16];
  EXPECT_FALSE(mem_load_exe("/nonexistent/folder/KX.EXE", err, sizeof err));
  // "cannot read " is 12 characters and "/no" 3 more. That is 15, plus the terminator, filling all
  // 16 bytes.
  EXPECT_STREQ(err, "cannot read /no");
}

// Every failure message, produced by the real program on a generated file.
class LoaderFaults : public KxTestWithParam<FaultCase> {};
namespace kxgen {
// Defined in `kxgen` so that argument-dependent lookup finds it for `FaultCase`.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
}  // namespace kxgen

TEST_P(LoaderFaults, EndWithTheirMessageAndExitCode1) {
  TempDir dir;
  ASSERT_TRUE(write_file(dir.file("KX.EXE"), faulty_exe(GetParam().fault)));
  RunResult r = run_program(KX_PROGRAM, {"--check", "--game-dir", dir.path()});
  char want[512];
  // Each fault's message is a printf format taking the executable's path.
  std::snprintf(want, sizeof want, GetParam().message, dir.file("KX.EXE").c_str());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, std::string(want) + "\n");
  EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(Generated, LoaderFaults, testing::ValuesIn(exe_faults), [](const auto& info) {
  std::string n = info.param.name;
  // Parameter names in Google Test may hold only letters, digits and underscores.
  std::replace(n.begin(), n.end(), '-', '_');
  return n;
});

TEST_F(LoaderFaults, MissingExecutableCannotBeRead) {
  TempDir dir;
  RunResult r = run_program(KX_PROGRAM, {"--check", "--game-dir", dir.path()});
  EXPECT_EQ(r.exit_code, 1);
  // The read error appends the system's text for a missing file.
  EXPECT_EQ(r.err, "cannot read " + dir.file("KX.EXE") + ": No such file or directory\n");
}
