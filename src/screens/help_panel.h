// The help panel: centred instruction lines under (and optionally over) a full-width rule.
#pragma once

#include <string>

#include "console/console.h"
#include "screens/menu.h"

namespace vrd::screens {

// Draws the panel from menu.help in the current colours and ends its last line, which leaves the
// cursor on the row below the panel (or, after a rule on row 25, scrolls the window).
void draw_help_panel(console::Console& con, const MenuTables& menu);

// Rounds to the nearest integer, halves to the even neighbour.
int round_half_even(double v);

}  // namespace vrd::screens
