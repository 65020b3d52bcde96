#include "screens/help_panel.h"

#include <cmath>

namespace vrd::screens {

int round_half_even(double v) {
  // Explicit rather than std::nearbyint, so a changed floating-point rounding mode cannot move
  // a box or a centred line.
  double whole = std::floor(v);
  const double fraction = v - whole;
  // The parity from the integer, so that no maths library is needed for it.
  const bool odd = static_cast<long long>(whole) % 2 != 0;
  if (fraction > 0.5 || (fraction == 0.5 && odd)) whole += 1.0;
  return static_cast<int>(whole);
}

void draw_help_panel(console::Console& con, const MenuTables& menu) {
  const std::string& frame = menu.help[0];

  con.place_cursor(1, 1);
  if (frame.size() == 2) con.write(std::string(console::kCols, frame.front()));

  // The first text line sits in the row after the top rule, or in row 1 without one.
  int row = static_cast<int>(frame.size());
  for (int j = 1; j < kHelpEntries && !menu.help[j].empty(); ++j, ++row) {
    const std::string& line = menu.help[j];
    con.place_cursor(row, 1);
    if (line.size() < console::kCols) {
      const int pad = round_half_even((console::kCols - static_cast<double>(line.size())) / 2.0);
      con.write(std::string(pad, ' '));
    }
    con.write(line);
  }

  if (!frame.empty()) {  // callers always give a frame; an empty one draws no rule
    con.place_cursor(row, 1);
    con.write(std::string(console::kCols, frame.back()));
  }
  con.write("", true);
}

}  // namespace vrd::screens
