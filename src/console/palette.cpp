#include "console/palette.h"

#include <array>

namespace vrd::console {

namespace {

// curses colour for DOS colours 0..7: black, blue, green, cyan, red, magenta, brown, light grey.
constexpr std::array<short, 8> kCursesOf = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int kFullPalette = 16;

}  // namespace

CursesLook curses_look(Colours colours, int colour_count) {
  const int fg = colours.fg & 15;
  const bool bright = fg >= 8;
  CursesLook look;
  if (colour_count <= 0) {
    look.bold = bright;
    look.reverse = (colours.bg & 7) != 0;
    return look;
  }
  look.fg = kCursesOf[fg & 7];
  look.bg = kCursesOf[colours.bg & 7];
  if (bright && colour_count >= kFullPalette) {
    look.fg = static_cast<short>(look.fg + 8);
  } else {
    look.bold = bright;
  }
  return look;
}

}  // namespace vrd::console
