// kxgen: writes the synthetic sample game folder (or a broken executable).
#include <cstdio>
#include <cstring>
#include <string>

#include "gen/art.h"
#include "gen/kxgen.h"

// Prints the usage text and the fault names from both fault tables to stderr. It returns 2, which
// main passes back for any argument list it does not accept, including an unknown fault name.
static int usage() {
  std::fprintf(stderr,
               "usage: kxgen DIR [--unpacked | --exepack16 | --exepack18] [--kxse] [--lower-case]\n"
               "       kxgen --fault NAME FILE\n"
               "       kxgen --lib-seed FILE   (both sample libraries in one file, for fuzzing)\n"
               "       kxgen --preview-art DIR (contact sheets of the car art and scenes, PNG)\n"
               "       kxgen --save-fault NAME FILE (a saved game a load refuses)\n"
               "       kxgen --save-seed DIR   (good and faulty saved games, for fuzzing)\n"
               "faults:");
  for (const auto& f : kxgen::exe_faults) std::fprintf(stderr, " %s", f.name);
  std::fprintf(stderr, "\nsave faults:");
  for (const auto& f : kxgen::save_faults) std::fprintf(stderr, " %s", f.name);
  std::fprintf(stderr, "\n");
  return 2;
}

int main(int argc, char** argv) {
  // Each special mode needs an exact argument count. A call with the wrong count skips that mode
  // and reaches the folder check below, where a leading '-' sends it to usage.
  if (argc == 4 && !std::strcmp(argv[1], "--fault")) {
    for (const auto& f : kxgen::exe_faults) {
      // The name must match a table entry exactly. If no entry matches, the loop ends and usage is
      // returned, so the exit status is 2 rather than 1.
      if (!std::strcmp(f.name, argv[2])) {
        std::string why;
        if (!kxgen::write_file(argv[3], kxgen::faulty_exe(f.fault), &why)) {
          std::fprintf(stderr, "kxgen: %s\n", why.c_str());
          return 1;
        }
        return 0;
      }
    }
    return usage();
  }
  if (argc == 4 && !std::strcmp(argv[1], "--save-fault")) {
    for (const auto& f : kxgen::save_faults) {
      if (std::strcmp(f.name, argv[2])) continue;
      std::string why;
      if (!kxgen::write_file(argv[3], kxgen::faulty_save(f.fault), &why)) {
        std::fprintf(stderr, "kxgen: %s\n", why.c_str());
        return 1;
      }
      return 0;
    }
    return usage();
  }
  if (argc == 3 && !std::strcmp(argv[1], "--save-seed")) {
    std::string why;
    if (!kxgen::write_save_seeds(argv[2], &why)) {
      std::fprintf(stderr, "kxgen: %s\n", why.c_str());
      return 1;
    }
    return 0;
  }
  // The seed is a two-byte little-endian length of library 1, then library 1, then library 2, so a
  // reader can split the two. For example, a 0x1234-byte library 1 starts the seed with 0x34 0x12.
  if (argc == 3 && !std::strcmp(argv[1], "--lib-seed")) {
    kxgen::Pictures pics;
    kxgen::sample_pictures(pics);
    kxgen::Bytes lib1 = pics.library(1, kxgen::sample_run_table()), lib2 = pics.library(2, kxgen::sample_run_table());
    kxgen::Bytes seed{uint8_t(lib1.size()), uint8_t(lib1.size() >> 8)};
    seed.insert(seed.end(), lib1.begin(), lib1.end());
    seed.insert(seed.end(), lib2.begin(), lib2.end());
    std::string why;
    // A library 1 longer than 0xFFFF bytes cannot be described by the two-byte prefix, so nothing
    // is written. In that case why stays empty and only the fixed message is printed.
    if (lib1.size() > 0xFFFF || !kxgen::write_file(argv[2], seed, &why)) {
      std::fprintf(stderr, "kxgen: cannot write the seed %s\n", why.c_str());
      return 1;
    }
    return 0;
  }
  if (argc == 3 && !std::strcmp(argv[1], "--preview-art")) {
    std::string why;
    if (!kxgen::write_art_previews(argv[2], &why)) {
      std::fprintf(stderr, "kxgen: %s\n", why.c_str());
      return 1;
    }
    return 0;
  }
  // In folder mode argv[1] is the directory and every later argument must be a known flag. When
  // several packing flags are given, the last one wins.
  if (argc < 2 || argv[1][0] == '-') return usage();
  kxgen::FolderOptions opt;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--unpacked")
      opt.exe.packing = kxgen::Packing::none;
    else if (a == "--exepack16")
      opt.exe.packing = kxgen::Packing::exepack16;
    else if (a == "--exepack18")
      opt.exe.packing = kxgen::Packing::exepack18;
    else if (a == "--kxse")
      opt.kxse = true;
    else if (a == "--lower-case")
      opt.lower_case = true;
    else
      return usage();
  }
  std::string why;
  // Building the image can throw PlacementError when data finds no free room. It is reported like
  // a write failure, with exit status 1.
  try {
    if (!kxgen::write_sample_folder(argv[1], opt, &why)) {
      std::fprintf(stderr, "kxgen: %s\n", why.c_str());
      return 1;
    }
  } catch (const kxgen::PlacementError& e) {
    std::fprintf(stderr, "kxgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
