// The sample's UI records and messages, shared by the areas that add screens
// (the toolkit's own in sample_ui.cpp, the game flow's in sample_flow.cpp).
#pragma once

#include <string>
#include <vector>

#include "gen/sample_parts.h"

namespace kxgen {

constexpr uint16_t RECORDS = 0x09F4, RECORD_SIZE = 18;
constexpr uint16_t TEXT_POOL = 0x239E;
constexpr uint16_t POOL_START = 0x23A0, POOL_END = 0x2900;  // the sample's record texts
constexpr uint16_t QUESTIONS = 0x28A1, QUESTIONS_END = 0x28EA;  // dialog 34's texts, at fixed offsets
constexpr uint16_t SCREEN_TABLE = 0x2BAD;
constexpr int SCREENS = 42;
constexpr uint16_t MESSAGES = 0x2C02;
constexpr uint16_t STYLES = 0x04B2, STYLE_SIZE = 18;
constexpr uint16_t COMMANDS = 0x58F0, COMMAND_SIZE = 6, COMMAND_COUNT = 44, STARTS = 0x59F8;
constexpr int ANIMATIONS = 9;  // the far pointer DS:0x5A0A follows the start table

// Record types.
enum : int16_t { ROOT = 1, BOX = 4, TEXT = 5, CENTRED = 6, EDIT_LEFT = 7, ITEM = 8, BUTTON = 10, ROW = 13 };

struct Rec {
  int16_t type, scheme;
  int16_t text;  // offset from the text pool, 0: none
  int16_t id, l, t, r, b;
};

// Command keys: the key value whose answer in the waiting loop is `answer`.
constexpr uint8_t command(int answer) { return uint8_t(answer - 50); }

class SampleUi {
 public:
  explicit SampleUi(GameImage& img) : img_(img) {}

  // A text of the records' pool, as the offset a record holds.
  int16_t text(const std::string& s) { return buffer(s, s.size() + 1); }
  // Room for a text that the game writes (n bytes, s at its start).
  int16_t buffer(const std::string& s, size_t n) {
    // The body shop's questions keep their fixed place in the pool.
    if (pool_ < QUESTIONS_END && pool_ + n > QUESTIONS) pool_ = QUESTIONS_END;
    if (pool_ + n > POOL_END) throw PlacementError("the sample's UI text pool is full: " + s);
    Bytes b(s.begin(), s.end());
    b.resize(n, 0);
    img_.ds_bytes(pool_, b, "UI text \"" + s + "\"");
    const uint16_t at = pool_;
    pool_ = uint16_t(pool_ + n);
    return int16_t(at - TEXT_POOL);
  }

  // Screen s: its root record, then its hotspots (sorted by left x) right
  // after it, then the records that only draw. The drawing chain runs through
  // the drawing records first, then the hotspots.
  void screen(int s, int16_t root, int16_t root_type, const std::vector<Rec>& hotspots, const std::vector<Rec>& drawn) {
    std::vector<int16_t> chain;
    const int16_t first_drawn = int16_t(root + 1 + hotspots.size());
    for (size_t i = 0; i < drawn.size(); ++i) chain.push_back(int16_t(first_drawn + i));
    for (size_t i = 0; i < hotspots.size(); ++i) chain.push_back(int16_t(root + 1 + i));
    record(root, {root_type, 0, 0, 0, 0, 0, 0, 0}, chain.empty() ? 0 : chain.front());
    auto next_of = [&](int16_t k) {
      for (size_t i = 0; i + 1 < chain.size(); ++i)
        if (chain[i] == k) return chain[i + 1];
      return int16_t(0);
    };
    for (size_t i = 0; i < hotspots.size(); ++i) {
      const int16_t k = int16_t(root + 1 + i);
      record(k, hotspots[i], next_of(k));
    }
    for (size_t i = 0; i < drawn.size(); ++i) {
      const int16_t k = int16_t(first_drawn + i);
      record(k, drawn[i], next_of(k));
    }
    roots_[s] = root;
  }

  void screen_table() {
    for (int s = 0; s < SCREENS; ++s)
      img_.ds_u16(uint16_t(SCREEN_TABLE + 2 * s), uint16_t(roots_[s]), "root record of screen " + std::to_string(s));
  }

 private:
  void record(int16_t k, const Rec& r, int16_t next) {
    const int16_t w[9] = {r.type, r.scheme, r.text, r.id, r.l, r.t, r.r, r.b, next};
    Bytes b;
    for (int16_t v : w) {
      b.push_back(uint8_t(v));
      b.push_back(uint8_t(uint16_t(v) >> 8));
    }
    img_.ds_bytes(uint16_t(RECORDS + RECORD_SIZE * k), b, "UI record " + std::to_string(k));
  }

  GameImage& img_;
  uint16_t pool_ = POOL_START;
  int16_t roots_[SCREENS] = {};
};

// Message n of the game: its balloon style byte, then its lines. A message
// that would run into the next number the game (or the sample) uses is refused.
void message(GameImage& img, uint16_t n, uint8_t style, const std::vector<std::string>& lines);
// A text the game reaches by its offset from the message base (a name), kept
// clear of every message number the game uses.
void message_text(GameImage& img, uint16_t n, const std::string& text, const std::string& what);
inline void words(GameImage& img, uint16_t at, const std::vector<int16_t>& w, const std::string& what) {
  Bytes b;
  for (int16_t v : w) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(uint16_t(v) >> 8));
  }
  img.ds_bytes(at, b, what);
}

// Schemes of the sample (sample_video.cpp).
enum : int16_t { GREY = 2, RED = 3, DARK = 4, BLUE = 5, WHITE = 6, GREEN = 7 };

// The game flow's screens (2, 7, 10, 15, 24, 27, 41), placed with the toolkit's.
void sample_flow_screens(GameImage& img, SampleUi& ui);
const std::map<int, std::string>& sample_flow_key_lists();
// The garage's screens (4, 13, 14, 34, 35, 38).
void sample_garage_screens(GameImage& img, SampleUi& ui);
const std::map<int, std::string>& sample_garage_key_lists();
// The engine bay's screens (20, 21, 28).
void sample_bay_screens(GameImage& img, SampleUi& ui);
const std::map<int, std::string>& sample_bay_key_lists();
// The saved games' screens (5, 6, 30, 31).
void sample_save_screens(GameImage& img, SampleUi& ui);
// The classified ads' screens (8, 9) and their keys.
void sample_ads_screens(GameImage& img, SampleUi& ui);
const std::map<int, std::string>& sample_ads_key_lists();
const std::map<int, std::string>& sample_save_key_lists();

}  // namespace kxgen
