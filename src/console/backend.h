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
  // The oldest waiting key text. With `wait`, blocks until a key arrives (never spins); without,
  // returns the empty text when no key is waiting.
  virtual std::string read_key(bool wait) = 0;
  virtual void beep() = 0;
  // Seconds of the current time of day, 0..59.
  virtual int clock_seconds() = 0;
};

}  // namespace vrd::console
