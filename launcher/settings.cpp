/*
 * Loads and saves the launcher's settings through a Config, key by key under the Game, Sound,
 * Keys, Preferences and Windows groups. It also builds the lists that the choice controls show.
 * Each Load function starts from the struct's defaults and repairs what it reads: numbers are
 * clamped, flags other than 0 or 1 fall back to the default, and key codes go through
 * keys::Validated. The Save functions write what Load reads back, except that a path equal to its
 * default is stored empty.
 */
#include "settings.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

// The folder of the running executable, in UTF-8; the default paths are built from it.
std::string LauncherFolder() { return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath().utf8_string(); }

std::string DefaultGameFolder(const std::string& launcher_folder) {
  return (fs::path(launcher_folder) / "Game").string();
}

std::string DefaultProgram(const std::string& launcher_folder) {
  return (fs::path(launcher_folder) / kGameProgramName).string();
}

namespace {

// A stored value outside lo to hi is pulled to the nearer bound rather than replaced by the
// default.
long Clamped(const Config& c, const char* key, long def, long lo, long hi) {
  return std::clamp(c.ReadInt(key, def), lo, hi);
}

// Flags are stored as 0 or 1; anything else reads as the default.
bool Flag(const Config& c, const char* key, bool def) {
  long v = c.ReadInt(key, def);
  // A stored 2 or -1 gives def, not true.
  return v == 0 || v == 1 ? v == 1 : def;
}

// "a/b/" and "a//b" are the same folder as "a/b".
std::string Normal(const std::string& p) {
  std::string n = fs::path(p).lexically_normal().string();
  while (n.size() > 1 && n.back() == fs::path::preferred_separator) n.pop_back();
  return n;
}

void SavePath(Config& c, const char* key, const std::string& value, const std::string& def) {
  // A path equal to its default after normalising is stored empty, so LoadPath rebuilds the
  // default from the current launcher folder.
  c.WriteText(key, Normal(value) == Normal(def) ? std::string() : value);
}

std::string LoadPath(const Config& c, const char* key, const std::string& def) {
  std::string v = c.ReadText(key, "");
  return v.empty() ? def : v;
}

}  // namespace

StartSettings LoadStart(const Config& c) {
  // d holds the struct's defaults, which are passed to each read and used for every rejected
  // value.
  StartSettings d, s;
  s.cars = Flag(c, "Game/Cars", d.cars);
  s.demo = Flag(c, "Game/Demo", d.demo);
  s.auto_drive = Flag(c, "Game/Auto", d.auto_drive);
  s.no_mouse = Flag(c, "Game/NoMouse", d.no_mouse);
  return s;
}

GraphicsSettings LoadGraphics(const Config& c) {
  GraphicsSettings d, s;
  s.scale = int(Clamped(c, "Game/Scale", d.scale, kScaleMin, kScaleMax));
  s.fullscreen = Flag(c, "Game/Fullscreen", d.fullscreen);
  s.uncapped = Flag(c, "Game/Uncapped", d.uncapped);
  s.classic = Flag(c, "Game/Classic", d.classic);
  s.res_scale = int(Clamped(c, "Game/ResScale", d.res_scale, kResScaleMin, kResScaleMax));
  s.aa = int(Clamped(c, "Game/AA", d.aa, kAaMin, kAaMax));
  s.town = Flag(c, "Game/Town", d.town);
  return s;
}

SoundSettings LoadSounds(const Config& c) {
  SoundSettings d, s;
  s.music = int(Clamped(c, "Sound/MusicVolume", d.music, kVolumeMin, kVolumeMax));
  s.effects = int(Clamped(c, "Sound/EffectsVolume", d.effects, kVolumeMin, kVolumeMax));
  return s;
}

keys::Bindings LoadKeys(const Config& c) {
  keys::Bindings k{};
  for (int i = 0; i < keys::kActionCount; ++i) {
    const keys::Action& a = keys::kActions[i];
    // Validated keeps 0 as no key and replaces a code that is out of range or refused by the key
    // editor with the action's default.
    k[i] = keys::Validated(i, c.ReadInt(std::string("Keys/") + a.name, a.default_code));
  }
  return k;
}

bool LoadAlwaysOnTop(const Config& c) { return Flag(c, "Preferences/AlwaysOnTop", false); }

void SaveStart(Config& c, const StartSettings& s) {
  // Bools are written as 0 or 1, the only values Flag accepts.
  c.WriteInt("Game/Cars", s.cars);
  c.WriteInt("Game/Demo", s.demo);
  c.WriteInt("Game/Auto", s.auto_drive);
  c.WriteInt("Game/NoMouse", s.no_mouse);
}

void SaveGraphics(Config& c, const GraphicsSettings& s) {
  c.WriteInt("Game/Scale", s.scale);
  c.WriteInt("Game/Fullscreen", s.fullscreen);
  c.WriteInt("Game/Uncapped", s.uncapped);
  c.WriteInt("Game/Classic", s.classic);
  c.WriteInt("Game/ResScale", s.res_scale);
  c.WriteInt("Game/AA", s.aa);
  c.WriteInt("Game/Town", s.town);
}

void SaveSounds(Config& c, const SoundSettings& s) {
  c.WriteInt("Sound/MusicVolume", s.music);
  c.WriteInt("Sound/EffectsVolume", s.effects);
}

void SaveKeys(Config& c, const keys::Bindings& k) {
  for (int i = 0; i < keys::kActionCount; ++i) c.WriteInt(std::string("Keys/") + keys::kActions[i].name, k[i]);
}

void SaveAlwaysOnTop(Config& c, bool on) { c.WriteInt("Preferences/AlwaysOnTop", on); }

std::string LoadGameFolder(const Config& c, const std::string& launcher_folder) {
  return LoadPath(c, "Game/GameFolder", DefaultGameFolder(launcher_folder));
}

std::string LoadProgram(const Config& c, const std::string& launcher_folder) {
  return LoadPath(c, "Game/Program", DefaultProgram(launcher_folder));
}

void SaveGameFolder(Config& c, const std::string& folder, const std::string& launcher_folder) {
  SavePath(c, "Game/GameFolder", folder, DefaultGameFolder(launcher_folder));
}

void SaveProgram(Config& c, const std::string& program, const std::string& launcher_folder) {
  SavePath(c, "Game/Program", program, DefaultProgram(launcher_folder));
}

bool LoadWindowPosition(const Config& c, const std::string& window, int* x, int* y) {
  std::string v = c.ReadText("Windows/" + window, "");
  int px, py, end = 0;
  // %n records how much was parsed, so trailing text fails: "10,20" loads, but "10,20x" and an
  // empty value do not, and x and y stay untouched.
  if (std::sscanf(v.c_str(), "%d,%d%n", &px, &py, &end) != 2 || size_t(end) != v.size()) return false;
  *x = px;
  *y = py;
  return true;
}

void SaveWindowPosition(Config& c, const std::string& window, int x, int y) {
  // The same "x,y" form that LoadWindowPosition parses.
  c.WriteText("Windows/" + window, std::to_string(x) + "," + std::to_string(y));
}

int ChoiceList::IndexOf(int value) const {
  // The nearest value wins, and ties go to the earlier index. With values 1, 2 and 4, value 3
  // gives index 1; an empty list gives 0.
  int best = 0;
  for (int i = 1; i < int(values.size()); ++i)
    if (std::abs(values[i] - value) < std::abs(values[best] - value)) best = i;
  return best;
}

namespace {
std::string Times(int a, int b) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d \u00D7 %d", a, b);
  return buf;
}
}  // namespace

ChoiceList ScaleChoices() {
  ChoiceList l;
  for (int n = kScaleMin; n <= kScaleMax; ++n) {
    // Window sizes are multiples of 320 x 240, so n 3 gives "960 × 720".
    l.items.push_back(Times(320 * n, 240 * n));
    l.values.push_back(n);
  }
  return l;
}

ChoiceList FrameRateChoices() { return {{"Display refresh rate (VSync)", "Uncapped (no VSync)"}, {0, 1}}; }

ChoiceList PictureChoices() {
  return {{"Enhanced: smooth, high-resolution road (default)", "Original: the game's own picture"}, {0, 1}};
}

ChoiceList ResScaleChoices() {
  ChoiceList l;
  for (int r = kResScaleMin; r <= kResScaleMax; ++r) {
    // The resolution scale steps through multiples of 320 x 200, so r 2 gives "640 × 400".
    l.items.push_back(Times(320 * r, 200 * r));
    l.values.push_back(r);
  }
  return l;
}

ChoiceList AaChoices() {
  // Value 1 is shown as "Off". Each factor f from 2 up to kAaMax is shown as "f × f".
  ChoiceList l{{"Off"}, {1}};
  for (int f = 2; f <= kAaMax; ++f) {
    l.items.push_back(Times(f, f));
    l.values.push_back(f);
  }
  return l;
}

// The original cars have value 0 and the data disk's cars value 1.
ChoiceList CarsChoices() { return {{"The original cars", "Korvex SE: the data disk's 25 cars (default)"}, {0, 1}}; }
