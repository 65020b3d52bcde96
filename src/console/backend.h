// What a console needs from the world: show the screen, hand out keys, beep, tell the time.
#pragma once

#include <string>

#include "console/screen.h"

namespace vrd::console {

class Backend {
 public:
  virtual ~Backend() = default;
  // Makes the user see `screen` (cells, cursor place and visibility).
  virtual void present(const Screen& screen) = 0;
  // Told before a present that rows top..bottom (1-based) now show their text moved by `lines`
  // (1: up, -1: down), so that the terminal can move the rows instead of drawing them again.
  // Only a hint: the present shows the screen either way.
  virtual void scrolled(int top, int bottom, int lines) {
    static_cast<void>(top), static_cast<void>(bottom), static_cast<void>(lines);
  }
  // The oldest waiting key text. With `wait`, blocks until a key arrives (never spins); without,
  // returns the empty text when no key is waiting.
  virtual std::string read_key(bool wait) = 0;
  virtual void beep() = 0;
  // Seconds of the current time of day, 0..59.
  virtual int clock_seconds() = 0;
};

}  // namespace vrd::console
