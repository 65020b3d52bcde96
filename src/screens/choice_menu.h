// The choice menu: a box of numbered items below the help panel, chosen with arrows or digits.
#pragma once

#include "console/console.h"
#include "screens/menu.h"

namespace vrd::screens {

// Runs the menu on menu.items / menu.flags, placing the box from menu.help. Returns when an item
// is confirmed with Enter; the result is in menu.flags.
void run_choice_menu(console::Console& con, MenuTables& menu);

// The highest item i in 1..highest whose choice flag holds i; 0 when there is none.
int chosen_item(const MenuTables& menu, int highest);

}  // namespace vrd::screens
