// What the launcher checks before it starts the game: the files of a game
// folder, whether a program is the DOS game itself, and the status texts the
// main page shows.
#pragma once

#include <optional>
#include <string>

// The report on one game folder. The game's files are matched in any case, as
// the game program matches them: "KX.EXE", "kx.exe" and "Kx.Exe" all count.
struct FolderReport {
  // The first of KX.EXE (or KXSE.EXE in its place), LIB1, LIB2 and RAD_ERED
  // that the folder lacks; empty when it has them all.
  std::string missing;
  // The folder holds KXSE.EXE and not KX.EXE.
  bool data_disk_edition = false;
  // How many of DODAVO1.SAV to DODAVO15.SAV the folder holds.
  int saved_games = 0;

  // The subfolder "datadisk" when its own report misses nothing.
  struct Datadisk {
    std::string path;  // the folder joined with the name as found on disk
    std::string name;
    int saved_games = 0;
  };
  std::optional<Datadisk> datadisk;

  bool complete() const { return missing.empty(); }
};

FolderReport ReportFolder(const std::string& folder);

// Is the file the DOS program (an MZ executable that is not a PE one)?
// False when the file cannot be opened or read.
bool IsDosProgram(const std::string& path);

// The path names an existing regular file (symbolic links followed).
bool IsFile(const std::string& path);

// "no saved games", "1 saved game", "%d saved games".
std::string SavedGamesText(int count);

// The status line of the main page.
struct Status {
  enum Kind { kMissingFile, kDosProgram, kFound, kNoProgram };
  Kind kind;
  std::string text;
};
Status MainStatus(const FolderReport& folder, const std::string& program);

// The Cars choice is offered only for a complete folder with a datadisk folder.
bool CarsChoiceEnabled(const FolderReport& folder);
// The note below the Cars choice.
std::string CarsNote(const FolderReport& folder, bool datadisk_cars);
