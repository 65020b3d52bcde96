// A seedable pseudo-random source of reals in [0, 1), the same sequence on every machine.
#pragma once

#include <cstdint>

#include "text/splitmix.h"

namespace vrd::console {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0) { seed_with(seed); }
  void seed_with(std::uint64_t seed) { state_ = seed; }
  // The next 64 bits of splitmix64.
  std::uint64_t next_bits() { return text::splitmix64(state_); }
  // The top 53 bits as a fraction.
  double next() { return static_cast<double>(next_bits() >> 11) * 0x1.0p-53; }

 private:
  std::uint64_t state_ = 0;
};

}  // namespace vrd::console
