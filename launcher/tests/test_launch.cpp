// The game program's command line, the launch description and the start.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "launch.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

namespace {

// These paths need not exist, because GameArguments output is only compared as strings here.
LaunchDescription Fresh() {
  LaunchDescription d;
  d.program = "/opt/kx/korvex-enhanced";
  d.game_folder = "/opt/kx/Game";
  return d;
}

const std::vector<std::string> kGame = {"KX.EXE", "LIB1", "LIB2", "RAD_ERED"};

void Touch(const std::string& dir, const std::vector<std::string>& names) {
  for (const std::string& n : names) WriteFile(dir + "/" + n, "x");
}

}  // namespace

TEST(GameArguments, FollowTheSettings) {
  struct Case {
    const char* what;
    void (*change)(LaunchDescription&);
    Args tail;  // after the program, --game-dir and its folder
  };
  // The expected tails fix the order: scale, fullscreen, fps and vsync, keys, then either classic
  // or the res-scale, aa and town trio, then volumes only when below 100, then the DOS switches as
  // nomouse, demo, auto.
  const Case cases[] = {
      {"fresh install", [](LaunchDescription&) {}, {"--scale", "3", "--res-scale", "4", "--aa", "2", "--town", "on"}},
      {"the original picture", [](LaunchDescription& d) { d.graphics.classic = true; }, {"--scale", "3", "--classic"}},
      {"full screen, uncapped, 6x",
       [](LaunchDescription& d) { d.graphics = {6, true, true, false, 8, 4, false}; },
       {"--scale", "6", "--fullscreen", "--fps", "0", "--vsync", "off", "--res-scale", "8", "--aa", "4", "--town",
        "off"}},
      {"music off",
       [](LaunchDescription& d) { d.sounds.music = 0; },
       {"--scale", "3", "--res-scale", "4", "--aa", "2", "--town", "on", "--music-volume", "0"}},
      {"both volumes",
       [](LaunchDescription& d) {
         // Music at 100 is left out, so only --sfx-volume 55 is expected.
         d.sounds = {100, 55};
       },
       {"--scale", "3", "--res-scale", "4", "--aa", "2", "--town", "on", "--sfx-volume", "55"}},
      {"gas on W",
       [](LaunchDescription& d) { d.keys[0] = 0x11; },
       {"--scale", "3", "--keys", "gas=0x11", "--res-scale", "4", "--aa", "2", "--town", "on"}},
      {"the DOS switches",
       [](LaunchDescription& d) {
         // cars is set too but adds no argument; the three DOS switches come from demo, auto_drive
         // and no_mouse.
         d.start = {true, true, true, true};
       },
       {"--scale", "3", "--res-scale", "4", "--aa", "2", "--town", "on", "nomouse", "demo", "auto"}},
      {"everything at once",
       [](LaunchDescription& d) {
         d.graphics = {1, true, true, true, 2, 1, false};
         d.sounds = {0, 0};
         // Action 4 unbound as 0 still appears, as shift=0x0, because it differs from its default;
         // entries follow action order, so gas comes before shift.
         d.keys[4] = 0;
         d.keys[0] = 0x39;
         d.start = {false, false, true, true};
       },
       {"--scale", "1", "--fullscreen", "--fps", "0", "--vsync", "off", "--keys", "gas=0x39,shift=0x0", "--classic",
        "--music-volume", "0", "--sfx-volume", "0", "nomouse", "auto"}},
  };
  for (const Case& k : cases) {
    LaunchDescription d = Fresh();
    k.change(d);
    Args want = {"/opt/kx/korvex-enhanced", "--game-dir", "/opt/kx/Game"};
    want.insert(want.end(), k.tail.begin(), k.tail.end());
    EXPECT_EQ(GameArguments(d), want) << k.what;
  }
}

TEST(GameArguments, KeysListHoldsOnlyChangedKeys) {
  // Only bindings that differ from DefaultBindings are written, in action index order, so index 3
  // (steer_right) comes before 7 (sound) and index 1 is left out.
  keys::Bindings b = keys::DefaultBindings();
  EXPECT_EQ(KeysArgument(b), "");
  b[7] = 0;
  b[3] = 0x11D;
  b[1] = 0x150;  // its default
  EXPECT_EQ(KeysArgument(b), "steer_right=0x11D,sound=0x0");
}

TEST(LaunchDescription, PlaysInTheDatadiskFolderWhenChosen) {
  TempDir t;
  Touch(t.file("game"), kGame);
  // The mixed-case DataDisk folder is found and returned in its own spelling; half's datadisk
  // lacks RAD_ERED, so half plays in its own folder.
  Touch(t.file("game/DataDisk"), {"KXSE.EXE", "LIB1", "LIB2", "RAD_ERED"});
  Touch(t.file("half"), kGame);
  Touch(t.file("half/datadisk"), {"KXSE.EXE", "LIB1", "LIB2"});
  StartSettings cars, original;
  original.cars = false;
  auto folder = [](const std::string& f, const StartSettings& s) {
    return Describe(f, "/opt/kx/korvex-enhanced", s, {}, {}, keys::DefaultBindings()).game_folder;
  };
  EXPECT_EQ(folder(t.file("game"), cars), t.file("game/DataDisk"));
  // A trailing slash on the folder gives the same result.
  EXPECT_EQ(folder(t.file("game/"), cars), t.file("game/DataDisk"));
  EXPECT_EQ(folder(t.file("game"), original), t.file("game"));
  EXPECT_EQ(folder(t.file("half"), cars), t.file("half"));
}

TEST(LaunchDescription, FieldsBecomeFullPaths) {
  TempDir t;
  fs::path old = fs::current_path();
  // Describe resolves relative paths against the current working folder, so that folder is
  // switched in just for the call and restored before t's folder is removed.
  fs::current_path(t.path());
  LaunchDescription d = Describe("Game/../Game", "./bin/korvex-enhanced", {}, {}, {}, keys::DefaultBindings());
  fs::current_path(old);
  EXPECT_EQ(d.game_folder, fs::path(t.file("Game")).lexically_normal().string());
  EXPECT_EQ(d.program, fs::path(t.file("bin/korvex-enhanced")).lexically_normal().string());
}

// Play refuses what it cannot start, each time with the one message.
TEST(Play, RefusesWithAMessage) {
  TempDir t;
  Touch(t.file("game"), kGame);
  // "MZ" followed by zeros has header offset 0, so the file is seen as the DOS program.
  WriteFile(t.file("bin/KX.EXE"), std::string("MZ") + std::string(100, '\0'));
  // Written without execute permission, this script is expected to fail with the EACCES text;
  // not-a-program below is executable but in no known format, which gives the ENOEXEC text.
  WriteFile(t.file("bin/plain-file"), "#!/bin/sh\nexit 0\n");
  WriteFile(t.file("bin/not-a-program"), std::string(64, '\x01'));
  fs::permissions(t.file("bin/not-a-program"), fs::perms::owner_all);
  struct Case {
    std::string program, message;
  };
  // A missing path and a folder get the same message, each with its full path.
  const Case cases[] = {
      {t.file("bin/korvex-enhanced"), "The game's program isn't there:\n\n" + t.file("bin/korvex-enhanced")},
      {t.file("bin"), "The game's program isn't there:\n\n" + t.file("bin")},
#ifdef __WINDOWS__
      {t.file("bin/KX.EXE"),
       "KX.EXE is the original DOS game, which Windows can't run. The program to start is "
       "korvex-enhanced.exe:\n\n" +
           t.file("bin/KX.EXE")},
#else
      {t.file("bin/KX.EXE"),
       "KX.EXE is the original DOS game, which this system can't run. The program to start is "
       "korvex-enhanced:\n\n" +
           t.file("bin/KX.EXE")},
#endif
      // A file that is no program, and one that the system cannot execute.
      {t.file("bin/plain-file"), "Couldn't start plain-file.\n\nPermission denied"},
      {t.file("bin/not-a-program"), "Couldn't start not-a-program.\n\nExec format error"},
  };
  for (const Case& k : cases) {
    LaunchDescription d = Fresh();
    d.program = k.program;
    d.game_folder = t.file("game");
    EXPECT_EQ(Play(d), k.message);
  }
}

// Play starts the program in its own folder with the whole argument vector.
TEST(Play, StartsTheGameProgram) {
  TempDir t;
  // Spaces in both paths check that the arguments reach the program without being split.
  Touch(t.file("My Games/Korvex"), kGame);
  std::string program = t.file("Korvex Enhanced/bin/korvex-enhanced");
  fs::create_directories(fs::path(program).parent_path());
  fs::copy_file(KX_STAND_IN_GAME, program);
  std::string record = t.file("record.txt");
  setenv("STAND_IN_RECORD", record.c_str(), 1);

  StartSettings start;
  start.demo = true;
  GraphicsSettings graphics;
  graphics.scale = 2;
  SoundSettings sounds{100, 20};
  keys::Bindings bindings = keys::DefaultBindings();
  bindings[0] = 0x11;
  LaunchDescription d = Describe(t.file("My Games/Korvex"), program, start, graphics, sounds, bindings);
  auto begun = std::chrono::steady_clock::now();
  EXPECT_EQ(Play(d), "");
  // The launcher does not wait: Play returns before the game has ended.
  while (!fs::exists(record) && std::chrono::steady_clock::now() - begun < std::chrono::seconds(20))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Unset before the ASSERT, which returns early on failure and would otherwise leave the variable
  // set for later tests.
  unsetenv("STAND_IN_RECORD");
  ASSERT_TRUE(fs::exists(record)) << "the stand-in game did not run";
  std::string want = t.file("Korvex Enhanced/bin") + "\n" + program + "\n--game-dir\n" + t.file("My Games/Korvex") +
                     "\n--scale\n2\n--keys\ngas=0x11\n--res-scale\n4\n--aa\n2\n--town\non\n--sfx-volume\n20\ndemo\n";
  EXPECT_EQ(ReadFile(record), want);
}

TEST(Play, StartProcessReportsFailures) {
  TempDir t;
  std::string error;
  // Failures carry the system's error text, and a working folder that doesn't exist gives the same
  // ENOENT text as a missing program.
  EXPECT_FALSE(StartProcess({t.file("nothing")}, t.path(), &error));
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_FALSE(StartProcess({KX_STAND_IN_GAME}, t.file("no folder"), &error));
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_FALSE(StartProcess({}, t.path(), &error));
}

namespace {

struct Ran {
  // Stays -1 when fork or waitpid fails or when the child does not exit normally, as when a signal
  // ends it.
  int exit_code = -1;
  std::string out;
};

// Runs argv[0] with argv and waits for it; its standard output is kept.
Ran RunAndWait(const std::vector<std::string>& argv, const TempDir& t) {
  std::string out = t.file("stdout.txt");
  std::vector<char*> args;
  // execv takes char*, and the strings belong to argv, which outlives the call.
  for (const std::string& s : argv) args.push_back(const_cast<char*>(s.c_str()));
  args.push_back(nullptr);
  Ran r;
  pid_t child = fork();
  if (child == 0) {
    // In the child, 126 means stdout could not be redirected and 127 means execv returned, which
    // it does only on failure.
    if (!freopen(out.c_str(), "wb", stdout)) _exit(126);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  // The file is read after the wait so the output is complete; freopen with "wb" truncates the
  // same stdout.txt on each run.
  r.out = ReadFile(out);
  return r;
}

}  // namespace

// The game program's own parser takes every command line the launcher builds:
// with --check added at the end it loads the sample game and reports it, and
// says when it accepted the key list.
TEST(GameArguments, TheGameProgramTakesThem) {
  TempDir t;
  std::string game = t.file("Game");
  // The generator tool builds the sample game folder that every case below loads.
  ASSERT_EQ(RunAndWait({KX_GEN_TOOL, game}, t).exit_code, 0);

  auto all = [](LaunchDescription& d) {
    d.graphics = {6, true, true, false, 8, 4, false};
    d.sounds = {0, 99};
    // Index 1 differs from its default 0x150, so a --keys list is sent.
    d.keys = {0x11C, 0x11D, 0x135, 0x138, 0, 0x57, 0x58, 0x153};
    d.start = {true, true, true, true};
  };
  auto least = [](LaunchDescription& d) {
    // least uses the minimum scale, res-scale and aa with classic on, music at 1 and every action
    // unbound.
    d.graphics = {1, false, false, true, 2, 1, true};
    d.sounds = {1, 0};
    d.keys = {0, 0, 0, 0, 0, 0, 0, 0};
  };
  struct Case {
    const char* what;
    void (*change)(LaunchDescription&);
  };
  const Case cases[] = {{"fresh install", [](LaunchDescription&) {}}, {"everything on", all}, {"least", least}};
  for (const Case& k : cases) {
    StartSettings start;
    GraphicsSettings graphics;
    SoundSettings sounds;
    LaunchDescription d = Describe(game, KX_GAME_PROGRAM, start, graphics, sounds, keys::DefaultBindings());
    k.change(d);
    Args args = GameArguments(d);
    args.push_back("--check");
    Ran r = RunAndWait(args, t);
    EXPECT_EQ(r.exit_code, 0) << k.what;
    // rfind at position 0 can only match at the start, so this checks that the output begins with
    // the report.
    EXPECT_EQ(r.out.rfind("KX.EXE ok: ", 0), 0u) << k.what << ": " << r.out;
    bool keys_sent = !KeysArgument(d.keys).empty();
    EXPECT_EQ(r.out.find("\n--keys ok\n") != std::string::npos, keys_sent) << k.what << ": " << r.out;
  }

  // Every key the editor lets the player bind, as the launcher writes it: the
  // game program checks each --keys list as it reads it.
  Args args = {KX_GAME_PROGRAM, "--game-dir", game, "--check"};
  std::string list;
  int items = 0;
  for (int code = 1; code <= 0x17F; ++code) {
    if (!keys::Refusal(code).empty()) continue;
    for (int action = 0; action < keys::kActionCount; ++action) {
      keys::Bindings b = keys::DefaultBindings();
      // The other actions keep their defaults, so each item is one action=code pair; a code equal
      // to the action's default gives an empty item, which is skipped.
      b[size_t(action)] = code;
      std::string item = KeysArgument(b);
      if (item.empty()) continue;
      // Lists are cut before they pass 1000 characters, counting the comma, and sent as several
      // --keys arguments.
      if (list.size() + item.size() + 1 > 1000) {
        args.insert(args.end(), {"--keys", list});
        list.clear();
      }
      list += (list.empty() ? "" : ",") + item;
      ++items;
    }
  }
  args.insert(args.end(), {"--keys", list});
  EXPECT_GT(items, 90 * keys::kActionCount);
  Ran r = RunAndWait(args, t);
  EXPECT_EQ(r.exit_code, 0) << r.out;
  // find returns the first match, so "--keys ok\n", 10 characters long, must occur only as the
  // last bytes of the output.
  EXPECT_EQ(r.out.find("--keys ok\n"), r.out.size() - 10) << r.out;
}
