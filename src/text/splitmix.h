// splitmix64: a seedable source of 64-bit words, the same sequence on every machine and standard
// library (the demo database and the console's random source are made from it).
#pragma once

#include <cstdint>

namespace vrd::text {

// Advances `state` and returns the next word.
constexpr std::uint64_t splitmix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace vrd::text
