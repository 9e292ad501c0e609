/*
 * Drives a real X display from tests: the constructor opens the default display and the destructor
 * closes it. Press sends a fake key press and release through the XTest extension. RemapToLetter
 * rewrites one keycode's keysyms, and Grab reads screen pixels as RGB. State sits behind a pointer
 * and holds the display, the single keycode currently remapped and its original keysyms. Because
 * RemapToLetter calls Restore first and the destructor calls Restore before closing, at most one
 * key is remapped at a time, and it is put back on teardown.
 */
#include "x_keys.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <vector>

struct XKeys::State {
  Display* display = nullptr;
  // Keycode whose mapping is changed, or 0 when no key is remapped.
  int remapped = 0;
  // The remapped keycode's original keysyms, per_code of them, written back by Restore.
  std::vector<KeySym> saved;
  int per_code = 0;
};

XKeys::XKeys() : s_(std::make_unique<State>()) { s_->display = XOpenDisplay(nullptr); }

XKeys::~XKeys() {
  if (!s_->display) return;
  Restore();
  XCloseDisplay(s_->display);
}

bool XKeys::ok() const { return s_->display != nullptr; }

void XKeys::Press(unsigned keycode) {
  XTestFakeKeyEvent(s_->display, keycode, True, CurrentTime);
  XTestFakeKeyEvent(s_->display, keycode, False, CurrentTime);
  // Flushes and waits until the server has handled both events before returning.
  XSync(s_->display, False);
}

void XKeys::RemapToLetter(unsigned keycode, char letter) {
  // Restoring first keeps saved from ever capturing a mapping that an earlier remap already
  // changed.
  Restore();
  int per = 0;
  KeySym* syms = XGetKeyboardMapping(s_->display, KeyCode(keycode), 1, &per);
  if (!syms) return;
  // Copied before XFree releases Xlib's array.
  s_->saved.assign(syms, syms + per);
  s_->per_code = per;
  s_->remapped = int(keycode);
  XFree(syms);
  KeySym lower = XStringToKeysym(std::string(1, letter).c_str());
  // The shifted keysym comes from the letter's uppercase, e.g. 'q' gives "Q"; only a-z gives a
  // valid name.
  KeySym upper = XStringToKeysym(std::string(1, char(letter - 'a' + 'A')).c_str());
  // The new row keeps the old width per so it replaces exactly one keycode's entry; column 0 is
  // unshifted, column 1 shifted, and the rest are cleared.
  std::vector<KeySym> now(size_t(per), NoSymbol);
  now[0] = lower;
  if (per > 1) now[1] = upper;
  XChangeKeyboardMapping(s_->display, int(keycode), per, now.data(), 1);
  XSync(s_->display, False);
}

void XKeys::Restore() {
  if (!s_->remapped) return;
  XChangeKeyboardMapping(s_->display, s_->remapped, s_->per_code, s_->saved.data(), 1);
  XSync(s_->display, False);
  s_->remapped = 0;
}

std::vector<uint8_t> XKeys::Grab(int x, int y, int width, int height) {
  std::vector<uint8_t> rgb;
  XImage* image = XGetImage(s_->display, DefaultRootWindow(s_->display), x, y, unsigned(width), unsigned(height),
                            AllPlanes, ZPixmap);
  if (!image) return rgb;
  if (!image->red_mask || !image->green_mask || !image->blue_mask) {  // not a true-colour screen
    XDestroyImage(image);
    return rgb;
  }
  rgb.reserve(size_t(width) * size_t(height) * 3);
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) {
      unsigned long p = XGetPixel(image, col, row);
      // Each channel is shifted down by its mask's trailing zero count, e.g. red_mask 0xFF0000
      // gives a shift of 16; the uint8_t cast keeps the low 8 bits.
      rgb.push_back(uint8_t((p & image->red_mask) >> __builtin_ctzl(image->red_mask)));
      rgb.push_back(uint8_t((p & image->green_mask) >> __builtin_ctzl(image->green_mask)));
      rgb.push_back(uint8_t((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask)));
    }
  XDestroyImage(image);
  return rgb;
}
