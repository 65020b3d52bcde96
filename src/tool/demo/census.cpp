#include "tool/demo/census.h"

#include <charconv>
#include <sstream>

#include "text/ascii.h"
#include "text/error.h"
#include "tool/common/lines.h"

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
  // Read line by line from a regular file: a FIFO, a device or a file without line ends cannot
  // hold the reading up or fill the memory.
  constexpr std::size_t kMaxLine = 256;       // "NAME freq cum rank" is some 40 bytes
  constexpr std::size_t kMostNames = 200000;  // the whole 1990 surname list has 88799
  FileLines in(path, kMaxLine);
  std::vector<CensusName> names;
  long total = 0;
  for (Line l; in.next(l);) {
    const int n = static_cast<int>(l.number);
    if (l.too_long) {
      throw text::Error(text::ErrorKind::kData, path + ":" + std::to_string(n),
                        "line of " + std::to_string(l.length) +
                            " bytes; a census line is at most " + std::to_string(kMaxLine));
    }
    if (names.size() >= kMostNames) {
      throw text::Error(text::ErrorKind::kData, path + ":" + std::to_string(n),
                        "more than " + std::to_string(kMostNames) + " names");
    }
    std::istringstream fields{std::string(l.text)};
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
  for (std::size_t i = 1; i < s.size(); ++i) s[i] = text::ascii_lower(s[i]);
  return s;
}

}  // namespace vrd::tool
