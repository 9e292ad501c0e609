// The settings file: round trips, defaults, ranges and the stored paths.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "config.h"
#include "settings.h"
#include "temp_dir.h"

namespace {

// A settings file written by hand under [Game], [Sound] and [Keys].
std::string Ini(const std::string& game, const std::string& sound = "", const std::string& keys = "") {
  // Every section header is always written, even when its text is empty, so each key lands in the
  // intended section. Each argument must end its own lines with "\n".
  return "[Game]\n" + game + "[Sound]\n" + sound + "[Keys]\n" + keys;
}

}  // namespace

TEST(Settings, FreshFileHasTheDefaults) {
  TempDir t;
  Config c(t.file("settings.ini"));
  // A fresh Config on a path with no file reads as the value-initialised structs and
  // DefaultBindings().
  EXPECT_EQ(LoadStart(c), StartSettings{});
  EXPECT_EQ(LoadGraphics(c), GraphicsSettings{});
  EXPECT_EQ(LoadSounds(c), SoundSettings{});
  EXPECT_EQ(LoadKeys(c), keys::DefaultBindings());
  EXPECT_FALSE(LoadAlwaysOnTop(c));
  // The defaults are built from the base folder that is passed in, here "/opt/kx" plus "/Game" and
  // plus kGameProgramName.
  EXPECT_EQ(LoadGameFolder(c, "/opt/kx"), "/opt/kx/Game");
  EXPECT_EQ(LoadProgram(c, "/opt/kx"), std::string("/opt/kx/") + kGameProgramName);
  int x, y;
  // With no stored position the call returns false, so callers must not use x and y then.
  EXPECT_FALSE(LoadWindowPosition(c, "Game", &x, &y));
  // Reading writes nothing.
  EXPECT_FALSE(std::filesystem::exists(t.file("settings.ini")));
}

TEST(Settings, RoundTripKeepsEveryValue) {
  TempDir t;
  std::string path = t.file("settings.ini");
  StartSettings start{false, true, true, true};
  GraphicsSettings graphics{6, true, true, true, 8, 1, false};
  SoundSettings sounds{0, 37};
  keys::Bindings bindings = {0x11, 0, 0x14B, 0x14D, 0x148, 0x1E, 0x2C, 0x11D};
  // Texts that an INI file or a shell could take for something else.
  const std::string folder = "/home/p\xC3\xB6l/My Games/Korvex; #1 = \"best\" [copy] $HOME %APPDATA%";
  const std::string program = "C:\\Games\\Korvex\\korvex-enhanced.exe";
  {
    // This Config is destroyed before the reading one is made, so every value below has to come
    // back from the file and not from memory.
    Config c(path);
    SaveStart(c, start);
    SaveGraphics(c, graphics);
    SaveSounds(c, sounds);
    SaveKeys(c, bindings);
    SaveAlwaysOnTop(c, true);
    SaveGameFolder(c, folder, "/opt/kx");
    SaveProgram(c, program, "/opt/kx");
    // A negative x must survive, as for a display placed left of the main one.
    SaveWindowPosition(c, "Game", -1200, 35);
  }
  Config c(path);
  EXPECT_EQ(LoadStart(c), start);
  EXPECT_EQ(LoadGraphics(c), graphics);
  EXPECT_EQ(LoadSounds(c), sounds);
  EXPECT_EQ(LoadKeys(c), bindings);
  EXPECT_TRUE(LoadAlwaysOnTop(c));
  EXPECT_EQ(LoadGameFolder(c, "/opt/kx"), folder);
  EXPECT_EQ(LoadProgram(c, "/opt/kx"), program);
  int x = 0, y = 0;
  ASSERT_TRUE(LoadWindowPosition(c, "Game", &x, &y));
  EXPECT_EQ(x, -1200);
  EXPECT_EQ(y, 35);
  // Stored as plain text, one key per line, flags as 0 and 1.
  std::string text = ReadFile(path);
  // The folder is written raw, with no quoting or escaping, even with ';', '#', '=', quotes and
  // '$' in it.
  EXPECT_NE(text.find("GameFolder=" + folder + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Fullscreen=1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Town=0\n"), std::string::npos) << text;
  // 331 is 0x14B, the third binding. Keys are written in decimal, not hex.
  EXPECT_NE(text.find("steer_left=331\n"), std::string::npos) << text;
}

// Each Write call returns true and a second Config on the same path sees the value at once, so
// nothing waits for a flush or a destructor.
TEST(Settings, EveryWriteIsOnDiskAtOnce) {
  TempDir t;
  // The folder of the file is made with its parents.
  std::string path = t.file("config/Korvex Enhanced/settings.ini");
  Config c(path);
  ASSERT_TRUE(c.WriteInt("Sound/MusicVolume", 40));
  EXPECT_EQ(LoadSounds(Config(path)).music, 40);
  ASSERT_TRUE(c.WriteText("Game/GameFolder", "/games/kx"));
  EXPECT_EQ(LoadGameFolder(Config(path), "/opt"), "/games/kx");
}

TEST(Settings, PathsEqualToTheDefaultsAreStoredEmpty) {
  TempDir t;
  std::string path = t.file("settings.ini");
  Config c(path);
  // The trailing slash here, and the "./" below, still count as equal to the default, so paths are
  // normalised before they are compared.
  SaveGameFolder(c, "/opt/kx/Game/", "/opt/kx");
  SaveProgram(c, std::string("/opt/kx/./") + kGameProgramName, "/opt/kx");
  std::string text = ReadFile(path);
  EXPECT_NE(text.find("GameFolder=\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Program=\n"), std::string::npos) << text;
  // Empty reads back as the default of wherever the launcher now is.
  EXPECT_EQ(LoadGameFolder(c, "/usr/games"), "/usr/games/Game");
  // A path that differs from the default is stored in full, so it reads back unchanged under any
  // base.
  SaveGameFolder(c, "/opt/kx/Game2", "/opt/kx");
  EXPECT_EQ(LoadGameFolder(c, "/usr/games"), "/opt/kx/Game2");
}

TEST(Settings, ValuesOutOfRangeAreBroughtIntoRange) {
  struct Case {
    const char* line;
    GraphicsSettings want;
  };
  const GraphicsSettings d;
  // Copies the defaults and changes only what f touches, so each case names just the one field it
  // expects to differ.
  auto with = [&](auto f) {
    GraphicsSettings g = d;
    f(g);
    return g;
  };
  // The ranges are Scale 1 to 6, ResScale 2 to 8 and AA 1 to 4. Too-large and too-small numbers,
  // overflowing ones included, go to the nearer end rather than to the default. Surrounding spaces
  // and a leading '+' are accepted.
  const Case cases[] = {
      {"Scale=0\n", with([](auto& g) { g.scale = 1; })},
      {"Scale=-7\n", with([](auto& g) { g.scale = 1; })},
      {"Scale=9\n", with([](auto& g) { g.scale = 6; })},
      {"Scale=99999999999999999999999\n", with([](auto& g) { g.scale = 6; })},
      {"Scale=-99999999999999999999999\n", with([](auto& g) { g.scale = 1; })},
      {"Scale= 5 \n", with([](auto& g) { g.scale = 5; })},
      {"Scale=+2\n", with([](auto& g) { g.scale = 2; })},
      {"ResScale=1\n", with([](auto& g) { g.res_scale = 2; })},
      {"ResScale=12\n", with([](auto& g) { g.res_scale = 8; })},
      {"AA=0\n", with([](auto& g) { g.aa = 1; })},
      {"AA=5\n", with([](auto& g) { g.aa = 4; })},
      // Text that is not a whole decimal number: the default.
      {"Scale=abc\n", d},
      {"Scale=3.5\n", d},
      {"Scale=0x5\n", d},
      {"Scale=5x\n", d},
      {"Scale=\n", d},
      {"Scale=-\n", d},
      // Flags are 0 or 1; anything else is the default.
      {"Town=0\n", with([](auto& g) { g.town = false; })},
      {"Town=2\n", d},
      {"Town=-1\n", d},
      {"Town=yes\n", d},
      {"Fullscreen=1\n", with([](auto& g) { g.fullscreen = true; })},
      {"Fullscreen=7\n", d},
  };
  TempDir t;
  for (const Case& k : cases) {
    // The file is rewritten for each case, so each line is read on its own with nothing left from
    // the last case.
    WriteFile(t.file("settings.ini"), Ini(k.line));
    EXPECT_EQ(LoadGraphics(Config(t.file("settings.ini"))), k.want) << k.line;
  }
  WriteFile(t.file("settings.ini"), Ini("", "MusicVolume=-1\nEffectsVolume=250\n"));
  // Volumes are held to 0 to 100: -1 becomes 0 and 250 becomes 100.
  EXPECT_EQ(LoadSounds(Config(t.file("settings.ini"))), (SoundSettings{0, 100}));
  WriteFile(t.file("settings.ini"), Ini("Cars=5\nDemo=1\nAuto=x\nNoMouse=1\n"));
  // Auto=x is not a whole number, so its field keeps its default while the other lines are read.
  EXPECT_EQ(LoadStart(Config(t.file("settings.ini"))), (StartSettings{true, true, false, true}));
}

TEST(Settings, KeysThatCannotBeBoundLoadAsTheDefault) {
  struct Case {
    const char* stored;
    int want;  // for gas, whose default is 0x148 (Up)
  };
  // A stored code must be 0 (no key) or a named, bindable code of at most 9 bits, in decimal.
  // Anything else, Esc and the lock keys included, loads as the action's default.
  const Case cases[] = {
      {"0", 0},                          // no key
      {"17", 0x11},                      // W
      {"285", 0x11D},                    // Right Ctrl
      {"339", 0x153},                    // Delete
      {"1", 0x148},                      // Esc keeps its job
      {"58", 0x148},                     // Caps Lock
      {"69", 0x148},                     // Num Lock
      {"70", 0x148},                     // Scroll Lock
      {"84", 0x148},                     // 0x54 has no name
      {"128", 0x148},                    // bit 7 is never part of a code
      {"257", 0x148},                    // E0 Esc
      {"326", 0x148},                    // E0 Scroll Lock (no name)
      {"512", 0x148},                    // beyond 9 bits
      {"-328", 0x148}, {"0x11", 0x148},  // stored in decimal only
      {"Up", 0x148},
  };
  TempDir t;
  for (const Case& k : cases) {
    WriteFile(t.file("settings.ini"), Ini("", "", std::string("gas=") + k.stored + "\nsound=0\n"));
    keys::Bindings b = LoadKeys(Config(t.file("settings.ini")));
    EXPECT_EQ(b[0], k.want) << k.stored;
    // sound=0 is written explicitly, so it loads as 0 and not as its default. An explicit "no key"
    // is kept.
    EXPECT_EQ(b[7], 0);
    // This binding is absent from the file, so it loads its default.
    EXPECT_EQ(b[1], 0x150);
  }
}

TEST(Settings, AnUnreadableFileLeavesTheDefaults) {
  TempDir t;
  // A folder where the file should be: nothing can be read or written.
  std::filesystem::create_directories(t.file("settings.ini"));
  Config c(t.file("settings.ini"));
  EXPECT_EQ(LoadGraphics(c), GraphicsSettings{});
  // A failed write is reported as false rather than ignored.
  EXPECT_FALSE(c.WriteInt("Game/Scale", 5));
}

TEST(Settings, WindowPositions) {
  struct Case {
    const char* stored;
    bool ok;
    int x, y;
  };
  // A position is exactly two comma-separated decimal integers. Any other text returns false.
  const Case cases[] = {
      {"10,20", true, 10, 20}, {"-1920,0", true, -1920, 0}, {"10", false, 0, 0}, {"a,b", false, 0, 0},
      {"1,2,3", false, 0, 0},  {"1,2x", false, 0, 0},       {"", false, 0, 0},
  };
  TempDir t;
  for (const Case& k : cases) {
    WriteFile(t.file("settings.ini"), std::string("[Windows]\nGame=") + k.stored + "\n");
    int x = 0, y = 0;
    EXPECT_EQ(LoadWindowPosition(Config(t.file("settings.ini")), "Game", &x, &y), k.ok) << k.stored;
    // x and y stay at the 0 they were given whenever the parse fails, even when one number was
    // readable, as in "10".
    EXPECT_EQ(x, k.x);
    EXPECT_EQ(y, k.y);
  }
}

TEST(Settings, TheUserFileLivesInTheConfigurationFolder) {
  const char* old = getenv("XDG_CONFIG_HOME");
  // The value is copied before setenv, which may replace the storage getenv pointed to. The
  // variable is then restored or removed for the tests that follow.
  std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", "/tmp/kx-config", 1);
  // The path is the configuration folder plus "Korvex Enhanced/settings.ini".
  EXPECT_EQ(Config::UserPath(), "/tmp/kx-config/Korvex Enhanced/settings.ini");
  if (old)
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

TEST(Settings, ChoiceLists) {
  // items and values run in parallel: values[5] is 6, so Scale's six items hold values 1 to 6 in
  // order.
  ChoiceList scale = ScaleChoices();
  ASSERT_EQ(scale.items.size(), 6u);
  EXPECT_EQ(scale.items[0], "320 \u00D7 240");
  EXPECT_EQ(scale.items[5], "1920 \u00D7 1440");
  EXPECT_EQ(scale.values[5], 6);
  ChoiceList res = ResScaleChoices();
  ASSERT_EQ(res.items.size(), 7u);
  EXPECT_EQ(res.items[0], "640 \u00D7 400");
  EXPECT_EQ(res.items[6], "2560 \u00D7 1600");
  // IndexOf maps a stored value to its item. Here 4 gives 2, which fits the seven items holding
  // the ResScale range 2 to 8 in order.
  EXPECT_EQ(res.IndexOf(4), 2);
  ChoiceList aa = AaChoices();
  EXPECT_EQ(aa.items, (std::vector<std::string>{"Off", "2 \u00D7 2", "3 \u00D7 3", "4 \u00D7 4"}));
  EXPECT_EQ(aa.values, (std::vector<int>{1, 2, 3, 4}));
  // The frame-rate choice is a 0/1 flag, not a count.
  EXPECT_EQ(FrameRateChoices().values, (std::vector<int>{0, 1}));
  EXPECT_EQ(PictureChoices().items[1], "Original: the game's own picture");
  EXPECT_EQ(CarsChoices().IndexOf(1), 1);
}
