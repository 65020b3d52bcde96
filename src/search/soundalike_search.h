// The sound-alike search: every surname whose code equals a typed name's, as pages of a menu.
#pragma once

#include "records/session.h"

namespace vrd::search {

// Asks for a name, lists its sound-alikes and either runs the browser on the chosen surname or
// returns with all files closed.
void run_soundalike_search(records::Session& s);

}  // namespace vrd::search
