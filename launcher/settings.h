// The launcher's settings: their keys in the settings file, types, defaults
// and ranges, and the choice lists of the pages that edit them. Values out of
// range are brought into range when read; every write goes to disk at once.
#pragma once

#include <string>
#include <vector>

#include "config.h"
#include "keys.h"

// The game program beside the launcher.
#ifdef __WINDOWS__
inline constexpr const char* kGameProgramName = "korvex-enhanced.exe";
// The program browse dialog's filter (toolkit wildcard syntax).
inline constexpr const char* kProgramFileFilter = "Programs (*.exe)|*.exe|All files (*.*)|*.*";
#else
inline constexpr const char* kGameProgramName = "korvex-enhanced";
inline constexpr const char* kProgramFileFilter = "Programs (korvex-enhanced)|korvex-enhanced|All files (*)|*";
#endif

// The folder the launcher program lives in.
std::string LauncherFolder();
// The launcher's folder joined with "Game", and with the game program's name.
std::string DefaultGameFolder(const std::string& launcher_folder);
std::string DefaultProgram(const std::string& launcher_folder);

// The Start page: the cars and the DOS program's own switches.
struct StartSettings {
  bool cars = true;  // the data disk's cars when the game folder has a datadisk folder
  bool demo = false;
  bool auto_drive = false;
  bool no_mouse = false;
  bool operator==(const StartSettings&) const = default;
};

// The Graphics page.
struct GraphicsSettings {
  int scale = 3;  // window scale 1-6
  bool fullscreen = false;
  bool uncapped = false;  // no frame cap and no vsync
  bool classic = false;   // the game's own picture instead of the enhanced view
  int res_scale = 4;      // 2-8
  int aa = 2;             // 1-4
  bool town = true;       // enhanced view in town drives too
  bool operator==(const GraphicsSettings&) const = default;
};

// The Sounds page, in percent.
struct SoundSettings {
  int music = 100;
  int effects = 100;
  bool operator==(const SoundSettings&) const = default;
};

inline constexpr int kScaleMin = 1, kScaleMax = 6;
inline constexpr int kResScaleMin = 2, kResScaleMax = 8;
inline constexpr int kAaMin = 1, kAaMax = 4;
inline constexpr int kVolumeMin = 0, kVolumeMax = 100;

StartSettings LoadStart(const Config& c);
GraphicsSettings LoadGraphics(const Config& c);
SoundSettings LoadSounds(const Config& c);
keys::Bindings LoadKeys(const Config& c);
bool LoadAlwaysOnTop(const Config& c);
void SaveStart(Config& c, const StartSettings& s);
void SaveGraphics(Config& c, const GraphicsSettings& s);
void SaveSounds(Config& c, const SoundSettings& s);
void SaveKeys(Config& c, const keys::Bindings& k);
void SaveAlwaysOnTop(Config& c, bool on);

// GameFolder and Program: the stored text, or the default when it is empty.
std::string LoadGameFolder(const Config& c, const std::string& launcher_folder);
std::string LoadProgram(const Config& c, const std::string& launcher_folder);
// Stored as empty whenever they equal the defaults.
void SaveGameFolder(Config& c, const std::string& folder, const std::string& launcher_folder);
void SaveProgram(Config& c, const std::string& program, const std::string& launcher_folder);

// A remembered window position, group "Windows", the window's key, "x,y".
// False when nothing readable is stored.
bool LoadWindowPosition(const Config& c, const std::string& window, int* x, int* y);
void SaveWindowPosition(Config& c, const std::string& window, int x, int y);

// A choice list of a page: item i shows items[i] and stores values[i].
struct ChoiceList {
  std::vector<std::string> items;
  std::vector<int> values;
  // The item that shows value; the nearest item for a value between items,
  // the first or last for one outside them.
  int IndexOf(int value) const;
};
ChoiceList ScaleChoices();
ChoiceList FrameRateChoices();  // the Uncapped setting
ChoiceList PictureChoices();    // the Classic setting
ChoiceList ResScaleChoices();
ChoiceList AaChoices();
ChoiceList CarsChoices();
