// What the harness needs from a terminfo entry: the floor's capabilities and the keys to send.
#pragma once

#include <string>

#include "floor.h"

namespace termbytes {

struct TermInfo {
  std::string name;
  Caps caps;
  // Keys as the terminal sends them with the keypad in application mode (ncurses and less both
  // switch it on).
  std::string down, up, page_down, page_up, home, end;
};

// Reads the entry for `name`; false when there is none.
bool load_terminfo(const std::string& name, TermInfo& out);

}  // namespace termbytes
