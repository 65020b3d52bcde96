#include "tool/find/pattern.h"

#include <vector>

namespace vrd::tool {
namespace {

bool word_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u >= 0x80;
}

}  // namespace

Pattern::Pattern(std::string_view pattern) {
  std::vector<Place>& out = places_;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\' && i + 1 < pattern.size() &&
        (pattern[i + 1] == '?' || pattern[i + 1] == '*' || pattern[i + 1] == '\\')) {
      out.push_back({Place::kChar, pattern[++i]});
    } else if (c == '?') {
      out.push_back({Place::kOne, c});
    } else if (c == '*') {
      out.push_back({Place::kRun, c});
    } else {
      out.push_back({Place::kChar, c});
    }
  }
}

bool is_pattern(std::string_view text) {
  return text.find_first_of("?*") != std::string_view::npos;
}

// Left to right; on a mismatch the last run seen takes one character more and matching resumes
// after it, which finds a match whenever there is one.
bool Pattern::matches(std::string_view text) const {
  const std::vector<Place>& p = places_;
  std::size_t pi = 0, ti = 0;
  std::size_t run = std::string_view::npos, run_text = 0;
  while (ti < text.size()) {
    if (pi < p.size() && p[pi].kind == Place::kRun) {
      run = pi++;
      run_text = ti;
    } else if (pi < p.size() && (p[pi].kind == Place::kOne || p[pi].c == text[ti])) {
      ++pi;
      ++ti;
    } else if (run != std::string_view::npos) {
      pi = run + 1;
      ti = ++run_text;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi].kind == Place::kRun) ++pi;
  return pi == p.size();
}

bool starts_a_word(std::string_view text, std::string_view want) {
  for (std::size_t i = 0; i + want.size() <= text.size(); ++i) {
    if ((i == 0 || !word_char(text[i - 1])) && text.substr(i).starts_with(want)) return true;
  }
  return false;
}

}  // namespace vrd::tool
