// The database dimensions. The viewer uses the fixed defaults; tests and vrdtool may use others.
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
