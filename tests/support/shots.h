// Screenshots of real runs (KX_SNAPSHOT_DIR) and what to look for in them:
// pixels, counts of a colour, and strips of text drawn in-process with the
// sample's font.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using Shot = std::vector<uint32_t>;  // 320 x 200, 00RRGGBB

// The screenshots of a folder in the order they were taken.
std::vector<Shot> load_shots(const std::string& dir);
uint32_t at(const Shot& s, int x, int y);
// The colour of a palette entry under the normal palette.
uint32_t rgb(int colour);
int count(const Shot& s, int x, int y, int w, int h, uint32_t colour);
// The samples of a WAV copy (KX_AUDIO_DUMP), after its 44-byte header.
std::vector<int16_t> wav_samples(const std::string& path);

// A strip of 8 rows as the game draws texts into it: the background, then
// each text at its x in the foreground colour (with the sample's font).
// Building one draws on page 0 of the machine image in process.
struct Strip {
  int x, y, w;
  std::vector<uint32_t> want;
  bool in(const Shot& s) const;
};
Strip strip(int x, int y, int w, int bg, int fg, const std::vector<std::pair<int, std::string>>& texts);
int text_width(const std::string& t);
// A text centred in a line from x, w wide (the records of types 6 and 8).
Strip centred(int x, int y, int w, int bg, int fg, const std::string& t);

// A step of a run and how a screenshot shows it.
struct Step {
  const char* what;
  std::function<bool(const Shot&)> seen;
};
// Expects the steps to be seen in this order; returns the index of each
// step's shot.
std::vector<size_t> expect_in_order(const std::vector<Shot>& shots, const std::vector<Step>& steps);
