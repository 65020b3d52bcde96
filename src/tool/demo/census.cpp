#include "tool/demo/census.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "text/error.h"

namespace vrd::tool {
namespace {

bool all_digits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

constexpr int kWholePercent = 100000;  // 100.000 percent in thousandths

// "1.006" -> 1006, at most 100.000; no floating point, so every machine reads the same weights.
bool thousandths(std::string_view s, int& out) {
  std::size_t dot = s.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot > 3 || !all_digits(s.substr(0, dot)) ||
      s.size() - dot - 1 != 3 || !all_digits(s.substr(dot + 1))) {
    return false;
  }
  int whole = 0, part = 0;
  std::from_chars(s.data(), s.data() + dot, whole);
  std::from_chars(s.data() + dot + 1, s.data() + s.size(), part);
  out = whole * 1000 + part;
  return out <= kWholePercent;
}

// A rank: digits that fit an int.
bool rank_of(std::string_view s, int& out) {
  if (!all_digits(s)) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::vector<CensusName> read_census(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw text::Error(text::ErrorKind::kFile, path, "cannot read");
  std::vector<CensusName> names;
  std::string line;
  long total = 0;
  for (int n = 1; std::getline(in, line); ++n) {
    std::istringstream fields(line);
    CensusName c;
    std::string freq, cum, rank;
    if (!(fields >> c.name >> freq >> cum >> rank) || !thousandths(freq, c.frequency) ||
        !rank_of(rank, c.rank) ||
        c.name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos) {
      throw text::Error(text::ErrorKind::kData, path + ":" + std::to_string(n),
                        "expected NAME, frequency (0.000 to 100.000 percent), cumulative "
                        "frequency and rank");
    }
    // Percentages of one population: together they cannot pass 100, which also bounds every
    // sum of weights the demo makes from them.
    if ((total += c.frequency) > kWholePercent) {
      throw text::Error(text::ErrorKind::kData, path + ":" + std::to_string(n),
                        "the frequencies add up to more than 100 percent");
    }
    names.push_back(std::move(c));
  }
  return names;
}

std::string title_case(std::string_view caps) {
  std::string s(caps);
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i] >= 'A' && s[i] <= 'Z') s[i] = static_cast<char>(s[i] - 'A' + 'a');
  }
  return s;
}

}  // namespace vrd::tool
