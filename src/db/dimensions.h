// The database dimensions. The viewer measures them from the files (measure_database); the
// defaults are those of the stated database.
#pragma once

#include <cstdint>

namespace vrd::db {

struct Dimensions {
  std::int16_t surnames = 3545;
  std::int16_t names = 1795;
  std::int16_t records = 21284;
  friend bool operator==(const Dimensions&, const Dimensions&) = default;
};

}  // namespace vrd::db
