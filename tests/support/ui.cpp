/*
 * Sets up the Ui fixture: the virtual clock, the sample folder written to a fresh TempDir, the
 * game loaded and the platform started as the program starts it, and a speaker listener that
 * counts clicks. The helpers build input scripts, give the drawing and shown pages, and test text
 * on a page by comparing it with a fresh drawing of the same text on page 3.
 */
#include "support/ui.h"

#include "data/lib.h"
#include "gen/kxgen.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "pc/input.h"
#include "platform/keymap.h"
#include "pc/timer.h"
#include "machine/codeptr.h"
#include "machine/dos.h"
#include "app/hooks.h"
#include "machine/modules.h"
#include "app/startup.h"
#include "support/sample.h"
#include "support/video.h"
#include "video/drv_ega.h"
#include "pc/ega.h"
#include "video/gfx.h"

namespace {
// The effects click the speaker's data bit (bit 1 of port 0x61); the
// keyboard handler's acknowledgement only flips bit 7.
int click_writes = 0;
uint32_t last_port61 = 0;
// Only a change of bit 1 counts: 0x4C then 0x4E is a click, 0x4C then 0xCC is not.
void count_port61(SpeakerOp op, uint32_t value, uint64_t) {
  if (op != SpeakerOp::port61) return;
  if ((value ^ last_port61) & 2) ++click_writes;
  last_port61 = value;
}
}  // namespace

void Ui::SetUp() {
  KxTest::SetUp();
  host_clock_set_virtual(true);
  host_restart_clock();
  host_set_tick_handler(nullptr);
  // A failed ASSERT in SetUp returns from SetUp at once, so the game is not loaded.
  ASSERT_TRUE(kxgen::write_sample_folder(dir.path(), {}));
  load_sample_game();
  host_set_game_dir(dir.path().c_str());
  codeptr_clear();
  ega_init();
  modules_init();
  keymap_reset();
  input_script_set("");
  const char* args[] = {"korvex-enhanced"};
  platform_main_init(1, args);
  // Starting from the port's current value means the first write counts only if it changes bit 1.
  last_port61 = host_port61_get();
  host_audio_set_listener(count_port61);
  // Cleared after startup, so writes made during init are not counted.
  click_writes = 0;
}

void Ui::TearDown() {
  host_audio_set_listener(nullptr);
  input_script_set("");
  timer_restore();
  dos_close_all();
  host_clock_set_virtual(false);
  host_restart_clock();
}

void Ui::script(const std::vector<std::string>& items) {
  std::string s;
  // Each item gets time 0 and items are joined by commas: {"1C", "c10.20"} becomes
  // "0:1C,0:c10.20".
  for (const std::string& i : items) s += (s.empty() ? "0:" : ",0:") + i;
  input_script_set(s);
}

int Ui::clicks() {
  const int n = click_writes;
  // Reading resets the count, so each call reports only the clicks since the previous call.
  click_writes = 0;
  return n;
}

farptr drawing_page() { return ds_draw_page.get(); }
farptr shown_page() { return ds_shown_page.get(); }

uint16_t scratch_text(const std::string& s, uint16_t slot) {
  // Slots are 0x100 bytes apart: slot 0 is at DS:F000 and slot 15 at DS:FF00.
  const uint16_t at = uint16_t(0xF000 + 0x100 * slot);
  mem_put_string(ds_ptr(at), s);
  return at;
}

bool shows_text(farptr page, int x, int y, int w, const std::string& text, int colour) {
  // Page 3 (A000:6000) is free in these tests: draw the text there alone.
  const farptr spare = PAGE3_HEADER;
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < w; ++i) set_pixel(spare, x + i, y + j, colour == 0 ? 1 : 0);
  // The caller's text colours are saved and restored around the drawing.
  const uint8_t fg = ds_text_fg.get(), bg = ds_text_bg.get();
  ds_text_fg.set(uint8_t(colour));
  ds_text_bg.set(uint8_t(colour == 0 ? 1 : 0));
  drv_draw_text(spare, int16_t(x), int16_t(y), ds_ptr(scratch_text(text, 15)));
  ds_text_fg.set(fg);
  ds_text_bg.set(bg);
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < w; ++i)
      if ((pixel(page, x + i, y + j) == colour) != (pixel(spare, x + i, y + j) == colour)) return false;
  return true;
}

int count_colour(farptr page, int x, int y, int w, int h, int colour) {
  int n = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) n += pixel(page, i, j) == colour;
  return n;
}
