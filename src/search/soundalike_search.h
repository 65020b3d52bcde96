// The sound-alike search: every surname whose code equals a typed name's, as pages of a menu.
#pragma once

#include <cstdint>

#include "db/dimensions.h"
#include "records/session.h"

namespace vrd::search {

// Asks for a name, lists its sound-alikes and either runs the browser on the chosen surname or
// returns with all files closed.
void run_soundalike_search(records::Session& s);

// The browser position that highlights a chosen surname's first record: on line 1, or lower on
// the last page when the record lies beyond the highest top record; a first record past the last
// record highlights the last one.
records::BrowserPosition place_chosen_surname(long first, long records);
records::BrowserPosition place_chosen_surname(std::int16_t first, const db::Dimensions& dims);

}  // namespace vrd::search
