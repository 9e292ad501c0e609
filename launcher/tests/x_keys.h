// Key presses at given key places (X keycodes), sent through the X server as
// a keyboard would send them, and pictures of the screen. Kept apart from the toolkit's headers, which
// clash with Xlib's macros.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class XKeys {
 public:
  XKeys();
  ~XKeys();
  bool ok() const;
  // Presses and releases the key at keycode.
  void Press(unsigned keycode);
  // Makes the key at keycode type the letter (a-z), as another layout would,
  // and puts back what it typed before.
  void RemapToLetter(unsigned keycode, char letter);
  void Restore();

  // What the screen shows in the rectangle, as RGB bytes row by row; empty
  // when it cannot be read.
  std::vector<uint8_t> Grab(int x, int y, int width, int height);

 private:
  struct State;
  std::unique_ptr<State> s_;
};
