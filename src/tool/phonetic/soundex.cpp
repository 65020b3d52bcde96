#include "tool/phonetic/letters.h"
#include "tool/phonetic/phonetic.h"

namespace vrd::tool::phonetic {
namespace {

constexpr std::size_t kLength = 4;  // the letter and three digits

// The census coding guide: the digit of each letter, '0' for the letters not coded.
char digit(char letter) {
  constexpr std::string_view kGroups[] = {"BFPV", "CGJKQSXZ", "DT", "L", "MN", "R"};
  for (std::size_t g = 0; g < std::size(kGroups); ++g) {
    if (kGroups[g].find(letter) != std::string_view::npos) return static_cast<char>('1' + g);
  }
  return '0';
}

}  // namespace

// The first letter is kept and counts as coded, so a following letter of its digit is not coded
// again (Pfister P236). Letters of one digit side by side, or separated only by H or W, are coded
// once (Ashcraft A261); a vowel (A E I O U Y) between them has both coded (Tymczak T522). Zeros
// fill the code to four; letters past it are left out. A prefix (Van, De, La) is coded as written.
std::string soundex(std::string_view name) {
  const std::string w = capital_letters(name);
  if (w.empty()) return {};
  std::string code(1, w[0]);
  char last = digit(w[0]);
  for (std::size_t i = 1; i < w.size() && code.size() < kLength; ++i) {
    const char c = w[i];
    if (c == 'H' || c == 'W') continue;
    const char d = digit(c);
    if (d != '0' && d != last) code += d;
    last = d;
  }
  code.resize(kLength, '0');
  return code;
}

}  // namespace vrd::tool::phonetic
