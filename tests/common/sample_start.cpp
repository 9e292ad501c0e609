/*
 * Builds the generated sample game and loads it through the real loader via a scratch file.
 * Separate steps then bring up the emulated DOS side, the video driver, the clock, music state and
 * picture libraries. Callers combine these in the start-up's order. sample_start_graphics_once
 * keeps a per-process flag so benchmarks pay for loading once.
 */
#include "common/sample_start.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "data/lib.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "pc/kbd.h"
#include "pc/timer.h"
#include "machine/codeptr.h"
#include "machine/dos.h"
#include "machine/memory.h"
#include "app/startup.h"
#include "sound/sound.h"
#include "video/drv_ega.h"
#include "video/gfx.h"
#include "pc/vga.h"

std::string sample_load(const kxgen::GameImage& img, const kxgen::ExeOptions& opt) {
  std::string path = (std::filesystem::temp_directory_path() / "kx-sample-XXXXXX").string();
  // mkstemp fills in the XXXXXX in place, hence path.data(); the descriptor is closed because only
  // the name is used.
  int fd = mkstemp(path.data());
  if (fd < 0) return "cannot make a scratch file";
  close(fd);
  std::string why;
  char err[256] = "";
  bool ok =
      kxgen::write_file(path, kxgen::build_exe(img, opt).bytes, &why) && mem_load_exe(path.c_str(), err, sizeof err);
  std::filesystem::remove(path);
  // The writer's message wins, then the loader's err; "" means both steps succeeded.
  return ok ? "" : why.empty() ? err : why;
}

void sample_load_game() {
  kxgen::GameImage img;
  kxgen::sample_game(img);
  std::string err = sample_load(img);
  if (!err.empty()) {
    std::fprintf(stderr, "cannot load the sample game: %s\n", err.c_str());
    std::exit(1);
  }
}

void sample_start_dos() {
  vga_mode_0d();
  dos_init();
  mem_pools_init();
  arena_init();
}

void sample_start_graphics() {
  // Clears old pointers before the video driver registers its own, so none from an earlier setup
  // remain.
  codeptr_clear();
  video_register_codeptrs();
  ega_install_vectors();
  vga_mode_0d();
  ds_vga_adapter.set(1);
  gfx_init(PAGE0_HEADER, PAGE1_HEADER);
}

void sample_start_graphics_once() {
  // Static flag set before the work, so any later call in the process returns at once.
  static bool done = false;
  if (done) return;
  done = true;
  host_clock_set_virtual(true);
  sample_load_game();
  sample_start_dos();
  sample_start_graphics();
}

void sample_clock_still() {
  host_clock_set_virtual(true);
  host_set_realtime(false);
  host_set_tick_handler(nullptr);
  host_set_pit_divisor(GAME_PIT_DIVISOR);
  host_restart_clock();
}

void sample_clock_real() {
  host_set_realtime(true);
  host_clock_set_virtual(false);
  host_restart_clock();
}

void sample_start_music() {
  // The clock is made still first, so no tick handler runs while the song and speaker state below
  // are set.
  sample_clock_still();
  snd_song_defaults();
  ds_sound_on.set(1);
  ds_music_on.set(1);
  ds_current_voice.set(ds_music_voice.off);
  ds_speaker_owner.set(OWNER_MUSIC);
  ds_saved_music_on.set(NOTHING_SAVED);
}

void sample_open_libraries(const std::string& dir) {
  sample_start_dos();
  ds_gfx_planes.set(4);
  ds_gfx_pixel_shift.set(3);
  host_set_game_dir(dir.c_str());
  lib_open_all(0, 2);
  lib_read_dir(1);
  lib_read_dir(2);
  // Allocated after sample_start_dos has set up the pools the far allocation draws from.
  ds_pic_buffer.set(far_alloc(PIC_BUFFER_SIZE, 1));
}
