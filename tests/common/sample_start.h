// The generated sample game, run in-process by the tests, the benchmarks and
// the fuzz targets: loaded through the real loader and brought up as far as
// each of them needs, in the start-up's own order.
#pragma once

#include <string>

#include "gen/kxgen.h"

// Builds img's executable, writes it to a scratch file and loads it into the
// machine image. Returns "" or the loader's message.
std::string sample_load(const kxgen::GameImage& img, const kxgen::ExeOptions& opt = {});
// The whole sample game loaded; a failure stops the process.
void sample_load_game();
// The card in its mode (so that transfers into video memory land in the
// planes), the DOS services, the pools and the work arena.
void sample_start_dos();
// The video driver's bindings and vectors, the adapter driven as a VGA, and
// gfx_init with the executable's screen pages.
void sample_start_graphics();
// For benchmarks: the virtual clock on, the sample game loaded and started
// as far as the graphics, once per process.
void sample_start_graphics_once();
// The host's clock virtual and standing still between steps: no real-time
// waits, no tick handler, the timer at the game's rate, the sound timeline
// at 0. sample_clock_real() puts
// the real clock back.
void sample_clock_still();
void sample_clock_real();
// The clock standing still and the sound as the game starts it: music and
// sound on, the music voice current and owning the speaker, nothing saved.
void sample_start_music();
// With the sample folder written to dir: the DOS side up, and the picture
// libraries opened and both directories read as the start-up does, with the
// shared decode buffer allocated.
void sample_open_libraries(const std::string& dir);
