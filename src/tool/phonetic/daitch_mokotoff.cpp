#include <algorithm>
#include <array>
#include <utility>

#include "tool/phonetic/letters.h"
#include "tool/phonetic/phonetic.h"

namespace vrd::tool::phonetic {
namespace {

constexpr std::size_t kDigits = 6;

// One row of the coding chart: the letters, and their code at the start of a name, before a vowel
// (A E I O U) and anywhere else. "" is not coded; "5|4" is a letter that sounds either way, coded
// both ways.
struct Sound {
  std::string_view letters, start, before_vowel, other;
};

// The chart as published, one row per spelling: letters written in more than one way share a
// row's codes (CZ, CS, CSZ and CZS are one sound).
constexpr Sound kChart[] = {
    {"AI", "0", "1", ""},
    {"AJ", "0", "1", ""},
    {"AY", "0", "1", ""},
    {"AU", "0", "7", ""},
    {"A", "0", "", ""},
    {"B", "7", "7", "7"},
    {"CHS", "5", "54", "54"},
    {"CH", "5|4", "5|4", "5|4"},
    {"CK", "5|45", "5|45", "5|45"},
    {"CZ", "4", "4", "4"},
    {"CS", "4", "4", "4"},
    {"CSZ", "4", "4", "4"},
    {"CZS", "4", "4", "4"},
    {"C", "5|4", "5|4", "5|4"},
    {"DRZ", "4", "4", "4"},
    {"DRS", "4", "4", "4"},
    {"DS", "4", "4", "4"},
    {"DSH", "4", "4", "4"},
    {"DSZ", "4", "4", "4"},
    {"DZ", "4", "4", "4"},
    {"DZH", "4", "4", "4"},
    {"DZS", "4", "4", "4"},
    {"D", "3", "3", "3"},
    {"DT", "3", "3", "3"},
    {"EI", "0", "1", ""},
    {"EJ", "0", "1", ""},
    {"EY", "0", "1", ""},
    {"EU", "1", "1", ""},
    {"E", "0", "", ""},
    {"FB", "7", "7", "7"},
    {"F", "7", "7", "7"},
    {"G", "5", "5", "5"},
    {"H", "5", "5", ""},
    {"IA", "1", "", ""},
    {"IE", "1", "", ""},
    {"IO", "1", "", ""},
    {"IU", "1", "", ""},
    {"I", "0", "", ""},
    {"J", "1|4", "1|4", "1|4"},
    {"KS", "5", "54", "54"},
    {"KH", "5", "5", "5"},
    {"K", "5", "5", "5"},
    {"L", "8", "8", "8"},
    {"MN", "66", "66", "66"},
    {"NM", "66", "66", "66"},
    {"M", "6", "6", "6"},
    {"N", "6", "6", "6"},
    {"OI", "0", "1", ""},
    {"OJ", "0", "1", ""},
    {"OY", "0", "1", ""},
    {"O", "0", "", ""},
    {"P", "7", "7", "7"},
    {"PF", "7", "7", "7"},
    {"PH", "7", "7", "7"},
    {"Q", "5", "5", "5"},
    {"RZ", "94|4", "94|4", "94|4"},
    {"RS", "94|4", "94|4", "94|4"},
    {"R", "9", "9", "9"},
    {"SCHTSCH", "2", "4", "4"},
    {"SCHTSH", "2", "4", "4"},
    {"SCHTCH", "2", "4", "4"},
    {"SCH", "4", "4", "4"},
    {"SHTCH", "2", "4", "4"},
    {"SHCH", "2", "4", "4"},
    {"SHTSH", "2", "4", "4"},
    {"SHT", "2", "43", "43"},
    {"SCHT", "2", "43", "43"},
    {"SCHD", "2", "43", "43"},
    {"SH", "4", "4", "4"},
    {"STCH", "2", "4", "4"},
    {"STSCH", "2", "4", "4"},
    {"SC", "2", "4", "4"},
    {"STRZ", "2", "4", "4"},
    {"STRS", "2", "4", "4"},
    {"STSH", "2", "4", "4"},
    {"ST", "2", "43", "43"},
    {"SZCZ", "2", "4", "4"},
    {"SZCS", "2", "4", "4"},
    {"SZT", "2", "43", "43"},
    {"SHD", "2", "43", "43"},
    {"SZD", "2", "43", "43"},
    {"SD", "2", "43", "43"},
    {"SZ", "4", "4", "4"},
    {"S", "4", "4", "4"},
    {"TCH", "4", "4", "4"},
    {"TTCH", "4", "4", "4"},
    {"TTSCH", "4", "4", "4"},
    {"TH", "3", "3", "3"},
    {"TRZ", "4", "4", "4"},
    {"TRS", "4", "4", "4"},
    {"TSCH", "4", "4", "4"},
    {"TSH", "4", "4", "4"},
    {"TS", "4", "4", "4"},
    {"TTS", "4", "4", "4"},
    {"TTSZ", "4", "4", "4"},
    {"TC", "4", "4", "4"},
    {"TZ", "4", "4", "4"},
    {"TTZ", "4", "4", "4"},
    {"TZS", "4", "4", "4"},
    {"TSZ", "4", "4", "4"},
    {"T", "3", "3", "3"},
    {"UI", "0", "1", ""},
    {"UJ", "0", "1", ""},
    {"UY", "0", "1", ""},
    {"U", "0", "", ""},
    {"UE", "0", "", ""},
    {"V", "7", "7", "7"},
    {"W", "7", "7", "7"},
    {"X", "5", "54", "54"},
    {"Y", "1", "", ""},
    {"ZDZ", "2", "4", "4"},
    {"ZDZH", "2", "4", "4"},
    {"ZHDZH", "2", "4", "4"},
    {"ZD", "2", "43", "43"},
    {"ZHD", "2", "43", "43"},
    {"ZH", "4", "4", "4"},
    {"ZS", "4", "4", "4"},
    {"ZSCH", "4", "4", "4"},
    {"ZSH", "4", "4", "4"},
    {"Z", "4", "4", "4"},
};

// The chart's rows by first letter, longest first: at each place the longest spelling that
// matches is the sound there ("Mintz" is M-I-N-TZ, not M-I-N-T-Z).
using Index = std::array<std::vector<const Sound*>, 26>;
const Index& chart_index() {
  static const Index index = [] {
    Index by_letter;
    for (const Sound& s : kChart)
      by_letter[static_cast<std::size_t>(s.letters[0] - 'A')].push_back(&s);
    for (auto& rows : by_letter) {
      std::stable_sort(rows.begin(), rows.end(), [](const Sound* a, const Sound* b) {
        return a->letters.size() > b->letters.size();
      });
    }
    return by_letter;
  }();
  return index;
}

// One way of reading the name so far: its digits, and the code of the last sound coded (empty
// after a sound that is not coded).
struct Reading {
  std::string digits, last;
  auto operator<=>(const Reading&) const = default;
};

}  // namespace

// Rules of the chart: a sound is coded by where it stands (the start of the name, before a vowel,
// elsewhere); a sound with the code of the sound just before it is coded once (TOPF: TO-PF), while
// MN and NM are one sound of two digits (Kleinman 586660); zeros fill the code to six digits.
std::vector<std::string> daitch_mokotoff(std::string_view name) {
  const std::string w = capital_letters(name);
  if (w.empty()) return {};
  const Index& index = chart_index();
  std::vector<Reading> readings{Reading{}};
  for (std::size_t i = 0; i < w.size();) {
    const Sound* sound = nullptr;
    for (const Sound* s : index[static_cast<std::size_t>(w[i] - 'A')]) {
      if (std::string_view(w).substr(i).starts_with(s->letters)) {
        sound = s;
        break;
      }
    }
    if (sound == nullptr) {  // every letter starts a row; kept for safety
      ++i;
      continue;
    }
    const std::size_t next = i + sound->letters.size();
    const std::string_view cell = i == 0                                 ? sound->start
                                  : next < w.size() && is_vowel(w[next]) ? sound->before_vowel
                                                                         : sound->other;
    std::vector<Reading> after;
    for (const Reading& r : readings) {
      for (std::size_t at = 0;;) {
        const std::size_t bar = cell.find('|', at);
        const std::string_view code =
            cell.substr(at, bar == std::string_view::npos ? bar : bar - at);
        Reading n = r;
        if (code != n.last) {
          n.digits += code;
          if (n.digits.size() > kDigits) n.digits.resize(kDigits);
        }
        n.last = code;
        after.push_back(std::move(n));
        if (bar == std::string_view::npos) break;
        at = bar + 1;
      }
    }
    std::sort(after.begin(), after.end());
    after.erase(std::unique(after.begin(), after.end()), after.end());
    readings = std::move(after);
    i = next;
  }
  std::vector<std::string> codes;
  for (Reading& r : readings) {
    r.digits.resize(kDigits, '0');
    codes.push_back(std::move(r.digits));
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

}  // namespace vrd::tool::phonetic
