// Graphics primitives: the start-up check and set-up of the screen pages,
// screen modes, palettes, rectangles, lines and frames, page copies, far
// fills and copies, retrace waits, text widths, and a golden test screen.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include <SDL3/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ds/ds_garage.h"
#include "ds/ds_ui.h"
#include "gen/kxgen.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "machine/memory.h"
#include "support/run.h"
#include "support/video.h"
#include "video/blit.h"
#include "video/drv_ega.h"
#include "pc/ega.h"
#include "video/gfx.h"
#include "video/screen.h"
#include "pc/vga.h"

namespace {

// Segment A200h lies 2000h bytes above A000h, so these two far pointers mark where two screen
// pages begin in video memory; the blinds copy from the second to the first.
constexpr farptr PAGE0 = fp_make(0xA000, 0), PAGE1 = fp_make(0xA200, 0);

// Reads one CRT controller register: the index must go to port 3D4h before the data is read from
// 3D5h.
uint8_t crt(uint8_t index) {
  vga_out(0x3D4, index);
  return uint8_t(vga_in(0x3D5));
}

// Paints all 320 x 200 pixels one at a time through set_pixel, which clears or floods a page by
// way of its header.
void fill_screen(farptr page, int colour) {
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) set_pixel(page, x, y, colour);
}

// An expected page, painted rectangle by rectangle.
struct Paint {
  // 64000 bytes, 320 x 200, row by row at y * 320 + x, which is the layout page_pixels is compared
  // against.
  std::vector<uint8_t> px;
  explicit Paint(int colour) : px(64000, uint8_t(colour)) {}
  // Clips to the screen, so an empty or negative width or height paints nothing; for example,
  // rect(300, 190, 50, 50) paints only x 300..319 and y 190..199.
  void rect(int x, int y, int w, int h, int c) {
    for (int j = std::max(y, 0); j < std::min(y + h, 200); ++j)
      for (int i = std::max(x, 0); i < std::min(x + w, 320); ++i) px[size_t(j) * 320 + i] = uint8_t(c);
  }
};

// Copies scheme n, SCHEME_BYTES bytes found at settings_block + SCHEME_BYTES * n, over the colour
// fields that start at ds_text_fg.
void scheme(int n) {
  for (uint16_t i = 0; i < SCHEME_BYTES; ++i)
    ds_wb(uint16_t(ds_text_fg.off + i), ds_rb(uint16_t(ds_settings_block.get() + SCHEME_BYTES * n + i)));
}

// Every string goes to the same place at DS:F800h, so a returned pointer is good only until the
// next call.
farptr text(const std::string& s) {
  mem_put_string(ds_ptr(0xF800), s);
  return ds_ptr(0xF800);
}

}  // namespace

TEST_F(Video, GfxInitSetsUpPagesColoursAndPalette) {
  // Junk where gfx_init clears, then a second set-up (the check runs once).
  ds_gfx_8232.set(0x12345678);
  ds_ui_depth.set(3);
  ds_hotspot_bottom.set(9);
  ds_first_hotspot.set(9);
  // Written as a dword so that the dword read after gfx_init catches any byte it leaves behind.
  ds_wd(ds_hotspot_id.off, 9);
  ds_cursor_state.set(7);
  // Moves the CRT start away from 0, so a start of 0 afterwards shows that gfx_init showed page 0
  // again.
  ega_show_page(2);
  gfx_init(PAGE0_HEADER, PAGE1_HEADER);

  EXPECT_EQ(ds_shown_page.get(), PAGE0_HEADER);
  EXPECT_EQ(ds_draw_page.get(), PAGE1_HEADER);
  EXPECT_EQ(ds_page_ptrs.get(0), PAGE0_HEADER);
  EXPECT_EQ(ds_page_ptrs.get(1), PAGE1_HEADER);
  EXPECT_EQ(ds_two_pages.get(), 1);
  EXPECT_EQ(ds_gfx_8232.get(), 0u);
  EXPECT_EQ(ds_video_mode.get(), 0xFFFE);
  EXPECT_EQ(ds_gfx_planes.get(), 4);
  EXPECT_EQ(ds_gfx_pixel_shift.get(), 3);
  EXPECT_EQ(ds_gfx_unit_pixels.get(), 1);
  EXPECT_EQ(ds_gfx_align_mask.get(), 0xFFF8);
  EXPECT_EQ(ds_settings_block.get(), kxgen::SETTINGS_BLOCK);
  EXPECT_EQ(ega_start(), 0);
  const auto& one = kxgen::sample_schemes()[1];
  EXPECT_EQ(ds_text_fg.get(), one[0]);
  EXPECT_EQ(ds_text_bg.get(), one[1]);
  EXPECT_EQ(ds_fill_colour.get(), one[2]);
  EXPECT_EQ(ds_line_colour.get(), one[3]);
  EXPECT_EQ(ds_frame_style.get(), one[4]);
  // Every animation slot is filled with FFFFFFFFh, one dword per slot.
  for (uint16_t k = 0; k < ANIM_SLOT_COUNT; ++k) EXPECT_EQ(ds_rd(ds_anim_slots[k].off), 0xFFFFFFFFu) << "slot " << k;
  EXPECT_EQ(ds_car_point3_x.get(), -1);
  EXPECT_EQ(ds_car_point3_y.get(), -1);
  const auto& normal = kxgen::sample_palettes().normal;
  for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(ega_get_palette_reg(i), pal_value(normal[i])) << i;
  EXPECT_EQ(ega_get_palette_reg(16), 0);
  EXPECT_EQ(ds_palette_normal.get(), 1);
  EXPECT_EQ(ds_cursor_state.get(), 1);
  EXPECT_EQ(ds_ui_depth.get(), 0);
  // The dword four bytes past ui_depth is cleared as well.
  EXPECT_EQ(ds_rd(uint16_t(ds_ui_depth.off + 4)), 0u);
  EXPECT_EQ(ds_hotspot_bottom.get(), 0);
  EXPECT_EQ(ds_first_hotspot.get(), 0);
  EXPECT_EQ(ds_rd(ds_hotspot_id.off), 0u);
  // Pages 2 and 3: page 1's header with the planes at 4000h and 6000h.
  EXPECT_EQ(ds_page2.get(), PAGE2_HEADER);
  EXPECT_EQ(ds_page3.get(), PAGE3_HEADER);
  for (auto [header, planes] :
       {std::pair{PAGE2_HEADER, fp_make(0xA000, 0x4000)}, {PAGE3_HEADER, fp_make(0xA000, 0x6000)}})
    for (uint16_t i = 0; i < BITMAP_HEADER; ++i) {
      // All header bytes except the four-byte plane pointer at BM_DATA must match page 1's header.
      if (i < BM_DATA || i >= BM_DATA + 4) {
        ASSERT_EQ(far_rb(header, i), far_rb(PAGE1_HEADER, i)) << i;
      } else {
        ASSERT_EQ(far_rd(header, BM_DATA), planes);
      }
    }
}

using GfxInit = KxTest;

TEST_F(GfxInit, RefusesAnExecutableWhoseScreenHeadersDiffer) {
  struct Case {
    uint32_t lin;
    uint8_t value;
    const char* message;  // empty: starts normally
  } cases[] = {
      {0, 0, ""},
      {kxgen::SCREEN_HEADERS_LIN + 0, 0x41, "gfx_init: static descriptor 2e3e:0000 differs from the expected image"},
      {kxgen::SCREEN_HEADERS_LIN + 0x30 + 47, 0x01,
       "gfx_init: static descriptor 2e3e:0030 differs from the expected image"},
      {kxgen::SCREEN_HEADERS_LIN + 0x60 + 44, 40,
       "gfx_init: static descriptor 2e3e:0060 differs from the expected image"},
      {kxgen::PAGE3_HEADER_LIN + 20, 0x01, "gfx_init: static descriptor 2e68:0000 is not zero"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_TRUE(kxgen::write_sample_folder(dir.path(), {}));
    kxgen::GameImage img;
    kxgen::sample_game(img);
    // A lin of 0 leaves the image unpatched; that is the case which must start normally.
    if (c.lin) img.patch(c.lin, &c.value, 1);
    ASSERT_TRUE(kxgen::write_file(dir.file("KX.EXE"), kxgen::build_exe(img).bytes));
    // The virtual clock and the key script take the run into the garage and on. The dummy SDL
    // drivers mean no window or sound device is needed.
    RunResult r =
        run_program(KX_PROGRAM, {"--game-dir", dir.path()},
                    {"KX_VIRTUAL_CLOCK=1", "KX_KEYS=" + KEYS_TO_THE_GARAGE + "," + key_at(GARAGE_READY_S, "44"),
                     "SDL_VIDEO_DRIVER=dummy", "SDL_AUDIO_DRIVER=dummy"});
    if (!*c.message) {
      EXPECT_EQ(r.exit_code, 0) << r.err;
      continue;
    }
    // A refused header ends the program with exit code 3 and a "fatal: " line on stderr.
    EXPECT_EQ(r.exit_code, 3) << c.message;
    EXPECT_NE(r.err.find(std::string("fatal: ") + c.message + "\n"), std::string::npos) << r.err;
  }
}

TEST_F(Video, ScreenModesSwitchPagesAndTheCrt) {
  ASSERT_EQ(ds_saved_shown_page.get(), 0u);
  // Mode 0 saves the shown and draw pages only the first time it runs, with ds_screen_mode0
  // marking that they were saved.
  gfx_screen_mode(0);
  EXPECT_EQ(ds_saved_shown_page.get(), PAGE0_HEADER);
  EXPECT_EQ(ds_saved_draw_page.get(), PAGE1_HEADER);
  EXPECT_EQ(ds_screen_mode0.get(), 1);
  ds_shown_page.set(PAGE2_HEADER);
  gfx_screen_mode(0);
  EXPECT_EQ(ds_saved_shown_page.get(), PAGE0_HEADER) << "saved once";

  // Mode 3 uses a single page: drawing and showing share page 0.
  gfx_screen_mode(3);
  EXPECT_EQ(ds_shown_page.get(), PAGE0_HEADER);
  EXPECT_EQ(ds_draw_page.get(), PAGE0_HEADER) << "single-page: drawing straight onto the shown page";
  EXPECT_EQ(ds_two_pages.get(), 0);

  // Spoils the split, the start address and CRT register 13h (outw sends the index 13h in the low
  // byte and 28h in the high byte), so that mode 1 has to restore each one.
  ega_set_split(99);
  ega_show_page(1);
  vga_outw(0x3D4, 0x2813);
  gfx_screen_mode(1);
  EXPECT_EQ(ds_shown_page.get(), PAGE0_HEADER);
  EXPECT_EQ(ds_draw_page.get(), PAGE1_HEADER);
  EXPECT_EQ(ds_two_pages.get(), 1);
  EXPECT_EQ(crt(0x13), 0x14);
  EXPECT_EQ(ega_line_compare(), 200);
  EXPECT_EQ(ega_start(), 0);

  ega_show_page(1);
  ds_two_pages.set(0);
  // Mode 2 turns two-page drawing back on even after it was cleared, and resets the start to 0.
  gfx_screen_mode(2);
  EXPECT_EQ(ega_start(), 0);
  EXPECT_EQ(ds_two_pages.get(), 1);

  // A black palette first, so mode 4 can be seen to load the normal one again.
  drv_pal_black();
  gfx_screen_mode(4);
  EXPECT_EQ(ds_palette_normal.get(), 1);
  EXPECT_EQ(ega_get_palette_reg(15), pal_value(15));

  const farptr shown = ds_shown_page.get();
  ega_show_page(1);
  gfx_screen_mode(5);
  EXPECT_EQ(ega_start(), 0x2000) << "modes above 4 do nothing";
  EXPECT_EQ(ds_shown_page.get(), shown);
}

TEST_F(Video, PalettesLoadConvertAndKeepTheirShadows) {
  // A non-zero border value, so the check can tell that each palette load writes register 16.
  ds_overscan.set(0x12);
  drv_pal_black();
  for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(ega_get_palette_reg(i), 0) << i;
  EXPECT_EQ(ega_get_palette_reg(16), 0x12) << "every load sets the border";
  EXPECT_EQ(ds_palette_normal.get(), 0);
  drv_pal_normal();
  EXPECT_EQ(ega_get_palette_reg(9), 0x19);
  EXPECT_EQ(ega_get_palette_reg(7), 0x07);
  EXPECT_EQ(ds_palette_normal.get(), 1);
  // Loads the alternate palette from its DS shadow, which is given by offset.
  ega_set_palette(ds_palette_alt.off);
  const auto& alt = kxgen::sample_palettes().alternate;
  for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(ega_get_palette_reg(i), pal_value(alt[i])) << i;

  struct Case {
    int16_t index;
    uint8_t colour;
    int reg;  // -1: none
  } cases[] = {{3, 12, 3}, {16, 9, 16}, {-1, 9, -1}, {0, 7, 0}};
  for (const Case& c : cases) {
    std::vector<uint8_t> regs;
    // A snapshot of all 17 registers, to prove that only the named one changes.
    for (unsigned i = 0; i < 17; ++i) regs.push_back(ega_get_palette_reg(i));
    ega_set_palreg(c.index, c.colour);
    // The register write waits for a vertical retrace, so the host is still inside one afterwards.
    EXPECT_TRUE(host_in_vretrace()) << "written during the retrace";
    EXPECT_EQ(ds_rb(uint16_t(ds_palette_start.off + c.index)), pal_value(c.colour)) << c.index;
    if (c.reg >= 0) regs[size_t(c.reg)] = pal_value(c.colour);
    for (unsigned i = 0; i < 17; ++i) EXPECT_EQ(ega_get_palette_reg(i), regs[i]) << "index " << c.index << " reg " << i;
  }

  // Each of these sets register 12 and its shadow byte together.
  pal_reg12_5();
  EXPECT_EQ(ega_get_palette_reg(12), 0x05);
  EXPECT_EQ(ds_rb(uint16_t(ds_palette_start.off + 12)), 0x05);
  pal_reg12_13();
  EXPECT_EQ(ega_get_palette_reg(12), 0x1D);
  EXPECT_EQ(ds_rb(uint16_t(ds_palette_start.off + 12)), 0x1D);

  const uint8_t reg6 = ega_get_palette_reg(6);
  // Patches shadow bytes 6 to 8 only; the hardware register 6 keeps its value.
  pal_shadow_patch();
  EXPECT_EQ(ds_rb(uint16_t(ds_palette_start.off + 6)), 0x09);
  EXPECT_EQ(ds_rb(uint16_t(ds_palette_start.off + 7)), 0x01);
  EXPECT_EQ(ds_rb(uint16_t(ds_palette_start.off + 8)), 0x03);
  EXPECT_EQ(ega_get_palette_reg(6), reg6) << "only the shadow";

  std::vector<uint8_t> a(17), b(17);
  mem_read(ds_palette_start.ptr(), a.data(), 17);
  mem_read(ds_palette_alt.ptr(), b.data(), 17);
  // Swaps the two 17-byte shadows, checked against copies read before and after.
  pal_shadow_swap();
  std::vector<uint8_t> a2(17), b2(17);
  mem_read(ds_palette_start.ptr(), a2.data(), 17);
  mem_read(ds_palette_alt.ptr(), b2.data(), 17);
  EXPECT_EQ(a2, b);
  EXPECT_EQ(b2, a);
}

TEST_F(Video, RectanglesLinesAndFrames) {
  const farptr page = PAGE1_HEADER;
  ds_fill_colour.set(2);
  ds_line_colour.set(14);
  // Preset values that draw_frame3 must restore after using the line slot.
  ds_draw_seg.set(0x1234);
  ds_draw_off.set(0x5678);
  const int x = 40, y = 30, w = 50, h = 20;
  // Style 3 draws all four bars in the line colour. The other styles draw them in the fill colour
  // with a line-colour outline at 2 pixels out, and style 2 adds another at 1 pixel out. For x =
  // 40, the bar covers columns 37..39, the outline overdraws column 38 and style 2's overdraws 39.
  for (int style : {3, 2, 1, 0}) {
    fill_screen(page, 0);
    ds_frame_style.set(uint8_t(style));
    draw_frame3(page, x, y, w, h);
    Paint want(0);
    const int bars = style == 3 ? 14 : 2;
    want.rect(x - 3, y - 3, 3, h + 6, bars);
    want.rect(x, y + h, w, 3, bars);
    want.rect(x + w, y - 3, 3, h + 6, bars);
    want.rect(x, y - 3, w, 3, bars);
    if (style != 3) {
      want.rect(x - 2, y - 2, 1, h + 4, 14);
      want.rect(x + w + 1, y - 2, 1, h + 4, 14);
      want.rect(x - 2, y + h + 1, w + 4, 1, 14);
      want.rect(x - 2, y - 2, w + 4, 1, 14);
    }
    if (style == 2) {
      want.rect(x - 1, y - 1, 1, h + 2, 14);
      want.rect(x + w, y - 1, 1, h + 2, 14);
      want.rect(x - 1, y + h, w + 2, 1, 14);
      want.rect(x - 1, y - 1, w + 2, 1, 14);
    }
    EXPECT_EQ(page_pixels(page), want.px) << "frame style " << style;
  }
  EXPECT_EQ(ds_draw_seg.get(), 0x1234) << "the line slot's page is restored";
  EXPECT_EQ(ds_draw_off.get(), 0x5678);

  fill_screen(page, 0);
  // A one-pixel outline in the line colour just outside the box, at columns x - 1 and x + w and
  // rows y - 1 and y + h.
  draw_box1(page, x, y, w, h);
  fill_rect(page, 300, 190, 50, 50);  // clipped at the right and bottom
  fill_rect(page, 320, 10, 5, 5);     // no width left: the line from 320 to 319 on each row
  // Starts at row 195 with length 20, so only rows 195..199 remain after clipping; the hline below
  // keeps only 315..319 the same way.
  vline(page, 10, 195, 20);
  hline(page, 315, 5, 20);
  Paint want(0);
  want.rect(319, 10, 1, 5, 2);  // pixel 320 of a row is pixel 0 of the next
  want.rect(0, 11, 1, 5, 2);
  want.rect(x - 1, y - 1, 1, h + 2, 14);
  want.rect(x + w, y - 1, 1, h + 2, 14);
  want.rect(x, y + h, w, 1, 14);
  want.rect(x, y - 1, w, 1, 14);
  want.rect(300, 190, 20, 10, 2);
  want.rect(10, 195, 1, 5, 14);
  want.rect(315, 5, 5, 1, 14);
  EXPECT_EQ(page_pixels(page), want.px);
  EXPECT_TRUE(card_is_idle());
}

TEST_F(Video, RectanglesOfNoWidthDrawTheTwoEndsOfTheirLine) {
  // Each row is the line from x to x + w - 1; the line draws both its ends.
  const farptr page = PAGE1_HEADER;
  ds_fill_colour.set(2);
  ds_line_colour.set(14);
  struct Pixel {
    int x, y, colour;
  };
  struct Case {
    const char* what;
    bool hline;
    int x, y, w, h;
    std::vector<Pixel> drawn;
  } cases[] = {
      {"fill of width 0",
       false,
       100,
       40,
       0,
       3,
       {{99, 40, 2}, {100, 40, 2}, {99, 41, 2}, {100, 41, 2}, {99, 42, 2}, {100, 42, 2}}},
      {"fill at the right edge", false, 320, 60, 9, 2, {{319, 60, 2}, {0, 61, 2}, {319, 61, 2}, {0, 62, 2}}},
      {"fill of width 0 at x 0", false, 0, 80, 0, 1, {{319, 79, 2}, {0, 80, 2}}},
      {"line of width 0", true, 57, 90, 0, 1, {{56, 90, 14}, {57, 90, 14}}},
      {"line at the right edge", true, 320, 100, 4, 1, {{319, 100, 14}, {0, 101, 14}}},
      {"fill of negative width", false, 100, 120, -3, 2, {}},
      {"fill of no rows", false, 100, 130, 0, 0, {}},
  };
  for (const Case& c : cases) {
    fill_screen(page, 0);
    if (c.hline)
      hline(page, int16_t(c.x), int16_t(c.y), int16_t(c.w));
    else
      fill_rect(page, int16_t(c.x), int16_t(c.y), int16_t(c.w), int16_t(c.h));
    Paint want(0);
    for (const Pixel& p : c.drawn) want.rect(p.x, p.y, 1, 1, p.colour);
    EXPECT_EQ(page_pixels(page), want.px) << c.what;
  }
  EXPECT_TRUE(card_is_idle());
}

TEST_F(Video, PageCopiesTakeWholeByteColumns) {
  struct Case {
    int x0, y0, x1, y1;
    int left, top, right, bottom;  // the copied pixels
  } cases[] = {
      {5, 3, 6, 4, 0, 3, 7, 4},    // inside the first byte column: all of it
      {5, 3, 10, 4, 0, 3, 15, 4},  // into the second: both
      {-9, 0, -1, 0, 0, 0, 7, 0},  // x below 0 becomes 0
      {300, 190, 400, 300, 296, 190, 319, 199},
      {16, 50, 16, 49, 0, 0, -1, -1},  // no rows
  };
  for (const Case& c : cases) {
    fill_screen(PAGE0_HEADER, 0);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) set_pixel(PAGE1_HEADER, x, y, 1 + (x + y) % 15);
    page_copy_rect(PAGE1_HEADER, PAGE0_HEADER, int16_t(c.x0), int16_t(c.y0), int16_t(c.x1), int16_t(c.y1));
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const bool in = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
        // Counts the wrong pixels rather than asserting each one, so a failure gives one message.
        wrong += pixel(PAGE0_HEADER, x, y) != (in ? 1 + (x + y) % 15 : 0);
      }
    EXPECT_EQ(wrong, 0) << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
  }
}

TEST_F(Video, FarFillsCopiesWaitsAndWidths) {
  // A write to A000h reaches all four planes: bytes 10h..14h are set and 15h is untouched.
  far_memset(fp_make(0xA000, 0x0010), 0xAA, 5);
  for (unsigned k = 0; k < 4; ++k) {
    EXPECT_EQ(ega_plane(k)[0x10], 0xAA);
    EXPECT_EQ(ega_plane(k)[0x14], 0xAA);
    EXPECT_EQ(ega_plane(k)[0x15], 0x00);
  }
  // Four bytes from offset FFFEh wrap around to 0000h and 0001h.
  far_memset(fp_make(0x5000, 0xFFFE), 0x5C, 4);
  EXPECT_EQ(far_rb(fp_make(0x5000, 0xFFFF)), 0x5C);
  EXPECT_EQ(far_rb(fp_make(0x5000, 0x0001)), 0x5C) << "the offset wraps inside the segment";
  EXPECT_EQ(far_rb(fp_make(0x5000, 0x0002)), 0x00);
  const uint8_t before = far_rb(fp_make(0x5000, 0x0100));
  far_memset(fp_make(0x5000, 0x0100), 0x11, 0);
  EXPECT_EQ(far_rb(fp_make(0x5000, 0x0100)), before) << "a count of 0 writes nothing";
  // Sequencer map mask register 2 with the value 04h, so the copy reaches plane 2 alone. The three
  // source bytes FFFEh, FFFFh and the wrapped 0000h all hold 5Ch.
  vga_outw(0x3C4, 0x0402);  // plane 2 only
  far_memcpy(fp_make(0x5000, 0xFFFE), fp_make(0xA000, 0x0100), 3);
  vga_outw(0x3C4, 0x0F02);
  EXPECT_EQ(ega_plane(2)[0x100], 0x5C);
  EXPECT_EQ(ega_plane(1)[0x100], 0x00);

  const uint64_t t = host_now_ns();
  // A count of zero or below returns at once without moving the clock; three waits take more than
  // two 70 Hz frames.
  wait_vretraces(0);
  wait_vretraces(-3);
  EXPECT_EQ(host_now_ns(), t);
  wait_vretraces(3);
  EXPECT_GT(host_now_ns() - t, 2 * 14'000'000u);
  EXPECT_TRUE(host_in_vretrace());

  const kxgen::Bytes font = kxgen::sample_font();
  // The font keeps 9 bytes per glyph starting at the space, and the first byte of each is its
  // advance.
  auto adv = [&](char c) { return int(font[size_t(c - 32) * 9]); };
  EXPECT_EQ(font_string_width(text("Hi")), adv('H') + adv('i'));
  // The '~' and the byte 1 each count as the width of a space.
  EXPECT_EQ(font_string_width(text("a~\x01z")), adv('a') + 2 * adv(' ') + adv('z'));
  EXPECT_EQ(font_string_width(text("")), 0);
}

namespace {

// A test screen drawn through the primitives onto page 1, then brought onto
// page 0 by the blinds.
void draw_test_screen() {
  const farptr page = PAGE1_HEADER;
  ds_fill_colour.set(1);
  fill_rect(page, 0, 0, 320, 200);
  for (int c = 0; c < 16; ++c) {
    ds_fill_colour.set(uint8_t(c));
    // Sixteen swatches 18 wide on a pitch of 19, running from x 8 to 310.
    fill_rect(page, int16_t(8 + c * 19), 8, 18, 22);
  }
  // Each row gives a scheme number and the box's x and y.
  const int boxes[3][3] = {{2, 12, 40}, {3, 118, 40}, {7, 224, 40}};
  for (const auto& b : boxes) {
    scheme(b[0]);
    fill_rect(page, int16_t(b[1]), int16_t(b[2]), 84, 40);
    draw_frame3(page, int16_t(b[1]), int16_t(b[2]), 84, 40);
    drv_draw_text(page, int16_t(b[1] + 4), int16_t(b[2] + 4), text("Scheme " + std::to_string(b[0])));
    drv_draw_text(page, int16_t(b[1] + 4), int16_t(b[2] + 16), text("$1,250"));
  }
  scheme(1);
  drv_draw_text(page, 8, 96, text("KORVEX ENHANCED - TEST SCREEN"));
  drv_draw_text(page, 8, 106, text("The quick brown fox jumps over the lazy dog."));
  drv_draw_text(page, 8, 116, text("0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`"));
  drv_draw_text(page, 300, 126, text("Edge"));

  // A fan of lines, and a triangle of spans.
  ds_draw_seg.set(0xA200);
  ds_draw_off.set(0);
  // Thirteen lines fan out from (80, 190) to y 140, drawn into the segment set in ds_draw_seg
  // (A200h, page 1), with colours cycling through 9 to 15.
  for (int i = 0; i <= 12; ++i) drv_line(80, 190, int16_t(8 + i * 12), 140, uint8_t(9 + i % 7));
  ds_span_left.set(170);
  ds_span_right.set(300);
  ds_span_top.set(130);
  ds_span_bottom.set(195);
  ega_setreset_on();
  // Row y spans 235 - (y - 140) to 235 + (y - 140), so the triangle widens by one pixel on each
  // side per row.
  for (int y = 140; y < 195; ++y) drv_hspan(int16_t(235 - (y - 140)), int16_t(235 + (y - 140)), int16_t(y), 14);
  ega_setreset_off();

  // Masked sprites at eight pixel offsets, with a box around them.
  const farptr sprite = new_bitmap(16, 16, true);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // The squared distance from (7, 7): below 20 gives colour 12, below 50 gives 15, and the
      // rest is 0.
      const int d = (x - 7) * (x - 7) + (y - 7) * (y - 7);
      set_pixel(sprite, x, y, d < 20 ? 12 : d < 50 ? 15 : 0);
    }
  // Builds the sprite's mask plane from its data before any masked blit reads it.
  make_mask_plane(far_rd(sprite, BM_DATA), far_rd(sprite, BM_MASK), far_rw(sprite, BM_SIZE));
  for (int i = 0; i < 8; ++i)
    bitmap_blit_masked_shift(sprite, page, gfx_rect(16, 16, 0, 0, int16_t(120 + i * 17 + i), 150), 0);
  ds_line_colour.set(15);
  draw_box1(page, 118, 148, 148, 20);
  drv_recolour_rect(page, 12, 4, 120, 150, 190, 166);

  drv_blinds(PAGE0, PAGE1);
  // Shows page 0 so that ega_compose renders the page the blinds filled.
  ega_show_page(0);
}

// 64-bit FNV-1a over each pixel's four bytes, low byte first, so the hash does not depend on the
// host's byte order.
uint64_t fnv1a(const uint32_t* p, size_t n) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < n; ++i)
    for (int b = 0; b < 4; ++b) {
      h ^= (p[i] >> (8 * b)) & 0xFF;
      h *= 0x100000001b3ull;
    }
  return h;
}

}  // namespace

TEST_F(Video, GoldenTestScreen) {
  draw_test_screen();
  std::vector<uint32_t> frame(320 * 200);
  ASSERT_TRUE(ega_compose(frame.data()));
  // With KX_GOLDEN_DIR set, the frame is also saved as a BMP for inspection.
  if (const char* dir = std::getenv("KX_GOLDEN_DIR")) {
    SDL_Surface* s = SDL_CreateSurfaceFrom(320, 200, SDL_PIXELFORMAT_XRGB8888, frame.data(), 320 * 4);
    SDL_SaveBMP(s, (std::string(dir) + "/golden_test_screen.bmp").c_str());
    SDL_DestroySurface(s);
  }
  // On a mismatch the actual hash is printed in hex.
  EXPECT_EQ(fnv1a(frame.data(), frame.size()), 0xba6f815120bd7afbull) << std::hex << fnv1a(frame.data(), frame.size());
}
