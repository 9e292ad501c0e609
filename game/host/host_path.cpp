// Finding the game's files in the game folder, whatever their case on disk.
#include <cctype>
#include <filesystem>
#include <string>

#include "host/host.h"

// A relative folder, so it is resolved against the working directory until host_set_game_dir
// replaces it.
static std::string game_dir = "Game";

void host_set_game_dir(const char* dir) { game_dir = dir; }

bool host_game_path(const char* name, bool create, std::string& path) {
  namespace fs = std::filesystem;
  std::string direct = game_dir + "/" + name;
  std::error_code ec;
  // The exact name is tried first; an error from exists counts as not found.
  if (fs::exists(direct, ec)) {
    path = direct;
    return true;
  }
  std::string want = name;
  // The scan stops at the first error; entry order is unspecified, so among several case variants
  // the one chosen is not fixed.
  for (fs::directory_iterator it(game_dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    // For example, "CARS.DAT" matches "cars.dat"; the unsigned char cast keeps tolower defined for
    // bytes above 127.
    if (entry.size() == want.size() &&
        std::equal(entry.begin(), entry.end(), want.begin(),
                   [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); })) {
      path = game_dir + "/" + entry;
      return true;
    }
  }
  if (!create) return false;
  // When creating, the exact-case path is returned even though nothing exists there yet.
  path = direct;
  return true;
}
