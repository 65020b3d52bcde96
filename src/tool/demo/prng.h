// Whole numbers from splitmix64, so that the demo database comes out the same on
// every machine and standard library.
#pragma once

#include <cstdint>

#include "text/splitmix.h"

namespace vrd::tool {

class Prng {
 public:
  explicit Prng(std::uint64_t seed) : state_(seed) {}

  // Uniform enough in [0, n) for n > 0.
  std::uint32_t below(std::uint32_t n) {
    return static_cast<std::uint32_t>(((next_bits() >> 32) * n) >> 32);
  }
  // lo..hi inclusive.
  int between(int lo, int hi) {
    return lo + static_cast<int>(below(static_cast<std::uint32_t>(hi - lo + 1)));
  }
  bool percent(int p) { return below(100) < static_cast<std::uint32_t>(p); }

 private:
  std::uint64_t next_bits() { return text::splitmix64(state_); }

  std::uint64_t state_;
};

}  // namespace vrd::tool
