#include "support/sample.h"

#include <gtest/gtest.h>

#include "machine/mem.h"
#include "support/run.h"

std::string load_game_image(const kxgen::GameImage& img, const kxgen::ExeOptions& opt) {
  TempDir dir;
  std::string path = dir.file("KX.EXE");
  if (!kxgen::write_file(path, kxgen::build_exe(img, opt).bytes)) return "cannot write " + path;
  char err[256] = "";
  return mem_load_exe(path.c_str(), err, sizeof err) ? "" : err;
}

void load_sample_game() {
  kxgen::GameImage img;
  kxgen::sample_game(img);
  std::string err = load_game_image(img);
  ASSERT_EQ(err, "");
}
