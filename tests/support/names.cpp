#include "support/names.h"

#include <utility>

namespace vrd::test {

std::string coded(std::string prefix, int k, int width) {
  std::string s = std::move(prefix);
  const std::size_t at = s.size();
  s.append(width, 'a');
  for (int i = width - 1; i >= 0; --i, k /= 26) s[at + i] = static_cast<char>('a' + k % 26);
  return s;
}

}  // namespace vrd::test
