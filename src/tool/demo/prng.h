// Whole numbers from a seedable splitmix64 source, so that the demo database comes out the same on
// every machine and standard library.
#pragma once

#include <cstdint>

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
  std::uint64_t next_bits() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  std::uint64_t state_;
};

}  // namespace vrd::tool
