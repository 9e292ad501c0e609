// Sample data of the sound: our own short title tune, the looping workshop
// noises, their repeat tables, vibrato lists, records and offsets, the
// music menu texts, and the sound and music switches as the game starts.
#include <string>
#include <vector>

#include "gen/sample_parts.h"

namespace kxgen {

namespace {

// Divisors of channel 2 (1193182 Hz / pitch) for the notes we use.
enum Note : uint16_t {
  G4 = 3044,
  A4 = 2712,
  C5 = 2280,
  D5 = 2032,
  E5 = 1810,
  G5 = 1522,
};
constexpr uint16_t REST = 0, MARK = 1;

constexpr uint16_t UI_TEXT_POOL = 0x239E;  // menu texts are offsets into this pool

void place_words(GameImage& img, uint32_t lin, const std::vector<uint16_t>& words, const std::string& what) {
  Bytes b;
  for (uint16_t w : words) {
    b.push_back(uint8_t(w));
    b.push_back(uint8_t(w >> 8));
  }
  img.place(lin, b.data(), b.size(), what);
}

void ds_words(GameImage& img, uint16_t off, const std::vector<int16_t>& words, const std::string& what) {
  Bytes b;
  for (int16_t w : words) {
    b.push_back(uint8_t(w));
    b.push_back(uint8_t(uint16_t(w) >> 8));
  }
  img.ds_bytes(off, b, what);
}

// Loop noises: (offset from the loops' start, the largest size, words).
struct LoopTune {
  uint16_t at, room;
  const char* what;
  std::vector<uint16_t> words;
};

}  // namespace

const std::vector<uint16_t>& sample_title_tune() {
  // A held call, an answer played twice, and a run down to the close; then
  // the repeat table sends it round again.
  static const std::vector<uint16_t> tune = {
      0, 0,  // header: tunes are played from their third word
      // Section 1, once: the call.
      60, A4, 4, REST, 0, MARK,
      // Section 2, twice: the answer.
      6, E5, 2, REST, 6, D5, 2, REST, 6, C5, 2, REST, 12, D5, 4, REST, 0, MARK,
      // Section 3, once: the close.
      8, G5, 1, REST, 8, E5, 1, REST, 8, D5, 1, REST, 8, C5, 1, REST, 8, D5, 1, REST, 20, C5, 12, REST, 0, MARK, 0,
      0,  // the end, reached only if the repeat table did not start it over
  };
  return tune;
}

void sample_sound(GameImage& img) {
  place_words(img, SAMPLE_MUSIC_LIN, sample_title_tune(), "title tune");

  const LoopTune loops[] = {
      {0x00, 0x2C, "tick noise", {0, 0, 2, 1200, 7, REST, 2, 1600, 7, REST, 0, MARK, 0, 0}},
      {0x2C, 0x50, "crank noise", {0, 0, 2, 9000, 1, REST, 2, 8000, 1, REST, 2, 9500, 4, REST, 0, MARK, 0, 0}},
      {0x7C, 0x24, "wrench noise", {0, 0, 3, 6000, 1, REST, 3, 5200, 3, REST, 0, MARK, 0, 0}},
      {0xA0, 0x20, "spray noise", {0, 0, 24, 160, 0, MARK, 0, 0}},
      {0xC0, 0x40, "idle putt noise", {0, 0, 1, 40000, 1, REST, 1, 44000, 3, REST, 0, MARK, 0, 0}},
  };
  for (const LoopTune& l : loops) {
    if (l.words.size() * 2 > l.room) throw PlacementError(std::string(l.what) + " is too long");
    place_words(img, SAMPLE_LOOPS_LIN + l.at, l.words, l.what);
  }

  // Vibrato offsets: a smooth wobble, a rattle, a gentle sway.
  ds_words(img, 0x57F6, {0, 1,  2, 1,  0, -1, -2, -1,  //
                         3, -3, 2, -2, 3, -3, 1,  -1,  //
                         0, 1,  1, 1,  0, -1, -1, -1},
           "vibrato offsets");
  // Records: position, row, depth (thousandths), cycle length, period (ticks).
  // Record 0 is the loop noises' own; the title tune uses 1-4 (1 is plain).
  ds_words(img, 0x5826, {0, 0, 0, 0, 1,  //
                         0, 0, 0, 0, 1,  //
                         0, 2, 4, 8, 2,  //
                         0, 0, 6, 8, 1,  //
                         0, 2, 3, 8, 3},
           "vibrato records");
  ds_words(img, 0x5858, {0, 1, 0, -1}, "title tune repeats");
  ds_words(img, 0x587E, {0, -1}, "loop noise repeats");
  ds_words(img, 0x5882, {1, 2, 4, 3}, "title tune vibrato list");
  ds_words(img, 0x58CC, {0, 0}, "loop noise vibrato list");

  // Switches as the game starts: sound and music on, the music voice current
  // and owning the speaker, no switch saved by a loop noise, nothing muted.
  img.ds_u8(0x47CE, 1, "sound switch");
  ds_words(img, 0x58D0, {1, 0x79AA, 1, -1, 0}, "music switch, current voice, owner, saved switch, muted");

  uint16_t on = img.ds_pool_text("MUSIC: ON", "music on text"), off = img.ds_pool_text("MUSIC: OFF", "music off text");
  img.ds_u16(0x2BA9, uint16_t(on - UI_TEXT_POOL), "music on menu text");
  img.ds_u16(0x2BAB, uint16_t(off - UI_TEXT_POOL), "music off menu text");
}

}  // namespace kxgen
