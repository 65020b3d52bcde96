#include "tool/phonetic/letters.h"
#include "tool/phonetic/phonetic.h"

namespace vrd::tool::phonetic {
namespace {

bool front_vowel(char c) {
  return c == 'E' || c == 'I' || c == 'Y';
}

// The letters of the name after Philips' first two steps: the initial exceptions (AE-, GN-, KN-,
// PN-, WR- drop their first letter; X- becomes S; WH- drops its H), and doubled letters but C
// written once.
std::string prepared(std::string_view name) {
  std::string w = capital_letters(name);
  for (std::string_view drop : {"AE", "GN", "KN", "PN", "WR"}) {
    if (w.starts_with(drop)) w.erase(0, 1);
  }
  if (w.starts_with("X")) w[0] = 'S';
  if (w.starts_with("WH")) w.erase(1, 1);
  std::string once;
  for (char c : w) {
    if (once.empty() || c != once.back() || c == 'C') once += c;
  }
  return once;
}

}  // namespace

// Philips' letter rules over the prepared name; a vowel is kept only as the first letter.
std::string metaphone(std::string_view name) {
  const std::string w = prepared(name);
  const auto at = [&](std::size_t i) { return i < w.size() ? w[i] : '\0'; };
  const auto from = [&](std::size_t i, std::string_view s) {
    return std::string_view(w).substr(i).starts_with(s);
  };
  std::string key;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const char c = w[i];
    const char prev = i > 0 ? w[i - 1] : '\0';
    const char next = at(i + 1);
    switch (c) {
      case 'A':
      case 'E':
      case 'I':
      case 'O':
      case 'U':
        if (i == 0) key += c;
        break;
      case 'B':  // silent in -MB at the end
        if (!(prev == 'M' && i + 1 == w.size())) key += 'B';
        break;
      case 'C':
        if (from(i + 1, "IA") || (next == 'H' && prev != 'S')) {
          key += 'X';  // -CIA-, -CH-
        } else if (front_vowel(next)) {
          if (prev != 'S') key += 'S';  // -CI- -CE- -CY-; silent in -SCI- -SCE- -SCY-
        } else {
          key += 'K';  // -SCH- among them
        }
        break;
      case 'D':
        key += next == 'G' && front_vowel(at(i + 2)) ? 'J' : 'T';  // -DGE- -DGY- -DGI-
        break;
      case 'G': {
        const bool gh_silent = next == 'H' && i + 2 < w.size() && !is_vowel(at(i + 2));
        const bool gn_end =
            (next == 'N' && i + 2 == w.size()) || (from(i + 1, "NED") && i + 4 == w.size());
        const bool dge = prev == 'D' && front_vowel(next);
        if (gh_silent || gn_end || dge) break;
        key += front_vowel(next) && prev != 'G' ? 'J' : 'K';
        break;
      }
      case 'H':  // only before a vowel and not after C, G, P, S or T
        if (is_vowel(next) && std::string_view("CGPST").find(prev) == std::string_view::npos) {
          key += 'H';
        }
        break;
      case 'K':
        if (prev != 'C') key += 'K';
        break;
      case 'P':
        key += next == 'H' ? 'F' : 'P';
        break;
      case 'Q':
        key += 'K';
        break;
      case 'S':
        key += next == 'H' || from(i + 1, "IO") || from(i + 1, "IA") ? 'X' : 'S';
        break;
      case 'T':
        if (from(i + 1, "IA") || from(i + 1, "IO")) {
          key += 'X';
        } else if (next == 'H') {
          key += '0';
        } else if (!from(i + 1, "CH")) {
          key += 'T';
        }
        break;
      case 'V':
        key += 'F';
        break;
      case 'W':
      case 'Y':
        if (is_vowel(next)) key += c;
        break;
      case 'X':
        key += "KS";
        break;
      case 'Z':
        key += 'S';
        break;
      default:  // F J L M N R
        key += c;
        break;
    }
  }
  return key;
}

}  // namespace vrd::tool::phonetic
