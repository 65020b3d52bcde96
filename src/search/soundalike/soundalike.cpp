#include "search/soundalike/soundalike.h"

#include <array>
#include <string>

#include "text/ascii.h"

namespace vrd::search {
namespace {

// Group of the first letter: the first row holding it, counted from 1; 0 for none.
constexpr std::array<std::string_view, 9> kGroups = {"AEIOUWYH", "BP", "FV", "CKGQ", "SJXZ",
                                                     "DT",       "L",  "MN", "R"};
// Digit of a following consonant, likewise.
constexpr std::array<std::string_view, 6> kDigits = {"bpfv", "cskgjqxz", "dt", "l", "mn", "r"};

template <std::size_t N>
int row_of(const std::array<std::string_view, N>& rows, char c) {
  for (std::size_t i = 0; i < N; ++i) {
    if (rows[i].find(c) != std::string_view::npos) return static_cast<int>(i) + 1;
  }
  return 0;
}

bool is_upper(char c) {
  return c >= 'A' && c <= 'Z';
}

// The name the code is taken from: cut at its last capital, or, when the name ends in a capital,
// lowered whole; either way starting with a capital when it starts with a letter.
std::string working_name(std::string_view name) {
  std::size_t cap = 0;  // 1-based position of the last capital, 0 for none
  for (std::size_t i = name.size(); i > 0; --i) {
    if (is_upper(name[i - 1])) {
      cap = i;
      break;
    }
  }
  std::string w(name);
  if (cap == w.size()) {
    w = text::ascii_lower(w);
    cap = 0;
  }
  if (cap == 0) {
    w[0] = text::ascii_upper(w[0]);
    return w;
  }
  return w.substr(cap - 1);
}

}  // namespace

std::int16_t soundalike_code(std::string_view name) {
  if (name.empty()) return 0;
  const std::string w = working_name(name);
  const std::size_t len = w.size();
  int code = row_of(kGroups, w[0]) * 1000;
  std::size_t pos = 2;  // 1-based
  if (w[0] == 'P' && len >= 2 && w[1] == 'h') {
    code = 3000;
    pos = 3;
  }
  int weight = 100;
  int last = 0;
  // Runs at least once: a start beyond the end codes one empty character, which is digit 1.
  do {
    if (pos <= len && w[pos - 1] == 'g' && pos < len) {
      pos += 2;  // a "g" and whatever follows it code nothing
      continue;
    }
    int d = pos <= len ? row_of(kDigits, w[pos - 1]) : 1;
    if (d == 0) {
      last = 0;
    } else if (d != last) {
      code += weight * d;
      weight /= 10;
      last = d;
      if (weight == 0) pos = len;
    }
    ++pos;
  } while (pos <= len);
  return static_cast<std::int16_t>(code);
}

}  // namespace vrd::search
