// DOS services: memory control blocks, the far heap, and files over the game folder.
#include <gtest/gtest.h>

#include "support/fixture.h"
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/host.h"
#include "machine/dos.h"
#include "app/pending.h"
#include "support/run.h"
#include "support/sample.h"
#include "pc/vga.h"
#include "pc/ega.h"

namespace {

// One memory control block as read from emulated memory. It holds the block's own segment, the
// type byte ('M' for a block that has another after it, any other byte ending the chain), the
// owner and the size in paragraphs.
struct Mcb {
  uint16_t seg;
  char type;
  uint16_t owner, size;
  bool operator==(const Mcb&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Mcb& m) {
  return o << std::hex << m.seg << ":" << m.type << "/" << m.owner << "/" << m.size;
}

// Walks from FIRST_MCB_SEG. The next header sits one paragraph past the current block's data, so
// the block at 0x0FEF of size 0x4EA6 leads to 0x0FEF + 0x4EA6 + 1 = 0x5E96. The walk returns after
// the first block whose type is not 'M'.
std::vector<Mcb> chain() {
  std::vector<Mcb> out;
  for (uint16_t m = FIRST_MCB_SEG;;) {
    out.push_back({m, char(mem_rb(m, 0)), mem_rw(m, 1), mem_rw(m, 3)});
    if (mem_rb(m, 0) != 'M') return out;
    m = uint16_t(m + mem_rw(m, 3) + 1);
  }
}

// Loads the sample game, sets video mode 0Dh so the EGA planes exist for the video-memory cases,
// initialises DOS and points the game folder at a fresh temporary directory.
class Dos : public KxTest {
 protected:
  void SetUp() override {
    KxTest::SetUp();
    load_sample_game();
    vga_mode_0d();
    dos_init();
    // 0x0800 is 2048 bytes, the unit by which FarHeapGrowsItsLastSegmentInPlace sees a heap
    // segment grow.
    ds_heap_granule.set(0x0800);  // as the start-up's pool set-up leaves it
    host_set_game_dir(dir.path().c_str());
  }
  // Closing every handle keeps files opened by one test from shifting the handle numbers expected
  // by the next.
  void TearDown() override { dos_close_all(); }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir.file(name), std::ios::binary) << bytes;
  }
  // Writes the name at DS:0x9400 and returns a pointer to it. Each call overwrites the previous
  // name, so only one name is valid at a time.
  farptr name(const std::string& s) {
    mem_put_string(ds_ptr(0x9400), s);
    return ds_ptr(0x9400);
  }
  TempDir dir;
};

}  // namespace

// The program block's data starts one paragraph after its header, at 0x0FF0, which is also its
// owner. The PSP word at offset 2 is 0x0FF0 + 0x4EA6 = 0x5E96, where the free 'Z' block with owner
// 0 begins. Word 0 holds the bytes CD 20, the INT 20h a PSP starts with.
TEST_F(Dos, InitLaysOutThePspAndTheMemoryArena) {
  EXPECT_EQ(chain(), (std::vector<Mcb>{{0x0FEF, 'M', 0x0FF0, 0x4EA6}, {0x5E96, 'Z', 0, 0x4169}}));
  EXPECT_EQ(mem_rw(PSP_SEG, 0), 0x20CD);
  EXPECT_EQ(mem_rw(PSP_SEG, 2), 0x5E96);
  EXPECT_EQ(ds_psp_seg.get(), 0x0FF0);
  EXPECT_EQ(ds_dos_major.get(), 5);
  EXPECT_EQ(ds_dos_minor.get(), 0);
}

TEST_F(Dos, MemoryBlockResize) {
  struct Case {
    uint16_t seg, paras, result;
  };
  // 0x0FE0 lies below the arena, 0xA000 lies past it, and 0x5E97 is the free block's data. The
  // last request is one paragraph more than the program block plus the free block with its header:
  // 0x4EA6 + 0x4169 + 1.
  for (Case c : {Case{0x0FE0, 1, DOS_INVALID_BLOCK}, Case{0xA000, 1, DOS_INVALID_BLOCK},
                 Case{0x5E97, 1, DOS_INVALID_BLOCK} /* a free block has no owner */,
                 Case{PSP_SEG, 0x4EA6 + 0x416A + 1, DOS_NO_MEMORY}}) {
    EXPECT_EQ(dos_mem_resize(c.seg, c.paras), c.result) << std::hex << c.seg;
  }
  EXPECT_EQ(chain().size(), 2u) << "failed resizes change nothing";
  // Growing takes the free block after it entirely; shrinking gives room back.
  ASSERT_EQ(dos_mem_resize(PSP_SEG, 0x4EA6 + 0x416A), DOS_OK);
  EXPECT_EQ(chain(), (std::vector<Mcb>{{0x0FEF, 'Z', 0x0FF0, 0x4EA6 + 0x416A}}));
  ASSERT_EQ(dos_mem_resize(PSP_SEG, 0x4EA6), DOS_OK);
  EXPECT_EQ(chain(), (std::vector<Mcb>{{0x0FEF, 'M', 0x0FF0, 0x4EA6}, {0x5E96, 'Z', 0, 0x4169}}));
}

TEST_F(Dos, FarHeapFirstBlockAfterStart) {
  farptr p = crt_fmalloc(65000);
  EXPECT_EQ(p, fp_make(0x5E97, 12)) << "from the free block at 0x5E96, after the segment and block headers";
  // A null pointer is ignored, so the heap stays as it was.
  crt_ffree(0);  // nothing happens
  crt_ffree(p);
  EXPECT_EQ(crt_fmalloc(65000), p) << "first fit finds the freed block again";
}

// The pointer A100:0022 is linear 0xA1022, which is video offset 0x1022. The header word two bytes
// before it sits at 0x1020.
TEST_F(Dos, FreeingABlockInVideoMemorySetsItsHeaderWordThroughTheCard) {
  // A block at A100:0012: its header word at video offset 0x1020, different in every plane.
  for (unsigned k = 0; k < 4; ++k) {
    ega_plane(k)[0x1020] = uint8_t(0x40 + 2 * k);
    ega_plane(k)[0x1021] = uint8_t(0x10 + k);
  }
  crt_ffree(fp_make(0xA100, 0x0022));
  for (unsigned k = 0; k < 4; ++k) {
    // Read map 0 gives plane 0's word; it goes back with bit 0 set into all four planes.
    EXPECT_EQ(ega_plane(k)[0x1020], 0x41) << "plane " << k;
    EXPECT_EQ(ega_plane(k)[0x1021], 0x10) << "plane " << k << ": the high byte goes through the card too";
  }
}

TEST_F(Dos, FarHeapSearchSplitsWrapsAndJoins) {
  // Each block takes its size rounded up to even, plus two header bytes. b starts at 12 + 300 + 2
  // = 314, c at 314 + 302 = 616, then 918 and 960 follow. The 200 bytes wrap round to a's old
  // place at 12, leaving a's rest at 214, where it joins b and c.
  crt_ffree(crt_fmalloc(1000));  // one free block of 1010 bytes in a 1024-byte segment
  farptr a = crt_fmalloc(300), b = crt_fmalloc(300), c = crt_fmalloc(299);
  auto at = [&](uint16_t off) { return fp_make(fp_seg(a), off); };
  EXPECT_EQ(a, at(12));
  EXPECT_EQ(b, at(314));
  EXPECT_EQ(c, at(616)) << "sizes are rounded up to even";
  crt_ffree(a);
  EXPECT_EQ(crt_fmalloc(39), at(918)) << "the search goes on from the block taken last";
  EXPECT_EQ(crt_fmalloc(58), at(960)) << "the rest of a split block stays free";
  EXPECT_EQ(crt_fmalloc(200), a) << "at the segment's end the search wraps round";
  crt_ffree(b);
  crt_ffree(c);
  EXPECT_EQ(crt_fmalloc(500), at(214)) << "the rest of a's block, b and c are joined";
}

TEST_F(Dos, FarHeapGrowsItsLastSegmentInPlace) {
  // 16 bytes need 16 paragraphs of segment. The 1000-byte block starts at 16 + 2 bytes past small,
  // because the segment's DOS block is grown by one granule, 128 paragraphs, rather than a new
  // segment being made.
  farptr small = crt_fmalloc(16);  // a 256-byte segment
  farptr big = crt_fmalloc(1000);
  EXPECT_EQ(fp_seg(big), fp_seg(small)) << "the segment's DOS block grew";
  EXPECT_EQ(fp_off(big), fp_off(small) + 18);
  EXPECT_EQ(chain()[1].size, 16 + 2048 / 16) << "grown by one 2048-byte unit of the granule";
}

// The loop stops when allocation fails or falls back to DGROUP. The bound 267,920 is 0xA0000 −
// 0x5E970, that is 655,360 − 387,440, the bytes from the heap segment's data to the end of
// conventional memory.
TEST_F(Dos, FarHeapUsesAllOfConventionalMemory) {
  uint32_t total = 0;
  std::vector<farptr> blocks;
  for (farptr p; (p = crt_fmalloc(4000)) != 0 && fp_seg(p) != DGROUP_SEG;) {
    blocks.push_back(p);
    total += 4000;
    ASSERT_GE(fp_seg(p), 0x5E97);
    ASSERT_LE(fp_lin(p) + 4000, 0xA0000u);
  }
  EXPECT_GT(total, 267920u - 16u * 4000);  // 267,920 bytes less the headers and one block's rest
  EXPECT_LE(total, 267920u);
  for (size_t i = 1; i < blocks.size(); ++i) EXPECT_NE(blocks[i], blocks[i - 1]);
}

// The 0x400 bytes from DS:0xFC00 are filled with 0x5A as a sentinel. Near blocks must end at or
// below 0xFC00, and neither their data nor their headers may touch the sentinel. At least one of
// the three sizes must be served from DGROUP.
TEST_F(Dos, NearHeapStaysBelowTheStackAtTheTopOfDgroup) {
  while (crt_fmalloc(4000) != 0 && ds_heap_segs.get(0) == 0) {
  }  // conventional memory is used up: DGROUP's own heap takes over
  auto top = mem_span_lin(fp_lin(ds_ptr(0xFC00)), 0x400);
  std::fill(top.begin(), top.end(), uint8_t(0x5A));
  // Sizes whose block would end, or whose free rest would begin, in the
  // scratch data at the top of DGROUP (rectangles at DS:0xFF00).
  int near = 0;
  for (uint32_t size : {0x5EF4u, 0x5000u, 0x4000u}) {
    farptr p = crt_fmalloc(size);
    if (fp_seg(p) != DGROUP_SEG) continue;
    ++near;
    EXPECT_LE(fp_off(p) + size, 0xFC00u) << size;
  }
  EXPECT_GT(near, 0);
  EXPECT_TRUE(std::all_of(top.begin(), top.end(), [](uint8_t b) { return b == 0x5A; }))
      << "the near heap wrote into DS:0xFC00-0xFFFF";
}

// Each corruption runs in its own child process and must end with exit code 3 and a message, not a
// loop. The cases are a block header two bytes before a claiming a huge size, an overwritten type
// byte in the heap segment's control block, and a control block size reaching past 0xA000.
TEST_F(Dos, CorruptHeapIsFatalNotAHang) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  farptr a = crt_fmalloc(100);
  crt_fmalloc(100);
  EXPECT_EXIT(
      {
        far_ww(a, uint16_t(-2), 0xF001);  // a free block claiming 60 KB
        crt_fmalloc(300);
      },
      testing::ExitedWithCode(3), "far heap is corrupt");
  EXPECT_EXIT(
      {
        mem_wb(0x5E96, 0, 'X');  // the heap segment's memory control block
        mem_ww(fp_seg(a), 6, 0xFFFE);
        crt_fmalloc(60000);
      },
      testing::ExitedWithCode(3), "corrupt");
  EXPECT_EXIT(
      {
        mem_ww(0x0FEF, 3, 0xF000);  // a chain that runs past 0xA000
        dos_mem_resize(PSP_SEG, 0xF100);
      },
      testing::ExitedWithCode(3), "memory control block chain is corrupt");
}

// The drive and folders are ignored and the last name component is matched without regard to case.
// The first file gets handle 5, and closing a handle a second time fails.
TEST_F(Dos, OpenFindsFilesWhateverTheirCaseAndFolders) {
  write("LIB1", "library one");
  uint16_t h = 0;
  ASSERT_EQ(dos_open(name("C:\\KORVEX\\lib1"), 0, &h), DOS_OK);
  EXPECT_EQ(h, 5) << "handles 0-4 are the standard ones";
  uint16_t n = 0;
  ASSERT_EQ(dos_read(h, ds_ptr(0x9480), 64, &n), DOS_OK);
  EXPECT_EQ(n, 11);
  EXPECT_EQ(mem_string(ds_ptr(0x9480), 11), "library one");
  ASSERT_EQ(dos_read(h, ds_ptr(0x9480), 64, &n), DOS_OK);
  EXPECT_EQ(n, 0) << "end of file";
  EXPECT_EQ(dos_close(h), DOS_OK);
  EXPECT_EQ(dos_close(h), DOS_INVALID_HANDLE);
}

// Each failure leaves the output handle at 99. ds_doserrno gets the DOS code, and ds_errno gets
// the number that ds_dos_errno_map holds for that code. Directories, or names that resolve to one,
// cannot be opened or created over, and mode 3 is refused.
TEST_F(Dos, OpenFailuresSetTheErrorVariables) {
  std::filesystem::create_directory(dir.file("SAVES"));
  write("LIB1", "x");
  struct Case {
    const char* name;
    uint16_t mode;
    bool create;
    uint16_t code;
  };
  for (Case c : {Case{"NOFILE", 0, false, DOS_FILE_NOT_FOUND}, Case{"A:\\", 0, false, DOS_FILE_NOT_FOUND},
                 Case{"..", 0, false, DOS_FILE_NOT_FOUND}, Case{"C:.", 0, true, DOS_ACCESS_DENIED},
                 Case{"saves", 0, false, DOS_FILE_NOT_FOUND}, Case{"SAVES", 0, true, DOS_ACCESS_DENIED},
                 Case{"LIB1", 3, false, DOS_INVALID_ACCESS}}) {
    uint16_t h = 99;
    uint16_t r = c.create ? dos_creat(name(c.name), 0, &h) : dos_open(name(c.name), c.mode, &h);
    EXPECT_EQ(r, c.code) << c.name;
    EXPECT_EQ(h, 99) << c.name;
    EXPECT_EQ(ds_doserrno.get(), c.code) << c.name;
    EXPECT_EQ(ds_errno.get(), uint16_t(ds_dos_errno_map.get(c.code))) << c.name;
  }
  EXPECT_EQ(ds_errno.get(), 22) << "the sample's number for an invalid access mode";
}

// Fifteen opens take handles 5 to 19, filling the table. After standard handle 3 is closed, the
// next open reuses it.
TEST_F(Dos, SixteenthOpenFileFails) {
  write("LIB1", "x");
  uint16_t h;
  for (int i = 0; i < 15; ++i) ASSERT_EQ(dos_open(name("LIB1"), 0, &h), DOS_OK) << i;
  EXPECT_EQ(h, 19);
  EXPECT_EQ(dos_open(name("LIB1"), 0, &h), DOS_TOO_MANY_FILES);
  EXPECT_EQ(dos_close(3), DOS_OK) << "closing a standard handle frees it";
  EXPECT_EQ(dos_open(name("LIB1"), 0, &h), DOS_OK);
  EXPECT_EQ(h, 3);
}

TEST_F(Dos, TransfersAtSegmentAndImageEnds) {
  std::string data(256, '\0');
  for (int i = 0; i < 256; ++i) data[i] = char(i);
  write("DATA", data);
  uint16_t h, n;
  ASSERT_EQ(dos_open(name("data"), 0, &h), DOS_OK);
  // At 1000:FFF0 the data lands at linear 0x1FFF0 onward instead of wrapping within the segment.
  ASSERT_EQ(dos_read(h, fp_make(0x1000, 0xFFF0), 100, &n), DOS_OK);
  EXPECT_EQ(n, 100);
  auto span = mem_span_lin(0x1FFF0, 100);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(span[i], i) << "a linear transfer, no wrap at the segment end";
  // FFFF:FFFF is linear 0x10FFEF, and only 17 bytes fit before 0x110000. The file position was
  // 100, so the last byte is 116.
  ASSERT_EQ(dos_read(h, fp_make(0xFFFF, 0xFFFF), 0x20, &n), DOS_OK);
  EXPECT_EQ(n, 17) << "cut at the end of the image";
  EXPECT_EQ(mem_span_lin(0x10FFEF, 17)[16], 100 + 16);

  // Into the video segment through the EGA model, and back.
  ASSERT_EQ(lib_seek(h, 0), DOS_OK);
  // A200:0010 is linear 0xA2010, which is video offset 0x2010. A000:2010 below names the same
  // offset, so the write sends the same eight bytes back to disk.
  ASSERT_EQ(dos_read(h, fp_make(0xA200, 0x0010), 8, &n), DOS_OK);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(vga_rd(uint16_t(0x2010 + i)), i);
  uint16_t out;
  ASSERT_EQ(dos_creat(name("OUT"), 0, &out), DOS_OK);
  ASSERT_EQ(dos_write(out, fp_make(0xA000, 0x2010), 8, &n), DOS_OK);
  EXPECT_EQ(n, 8);
  ASSERT_EQ(dos_close(out), DOS_OK);
  EXPECT_EQ(std::filesystem::file_size(dir.file("OUT")), 8u);

  // Handle 12 is free and handle 2 is a standard handle. Neither is a file, so both fail.
  EXPECT_EQ(lib_seek(12, 0), DOS_INVALID_HANDLE);
  EXPECT_EQ(dos_read(2, ds_ptr(0x9400), 1, &n), DOS_INVALID_HANDLE) << "a standard handle is not a file";
}

// Unlike open failures, where ds_errno gets the mapped number, every handle that is not an open
// file here sets both variables to the DOS code itself. ds_errno is preset to 0x1234 to show that
// it is really written.
TEST_F(Dos, SeekOnAHandleThatIsNoFileSetsTheErrorNumberToTheDosCode) {
  ASSERT_NE(ds_dos_errno_map.get(DOS_INVALID_HANDLE), DOS_INVALID_HANDLE) << "the sample maps 6 to another number";
  write("LIB1", "x");
  uint16_t open = 0;
  ASSERT_EQ(dos_open(name("LIB1"), 0, &open), DOS_OK);
  ASSERT_EQ(dos_close(open), DOS_OK);
  struct Case {
    const char* what;
    uint16_t handle;
  } cases[] = {{"a standard handle", 2},
               {"a free handle", 12},
               {"a closed file", open},
               {"past the table", 20},
               {"far past it", 0xFFFF}};
  for (const Case& c : cases) {
    ds_errno.set(0x1234);
    EXPECT_EQ(lib_seek(c.handle, 0), DOS_INVALID_HANDLE) << c.what;
    EXPECT_EQ(ds_doserrno.get(), DOS_INVALID_HANDLE) << c.what;
    EXPECT_EQ(ds_errno.get(), DOS_INVALID_HANDLE) << c.what << ": the DOS code itself, not the table's number";
  }
}

// Mode 2 allows both reading and writing. The read, the write and the next read share one file
// position: bytes 0..3 are read, 4..7 are overwritten, and 8..11 are read back, with no seek
// between them.
TEST_F(Dos, ReadsAndWritesFollowOneAnotherOnAHandle) {
  write("DODAVO2.SAV", "abcdefghijkl");
  uint16_t h, n;
  ASSERT_EQ(dos_open(name("DODAVO2.SAV"), 2, &h), DOS_OK);
  ASSERT_EQ(dos_read(h, ds_ptr(0x9400), 4, &n), DOS_OK);
  mem_put_string(ds_ptr(0x9410), "WXYZ");
  ASSERT_EQ(dos_write(h, ds_ptr(0x9410), 4, &n), DOS_OK) << "a write straight after a read";
  EXPECT_EQ(n, 4);
  ASSERT_EQ(dos_read(h, ds_ptr(0x9400), 4, &n), DOS_OK) << "and a read straight after the write";
  EXPECT_EQ(n, 4);
  EXPECT_EQ(mem_string(ds_ptr(0x9400), 4), "ijkl");
  ASSERT_EQ(dos_close(h), DOS_OK);
  std::ifstream in(dir.file("DODAVO2.SAV"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "abcdWXYZijkl");
}

// In a child process the file size limit is lowered to 10 bytes and SIGXFSZ is ignored, so an
// oversized write fails instead of killing the process. dos_write's result becomes the exit code,
// and 99 marks a failed create.
TEST_F(Dos, WriteThatCannotReachTheDiskIsAnError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The data fit in the C library's buffer and fail only when flushed.
  EXPECT_EXIT(
      {
        rlimit lim;
        lim.rlim_cur = lim.rlim_max = 10;
        setrlimit(RLIMIT_FSIZE, &lim);
        std::signal(SIGXFSZ, SIG_IGN);
        uint16_t h = 0;
        uint16_t n = 0;
        if (dos_creat(name("HALL"), 0, &h) != DOS_OK) std::_Exit(99);
        std::_Exit(dos_write(h, ds_ptr(0x0000), 100, &n));
      },
      testing::ExitedWithCode(DOS_ACCESS_DENIED), "");
}

// Removal ignores the drive and case, fails with -1 and DOS_FILE_NOT_FOUND once the file is gone,
// and leaves a directory in place.
TEST_F(Dos, RemoveOnlyRegularFilesOfTheFolder) {
  write("DODAVO1.SAV", "x");
  std::filesystem::create_directory(dir.file("SUB"));
  EXPECT_EQ(dos_remove(name("c:\\dodavo1.sav")), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("DODAVO1.SAV")));
  EXPECT_EQ(dos_remove(name("DODAVO1.SAV")), -1);
  EXPECT_EQ(ds_doserrno.get(), DOS_FILE_NOT_FOUND);
  EXPECT_EQ(dos_remove(name("SUB")), -1);
  EXPECT_TRUE(std::filesystem::exists(dir.file("SUB")));
  uint16_t drive = 0;
  dos_getdrive(&drive);
  EXPECT_EQ(drive, 3);
}
