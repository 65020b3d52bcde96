// What every code reads of a name: its letters A-Z, in capitals, as one word.
#pragma once

#include <string>
#include <string_view>

namespace vrd::tool::phonetic {

inline std::string capital_letters(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (c >= 'a' && c <= 'z') out += static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') out += c;
  }
  return out;
}

inline bool is_vowel(char c) {
  return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U';
}

}  // namespace vrd::tool::phonetic
