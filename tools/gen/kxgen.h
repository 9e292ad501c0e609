// The synthetic game generator: builds invented DOS executables and game
// folders for the tests and the sample game. Nothing here comes from the
// original game; every byte is this project's own.
//
// The generator writes DGROUP at offsets of its own and never includes the
// game's data headers (game/ds). That is on purpose: two maps written apart
// catch a wrong offset in either, since the game then reads the sample's data
// at the wrong place and the tests fail.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kxgen {

using Bytes = std::vector<uint8_t>;

inline constexpr uint32_t IMAGE_SIZE = 0x45590;  // the load image of KX.EXE
inline constexpr uint16_t LOAD_SEG = 0x1000;
inline constexpr uint16_t DGROUP_REL = 0x3E96;  // DGROUP's segment relative to the load image
inline constexpr uint32_t DGROUP_LIN = uint32_t(DGROUP_REL) * 16;
inline constexpr uint16_t DS_EXE_END = 0x6C22;  // DS:0x0000-0x6C21 come from the executable

// A placement that overlaps another one, or lies where nothing can be placed.
struct PlacementError : std::logic_error {
  using std::logic_error::logic_error;
};

struct Reloc {
  uint32_t lin;  // position of the segment word, relative to the load image
};

// The invented contents of a Korvex load image. Every placement is recorded
// with a description, and a placement that overlaps an earlier one is refused.
// DGROUP offsets from DS_EXE_END upwards are not part of the executable: they
// are kept apart for the data files that fill them at run time.
class GameImage {
 public:
  GameImage();

  // ---- anywhere in the load image (offsets relative to its start) ----
  void place(uint32_t lin, const void* data, size_t n, std::string what);
  // A far pointer to seg:off (seg relative to the load image) with its relocation.
  void far_ptr(uint32_t lin, uint16_t seg, uint16_t off, std::string what);

  // ---- in DGROUP ----
  void ds_bytes(uint16_t off, const void* data, size_t n, std::string what);
  void ds_bytes(uint16_t off, const Bytes& b, std::string what) { ds_bytes(off, b.data(), b.size(), std::move(what)); }
  void ds_u8(uint16_t off, uint8_t v, std::string what);
  void ds_u16(uint16_t off, uint16_t v, std::string what);
  void ds_u32(uint16_t off, uint32_t v, std::string what);
  void ds_text(uint16_t off, std::string_view s, std::string what);  // with its NUL
  void ds_far_ptr(uint16_t off, uint16_t seg, uint16_t ptr_off, std::string what);
  void ds_zero(uint16_t off, size_t n, std::string what);  // claims a range that stays 0

  // A word holding the segment seg (relative to the load image), with its relocation.
  void ds_seg_word(uint16_t off, uint16_t seg, std::string what);
  // Places a text in the pool of texts that the game reaches through pointer
  // words, and returns its DS offset.
  uint16_t ds_pool_text(std::string_view s, std::string what);

  // A block of DGROUP above the executable's part that RAD_ERED fills at run
  // time. Data placed there must lie inside a registered block.
  void rad_ered_block(uint16_t off, uint16_t len, std::string what);
  struct Block {
    uint16_t off, len;
  };
  const std::vector<Block>& rad_ered_blocks() const { return blocks_; }

  // Rewrites bytes inside one earlier placement (tests adjust sample data so).
  void patch(uint32_t lin, const void* data, size_t n);
  void ds_patch(uint16_t off, const void* data, size_t n);

  bool is_free(uint32_t lin, size_t n) const;
  const Bytes& image() const { return image_; }
  const std::vector<Reloc>& relocs() const { return relocs_; }
  // DGROUP bytes above the executable's part (DS_EXE_END..0xFFFF) that were placed.
  const Bytes& ds_upper() const { return ds_upper_; }

  struct Range {
    uint32_t start, end;  // end exclusive; DGROUP's upper part counts from 0x100000 + offset
    std::string what;
  };
  std::vector<Range> ranges() const;

 private:
  void claim(uint32_t start, size_t n, const std::string& what);
  Bytes image_;
  Bytes ds_upper_;
  std::vector<Block> blocks_;
  uint16_t pool_next_;
  std::map<uint32_t, Range> placed_;
  std::vector<Reloc> relocs_;
};

inline constexpr uint16_t DS_TEXT_POOL = 0x64B0, DS_TEXT_POOL_END = 0x68E0;
inline constexpr int RAD_ERED_BLOCKS = 13;

// ---- Pictures and libraries ----------------------------------------------
// A picture as the generator draws it: one colour index 0..15 per pixel. Plane
// flag 0: colour planes; odd without bit 1: colour planes, the game computes a
// mask; bit 1: a single plane, set where the pixel is not 0.
struct Picture {
  uint16_t width = 0, height = 0;
  uint8_t planes = 0;
  Bytes pixels;  // width x height, row by row
  uint8_t at(int x, int y) const { return pixels[size_t(y) * width + size_t(x)]; }
};
Picture picture(uint16_t width, uint16_t height, uint8_t planes = 0);
// The unpacked planar bytes of a picture, as a bitmap of the game holds them.
Bytes planar_bytes(const Picture& p);

// The unpacker's run table (in the executable: 16 lengths, then 16 values).
struct RunTable {
  uint8_t length[16], value[16];
};
const RunTable& sample_run_table();

// Packs planar bytes with the run-length format: 00/FF and a count, run-table
// codes, literals. Returns the packed bytes and the picture's 16-byte code table.
struct Packed {
  Bytes bytes;
  uint8_t codes[16];
};
Packed pack_picture(const Bytes& planar, const RunTable& runs);

// The pictures of a sample game by number (1..277, 1000..1267).
class Pictures {
 public:
  void set(uint16_t number, Picture p);
  const Picture* get(uint16_t number) const;
  // LIB1 (slots 0..8) or LIB2 (slots 9..276); empty slots get a small placeholder.
  Bytes library(int which, const RunTable& runs) const;

 private:
  std::map<int, Picture> slots_;
};
int picture_slot(uint16_t number);

// RAD_ERED: the registered blocks' bytes one after another.
Bytes rad_ered_file(const GameImage& img);
// The hall-of-fame file: the count and the entries of 23 bytes, scrambled as the game stores them.
Bytes hall_file(const std::vector<Bytes>& entries);
inline constexpr uint8_t HALL_SCRAMBLE = 0x80;

// ---- Video --------------------------------------------------------------------
// Where the sample puts the screen-page headers (2E3E:0000, 2E3E:0030, the
// page-2 template at 2E3E:0060), the space for page 3's header (2E68:0000) and
// the font (segment 2DF0), relative to the load image.
inline constexpr uint32_t SCREEN_HEADERS_LIN = 0x2E3E0;
inline constexpr uint32_t PAGE3_HEADER_LIN = 0x2E680;
inline constexpr uint16_t FONT_SEG_REL = 0x2DF0;
inline constexpr int FONT_GLYPHS = 91;              // characters 32..122
inline constexpr uint16_t SETTINGS_BLOCK = 0x03A0;  // DS offset of the colour schemes
inline constexpr int SAMPLE_SCHEMES = 17;
// The font: per character its advance width, then 8 rows, bit 7 leftmost.
Bytes sample_font();
struct SamplePalettes {
  std::array<uint8_t, 16> normal, dark, alternate;  // colour numbers 0..15
};
const SamplePalettes& sample_palettes();
// Text foreground, text background, fill colour, line colour, frame style.
const std::array<std::array<uint8_t, 5>, SAMPLE_SCHEMES>& sample_schemes();

// ---- Executable files ----------------------------------------------------
enum class Packing { none, exepack16, exepack18 };

struct ExeOptions {
  Packing packing = Packing::exepack18;
  uint16_t skip = 1;  // 18-byte form: paragraphs between packed data and header, plus one
};

// A written executable and where its parts lie in the file (for mutations).
struct ExeFile {
  Bytes bytes;
  size_t module_start = 0;    // file offset of the load module
  size_t exepack_header = 0;  // file offset of the EXEPACK header (packed files)
  size_t packed_len = 0;      // bytes of packed data before the 0xFF fill
  size_t message = 0;         // file offset of the stub's message (packed files)
  size_t reloc_table = 0;     // file offset of the relocation table (MZ or packed)
};

ExeFile build_exe(const GameImage& img, const ExeOptions& opt = {});
// A packed executable around given packed data (opt.packing must be a packed form).
ExeFile build_packed_exe(Bytes packed, const std::vector<Reloc>& relocs, uint16_t dest_paras, const ExeOptions& opt);

// EXEPACK compression of a load image: the packed data only, without fill.
Bytes exepack_compress(const Bytes& image);
// The packed relocation table: 16 groups of a count and offsets.
Bytes exepack_reloc_table(const std::vector<Reloc>& relocs);

// ---- The sample game -------------------------------------------------------
// Fills in everything the game program reads at start-up and beyond, as far
// as it is built. Each area of the game adds its own data here.
void sample_game(GameImage& img);
void sample_pictures(Pictures& pics);
void sample_kxse(GameImage& img);  // the data-disk edition's differences

// Broken executables for the loader's failure paths, each from the sample game.
enum class ExeFault {
  too_short,        // 27 bytes
  not_mz,           // no "MZ"
  bad_header,       // header reaches the end of the module
  size_plus_one,    // unpacked, module one byte longer
  no_stub_message,  // packed, the stub's message is missing
  reloc_truncated,  // packed, the relocation table runs past the EXEPACK area
  all_fill,         // packed, nothing but 0xFF fill
  bad_command,      // packed, an unknown command byte
  copy_underrun,    // packed, a copy that reaches before the start of the data
  skip_zero,        // 18-byte form with a skip length of 0
  rb_both,          // "RB" at both signature positions
  wrong_dest_len,   // packed, destination length not 0x4559 paragraphs
  wrong_identity,   // loads, but "nomouse" is not where it belongs
  wrong_data_name,  // loads, but "rad_ered" is not where it belongs
};
struct FaultCase {
  ExeFault fault;
  const char* name;
  const char* message;  // the loader's message, %s standing for the path
};
extern const std::vector<FaultCase> exe_faults;
Bytes faulty_exe(ExeFault fault);

// ---- Saved games ----------------------------------------------------------
// A saved game as the DOS program writes it, encoded here with the
// generator's own offsets: the records lie in the order a load takes them
// from the pools (each car's parts before the car), so that a file written
// in that order loads and saves back to the same bytes.
struct SavePart {
  uint16_t value = 0;
  int16_t wear = 0;
  uint16_t type = 0;
};
struct SaveCar {
  uint16_t value = 0, model = 0;
  uint8_t paint = 0, cls = 0;
  // Transmission, engine, slots 10, 12, 14 and 16, tyres: each a chain of
  // parts (one when fitted), none for an empty slot.
  std::array<std::vector<SavePart>, 7> slots;
  std::array<uint8_t, 11> fastenings{};  // +20..+30
  int8_t fitting = 1, tune = 0;
  uint8_t byte33 = 0;
  uint16_t fuel = 40, looks = 0;  // looks: bits 8-12 the sticker, 13-15 the body options
  uint16_t next = 0;              // the current car's next-car word as it was (a load keeps it)
};
struct SaveGame {
  std::string name;
  int32_t money = 750;
  uint16_t ten = 10;
  std::optional<SaveCar> current;
  std::vector<SaveCar> others;
  std::vector<SavePart> spares;
  std::array<uint8_t, 8> race{};
  Bytes opponents;  // the 22 records of 18 bytes
  int32_t action_time = 0;
  uint32_t tick_time = 0;
  uint16_t course = 0;
};
// Records in load order, or scattered over the pools (from their ends down).
enum class SaveLayout { load_order, scattered };
Bytes save_file(const SaveGame& game, SaveLayout layout = SaveLayout::load_order);
// A game of the sample named `name`: a new game's money and opponents (each
// with a model of the sample, a paint, some a sticker), on course 3.
SaveGame sample_save_game(const std::string& name);
// The same with a car in the bay (five parts), another car (seven) and three
// spare parts: 650 bytes.
SaveGame sample_save_game_with_cars(const std::string& name);
// Both pools full: 16 cars with seven parts each and 28 spare parts.
SaveGame sample_save_game_full(const std::string& name);

// Saved games that a load must refuse: one for each thing it checks, and one
// cut inside each part of the file.
enum class SaveFault {
  cut_header,
  cut_current_car,
  cut_fitted_part,
  cut_other_car,
  cut_spare_part,
  cut_race_record,
  cut_opponents,
  cut_action_time,
  cut_tick_time,
  cut_course,
  too_many_cars,
  too_many_parts,
  car_model,
  opponent_model,
  car_paint,
  opponent_paint,
  car_sticker,
  opponent_sticker,
  part_type,
  course,
  negative_action_time,
  negative_tick_time,
  clock_overflow,
  name_unterminated,
};
struct SaveFaultCase {
  SaveFault fault;
  const char* name;
};
extern const std::vector<SaveFaultCase> save_faults;
Bytes faulty_save(SaveFault fault);
// Writes the fuzzing corpus of saved games into dir: good ones and the faulty ones.
bool write_save_seeds(const std::string& dir, std::string* why = nullptr);

// Writes a whole sample game folder. Returns false with a reason on failure.
struct FolderOptions {
  bool kxse = false;  // write KXSE.EXE instead of KX.EXE
  bool lower_case = false;
  ExeOptions exe;
};
bool write_sample_folder(const std::string& dir, const FolderOptions& opt, std::string* why = nullptr);
bool write_file(const std::string& path, const Bytes& bytes, std::string* why = nullptr);
// A whole file's bytes; empty when it cannot be read.
Bytes read_file(const std::string& path);

}  // namespace kxgen
