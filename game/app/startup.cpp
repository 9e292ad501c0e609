// The command line, finding the DOS executable, and the start-up order.
#include "app/startup.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "data/lib.h"
#include "ds/ds_flow.h"
#include "platform/audio.h"
#include "platform/host.h"
#include "platform/keymap.h"
#include "pc/timer.h"
#include "machine/dos.h"
#include "machine/memory.h"
#include "app/hooks.h"
#include "machine/fatal.h"
#include "machine/modules.h"
#include "pc/input.h"
#include "video/drv_ega.h"
#include "app/pending.h"
#include "flow/flow_main.h"
#include "ds/ds_race.h"
#include "sound/sfx.h"
#include "pc/ega.h"
#include "video/gfx.h"
#include "video/screen.h"
#include "pc/vga.h"
#include "platform/diag.h"

namespace {

const char kUsage[] =
    "usage: %s [--game-dir DIR] [--scale N] [--fullscreen] [--check] [--music-volume N] [--sfx-volume N] "
    "[--fps N|auto] [--vsync on|off] [--keys NAME=CODE,...] [--classic] [--res-scale N] [--aa N] "
    "[--motion-delay N] [--town on|off] [1] [nomouse] [demo] [auto] [nouemem]\n";

// The window is scale x 320 by scale x 240; beyond 16 it only overflows.
constexpr int kMaxScale = 16;

// Its return value is what cmdline_parse hands back and startup_main returns as the process exit
// code.
int usage(const char* argv0) {
  std::fprintf(stderr, kUsage, argv0);
  return EXIT_USAGE;
}

// atoi without its undefined behaviour on overflow: 0 for text that is not a
// number, out-of-range values saturate.
int to_int(const char* s) {
  // There is no end check, so "12abc" gives 12 and "abc" gives 0; an overflowing value comes back
  // from strtol as LONG_MAX or LONG_MIN, and the clamp keeps it within int.
  long v = std::strtol(s, nullptr, 10);
  return int(std::clamp<long>(v, INT_MIN, INT_MAX));
}

// Each option listed here takes the following argument as its value; when it is the last argument,
// cmdline_parse falls through to its "--" branch and prints the usage.
bool is_value_option(const char* a) {
  static const char* const kOptions[] = {"--game-dir",   "--scale",     "--keys", "--music-volume",
                                         "--sfx-volume", "--res-scale", "--aa",   "--motion-delay",
                                         "--town",       "--fps",       "--vsync"};
  for (const char* o : kOptions)
    if (std::strcmp(a, o) == 0) return true;
  return false;
}

// The fatal ends of the layers below: the platform's for a fault the program
// found, the game's own end after one of its messages.
void program_fatal(const char* text) {
  // With a null text nothing is printed here, and only the failure exit runs.
  if (text) host_fatal("%s", text);
  platform_exit_failure();
}

// KX_IMAGE_DUMP: the whole machine image, written as the program ends.
std::string image_dump_path;
// Writes MEM_SIZE bytes from linear address 0; a failed open, a short write and a failed close all
// end in the same message on standard error.
void image_dump() {
  std::FILE* f = std::fopen(image_dump_path.c_str(), "wb");
  const auto image = mem_span_lin(0, MEM_SIZE);
  bool ok = f && std::fwrite(image.data(), 1, image.size(), f) == image.size();
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "cannot write %s\n", image_dump_path.c_str());
}

}  // namespace

int cmdline_parse(int argc, const char* const* argv, Options& o) {
  // With argc 0 or a null argv[0], the program's own name stands in as the DOS program's argv[0].
  const char* argv0 = argc > 0 && argv[0] ? argv[0] : "korvex-enhanced";
  o.dos_args.assign(1, argv0);
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (is_value_option(a) && i + 1 < argc) {
      const char* v = argv[++i];
      if (!std::strcmp(a, "--game-dir")) {
        o.game_dir = v;
      } else if (!std::strcmp(a, "--scale")) {
        // Only the upper bound is applied here: "--scale 40" gives 16, and text that is not a
        // number gives 0.
        o.scale = std::min(to_int(v), kMaxScale);
      } else if (!std::strcmp(a, "--keys")) {
        if (!keymap_parse(v)) {
          std::fprintf(stderr, "bad --keys list: %s\n", v);
          return usage(argv0);
        }
        o.keys_given = true;
      } else if (!std::strcmp(a, "--music-volume")) {
        o.music_volume = to_int(v);
      } else if (!std::strcmp(a, "--sfx-volume")) {
        o.sfx_volume = to_int(v);
      } else if (!std::strcmp(a, "--res-scale")) {
        o.res_scale = to_int(v);
      } else if (!std::strcmp(a, "--aa")) {
        o.aa = to_int(v);
      } else if (!std::strcmp(a, "--motion-delay")) {
        o.motion_delay = to_int(v);
      } else if (!std::strcmp(a, "--town")) {
        // Any value except the exact text "off" turns the town on.
        o.town = std::strcmp(v, "off") != 0;
      } else if (!std::strcmp(a, "--fps")) {
        if (!std::strcmp(v, "auto")) {
          o.fps = -1;
        } else {
          char* end = nullptr;
          errno = 0;
          long n = std::strtol(v, &end, 10);
          if (end == v || *end != '\0') return usage(argv0);
          // "--fps 5000" is stored as 1000 and "--fps -5" as 0, while "--fps 60x" or an empty
          // value stops with the usage.
          o.fps = int(std::clamp<long>(n, 0, 1000));
        }
      } else if (!std::strcmp(a, "--vsync")) {
        // Only "off" and "0" turn vsync off; "no" or "false" leave it on.
        o.vsync = std::strcmp(v, "off") != 0 && std::strcmp(v, "0") != 0;
      }
    } else if (!std::strcmp(a, "--fullscreen")) {
      o.fullscreen = true;
    } else if (!std::strcmp(a, "--check")) {
      o.check = true;
    } else if (!std::strcmp(a, "--classic")) {
      o.classic = true;
    } else if (std::strncmp(a, "--", 2) == 0) {
      return usage(argv0);  // unknown, or a value option without its value
    } else if (o.dos_args.size() < size_t(DOS_ARGS_MAX)) {
      o.dos_args.emplace_back(a);
    }
  }
  return 0;
}

ExeLocation startup_find_exe(const std::string& game_dir) {
  static const char* const kNames[] = {"KX.EXE", "KXSE.EXE"};
  namespace fs = std::filesystem;
  std::vector<std::string> entries;
  std::error_code ec;
  // A missing or unreadable folder leaves the list empty, and the loop stops at the first
  // iteration error instead of throwing.
  for (fs::directory_iterator it(game_dir, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(it->path().filename().string());
  for (const char* name : kNames) {
    for (const std::string& e : entries) {
      if (e.size() == std::strlen(name) &&
          std::equal(e.begin(), e.end(), name, [](char a, char b) { return std::toupper((unsigned char)a) == b; }))
        return {game_dir + "/" + e, name};
    }
  }
  // When nothing matched, the default path is still returned, so mem_load_exe is the one that
  // reports the missing file.
  return {game_dir + "/KX.EXE", kNames[0]};
}

// ---- The DOS program's switches ----------------------------------------------

static bool equals_ignoring_case(const char* arg, farptr text) {
  // Only ASCII A-Z are folded, on both sides; the loop ends at the first differing byte or at a
  // shared terminator, so "ABc" matches "abc" but "abcd" fails against "abc".
  auto lower = [](uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c; };
  for (uint16_t i = 0;; ++i) {
    uint8_t a = lower(uint8_t(arg[i]));
    if (a != lower(far_rb(text, i))) return false;
    if (a == 0) return true;
  }
}

void startup_apply_switch(const char* arg) {
  // "1" is compared as the whole string (the DOS program compared two bytes).
  if (mem_string(ds_switch_1.ptr(), ds_switch_1.size) == arg) return;
  if (equals_ignoring_case(arg, ds_switch_nomouse.ptr()))
    ds_mouse_allowed.set(0);
  else if (equals_ignoring_case(arg, ds_switch_demo.ptr()))
    ds_demo_requested.set(1);
  else if (equals_ignoring_case(arg, ds_switch_auto.ptr()))
    ds_auto_drive.set(1);
  else if (equals_ignoring_case(arg, ds_switch_nouemem.ptr()))
    ds_no_parking.set(1);
}

void platform_main_init(int count, const char* const* args) {
  dos_init();
  video_register_codeptrs();
  snd_set_rnd(rnd_for_sound);

  // The defaults are set before the switches are read, so nomouse can clear the ds_mouse_allowed
  // value set just below.
  ds_machine_speed.set(20);
  ds_cursor_state.set(0);
  ds_mouse_allowed.set(1);
  ds_demo_requested.set(0);
  ds_auto_drive.set(0);
  for (int i = 1; i < count; ++i) startup_apply_switch(args[i]);

  ds_startup_5aee.set(3);
  ds_startup_equipment.set(far_rb(BIOS_EQUIPMENT));
  ds_vga_adapter.set(1);
  ds_startup_5af1.set(0x0903);
  ds_startup_0250.set(1);

  // The pools and the arena come up before the first far_alloc, which is the picture buffer
  // further down.
  mem_pools_init();
  arena_init();

  ds_video_mode.set(0xFFFE);
  // Clears bits 4-5 of the equipment byte and sets bit 5, so 0x4D becomes 0x6D.
  far_wb(BIOS_EQUIPMENT, 0, uint8_t((far_rb(BIOS_EQUIPMENT) & 0xCF) | 0x20));
  ega_install_vectors();
  vga_mode_0d();
  ds_video_mode_set.set(1);

  gfx_init(fp_make(0x3E3E, 0x0000), fp_make(0x3E3E, 0x0030));
  platform_install();
  bool ega = video_mode_ega();
  if (ega) ega_set_palette(ds_palette_start.off);
  // Open type 2 takes the first names of both libraries; LIB1's directory is then read into the
  // picture table.
  lib_open_all(0, 2);
  ds_slow_machine.set(0);
  lib_read_dir(1);
  cursor_init();
  snd_init();
  gfx_screen_mode(0);
  ds_pic_buffer.set(far_alloc(ega ? 18000 : 16000, 1));

  // A count of exactly 3 from the start list sets ds_data_disk and loads LIB2's directory,
  // RAD_ERED and the game pictures; any other count frees the start pictures again.
  if (pic_load_list(PIC_LIST_START, 0) == 3) {
    ds_data_disk.set(1);
    lib_read_dir(2);
    rad_ered_load();
    if (ds_video_mode.get() == 0xFFFE) pic_park_list(PIC_LIST_GAME);
    pic_load_list(PIC_LIST_GAME, 1);
  } else {
    ds_data_disk.set(0);
    pic_free_list(PIC_LIST_START);
  }
}

int startup_main(int argc, const char* const* argv) {
  diag_read_env();
  Options o;
  if (int rc = cmdline_parse(argc, argv, o)) return rc;

  ExeLocation exe = startup_find_exe(o.game_dir);
  char err[256];
  if (!mem_load_exe(exe.path.c_str(), err, sizeof err)) {
    std::fprintf(stderr, "%s\n", err);
    host_error_box(err);
    return EXIT_LOAD_FAILED;
  }
  // --check stops once the executable has loaded and before host_init, so no window opens.
  if (o.check) {
    std::printf("%s ok: image %u bytes at %04X:0000, DGROUP %04X\n", exe.name, unsigned(mem_image_size), LOAD_SEG,
                DGROUP_SEG);
    if (o.keys_given) std::printf("--keys ok\n");
    return 0;
  }

  if (o.res_scale == -1) o.res_scale = o.classic ? 1 : 4;
  enh_init(!o.classic, o.res_scale, o.aa, o.motion_delay, o.town);
  host_set_fps(o.fps);
  host_set_vsync(o.vsync);
  // When host_init fails, the exit code is the same as for a load failure.
  if (!host_init(o.game_dir.c_str(), o.scale, o.fullscreen)) return EXIT_LOAD_FAILED;
  host_set_volumes(o.music_volume, o.sfx_volume);
  ega_init(enh_res_scale());
  ega_set_overlay(enh_compose);
  // The hooks are installed before platform_main_init, because its library code shows errors
  // through modules.fatal_message.
  modules_init();
  fatal_set_hook(program_fatal);
  host_set_script_step(input_script_step);
  if (!diag().image_dump.empty()) {
    image_dump_path = diag().image_dump;
    // The path is copied aside because image_dump runs as an exit step and takes no arguments.
    host_add_exit_step(EXIT_STEP_IMAGE, image_dump);
  }

  // These pointers borrow from o.dos_args, which lives until startup_main returns, past game_main.
  std::vector<const char*> args;
  for (const std::string& a : o.dos_args) args.push_back(a.c_str());
  platform_main_init(int(args.size()), args.data());
  game_main();
  return host_shutdown();
}
