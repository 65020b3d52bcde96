#include "tool/phonetic/phonetic.h"

#include <algorithm>

namespace vrd::tool::phonetic {
namespace {

// A code of one key, as a list: none for a name without letters.
template <std::string (*Encode)(std::string_view)>
std::vector<std::string> one_key(std::string_view name) {
  std::string key = Encode(name);
  if (key.empty()) return {};
  return {std::move(key)};
}

constexpr Code kCodes[] = {
    {"soundex", one_key<soundex>},
    {"daitch-mokotoff", daitch_mokotoff},
    {"nysiis", one_key<nysiis>},
    {"metaphone", one_key<metaphone>},
};

}  // namespace

std::span<const Code> codes() {
  return kCodes;
}

bool share_key(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (auto i = a.begin(), j = b.begin(); i != a.end() && j != b.end();) {
    if (*i == *j) return true;
    if (*i < *j) {
      ++i;
    } else {
      ++j;
    }
  }
  return false;
}

}  // namespace vrd::tool::phonetic
