/*
 * Helpers for flow tests: timed scripted input, and tracking of which game messages appear in the
 * message balloon. watch_messages installs watch_step as the host's script step. Each step
 * advances the input script and, while a balloon is up, looks for each watched message's text
 * where the balloon would centre it. A message is recorded at most once per balloon showing.
 */
#include "support/flow.h"

#include "data/lib.h"
#include "ds/ds_input.h"
#include "ds/ds_ui.h"
#include "pc/input.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "ui/ui_msg.h"
#include "video/gfx.h"

namespace {

std::vector<int16_t> watched, seen;
bool counted = false;  // the balloon up has been matched

void watch_step() {
  input_script_step();
  if (ds_balloon_up.get() == 0) {
    counted = false;
    return;
  }
  // Already matched this balloon; the next match waits until the balloon goes down.
  if (counted) return;
  const MsgStyle style{ds_balloon_style.get()};
  for (int16_t n : watched) {
    const uint16_t line = uint16_t(MSG_BASE + n);
    const int w = font_string_width(ds_ptr(line));
    // Centred in the balloon, e.g. balloon width 200 and text width 120 put the text 40 pixels
    // past the text margin.
    const int x = style.x().get() + style.text_x().get() + (style.w().get() - w) / 2;
    const int y = style.y().get() + style.text_y().get();
    if (shows_text(shown_page(), x, y, w, mem_string(ds_ptr(line), 64), 0)) {
      seen.push_back(n);
      counted = true;
      return;
    }
  }
}

}  // namespace

void script_later(int seconds, const std::vector<std::string>& items) {
  // Whole seconds since the clock started plus seconds, e.g. 3.7 s and 2 give 5; items follow one
  // second apart as "5:a,6:b".
  int at = int((host_now_ns() - host_started_ns()) / 1'000'000'000) + seconds;
  std::string s;
  for (const std::string& i : items) s += (s.empty() ? "" : ",") + std::to_string(at++) + ":" + i;
  input_script_set(s);
}

void Flow::SetUp() {
  Ui::SetUp();
  lib_read_dir(2);
  rad_ered_load();
}

void watch_messages(const std::vector<int16_t>& numbers) {
  watched = numbers;
  seen.clear();
  counted = false;
  // Replaces any earlier script step; process_reset clears it for the next test.
  host_set_script_step(watch_step);
}

const std::vector<int16_t>& messages_seen() { return seen; }

const std::vector<int16_t>& flow_messages() {
  static const std::vector<int16_t> n = {0x0E27, 0x0E3F, 0x0E7F, 0x0EFA, 0x0F16, 0x172E,
                                         0x17BB, 0x17FF, 0x18F6, 0x199F, 0x19B1};
  return n;
}
