/*
 * Reads the screenshots and WAV copies that real runs leave behind, and builds the pixels a strip
 * of text should show by drawing it in-process on page 0 with the game's own text driver. Strips,
 * colour counts and the ordered search for steps all read 320 x 200 shots whose pixels are stored
 * as 00RRGGBB.
 */
#include "support/shots.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "machine/memory.h"
#include "pc/ega.h"
#include "support/video.h"
#include "video/drv_ega.h"
#include "video/gfx.h"

std::vector<Shot> load_shots(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().string());
  // Shots come in file-name order; files that fail to load as BMP, or are not 320 x 200, are
  // skipped, so the indices count only full-screen shots.
  std::sort(names.begin(), names.end());
  std::vector<Shot> shots;
  for (const std::string& n : names) {
    SDL_Surface* bmp = SDL_LoadBMP(n.c_str());
    if (!bmp) continue;
    SDL_Surface* s = SDL_ConvertSurface(bmp, SDL_PIXELFORMAT_XRGB8888);
    SDL_DestroySurface(bmp);
    if (!s) continue;
    if (s->w == 320 && s->h == 200) {
      Shot shot(320 * 200);
      for (int y = 0; y < 200; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        // Masking out the top byte leaves 00RRGGBB, the form rgb() returns.
        for (int x = 0; x < 320; ++x) shot[size_t(y) * 320 + x] = row[x] & 0xFFFFFF;
      }
      shots.push_back(std::move(shot));
    }
    SDL_DestroySurface(s);
  }
  return shots;
}

uint32_t at(const Shot& s, int x, int y) { return s[size_t(y) * 320 + x]; }
uint32_t rgb(int colour) { return EGA_COLOURS[colour]; }

std::vector<int16_t> wav_samples(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(f), {}};
  std::vector<int16_t> out;
  // Reads little-endian 16-bit samples after the 44-byte header; a trailing odd byte is dropped,
  // and a file of 45 bytes or fewer gives no samples.
  for (size_t i = 44; i + 1 < bytes.size(); i += 2) out.push_back(int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
  return out;
}

bool Strip::in(const Shot& s) const {
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < w; ++i)
      if (at(s, x + i, y + j) != want[size_t(j) * w + i]) return false;
  return true;
}

Strip strip(int x, int y, int w, int bg, int fg, const std::vector<std::pair<int, std::string>>& texts) {
  // Page 0 is overwritten at the strip's own coordinates, so pixel() reads the result back from
  // the same place.
  const farptr page = PAGE0_HEADER;
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < w; ++i) set_pixel(page, x + i, y + j, bg);
  ds_text_fg.set(uint8_t(fg));
  ds_text_bg.set(uint8_t(bg));
  for (const auto& [tx, text] : texts) {
    // The driver reads its text from DGROUP, so each text in turn is copied to DS:F000, replacing
    // the one before.
    mem_put_string(ds_ptr(0xF000), text);
    drv_draw_text(page, int16_t(tx), int16_t(y), ds_ptr(0xF000));
  }
  Strip s{x, y, w, {}};
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < w; ++i) s.want.push_back(rgb(pixel(page, x + i, y + j)));
  return s;
}

int text_width(const std::string& t) {
  mem_put_string(ds_ptr(0xF000), t);
  return font_string_width(ds_ptr(0xF000));
}

Strip centred(int x, int y, int w, int bg, int fg, const std::string& t) {
  // The text starts halfway through the spare width: w 100 with a 40-pixel text starts at x + 30.
  return strip(x, y, w, bg, fg, {{x + (w - text_width(t)) / 2, t}});
}

int count(const Shot& s, int x, int y, int w, int h, uint32_t colour) {
  int n = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) n += at(s, i, j) == colour;
  return n;
}

std::vector<size_t> expect_in_order(const std::vector<Shot>& shots, const std::vector<Step>& steps) {
  std::vector<size_t> found;
  size_t i = 0;
  for (const Step& step : steps) {
    while (i < shots.size() && !step.seen(shots[i])) ++i;
    EXPECT_LT(i, shots.size()) << "no screenshot shows " << step.what;
    // After the first step that is never seen the search stops, so found can be shorter than
    // steps.
    if (i >= shots.size()) break;
    found.push_back(i);
  }
  return found;
}
