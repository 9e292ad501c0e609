// The sample game: the invented executable and folder that everything runs on.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "gen/art.h"
#include "gen/sample_parts.h"

namespace kxgen {

// Areas claim image space in this order, and later placements such as the ad blocks search for
// room that is still free. Reordering these calls can therefore move data or make a placement
// fail.
void sample_game(GameImage& img) {
  sample_machine(img);
  sample_lib(img);
  sample_input(img);
  sample_video(img);
  sample_sound(img);
  sample_ui(img);
  sample_course(img);
  sample_flow(img);
  sample_save(img);
  sample_ads(img);
  sample_models(img);
  sample_part_types(img);
  sample_car_drawing(img);
  sample_garage(img);
  sample_bay(img);
  // Last: the table of the blocks the areas above registered.
  sample_rad_ered_table(img);
}

void sample_pictures(Pictures& pics) {
  sample_lib_pictures(pics);
  sample_ui_pictures(pics);
  sample_art_pictures(pics);
  sample_flow_pictures(pics);
  sample_garage_pictures(pics);
  sample_bay_pictures(pics);
  sample_save_pictures(pics);
  sample_ads_pictures(pics);
}

void sample_kxse(GameImage& img) {
  // The data-disk edition differs in its code; an invented edition mark stands for that.
  static const char kMark[] = "Korvex SE (synthetic)";
  // sizeof includes the terminating NUL, so 22 bytes are placed.
  img.place(0x0200, kMark, sizeof kMark, "edition mark");
}

bool write_file(const std::string& path, const Bytes& bytes, std::string* why) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    if (why) *why = path + ": " + std::strerror(errno);
    return false;
  }
  // For an empty buffer fwrite is skipped, and an empty file is still created.
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose runs even after a failed write. A failed close, which can come from flushing buffered
  // data, also counts as failure.
  ok = std::fclose(f) == 0 && ok;
  if (!ok && why) *why = path + ": write failed";
  return ok;
}

Bytes read_file(const std::string& path) {
  Bytes b;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened gives the same empty result as an empty file.
  if (!f) return b;
  uint8_t chunk[4096];
  // Reading stops when fread returns 0, whether at end of file or on an error.
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) b.insert(b.end(), chunk, chunk + n);
  std::fclose(f);
  return b;
}

bool write_sample_folder(const std::string& dir, const FolderOptions& opt, std::string* why) {
  std::error_code ec;
  // An existing directory is not an error here.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    if (why) *why = dir + ": " + ec.message();
    return false;
  }
  GameImage img;
  sample_game(img);
  if (opt.kxse) sample_kxse(img);
  std::string name = opt.kxse ? "KXSE.EXE" : "KX.EXE";
  if (opt.lower_case)
    for (char& c : name) c = char(std::tolower((unsigned char)c));
  auto cased = [&](std::string n) {
    if (opt.lower_case)
      for (char& c : n) c = char(std::tolower((unsigned char)c));
    return dir + "/" + n;
  };
  Pictures pics;
  sample_pictures(pics);
  // The && chain stops at the first failed write and keeps that write's message; files written
  // before it stay on disk. Both libraries come from one picture set and the same run table.
  return write_file(dir + "/" + name, build_exe(img, opt.exe).bytes, why) &&
         write_file(cased("LIB1"), pics.library(1, sample_run_table()), why) &&
         write_file(cased("LIB2"), pics.library(2, sample_run_table()), why) &&
         write_file(cased("RAD_ERED"), rad_ered_file(img), why);
}

}  // namespace kxgen
