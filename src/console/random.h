// A seedable pseudo-random source of reals in [0, 1), the same sequence on every machine.
#pragma once

#include <cstdint>

namespace vrd::console {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0) { seed_with(seed); }
  void seed_with(std::uint64_t seed) { state_ = seed; }
  // The next 64 bits of splitmix64.
  std::uint64_t next_bits() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The top 53 bits as a fraction.
  double next() { return static_cast<double>(next_bits() >> 11) * 0x1.0p-53; }

 private:
  std::uint64_t state_ = 0;
};

}  // namespace vrd::console
