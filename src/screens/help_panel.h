// The help panel: centred instruction lines under (and optionally over) a full-width rule.
#pragma once

#include <string>

#include "console/console.h"
#include "screens/menu.h"

namespace vrd::screens {

// Draws the panel from menu.help in the current colours and returns the empty text, which the
// caller writes with a line end (leaving the cursor on the row below the panel).
std::string draw_help_panel(console::Console& con, const MenuTables& menu);

// Rounds to the nearest integer, halves to the even neighbour.
int round_half_even(double v);

}  // namespace vrd::screens
