// The game program's layers as its includes show them. The linker checks
// that no library calls into one above it; inside the game library these
// rules hold the subsystems apart: drawing reaches no menus, sound or game,
// file readers no menus, sound no game; only the platform sees SDL, and its
// headers show none of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "support/fixture.h"

namespace {

const std::set<std::string> kBase = {"ds", "machine", "platform"};

// The folders each folder may include besides its own and the base.
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"platform", {}},
    {"ds", {}},
    {"machine", {}},
    {"pc", {}},
    {"video", {"pc", "data"}},
    {"data", {"pc", "video"}},
    {"sound", {"pc"}},
    {"ui", {"pc", "video", "data", "sound"}},
    {"flow", {"pc", "video", "data", "sound", "ui", "garage", "race"}},
    {"garage", {"pc", "video", "data", "sound", "ui", "flow", "race"}},
    {"race", {"pc", "video", "data", "sound", "ui", "flow", "garage"}},
    {"enhanced", {"pc", "video", "data", "sound", "ui", "flow", "garage", "race"}},
    {"app", {"pc", "video", "data", "sound", "ui", "flow", "garage", "race", "enhanced"}},
};

bool allowed(const std::string& from, const std::string& to) {
  if (from == to) return true;
  if (from == "platform") return false;
  if (from == "ds") return to == "machine";  // the image accessors only
  if (from == "machine") return to == "ds" || to == "platform";
  return kBase.count(to) || kMayInclude.at(from).count(to);
}

}  // namespace

using Layers = KxTest;

TEST_F(Layers, IncludesFollowTheRules) {
  const std::regex local(R"(^#include "(\w+)/)"), system_sdl(R"(^#include <SDL)");
  int files = 0;
  for (const auto& dir : std::filesystem::directory_iterator(KX_SOURCE_DIR "/game")) {
    const std::string from = dir.path().filename();
    ASSERT_TRUE(kMayInclude.count(from)) << "a folder without rules: " << from;
    for (const auto& f : std::filesystem::directory_iterator(dir.path())) {
      ++files;
      std::ifstream in(f.path());
      const std::string name = from + "/" + f.path().filename().string();
      for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, local)) {
          EXPECT_TRUE(allowed(from, m[1])) << name << " includes " << m[1] << "/";
        }
        if (std::regex_search(line, system_sdl)) {
          EXPECT_TRUE(from == "platform" && f.path().extension() == ".cpp") << name << " includes SDL";
        }
      }
    }
  }
  EXPECT_GT(files, 50);
}
