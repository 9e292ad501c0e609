// The command line, finding the DOS executable, and the start-up order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ds/ds_machine.h"
#include "machine/mem.h"

// The BIOS equipment byte at 0040:0010; bits 4-5 give the initial video mode.
inline constexpr farptr BIOS_EQUIPMENT = fp_make(0x0040, 0x0010);

inline constexpr int DOS_ARGS_MAX = 16;  // argv[0] and up to 15 switches

struct Options {
  std::string game_dir = "Game";
  int scale = 3;
  bool fullscreen = false;
  bool check = false;
  bool keys_given = false;  // a --keys list was given and accepted
  int music_volume = 100;
  int sfx_volume = 100;
  bool classic = false;
  int res_scale = -1;  // -1: 4, or 1 with --classic
  int aa = 2;
  int motion_delay = 100;
  bool town = true;
  int fps = -1;  // -1: auto
  bool vsync = true;
  std::vector<std::string> dos_args;  // [0] is the program's own argv[0]
};

inline constexpr int EXIT_LOAD_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;

// Parses argv into o. Returns 0, or EXIT_USAGE after writing the message.
int cmdline_parse(int argc, const char* const* argv, Options& o);

struct ExeLocation {
  std::string path;  // folder and the entry's name as found on disk
  const char* name;  // "KX.EXE" or "KXSE.EXE", as the program spells it
};
ExeLocation startup_find_exe(const std::string& game_dir);

// The whole start-up; returns the process exit code.
int startup_main(int argc, const char* const* argv);

// The DOS-side start-up with the DOS program's own switches.
void platform_main_init(int count, const char* const* args);

// Looks the switch up in the DOS program's switch texts and applies it.
void startup_apply_switch(const char* arg);
