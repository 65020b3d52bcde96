// The text console: the screen model plus keys, beep, clock, random numbers and the prompted
// entry. Every screen draws and reads through this class.
#pragma once

#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/random.h"
#include "console/screen.h"

namespace vrd::console {

class Console {
 public:
  explicit Console(Backend& backend) : backend_(backend) {}

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  void set_window(int top, int bottom) { screen_.set_window(top, bottom); }
  void clear_window() { screen_.clear_window(); }
  void place_cursor(int row, int col) { screen_.place_cursor(row, col); }
  void set_colours(Colours c) { screen_.set_colours(c); }
  void write(std::string_view text, bool line_end = false) { screen_.write(text, line_end); }

  // Moves the text of rows top..bottom by one line (lines 1: up, -1: down), the row it leaves
  // blanked in the current colours, and tells the terminal, so that it can move them too.
  void scroll(int top, int bottom, int lines) {
    screen_.scroll_rows(top, bottom, lines);
    backend_.scrolled(top, bottom, lines);
  }

  // Shows the screen and blocks until a key arrives; returns its key text (never empty).
  std::string wait_key();
  void beep() { backend_.beep(); }
  int clock_seconds() { return backend_.clock_seconds(); }
  void seed_random(std::uint64_t seed) { random_.seed_with(seed); }
  double next_random() { return random_.next(); }

  // Writes the prompt, "? ", reads an edited line and returns the one value it holds, asking again
  // after "Redo from start" until it holds exactly one.
  std::string prompted_entry(std::string_view prompt);

  // Shows the screen as it stands (before a long scan, before the process ends).
  void present() { backend_.present(screen_); }

 private:
  Backend& backend_;
  Screen screen_;
  Random random_;
};

}  // namespace vrd::console
