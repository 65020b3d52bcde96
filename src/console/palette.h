// How the DOS colour pairs of the screen model show on a curses terminal.
#pragma once

#include "console/screen.h"

namespace vrd::console {

struct CursesLook {
  short fg = -1;  // curses colour numbers; -1 when no colours are used
  short bg = -1;
  bool bold = false;
  bool reverse = false;
  friend bool operator==(const CursesLook&, const CursesLook&) = default;
};

// `colour_count` is the terminal's COLORS, or 0 when colours are not used (NO_COLOR set, or a
// terminal without colours). DOS colours run in a different order from curses ones (DOS 1 is
// blue, curses 1 red). Bright foregrounds 8..15 use curses colours 8..15 where there are at least
// 16, else the dark colour in bold. Without colours a light background shows as reverse video and a
// bright foreground as bold, so highlights stay visible.
CursesLook curses_look(Colours colours, int colour_count);

}  // namespace vrd::console
