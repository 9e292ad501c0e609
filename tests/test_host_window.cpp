// The host with its window: window size, the 4:3 logical area, pacing of
// presentations, screenshots of a known EGA picture, and the real program's
// start and fatal errors. These run under SDL's dummy video driver; CTest
// also runs HostWindow.PresentsAKnownEgaPicture in a real X11 window under
// Xvfb.
#include <gtest/gtest.h>

#include "support/fixture.h"

#include <SDL3/SDL.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gen/kxgen.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "support/run.h"
#include "pc/ega.h"
#include "pc/vga.h"
#include "platform/diag.h"

namespace {

constexpr uint64_t MS = 1'000'000;

int frames_asked = 0;
int frames_refused = 0;  // the source reports "nothing new" this many times first
bool count_frame(uint32_t*) {
  ++frames_asked;
  return frames_asked > frames_refused;
}

class HostWindow : public KxTest {
 protected:
  void SetUp() override {
    KxTest::SetUp();
    host_clock_set_virtual(true);
    host_set_fps(-1);
    host_set_vsync(true);
    frames_asked = frames_refused = 0;
  }
  void TearDown() override {
    host_shutdown();
    host_set_fps(-1);
    host_clock_set_virtual(false);
    unsetenv("KX_SNAPSHOT_DIR");
    unsetenv("KX_SNAPSHOT_MS");
    diag_read_env();
  }
  void open(int scale = 1) {
    ASSERT_TRUE(host_init(dir.path().c_str(), scale, false));
    int n = 0;
    SDL_Window** all = SDL_GetWindows(&n);
    ASSERT_EQ(n, 1);
    window = all[0];
    SDL_free(all);
    renderer = SDL_GetRenderer(window);
    ASSERT_NE(renderer, nullptr);
  }
  static void pump_for(uint64_t ns) {
    for (uint64_t end = host_now_ns() + ns; host_now_ns() < end;) host_pump();
  }
  TempDir dir;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
};

}  // namespace

TEST_F(HostWindow, SizeFollowsTheScale) {
  struct Case {
    int scale, w, h;
  } cases[] = {{0, 960, 720}, {-2, 960, 720}, {1, 320, 240}, {2, 640, 480}};
  for (const Case& c : cases) {
    open(c.scale);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, c.w) << "scale " << c.scale;
    EXPECT_EQ(h, c.h) << "scale " << c.scale;
    host_shutdown();
  }
}

TEST_F(HostWindow, FramesAreShownAtFourToThreeAndAtLeastOnePixelHigh) {
  open();
  struct Case {
    int w, h, logical_w, logical_h;
  } cases[] = {{320, 200, 320, 240}, {1280, 800, 1280, 960}, {1, 1, 1, 1}, {0, 0, 1, 1}, {5000, 5000, 2560, 1920}};
  for (const Case& c : cases) {
    host_set_frame_source(count_frame, c.w, c.h);
    int lw = 0, lh = 0;
    SDL_RendererLogicalPresentation mode;
    ASSERT_TRUE(SDL_GetRenderLogicalPresentation(renderer, &lw, &lh, &mode));
    EXPECT_EQ(lw, c.logical_w) << c.w;
    EXPECT_EQ(lh, c.logical_h) << c.w;
    EXPECT_EQ(mode, SDL_LOGICAL_PRESENTATION_LETTERBOX);
    uint16_t x = 1, y = 1;
    uint8_t buttons = 0xFF;
    host_mouse_read(&x, &y, &buttons);
    EXPECT_LT(x, 320);
    EXPECT_LT(y, 200);
    EXPECT_EQ(buttons, 0);
    host_pump();  // presents the frame
  }
}

TEST_F(HostWindow, PresentationsFollowTheCap) {
  // The virtual clock knows no display refresh and uses no vsync: auto paces
  // at 60 Hz when vsync was asked for, 165 Hz when not.
  struct Case {
    int cap;
    bool vsync;
    int presents_per_second;
  } cases[] = {{-1, true, 61}, {-1, false, 166}, {50, true, 50}, {1000, false, 1000}};
  for (const Case& c : cases) {
    host_set_fps(c.cap);
    host_set_vsync(c.vsync);
    open();
    host_set_frame_source(count_frame, 320, 200);
    frames_asked = 0;
    pump_for(1'000 * MS);
    EXPECT_EQ(frames_asked, c.presents_per_second) << "cap " << c.cap << " vsync " << c.vsync;
    host_shutdown();
  }
  // No cap: every pump presents.
  host_set_fps(0);
  open();
  host_set_frame_source(count_frame, 320, 200);
  frames_asked = 0;
  for (int i = 0; i < 25; ++i) host_pump();
  EXPECT_EQ(frames_asked, 25);
}

TEST_F(HostWindow, ASourceWithNothingNewIsAskedAgainAtTheNextPump) {
  host_set_fps(10);
  open();
  frames_refused = 3;
  host_set_frame_source(count_frame, 320, 200);
  for (int i = 0; i < 4; ++i) host_pump();
  EXPECT_EQ(frames_asked, 4);
  host_pump();
  EXPECT_EQ(frames_asked, 4) << "the next presentation waits for the interval";
}

TEST_F(HostWindow, ScreenshotsAtTheirInterval) {
  struct Case {
    const char* ms;
    uint64_t run_ms;
    int files;
  } cases[] = {{nullptr, 5000, 3}, {"500", 1200, 3}, {"0", 2500, 2}, {"abc", 100, 1}};
  for (const Case& c : cases) {
    TempDir snaps;
    setenv("KX_SNAPSHOT_DIR", snaps.path().c_str(), 1);
    if (c.ms)
      setenv("KX_SNAPSHOT_MS", c.ms, 1);
    else
      unsetenv("KX_SNAPSHOT_MS");
    diag_read_env();
    host_set_fps(50);
    open();
    host_set_frame_source(count_frame, 320, 200);
    pump_for(c.run_ms * MS);
    host_shutdown();
    std::vector<std::string> names, want;
    for (auto& e : std::filesystem::directory_iterator(snaps.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    for (int i = 0; i < c.files; ++i) want.push_back("snap000" + std::to_string(i) + ".bmp");
    EXPECT_EQ(names, want) << "KX_SNAPSHOT_MS " << (c.ms ? c.ms : "unset");
  }
}

// A picture drawn through the card's ports: 40 bars of eight pixels in
// colours 0-15 from offset 0, a yellow page at 0x2000 shown above a split at
// row 50, and palette register 1 turned white.
static void draw_known_picture() {
  vga_mode_0d();
  vga_outw(0x3CE, 0x0F01);  // enable set/reset on all planes
  for (int col = 0; col < 40; ++col) {
    vga_outw(0x3CE, uint16_t((col & 15) << 8 | 0x00));
    for (int row = 0; row < 200; ++row) vga_wr(uint16_t(row * 40 + col), 0);
  }
  vga_outw(0x3CE, 0x0001);
  vga_outw(0x3CE, 0x0205);  // write mode 2: the CPU byte is the colour
  for (int i = 0; i < 8000; ++i) vga_wr(uint16_t(0x2000 + i), 14);
  vga_outw(0x3D4, 0x200C);  // start address 0x2000
  vga_outw(0x3D4, 0x000D);
  vga_outw(0x3D4, 0x0F07);  // overflow: line compare bit 8 clear
  vga_outw(0x3D4, 0x0109);  // maximum scan line: line compare bit 9 clear
  vga_outw(0x3D4, 0x6218);  // line compare 98: the split at row 50
  ega_set_palette_reg(1, 0x3F);
}

static uint32_t expected_pixel(int x, int y) {
  if (y < 50) return 0xFFFF55;
  int colour = (x / 8) & 15;
  return colour == 1 ? 0xFFFFFF : EGA_COLOURS[colour];
}

TEST_F(HostWindow, PresentsAKnownEgaPicture) {
  TempDir snaps;
  setenv("KX_SNAPSHOT_DIR", snaps.path().c_str(), 1);
  diag_read_env();
  open(2);
  if (const char* want = std::getenv("KX_EXPECT_VIDEO_DRIVER")) {
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), want);
  }
  ega_init();
  draw_known_picture();
  ASSERT_EQ(ega_line_compare(), 50);
  for (int i = 0; i < 20; ++i) host_pump();
  host_shutdown();

  SDL_Surface* bmp = SDL_LoadBMP((snaps.path() + "/snap0000.bmp").c_str());
  ASSERT_NE(bmp, nullptr) << SDL_GetError();
  SDL_Surface* s = SDL_ConvertSurface(bmp, SDL_PIXELFORMAT_XRGB8888);
  SDL_DestroySurface(bmp);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->w, 320);
  ASSERT_EQ(s->h, 200);
  int wrong = 0;
  for (int y = 0; y < 200; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < 320; ++x) {
      uint32_t got = row[x] & 0xFFFFFF;
      if (got != expected_pixel(x, y) && ++wrong <= 5)
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got << " not " << expected_pixel(x, y);
    }
  }
  SDL_DestroySurface(s);
  EXPECT_EQ(wrong, 0);
}

using HostProgram = KxTest;

TEST_F(HostProgram, StartsWithAWindowAndEnds) {
  TempDir dir;
  ASSERT_TRUE(kxgen::write_sample_folder(dir.path(), {}));
  // Into the garage, where F10, the sample's key that ends the run, is read.
  RunResult ok =
      run_program(KX_PROGRAM, {"--game-dir", dir.path()},
                  {"KX_VIRTUAL_CLOCK=1", "KX_KEYS=" + KEYS_TO_THE_GARAGE + "," + key_at(GARAGE_READY_S, "44")});
  EXPECT_EQ(ok.exit_code, 0) << ok.err;

  RunResult no_video = run_program(KX_PROGRAM, {"--game-dir", dir.path()}, {"SDL_VIDEO_DRIVER=no-such-driver"});
  EXPECT_EQ(no_video.exit_code, 1);
  EXPECT_EQ(no_video.err.rfind("SDL_Init failed: ", 0), 0u) << no_video.err;
}

// With a display named, SDL reaches D-Bus through it, and D-Bus keeps a block
// until the process ends.
static void ignore_system_library_leaks() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
}

using HostFatal = KxTest;

TEST_F(HostFatal, PrintsAndExitsWithoutABoxWhenThereIsNoDesktop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(host_fatal("out of memory for a %dx%d frame", 2560, 1600), testing::ExitedWithCode(3),
              "^fatal: out of memory for a 2560x1600 frame\n$");
  EXPECT_EXIT(
      {
        setenv("DISPLAY", ":99", 1);  // a display, but the dummy driver
        ignore_system_library_leaks();
        host_init(".", 1, false);
        host_fatal("%s", "late");
      },
      testing::ExitedWithCode(3), "fatal: late\n");
}

namespace {
struct WindowExit {
  int code;
};
int steps_run = 0;
void count_step() { ++steps_run; }
}  // namespace

// Closing the window takes the one way out: the exit steps, then code 0.
TEST_F(HostWindow, ClosingTheWindowRunsTheExitStepsAndEndsWithCodeZero) {
  open();
  steps_run = 0;
  host_add_exit_step(EXIT_STEP_TIMER, count_step);
  host_set_exit_function([](int code) { throw WindowExit{code}; });
  SDL_Event close{};
  close.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
  close.window.windowID = SDL_GetWindowID(window);
  ASSERT_TRUE(SDL_PushEvent(&close));
  int code = -1;
  try {
    for (int i = 0; i < 100; ++i) host_pump();
  } catch (const WindowExit& e) {
    code = e.code;
  }
  host_set_exit_function(nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(steps_run, 1);
  EXPECT_EQ(host_exit_step_count(), 0);
}
