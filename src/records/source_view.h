// The source view: the four lines of the highlighted record's source in rows 20..25.
#pragma once

#include "records/session.h"

namespace vrd::records {

// Shows the source of the record on the highlighted line; leaves rows 5..19 as the window with the
// cursor at the start of the highlighted line, and slot 3 closed.
void show_source(Session& s);

}  // namespace vrd::records
