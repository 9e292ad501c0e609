// The host layer: window, presentation, pacing, the emulated timer and
// retrace, busy waits on the sound timeline, pointer readers, finding the
// game's files, and fatal errors.
//
// Everything here runs on the main thread. The game calls host_pump (or one
// of the waits) wherever the DOS program waited; the pump handles window
// events, runs the timer interrupts that fell due and presents frames.
#pragma once

#include <cstdint>
#include <string>

// ---- Start, options and shutdown -------------------------------------------
// The frame-rate cap: -1 auto, 0 none, else frames per second.
void host_set_fps(int cap);
void host_set_vsync(bool on);
// Opens the window (scale x 320 by scale x 240, 960 x 720 for scale <= 0),
// the renderer and the audio stream. False after a message on standard error.
bool host_init(const char* game_dir, int scale, bool fullscreen);
// Runs the exit steps, then releases everything host_init made; returns 0
// (the exit code). Safe to call more than once.
int host_shutdown();

// ---- The one way out -------------------------------------------------------
// Every end of the program (the game's own end, a fatal error, the window
// closed, a script's quit) runs the exit steps once, in ascending order, then
// shuts the host down and exits with its code. Each layer adds its own steps
// as it starts; the orders below are where they go.
enum HostExitStep : int {
  EXIT_STEP_GAME = 100,     // the game's files (saves, the hall of fame)
  EXIT_STEP_TIMER = 200,    // the timer and the keyboard put back
  EXIT_STEP_PALETTE = 300,  // the normal palette
  EXIT_STEP_SPEAKER = 400,  // the speaker off
  EXIT_STEP_WORKERS = 500,  // worker threads joined
  EXIT_STEP_IMAGE = 600,    // the machine image written out (KX_IMAGE_DUMP)
};
// Adds a step; adding one that is there already only moves it to `order`.
void host_add_exit_step(int order, void (*step)());
void host_clear_exit_steps();
// The steps in their order (tests).
int host_exit_step_count();
// Runs the steps and the shutdown, then exits with code. A step that ends the
// program again (a fatal error while ending) runs the steps that are left
// and exits with the first code.
[[noreturn]] void host_exit(int code);
// What host_exit calls last (std::exit; tests install one that throws or
// jumps back). Null puts std::exit back.
void host_set_exit_function(void (*f)(int code));

// ---- Handlers the other layers install (null clears) -----------------------
using HostFrameSource = bool (*)(uint32_t* frame);  // false: nothing new to show
using HostTickHandler = void (*)();
using HostKbdHandler = void (*)(uint8_t byte);
using HostPointerQuery = bool (*)(int* x, int* y);

// The frame is w x h XRGB8888 pixels (w clamped to 1..2560, h to 1..1600),
// presented at a 4:3 aspect.
void host_set_frame_source(HostFrameSource f, int w, int h);
void host_set_tick_handler(HostTickHandler f);
HostTickHandler host_tick_handler();  // the one installed
void host_set_kbd_handler(HostKbdHandler f);
void host_set_focus_lost_handler(void (*f)());
void host_set_shutdown_handler(void (*f)());
void host_set_pointer_query(HostPointerQuery f);
// Run by every host_pump after the window's events and before the ticks: the
// scripted input.
void host_set_script_step(void (*f)());
// Closes the window as the user does: the next pump ends the program.
void host_request_close();

// The installed keyboard handler and pointer query, for the input layer.
HostKbdHandler host_kbd_handler();
bool host_query_pointer(int* x, int* y);

// ---- The pump, the timer and the waits -------------------------------------
void host_pump();
// When host_init (or host_restart_clock) ran, on the host clock: scripted
// input counts its seconds from here.
uint64_t host_started_ns();
// The due time (host clock) of the last timer tick run.
uint64_t host_tick_time_ns();
// The emulated PIT channel 0 divisor; 0 means 65536. The host starts at the
// game's rate, four times the BIOS's.
inline constexpr uint32_t HOST_START_PIT_DIVISOR = 16384;
void host_set_pit_divisor(uint32_t d);
void host_busy_wait_ns(uint64_t ns);
void host_busy_wait_us(uint64_t us);
bool host_in_vretrace();
void host_wait_vretrace();
// Off: busy waits only move the sound timeline, without waiting.
void host_set_realtime(bool on);

// The sound timeline in PIT input clocks (1,193,182 per second).
inline constexpr uint64_t PIT_HZ = 1'193'182;
uint64_t host_timeline_now();

// ---- Pointer and gamepad ----------------------------------------------------
// Any output pointer may be null.
void host_mouse_read(uint16_t* x, uint16_t* y, uint8_t* buttons);
void host_mouse_mickeys(int* x, int* y);
void host_mouse_set_relative(bool on);
bool host_joy_read(int* x, int* y, uint8_t* buttons);
// Scripted input: the buttons it holds (bit 0 left, bit 1 right), and motion
// in mickeys.
void host_set_script_buttons(uint8_t buttons);
void host_add_mickeys(float x, float y);
// Whole mickeys that no reader has taken yet.
bool host_mickeys_pending();

// ---- Files -------------------------------------------------------------------
// The path of a data file in the game folder, the name matched ignoring case;
// null when it is not there and create is false. Release it with host_free.
char* host_game_path(const char* name, bool create);
// The game folder (host_init sets it).
void host_set_game_dir(const char* dir);
void host_free(void* p);

// ---- Errors ------------------------------------------------------------------
// Shows an error box titled "Korvex Enhanced"; without a desktop (no display,
// or SDL's dummy or offscreen video driver) it only returns.
void host_error_box(const char* text);

// "fatal: %s\n" on standard error, the error box, host_exit(EXIT_FATAL).
[[noreturn]] void host_fatal(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

inline constexpr int EXIT_FATAL = 3;

// ---- Timing rules, exposed for the tests -------------------------------------
// Due time of tick n after start on divisor div: start + n x div x 10^9 / PIT_HZ,
// exact for any n that a run can reach.
uint64_t host_tick_offset_ns(uint64_t n, uint32_t div);
// The presentation interval in ns (0: unpaced) for a cap (-1 auto, 0 none),
// the KX_FPS text (null when unset), the display's refresh rate (Hz, 0 when
// unknown), and whether vsync was requested and is active.
uint64_t host_frame_interval_ns(int cap, const char* kx_fps, float refresh_hz, bool vsync_requested, bool vsync_active);
// A pointer position in render coordinates (the frame's width by 4:3 of it)
// as game pixels 0..319, 0..199.
void host_pointer_to_game(float mx, float my, int frame_w, uint16_t* x, uint16_t* y);
// Resets the tick clock, the sound timeline and the pacing state as host_init
// does, without touching the window.
void host_restart_clock();
// The frame, its size and the number of ticks run since the clock restarted.
const uint32_t* host_frame();
int host_frame_w();
int host_frame_h();
uint64_t host_ticks_run();
