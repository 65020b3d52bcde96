// The packer as first written: every dictionary entry tried at every position. Kept as the oracle
// the indexed packer of db/packed.cpp must agree with byte for byte (tests, the pack_diff fuzz
// target).
#pragma once

#include <string_view>

#include "db/packed.h"

namespace vrd::test {

db::PackResult pack_by_scan(std::string_view text, db::PackTarget target);

}  // namespace vrd::test
