// The host layer: the window and its presentation, the emulated timer
// interrupt, the vertical retrace, busy waits on the sound timeline, pointer
// and gamepad readers, the game's files and fatal errors.
#include "platform/host.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/diag.h"

namespace {

constexpr uint64_t NS = 1'000'000'000;
constexpr uint64_t MS = 1'000'000;
// Frames of a 70 Hz VGA monitor: 800 x 449 clocks of 25.175 MHz each; the
// retrace is at the start of every frame.
constexpr uint64_t RETRACE_PERIOD_NS = 14'268'123;
constexpr uint64_t RETRACE_NS = 1'499'999;
// With vsync and no pacing, presentations closer than this are skipped.
constexpr uint64_t VSYNC_MIN_GAP_NS = 1'999'999;
constexpr uint64_t HALF_SECOND_CLOCKS = 596'591;  // half a second of PIT input clocks
constexpr int MAX_FRAME_W = 2560, MAX_FRAME_H = 1600;
constexpr int SNAPSHOT_DEFAULT_MS = 2000;

struct Host {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_Gamepad* gamepad = nullptr;
  bool sdl_started = false;
  char* game_dir = nullptr;

  HostTickHandler tick_handler = nullptr;
  HostKbdHandler kbd_handler = nullptr;
  void (*focus_lost_handler)() = nullptr;
  void (*script_step)() = nullptr;
  bool close_requested = false;
  bool events_wake = false;  // the video driver can wait for events
  HostFrameSource frame_source = nullptr;
  HostPointerQuery pointer_query = nullptr;

  uint32_t* frame = nullptr;
  int frame_w = 320, frame_h = 200;

  // The emulated PIT channel 0 and the sound timeline.
  uint32_t pit_div = HOST_START_PIT_DIVISOR;
  bool clock_started = false;
  uint64_t started_ns = 0;
  uint64_t clock_start_ns = 0, ticks_run = 0;
  uint64_t tl_now = 0, tl_tick = 0, tl_frac = 0;
  bool in_tick = false;
  bool realtime = true;

  // Pacing.
  int opt_fps = -1;
  bool opt_vsync = true;
  bool vsync_active = false;
  bool display_rate_checked = false;
  uint64_t frame_interval_ns = 0, next_present_ns = 0;
  bool presented = false;  // last_present_ns holds a presentation
  uint64_t last_present_ns = 0;

  // Pointer.
  float mouse_x = 0, mouse_y = 0;
  float mouse_dx = 0, mouse_dy = 0;
  float mickey_x = 0, mickey_y = 0;
  uint8_t script_buttons = 0;

  // Screenshots.
  bool snap_checked = false;
  std::string snap_dir;
  uint64_t snap_interval_ns = 0, snap_last_ns = 0;
  int snap_count = 0;
  bool snap_held = false;  // a presented frame not saved for the interval
  bool snap_failed = false;

  // Frame statistics.
  bool stats_checked = false, stats_on = false;
  uint64_t stats_start_ns = 0, stats_frames = 0, stats_tex_ns = 0, stats_pres_ns = 0;
};

Host h;

// Every frame is shown at 4:3: w x (w x 3/4), at least one pixel high.
int logical_h(int w) { return std::max(1, w * 3 / 4); }

uint64_t due_ns(uint64_t n) { return h.clock_start_ns + host_tick_offset_ns(n, h.pit_div); }

void ensure_clock() {
  if (!h.clock_started) host_restart_clock();
}

void apply_vsync() {
  if (!h.renderer) return;
  // The virtual clock runs faster than the display: a real vsync would hold
  // it back, so its frames are always paced by the timer.
  bool want = h.opt_vsync && !host_clock_is_virtual();
  bool ok = SDL_SetRenderVSync(h.renderer, want ? 1 : 0);
  if (want && !ok) std::fprintf(stderr, "VSync not available (%s): frames paced by a timer\n", SDL_GetError());
  h.vsync_active = want && ok;
}

// ---- Exit steps ------------------------------------------------------------------

struct ExitStep {
  int order;
  void (*step)();
};
std::vector<ExitStep> exit_steps;  // ascending order
void (*exit_function)(int) = nullptr;
bool exiting = false;
int exit_code = 0;

// Each step leaves the list before it runs, so that it runs once even when it
// ends the program again.
void run_exit_steps() {
  while (!exit_steps.empty()) {
    void (*step)() = exit_steps.front().step;
    exit_steps.erase(exit_steps.begin());
    step();
  }
}

// ---- Ticks ---------------------------------------------------------------------

// One emulated timer interrupt: the sound is rendered up to the tick, then
// the handler runs.
void run_tick() {
  h.ticks_run += 1;
  uint64_t pos = std::max(h.tl_tick + h.pit_div, h.tl_now);
  render_to(pos);
  h.tl_now = h.tl_tick = pos;
  h.in_tick = true;
  if (h.tick_handler) h.tick_handler();
  h.in_tick = false;
  audio_flush();
}

// Runs the ticks that fell due, at most half a second's worth; a longer
// backlog (a stalled process) is dropped. Returns the number run.
uint64_t deliver_ticks() {
  if (h.in_tick) return 0;
  uint64_t limit = HALF_SECOND_CLOCKS / h.pit_div + 1;
  uint64_t ran = 0;
  for (uint64_t now = host_now_ns(); now >= due_ns(h.ticks_run + 1); now = host_now_ns()) {
    if (ran == limit) {
      h.clock_start_ns = now - host_tick_offset_ns(h.ticks_run, h.pit_div);
      break;
    }
    run_tick();
    ++ran;
  }
  return ran;
}

// ---- Events ---------------------------------------------------------------------

void toggle_fullscreen() {
  bool full = SDL_GetWindowFlags(h.window) & SDL_WINDOW_FULLSCREEN;
  SDL_SetWindowFullscreen(h.window, !full);
}

void mouse_motion(SDL_Event& e) {
  h.mouse_dx += e.motion.xrel;
  h.mouse_dy += e.motion.yrel;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(h.window, &ww, &wh);
  float aw, ah;  // the 4:3 area inside the window
  if (int64_t(ww) * 3 > int64_t(wh) * 4) {
    aw = wh * 4.0f / 3.0f;
    ah = float(wh);
  } else {
    aw = float(ww);
    ah = ww * 3.0f / 4.0f;
  }
  if (aw >= 1 && ah >= 1) {  // two mickeys per game pixel
    h.mickey_x += 2 * e.motion.xrel * 320 / aw;
    h.mickey_y += 2 * e.motion.yrel * 200 / ah;
  }
  SDL_ConvertEventToRenderCoordinates(h.renderer, &e);
  h.mouse_x = e.motion.x;
  h.mouse_y = e.motion.y;
}

void handle_event(SDL_Event& e) {
  switch (e.type) {
    case SDL_EVENT_QUIT:
    case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
      host_exit(0);
    case SDL_EVENT_KEY_DOWN:
      if (e.key.key == SDLK_RETURN && (e.key.mod & SDL_KMOD_ALT)) {
        if (!e.key.repeat) toggle_fullscreen();
        break;
      }
      key_event_scancode(e.key.scancode, e.key.down);
      break;
    case SDL_EVENT_KEY_UP:
      key_event_scancode(e.key.scancode, e.key.down);
      break;
    case SDL_EVENT_MOUSE_MOTION:
      mouse_motion(e);
      break;
    case SDL_EVENT_WINDOW_FOCUS_LOST:
      if (h.focus_lost_handler) h.focus_lost_handler();
      break;
    case SDL_EVENT_DISPLAY_CURRENT_MODE_CHANGED:
    case SDL_EVENT_WINDOW_DISPLAY_CHANGED:
      h.display_rate_checked = false;
      break;
    case SDL_EVENT_GAMEPAD_ADDED:
      if (!h.gamepad) h.gamepad = SDL_OpenGamepad(e.gdevice.which);
      break;
    case SDL_EVENT_GAMEPAD_REMOVED:
      if (h.gamepad && SDL_GetGamepadID(h.gamepad) == e.gdevice.which) {
        SDL_CloseGamepad(h.gamepad);
        h.gamepad = nullptr;
      }
      break;
    default:
      break;
  }
}

void process_events() {
  if (h.close_requested) host_exit(0);
  if (!h.window) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle_event(e);
}

// ---- Presentation ----------------------------------------------------------------

float display_refresh_hz() {
  if (host_clock_is_virtual()) return 0;  // a virtual run does not depend on the display
  SDL_DisplayID d = SDL_GetDisplayForWindow(h.window);
  const SDL_DisplayMode* m = d ? SDL_GetCurrentDisplayMode(d) : nullptr;
  return m ? m->refresh_rate : 0;
}

void snapshot(uint64_t now) {
  if (!h.snap_checked) {
    h.snap_checked = true;
    h.snap_dir = diag().snapshot_dir;
    const std::string& ms = diag().snapshot_ms;
    long v = ms.empty() ? 0 : std::strtol(ms.c_str(), nullptr, 10);
    h.snap_interval_ns = uint64_t(v > 0 && v <= INT_MAX ? v : SNAPSHOT_DEFAULT_MS) * MS;
  }
  if (h.snap_dir.empty()) return;
  if (h.snap_count > 0 && now - h.snap_last_ns < h.snap_interval_ns) {
    h.snap_held = true;  // taken when the interval is over, if no newer frame comes first
    return;
  }
  h.snap_held = false;
  char path[4096];
  std::snprintf(path, sizeof path, "%s/snap%04d.bmp", h.snap_dir.c_str(), h.snap_count);
  SDL_Surface* s = SDL_CreateSurfaceFrom(h.frame_w, h.frame_h, SDL_PIXELFORMAT_XRGB8888, h.frame, h.frame_w * 4);
  bool ok = s && SDL_SaveBMP(s, path);
  SDL_DestroySurface(s);
  if (!ok && !h.snap_failed) {
    std::fprintf(stderr, "cannot write %s: %s\n", path, SDL_GetError());
    h.snap_failed = true;
  }
  h.snap_count += 1;
  h.snap_last_ns = now;
}

void frame_stats(uint64_t now, uint64_t tex_ns, uint64_t pres_ns) {
  if (!h.stats_checked) {
    h.stats_checked = true;
    h.stats_on = diag().debug_fps;
    h.stats_start_ns = now;
  }
  if (!h.stats_on) return;
  h.stats_frames += 1;
  h.stats_tex_ns += tex_ns;
  h.stats_pres_ns += pres_ns;
  uint64_t elapsed = now - h.stats_start_ns;
  if (elapsed < NS) return;
  double ms = elapsed / 1e6, n = double(h.stats_frames);
  std::fprintf(stderr, "[HOST FPS] %.1f FPS (avg frame: %.2f ms | tex: %.2f ms | pres: %.2f ms)\n", n * 1000 / ms,
               ms / n, h.stats_tex_ns / 1e6 / n, h.stats_pres_ns / 1e6 / n);
  h.stats_start_ns = now;
  h.stats_frames = h.stats_tex_ns = h.stats_pres_ns = 0;
}

void present_if_due() {
  if (!h.renderer || !h.frame_source) return;
  if (!h.display_rate_checked) {
    const char* fps = diag().fps_given ? diag().fps.c_str() : nullptr;
    h.frame_interval_ns = host_frame_interval_ns(h.opt_fps, fps, display_refresh_hz(), h.opt_vsync, h.vsync_active);
    h.display_rate_checked = true;
  }
  uint64_t now = host_now_ns();
  // A frame held back by the snapshot interval is saved once the interval is
  // over, so that the last picture of a still screen is never missed.
  if (h.snap_held && now - h.snap_last_ns >= h.snap_interval_ns) snapshot(now);
  bool due = h.frame_interval_ns == 0 ? !(h.vsync_active && h.presented && now - h.last_present_ns <= VSYNC_MIN_GAP_NS)
                                      : now >= h.next_present_ns;
  if (!due) return;
  if (!h.frame_source(h.frame)) {
    h.next_present_ns = 0;  // try again at the next pump
    return;
  }
  snapshot(now);
  uint64_t t0 = host_now_ns();
  SDL_UpdateTexture(h.texture, nullptr, h.frame, h.frame_w * 4);
  uint64_t t1 = host_now_ns();
  SDL_SetRenderDrawColor(h.renderer, 0, 0, 0, 255);
  SDL_RenderClear(h.renderer);
  SDL_FRect area{0, 0, float(h.frame_w), float(logical_h(h.frame_w))};
  SDL_RenderTexture(h.renderer, h.texture, nullptr, &area);
  SDL_RenderPresent(h.renderer);
  now = host_now_ns();
  h.last_present_ns = now;
  h.presented = true;
  if (h.frame_interval_ns) {
    uint64_t base = h.next_present_ns ? h.next_present_ns : now;
    h.next_present_ns = std::max(base + h.frame_interval_ns, now);
  }
  frame_stats(now, t1 - t0, now - t1);
}

// ---- The pump ---------------------------------------------------------------------

// Waits up to `left` for the next thing due (a tick, a frame, the caller's
// wake-up). On the virtual clock a step of at most 1 ms, as runs have always
// stepped. On the real clock the whole wait at once, so that a game waiting
// for input costs almost nothing: a window event ends it early where the
// video driver can wait for events (input is handled the moment it comes);
// the dummy and offscreen drivers have no input to wait for.
void idle(uint64_t left) {
  if (host_clock_is_virtual()) return host_sleep_ns(std::min(left, MS));
  const uint64_t until = host_now_ns() + left;
  if (h.window && h.events_wake && left >= 2 * MS) {
    // The event stays queued for the next pump.
    if (SDL_WaitEventTimeout(nullptr, int(std::min<uint64_t>(left / MS - 1, INT_MAX)))) return;
  } else if (left > MS) {
    host_idle_ns(left - MS / 2);
  }
  const uint64_t now = host_now_ns();
  if (until > now) host_sleep_ns(until - now);
}

// One pump; an idle one sleeps at most 1 ms, and not past wake_at (0: none).
void pump(uint64_t wake_at) {
  ensure_clock();
  process_events();
  if (h.script_step) h.script_step();
  bool ran = deliver_ticks() > 0;
  present_if_due();
  if (ran) return;
  uint64_t now = host_now_ns();
  uint64_t until = due_ns(h.ticks_run + 1);
  if (h.frame_interval_ns && h.next_present_ns > now) until = std::min(until, h.next_present_ns);
  if (wake_at) until = std::min(until, wake_at);
  if (until > now) idle(until - now);
}

// Waits until the host clock reaches t, handling window events and sleeping
// at most 1 ms at a time.
void wait_until(uint64_t t) {
  for (uint64_t now = host_now_ns(); now < t; now = host_now_ns()) {
    process_events();
    host_sleep_ns(std::min(t - now, MS));
  }
}

}  // namespace

// ---- Timing rules --------------------------------------------------------------------

uint64_t host_tick_offset_ns(uint64_t n, uint32_t div) {
  // n x div stays far below 2^64 for any run; multiplying that by 10^9 would
  // not after a few hours, so whole seconds and the rest go separately.
  uint64_t clocks = n * div;
  return clocks / PIT_HZ * NS + clocks % PIT_HZ * NS / PIT_HZ;
}

uint64_t host_frame_interval_ns(int cap, const char* kx_fps, float refresh_hz, bool vsync_requested,
                                bool vsync_active) {
  if (cap < 0 && kx_fps && *kx_fps) {
    long v = std::strtol(kx_fps, nullptr, 10);
    if (v <= 0) return 0;
    cap = int(std::min<long>(v, INT_MAX));
  }
  if (refresh_hz >= 30) {
    if (cap < 0) {
      if (vsync_active) return 0;
      long r = std::lround(refresh_hz);
      return r > 0 ? NS / uint64_t(r) : 0;
    }
    if (cap == 0) return 0;
    if (vsync_active && cap >= refresh_hz - 1) return 0;
    return NS / uint64_t(cap);
  }
  if (cap < 0) return vsync_active ? 0 : vsync_requested ? 16'666'666 : 6'060'606;
  if (cap == 0) return 0;
  return NS / uint64_t(cap);
}

void host_restart_clock() {
  h.clock_started = true;
  h.clock_start_ns = host_now_ns();
  h.started_ns = h.clock_start_ns;
  h.ticks_run = 0;
  h.tl_now = h.tl_tick = h.tl_frac = 0;
  host_audio_reset();
  h.in_tick = false;
  h.display_rate_checked = false;
  h.next_present_ns = 0;
  h.presented = false;
  h.last_present_ns = 0;
}

// ---- Options, start and shutdown --------------------------------------------------------

void host_set_fps(int cap) {
  h.opt_fps = cap;
  h.display_rate_checked = false;
}

void host_set_vsync(bool on) {
  h.opt_vsync = on;
  apply_vsync();
  h.display_rate_checked = false;
}

static void set_game_dir(const char* dir) {
  SDL_free(h.game_dir);
  h.game_dir = SDL_strdup(dir ? dir : ".");
}

bool host_init(const char* game_dir, int scale, bool fullscreen) {
  host_clock_from_env();
  if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMEPAD)) {
    std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
    return false;
  }
  h.sdl_started = true;
  set_game_dir(game_dir);

  int ww = scale > 0 ? scale * 320 : 960, wh = scale > 0 ? scale * 240 : 720;
  if (!SDL_CreateWindowAndRenderer("Korvex Enhanced", ww, wh, SDL_WINDOW_RESIZABLE, &h.window, &h.renderer)) {
    std::fprintf(stderr, "window/renderer failed: %s\n", SDL_GetError());
    host_shutdown();
    return false;
  }
  apply_vsync();
  const char* driver = SDL_GetCurrentVideoDriver();
  h.events_wake = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
  h.display_rate_checked = false;
  if (fullscreen) SDL_SetWindowFullscreen(h.window, true);
  host_set_frame_source(nullptr, 320, 200);

  host_audio_open();
  if (!diag().audio_dump.empty()) host_audio_dump_open(diag().audio_dump.c_str());

  h.snap_checked = h.stats_checked = false;
  h.snap_count = 0;
  h.snap_held = false;
  host_restart_clock();
  return true;
}

int host_shutdown() {
  run_exit_steps();
  if (h.gamepad) SDL_CloseGamepad(h.gamepad);
  h.gamepad = nullptr;
  host_audio_dump_finish();
  host_audio_close();
  if (h.texture) SDL_DestroyTexture(h.texture);
  h.texture = nullptr;
  if (h.renderer) SDL_DestroyRenderer(h.renderer);
  h.renderer = nullptr;
  if (h.window) SDL_DestroyWindow(h.window);
  h.window = nullptr;
  SDL_free(h.game_dir);
  h.game_dir = nullptr;
  h.frame_source = nullptr;
  if (h.sdl_started) SDL_Quit();
  h.sdl_started = false;
  return 0;
}

// ---- Handlers ------------------------------------------------------------------------------

void host_set_frame_source(HostFrameSource f, int w, int hh) {
  h.display_rate_checked = false;
  h.next_present_ns = 0;
  h.frame_source = f;
  w = std::clamp(w, 1, MAX_FRAME_W);
  hh = std::clamp(hh, 1, MAX_FRAME_H);
  auto* frame = static_cast<uint32_t*>(std::calloc(size_t(w) * size_t(hh), sizeof(uint32_t)));
  if (!frame) host_fatal("out of memory for a %dx%d frame", w, hh);
  std::free(h.frame);
  h.frame = frame;
  h.frame_w = w;
  h.frame_h = hh;
  if (!h.renderer) return;
  SDL_SetRenderLogicalPresentation(h.renderer, w, logical_h(w), SDL_LOGICAL_PRESENTATION_LETTERBOX);
  if (h.texture) SDL_DestroyTexture(h.texture);
  h.texture = SDL_CreateTexture(h.renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, w, hh);
  if (!h.texture) host_fatal("cannot make a %dx%d texture: %s", w, hh, SDL_GetError());
  SDL_SetTextureScaleMode(h.texture, w <= 320 ? SDL_SCALEMODE_NEAREST : SDL_SCALEMODE_LINEAR);
}

void host_set_tick_handler(HostTickHandler f) { h.tick_handler = f; }
HostTickHandler host_tick_handler() { return h.tick_handler; }
void host_set_kbd_handler(HostKbdHandler f) { h.kbd_handler = f; }
void host_set_focus_lost_handler(void (*f)()) { h.focus_lost_handler = f; }
void host_set_script_step(void (*f)()) { h.script_step = f; }
void host_set_pointer_query(HostPointerQuery f) { h.pointer_query = f; }
HostKbdHandler host_kbd_handler() { return h.kbd_handler; }
bool host_query_pointer(int* x, int* y) { return h.pointer_query && h.pointer_query(x, y); }

const uint32_t* host_frame() { return h.frame; }
int host_frame_w() { return h.frame_w; }
int host_frame_h() { return h.frame_h; }
uint64_t host_ticks_run() { return h.ticks_run; }

// ---- Pump, timer and waits -------------------------------------------------------------------

void host_pump() { pump(0); }

uint64_t host_started_ns() { return h.started_ns; }

uint64_t host_tick_time_ns() {
  ensure_clock();
  return due_ns(h.ticks_run);
}

void host_set_pit_divisor(uint32_t d) {
  ensure_clock();
  if (d == 0) d = 65536;
  if (d == h.pit_div) return;
  // The tick clock restarts at the current tick.
  h.clock_start_ns = due_ns(h.ticks_run);
  h.ticks_run = 0;
  h.pit_div = d;
}

void host_set_realtime(bool on) { h.realtime = on; }

uint64_t host_timeline_now() { return h.tl_now; }

void host_busy_wait_ns(uint64_t ns) {
  ensure_clock();
  // clocks = (ns x PIT_HZ + tl_frac) / 10^9, the remainder carried.
  uint64_t part = ns % NS * PIT_HZ + h.tl_frac;
  uint64_t clocks = ns / NS * PIT_HZ + part / NS;
  h.tl_frac = part % NS;
  uint64_t target = h.tl_now + clocks;
  if (h.in_tick) {  // inside an interrupt only the sound timeline moves
    h.tl_now = target;
    return;
  }
  while (target >= h.tl_tick + h.pit_div) {
    if (h.realtime) wait_until(due_ns(h.ticks_run + 1));
    run_tick();
  }
  h.tl_now = target;
  if (h.realtime) wait_until(due_ns(h.ticks_run) + (target - h.tl_tick) * NS / PIT_HZ);
}

void host_busy_wait_us(uint64_t us) { host_busy_wait_ns(us * 1000); }

bool host_in_vretrace() {
  ensure_clock();
  uint64_t now = host_now_ns();
  return now >= h.clock_start_ns && (now - h.clock_start_ns) % RETRACE_PERIOD_NS < RETRACE_NS;
}

void host_wait_vretrace() {
  ensure_clock();
  uint64_t now = host_now_ns();
  uint64_t start = h.clock_start_ns;
  uint64_t next = now < start ? start : start + ((now - start) / RETRACE_PERIOD_NS + 1) * RETRACE_PERIOD_NS;
  while (host_now_ns() < next) pump(next);
}

// ---- Pointer and gamepad ---------------------------------------------------------------------

void host_pointer_to_game(float mx, float my, int frame_w, uint16_t* x, uint16_t* y) {
  int w = std::max(1, frame_w), lh = logical_h(w);
  if (x) *x = uint16_t(int(std::clamp(mx, 0.0f, float(w - 1)) * 320 / w));
  if (y) *y = uint16_t(int(std::clamp(my, 0.0f, float(lh - 1)) * 200 / lh));
}

void host_mouse_read(uint16_t* x, uint16_t* y, uint8_t* buttons) {
  process_events();
  host_pointer_to_game(h.mouse_x, h.mouse_y, h.frame_w, x, y);
  if (buttons) {
    SDL_MouseButtonFlags b = h.sdl_started ? SDL_GetMouseState(nullptr, nullptr) : 0;
    *buttons = uint8_t(((b & SDL_BUTTON_LMASK) ? 1 : 0) | ((b & SDL_BUTTON_RMASK) ? 2 : 0) | h.script_buttons);
  }
}

void host_mouse_mickeys(int* x, int* y) {
  process_events();
  int ix = int(h.mickey_x), iy = int(h.mickey_y);  // toward zero; the fractions stay
  h.mickey_x -= float(ix);
  h.mickey_y -= float(iy);
  if (x) *x = ix;
  if (y) *y = iy;
}

void host_mouse_set_relative(bool on) {
  if (h.window) SDL_SetWindowRelativeMouseMode(h.window, on);
}

bool host_joy_read(int* x, int* y, uint8_t* buttons) {
  if (!h.gamepad) return false;
  int jx = SDL_GetGamepadAxis(h.gamepad, SDL_GAMEPAD_AXIS_LEFTX);
  int jy = SDL_GetGamepadAxis(h.gamepad, SDL_GAMEPAD_AXIS_LEFTY);
  if (SDL_GetGamepadButton(h.gamepad, SDL_GAMEPAD_BUTTON_DPAD_LEFT)) jx = -32768;
  if (SDL_GetGamepadButton(h.gamepad, SDL_GAMEPAD_BUTTON_DPAD_RIGHT)) jx = 32767;
  if (SDL_GetGamepadButton(h.gamepad, SDL_GAMEPAD_BUTTON_DPAD_UP)) jy = -32768;
  if (SDL_GetGamepadButton(h.gamepad, SDL_GAMEPAD_BUTTON_DPAD_DOWN)) jy = 32767;
  if (x) *x = jx;
  if (y) *y = jy;
  if (buttons)
    *buttons = uint8_t((SDL_GetGamepadButton(h.gamepad, SDL_GAMEPAD_BUTTON_SOUTH) ? 1 : 0) |
                       (SDL_GetGamepadButton(h.gamepad, SDL_GAMEPAD_BUTTON_EAST) ? 2 : 0));
  return true;
}

void host_set_script_buttons(uint8_t buttons) { h.script_buttons = buttons & 3; }

bool host_mickeys_pending() { return int(h.mickey_x) != 0 || int(h.mickey_y) != 0; }

void host_add_mickeys(float x, float y) {
  h.mickey_x += x;
  h.mickey_y += y;
}

// ---- Files ---------------------------------------------------------------------------------------

void host_set_game_dir(const char* dir) { set_game_dir(dir); }

char* host_game_path(const char* name, bool create) {
  const char* dir = h.game_dir ? h.game_dir : ".";
  char* path = nullptr;
  if (SDL_asprintf(&path, "%s/%s", dir, name) < 0) return nullptr;
  if (SDL_GetPathInfo(path, nullptr)) return path;
  int count = 0;
  if (char** entries = SDL_GlobDirectory(dir, nullptr, 0, &count)) {
    for (int i = 0; i < count; ++i) {
      if (SDL_strcasecmp(entries[i], name) == 0) {
        SDL_free(path);
        path = nullptr;
        if (SDL_asprintf(&path, "%s/%s", dir, entries[i]) < 0) path = nullptr;
        SDL_free(entries);
        return path;
      }
    }
    SDL_free(entries);
  }
  if (create) return path;
  SDL_free(path);
  return nullptr;
}

void host_free(void* p) { SDL_free(p); }

// ---- Errors ----------------------------------------------------------------------------------------

static bool desktop_available() {
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : SDL_getenv("SDL_VIDEO_DRIVER");
  if (!driver) driver = SDL_GetHint(SDL_HINT_VIDEO_DRIVER);
  if (driver && (!std::strcmp(driver, "dummy") || !std::strcmp(driver, "offscreen"))) return false;
  const char* x11 = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

void host_error_box(const char* text) {
  if (!desktop_available()) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Korvex Enhanced", text, h.window);
}

void host_fatal(const char* fmt, ...) {
  char msg[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(msg, sizeof msg, fmt, ap);
  va_end(ap);
  std::fprintf(stderr, "fatal: %s\n", msg);
  std::fflush(stderr);
  host_error_box(msg);
  host_exit(EXIT_FATAL);
}

// ---- The one way out ---------------------------------------------------------------------------------

void host_add_exit_step(int order, void (*step)()) {
  std::erase_if(exit_steps, [step](const ExitStep& e) { return e.step == step; });
  auto at = std::find_if(exit_steps.begin(), exit_steps.end(), [order](const ExitStep& e) { return e.order > order; });
  exit_steps.insert(at, {order, step});
}

void host_clear_exit_steps() { exit_steps.clear(); }

int host_exit_step_count() { return int(exit_steps.size()); }

void host_set_exit_function(void (*f)(int code)) { exit_function = f; }

void host_request_close() { h.close_requested = true; }

void host_exit(int code) {
  if (!exiting) {
    exiting = true;
    exit_code = code;
  }
  host_shutdown();
  exiting = false;
  h.close_requested = false;
  if (exit_function) exit_function(exit_code);
  std::exit(exit_code);
}
