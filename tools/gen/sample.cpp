// The sample game: the invented executable and folder that everything runs on.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "gen/sample_parts.h"

namespace kxgen {

void sample_game(GameImage& img) { sample_machine(img); }

void sample_kxse(GameImage& img) {
  // The data-disk edition differs in its code; an invented edition mark stands for that.
  static const char kMark[] = "Korvex SE (synthetic)";
  img.place(0x0200, kMark, sizeof kMark, "edition mark");
}

bool write_file(const std::string& path, const Bytes& bytes, std::string* why) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    if (why) *why = path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok && why) *why = path + ": write failed";
  return ok;
}

bool write_sample_folder(const std::string& dir, const FolderOptions& opt, std::string* why) {
  std::error_code ec;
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
  return write_file(dir + "/" + name, build_exe(img, opt.exe).bytes, why);
}

}  // namespace kxgen
