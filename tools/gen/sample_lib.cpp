// Sample data of the picture libraries, RAD_ERED and the hall of fame: the
// executable's names, texts, tables and picture lists, and invented pictures.
#include "gen/sample_draw.h"
#include "gen/sample_parts.h"

namespace kxgen {

namespace {

// The title: a dusk sky in bands, a road to the horizon, and the letters K and X in blocks.
Picture title_picture() {
  Picture p = picture(320, 200);
  for (int band = 0; band < 8; ++band) fill_rect(p, 0, band * 12, 320, 12, uint8_t(band < 4 ? 1 : 5));
  fill_rect(p, 0, 96, 320, 104, 2);
  for (int y = 96; y < 200; ++y) {
    int half = 4 + (y - 96) * 3 / 2;
    fill_rect(p, 160 - half, y, 2 * half, 1, 8);
    if ((y / 6) % 2 == 0) fill_rect(p, 159, y, 2, 1, 15);
  }
  // K
  fill_rect(p, 96, 24, 12, 56, 14);
  for (int i = 0; i < 28; ++i) {
    fill_rect(p, 108 + i, 52 - i, 8, 2, 14);
    fill_rect(p, 108 + i, 52 + i, 8, 2, 14);
  }
  // X
  for (int i = 0; i < 56; ++i) {
    fill_rect(p, 176 + i * 48 / 56, 24 + i, 10, 1, 12);
    fill_rect(p, 224 - i * 48 / 56, 24 + i, 10, 1, 12);
  }
  return p;
}

// The pointer: four 24 x 16 shapes one above the other (arrow, hand, cross,
// hourglass), colour 0 transparent.
Picture cursor_picture() {
  Picture p = picture(24, 64, 1);
  for (int y = 0; y < 12; ++y) fill_rect(p, 0, y, y / 2 + 1, 1, 15);  // arrow
  fill_rect(p, 2, 8, 2, 6, 15);
  fill_rect(p, 6, 16 + 2, 4, 10, 14);  // hand
  fill_rect(p, 4, 16 + 8, 10, 6, 14);
  fill_rect(p, 0, 32 + 7, 15, 1, 15);  // cross
  fill_rect(p, 7, 32 + 0, 1, 15, 15);
  for (int y = 0; y < 14; ++y) {  // hourglass
    int w = y < 7 ? 12 - 2 * y : 2 * y - 14;
    fill_rect(p, 6 - w / 2 + 6, 48 + 1 + y, std::max(w, 1), 1, 11);
  }
  return p;
}

// A test pattern: the sixteen colours as bars, a grid, and a checkered band.
Picture test_pattern() {
  Picture p = picture(320, 200);
  for (int c = 0; c < 16; ++c) fill_rect(p, c * 20, 0, 20, 120, uint8_t(c));
  for (int x = 0; x < 320; x += 16) fill_rect(p, x, 120, 1, 80, 7);
  for (int y = 120; y < 200; y += 16) fill_rect(p, 0, y, 320, 1, 7);
  for (int y = 184; y < 200; ++y)
    for (int x = 0; x < 320; ++x) p.pixels[size_t(y) * 320 + x] = ((x / 4 + y / 4) & 1) ? 15 : 0;
  return p;
}

// Small badges: a ring of colour c.
Picture badge(uint8_t c) {
  Picture p = picture(16, 16, 1);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      int d = (x - 8) * (x - 8) + (y - 8) * (y - 8);
      if (d < 56 && d > 20) p.pixels[size_t(y) * 16 + x] = c;
    }
  return p;
}

}  // namespace

void sample_lib(GameImage& img) {
  // Library names: the game writes the drive letter over the first character.
  uint16_t lib1a = img.ds_pool_text("A:LIB1", "LIB1 name"), lib1b = img.ds_pool_text("A:\\KORVEX\\LIB1", "LIB1 name 2");
  uint16_t lib2a = img.ds_pool_text("A:LIB2", "LIB2 name"), lib2b = img.ds_pool_text("A:\\KORVEX\\LIB2", "LIB2 name 2");
  img.ds_u16(0x4EDC, lib1a, "LIB1 names");
  img.ds_u16(0x4EDE, lib1b, "LIB1 names");
  img.ds_u16(0x4EE0, lib2a, "LIB2 names");
  img.ds_u16(0x4EE2, lib2b, "LIB2 names");
  img.ds_u16(0x4EE4, img.ds_pool_text("Insert disk 1 into drive A and press a key.", "insert-disk prompt"),
             "insert-disk prompt");
  img.ds_u16(0x4EE6, img.ds_pool_text("A picture library is missing from the game folder.", "missing library"),
             "missing library text");
  img.ds_u16(0x4EE8, img.ds_pool_text("The game files cannot be read.", "disk error"), "disk error text");
  img.ds_u16(0x4EEA, img.ds_pool_text("The hall of fame could not be saved.", "hall write"), "hall write text");
  const RunTable& runs = sample_run_table();
  img.ds_bytes(0x4EEE, runs.length, 16, "run lengths");
  img.ds_bytes(0x4EFE, runs.value, 16, "run values");
  img.ds_u16(0x4F0E, 0, "re-initialise bitmaps before decoding");
  img.ds_seg_word(0x691C, 0x389B, "picture table segment");
  img.place(0x389B0, Bytes(277 * 48, 0).data(), 277 * 48, "picture table");

  // Off-screen video banks start 32000 bytes after this base: past page 3.
  img.ds_u32(0x4C14, 0xA0000240, "video pool base A000:0240");
  img.ds_zero(0x4C18, 8, "video pool counters");
  // The start-up list (title, pointer, logo) and the game's list.
  img.ds_bytes(0x4C20, Bytes{1, 0, 2, 0, 3, 0, 0, 0}, "start-up picture list");
  img.ds_bytes(0x4C28, Bytes{0xE8, 0x03, 0xE9, 0x03, 0xEA, 0x03, 0xEB, 0x03, 0, 0}, "game picture list");

  // RAD_ERED and the hall of fame.
  img.ds_u16(0x4EA2, 0x4E0A, "RAD_ERED name");
  img.ds_text(0x4F10, "RAD_ERED is missing.", "RAD_ERED missing text");
  img.ds_text(0x4F25, "RAD_ERED is damaged.", "RAD_ERED short text");
  img.ds_text(0x4F3A, "A:KXHOF.DAT", "hall-of-fame file name");
}

void sample_rad_ered_table(GameImage& img) {
  const auto& blocks = img.rad_ered_blocks();
  for (int i = 0; i < RAD_ERED_BLOCKS; ++i) {
    bool used = size_t(i) < blocks.size();
    img.ds_u16(uint16_t(0x4EA4 + 2 * i), used ? blocks[i].off : 0, "RAD_ERED block offsets");
    img.ds_u16(uint16_t(0x4EBE + 2 * i), used ? blocks[i].len : 0, "RAD_ERED block lengths");
  }
}

void sample_lib_pictures(Pictures& pics) {
  pics.set(1, title_picture());
  pics.set(2, cursor_picture());
  pics.set(SAMPLE_TEST_PATTERN, test_pattern());
  for (int k = 0; k < SAMPLE_BADGES; ++k) pics.set(uint16_t(SAMPLE_BADGE + k), badge(uint8_t(9 + k)));
  Picture shape = badge(15);
  shape.planes = 2;  // one plane: a shape without colours
  pics.set(SAMPLE_SHAPE, shape);
  Picture wide = test_pattern();
  wide.planes = 0;
  pics.set(1000, wide);
}

}  // namespace kxgen
