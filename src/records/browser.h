// The record browser: 14 record lines with a highlight, scrolled and paged with the cursor keys.
#pragma once

#include "records/session.h"

namespace vrd::records {

// Enters the browser at s.pos with the surname file in slot 1 and the record file in slot 2.
// Returns on Escape, with all files closed, rows 1..25 as the window and the screen cleared.
void run_browser(Session& s);

}  // namespace vrd::records
