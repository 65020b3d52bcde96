// The sound-alike code: a phonetic code 0..9666 in the manner of Soundex.
#pragma once

#include <cstdint>
#include <string_view>

namespace vrd::search {

std::int16_t soundalike_code(std::string_view name);

}  // namespace vrd::search
