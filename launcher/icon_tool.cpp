// Writes the launcher's icon as SIZE.png for each of the desktop's sizes into
// the folder given on the command line.
#include <cstdio>
#include <filesystem>
#include <string>

#include "icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kx-launcher-icons DIR\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  for (int size : icon::kDesktopSizes) {
    std::string path = std::string(argv[1]) + "/" + std::to_string(size) + ".png";
    std::string png = icon::Png(size);
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) {
      std::fprintf(stderr, "kx-launcher-icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
