// The toolkit's tests' common ground: the sample game folder written and its
// executable started in-process as the program does (DOS services, drawing,
// timer and keyboard, picture libraries, the cursor's shapes) on the virtual
// clock, with scripted input, the speaker's clicks counted, and pixel access.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/mem.h"
#include "support/fixture.h"
#include "support/run.h"

class Ui : public KxTest {
 public:
  // Plays KX_KEYS items, each at the next pump (all at second 0).
  static void script(const std::vector<std::string>& items);
  // Writes of the speaker's port (the effects' clicks) since the last call.
  static int clicks();

 protected:
  void SetUp() override;
  void TearDown() override;

  TempDir dir;
};

// The drawing and shown pages.
farptr drawing_page();
farptr shown_page();
// A text placed in DGROUP's scratch area (on the DOS program's stack); its DS offset.
uint16_t scratch_text(const std::string& s, uint16_t slot = 0);
// True when the pixels of colour `colour` in the 8-row box from (x, y), w
// wide, are exactly those of text drawn there (the same pixels of a fresh
// drawing of it in a spare page).
bool shows_text(farptr page, int x, int y, int w, const std::string& text, int colour);
// Counts the pixels of a colour in a rectangle.
int count_colour(farptr page, int x, int y, int w, int h, int colour);
