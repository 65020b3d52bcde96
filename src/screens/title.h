// The title screen shown at start-up until a key is pressed.
#pragma once

#include "console/console.h"

namespace vrd::screens {

// Leaves rows 1..25 as the text window and the normal colours current.
void show_title_screen(console::Console& con);

}  // namespace vrd::screens
