// Generated names for fixtures and benchmarks.
#pragma once

#include <string>

namespace vrd::test {

// `prefix` then k written in base 26 with the digits "a".."z", `width` digits: distinct texts that
// sort in the order of k.
std::string coded(std::string prefix, int k, int width);

}  // namespace vrd::test
