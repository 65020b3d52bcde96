// Reading surnames from the surname file held open in slot 1.
#pragma once

#include <cstdint>
#include <string>

#include "db/files.h"

namespace vrd::search {

inline constexpr int kSurnameSlot = 1;
inline constexpr int kRecordSlot = 2;

// Surname record k, trailing blanks stripped, decoded.
std::string read_surname(db::Files& files, std::int16_t k);

// Closes every slot, then opens the record file in slot 2 and the surname file in slot 1, the
// way the browser expects them.
void open_for_browser(db::Files& files);

}  // namespace vrd::search
