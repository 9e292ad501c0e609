/*
 * Inspects a game folder on disk and turns what it finds into the launcher's status texts. A
 * Listing reads a folder once and finds entries by name, the exact name first and then ignoring
 * case. Report uses it to check for the game program and its library files, count saved games, and
 * look one level down into a "datadisk" folder, which counts only if it is complete itself.
 * IsDosProgram reads an executable's header, and MainStatus and the cars helpers derive the main
 * page's status and the Start page's cars note from a report.
 */
#include "gamefolder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "settings.h"
#include "text.h"

namespace fs = std::filesystem;

namespace {

// Only ASCII a to z change, so matching ignores case for those letters alone.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// One listing of a folder: the name as written is tried first, then the first
// file (or folder) whose name matches ignoring case. Files and folders are
// kept apart, so that a folder "Lib1" does not hide a file "lib1".
class Listing {
 public:
  explicit Listing(const std::string& folder) : folder_(folder) {
    std::error_code ec;
    // A listing error ends the loop quietly; Find still tries the exact name on disk.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      std::error_code kind;
      // Entries that are neither kind, or whose kind can't be read, are left out.
      if (it->is_regular_file(kind))
        files_.emplace(Upper(name), name);  // keeps the first of equal names
      else if (it->is_directory(kind))
        folders_.emplace(Upper(name), name);
    }
  }

  // The entry's name on disk when it is a file (or, with dir, a folder).
  std::optional<std::string> Find(const std::string& name, bool dir = false) const {
    // The exact name wins even when a differently cased entry sits in the map.
    if (Is(name, dir)) return name;
    const std::map<std::string, std::string>& names = dir ? folders_ : files_;
    auto it = names.find(Upper(name));
    // Checked again on disk, since the entry may have changed after the listing.
    if (it != names.end() && Is(it->second, dir)) return it->second;
    return std::nullopt;
  }

 private:
  bool Is(const std::string& name, bool dir) const {
    std::error_code ec;
    fs::path p = fs::path(folder_) / name;
    return dir ? fs::is_directory(p, ec) : fs::is_regular_file(p, ec);
  }

  std::string folder_;
  std::map<std::string, std::string> files_, folders_;
};

FolderReport Report(const std::string& folder, bool look_for_datadisk) {
  FolderReport r;
  // An empty folder reports the program missing without touching the disk.
  if (folder.empty()) {
    r.missing = "KX.EXE";
    return r;
  }
  Listing list(folder);
  bool kx = list.Find("KX.EXE").has_value(), kxse = list.Find("KXSE.EXE").has_value();
  // Korvex SE only when KXSE.EXE is there and KX.EXE isn't; with both, it is the plain game.
  r.data_disk_edition = kxse && !kx;
  if (!kx && !kxse)
    r.missing = "KX.EXE";
  else
    for (const char* name : {"LIB1", "LIB2", "RAD_ERED"})
      if (!list.Find(name)) {
        // Only the first missing name is kept, in the order LIB1, LIB2, RAD_ERED.
        r.missing = name;
        break;
      }
  // Counts DODAVO1.SAV to DODAVO15.SAV; with files 1, 3 and 15 present, saved_games is 3.
  for (int i = 1; i <= 15; ++i)
    if (list.Find("DODAVO" + std::to_string(i) + ".SAV")) ++r.saved_games;
  if (look_for_datadisk) {
    if (std::optional<std::string> name = list.Find("datadisk", true)) {
      std::string path = (fs::path(folder) / *name).string();
      // Passing false keeps a datadisk folder inside the datadisk from being searched.
      FolderReport inner = Report(path, false);
      if (inner.complete()) r.datadisk = FolderReport::Datadisk{path, *name, inner.saved_games};
    }
  }
  return r;
}

std::string FileName(const std::string& path) { return fs::path(path).filename().string(); }

}  // namespace

FolderReport ReportFolder(const std::string& folder) { return Report(folder, true); }

bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

bool IsDosProgram(const std::string& path) {
  if (!IsFile(path)) return false;
  std::ifstream f(path, std::ios::binary);
  unsigned char head[64];
  if (!f.read(reinterpret_cast<char*>(head), sizeof head) || head[0] != 'M' || head[1] != 'Z') return false;
  // Sizes and offsets in 64 bits: a header offset near 4 GB must not wrap
  // around, nor a file beyond 4 GB look small.
  f.seekg(0, std::ios::end);
  uint64_t size = uint64_t(std::streamoff(f.tellg()));
  uint64_t pe =
      uint64_t(head[0x3C]) | uint64_t(head[0x3D]) << 8 | uint64_t(head[0x3E]) << 16 | uint64_t(head[0x3F]) << 24;
  // A zero or too-large offset means a plain MZ program: offset 0x80 in a 100-byte file needs 132
  // bytes, so it counts as DOS.
  if (pe == 0 || pe + 4 > size) return true;
  unsigned char sig[4];
  f.seekg(std::streamoff(pe));
  if (!f.read(reinterpret_cast<char*>(sig), sizeof sig)) return true;
  return std::memcmp(sig, "PE\0\0", 4) != 0;
}

std::string SavedGamesText(int count) {
  if (count == 0) return "no saved games";
  if (count == 1) return "1 saved game";
  return std::to_string(count) + " saved games";
}

Status MainStatus(const FolderReport& folder, const std::string& program) {
  // Order matters: a DOS program is also a file, so it is checked before IsFile.
  if (!folder.complete())
    return {Status::kMissingFile, FormatText("This folder needs the game's files: %s is missing.", folder.missing)};
  std::string name = FileName(program);
  if (IsDosProgram(program))
    return {Status::kDosProgram,
            FormatText("%s is the original DOS game. Program should be %s.", name, kGameProgramName)};
  if (IsFile(program))
    return {Status::kFound, FormatText("Found %s, %s.", folder.data_disk_edition ? "Korvex SE" : "Korvex",
                                       SavedGamesText(folder.saved_games))};
  return {Status::kNoProgram, FormatText("%s isn't there.", name)};
}

bool CarsChoiceEnabled(const FolderReport& folder) { return folder.complete() && folder.datadisk.has_value(); }

std::string CarsNote(const FolderReport& folder, bool datadisk_cars) {
  // With a datadisk present but its cars not chosen, the note below is empty.
  if (folder.datadisk && datadisk_cars)
    return FormatText("Plays in %s: %s.", folder.datadisk->name, SavedGamesText(folder.datadisk->saved_games));
  if (folder.data_disk_edition) return "This folder is Korvex SE: its cars are the data disk's.";
  if (folder.datadisk) return {};
  return "No datadisk folder with Korvex SE here: the original cars are used.";
}
