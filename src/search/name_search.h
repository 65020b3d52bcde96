// The name search: a surname and a given name, landing on the closest place in the records.
#pragma once

#include <cstdint>

#include "db/dimensions.h"
#include "records/session.h"

namespace vrd::search {

// Asks for the names and either runs the browser on the place found or returns with all files
// closed (blank surname, or one not starting with a letter).
void run_name_search(records::Session& s);

// The browser position that highlights `found`, of `records` in all.
records::BrowserPosition place_found_record(long found, long records);
records::BrowserPosition place_found_record(std::int16_t found, const db::Dimensions& dims);

}  // namespace vrd::search
