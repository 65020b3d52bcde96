#include "tool/phonetic/letters.h"
#include "tool/phonetic/phonetic.h"

namespace vrd::tool::phonetic {
namespace {

constexpr std::size_t kKeyLength = 6;  // the original's key; many tables keep it whole

// Whether `s` starts (ends) with `part`; then replaces that part with `by`.
bool change_start(std::string& s, std::string_view part, std::string_view by) {
  if (!s.starts_with(part)) return false;
  s.replace(0, part.size(), by);
  return true;
}
bool change_end(std::string& s, std::string_view part, std::string_view by) {
  if (!s.ends_with(part)) return false;
  s.replace(s.size() - part.size(), part.size(), by);
  return true;
}

}  // namespace

// Taft's steps in order: the first letters (MAC, KN, K, PH, PF, SCH), the last letters (EE, IE;
// DT, RT, RD, NT, ND), the first letter kept, then a scan from the second letter that changes the
// name in place, one rule a place, adding the place's letter to the key unless the key already
// ends with it; last a final S, a final AY to Y and a final A are dropped, and the key is cut to 6.
std::string nysiis(std::string_view name) {
  std::string w = capital_letters(name);
  if (w.empty()) return {};
  change_start(w, "MAC", "MCC") || change_start(w, "KN", "NN") || change_start(w, "K", "C") ||
      change_start(w, "PH", "FF") || change_start(w, "PF", "FF") || change_start(w, "SCH", "SSS");
  change_end(w, "EE", "Y") || change_end(w, "IE", "Y") || change_end(w, "DT", "D") ||
      change_end(w, "RT", "D") || change_end(w, "RD", "D") || change_end(w, "NT", "D") ||
      change_end(w, "ND", "D");
  std::string key(1, w[0]);
  for (std::size_t i = 1; i < w.size(); ++i) {
    const std::string_view rest = std::string_view(w).substr(i);
    const char next = i + 1 < w.size() ? w[i + 1] : ' ';
    char& c = w[i];
    if (is_vowel(c)) {
      if (rest.starts_with("EV")) w[i + 1] = 'F';
      c = 'A';
    } else if (c == 'Q') {
      c = 'G';
    } else if (c == 'Z') {
      c = 'S';
    } else if (c == 'M') {
      c = 'N';
    } else if (c == 'K') {
      c = next == 'N' ? 'N' : 'C';
    } else if (rest.starts_with("SCH")) {
      w.replace(i, 3, "SSS");
    } else if (rest.starts_with("PH")) {
      w.replace(i, 2, "FF");
    } else if (c == 'H') {
      if (!is_vowel(w[i - 1]) || !is_vowel(next)) c = w[i - 1];
    } else if (c == 'W') {
      if (is_vowel(w[i - 1])) c = w[i - 1];
    }
    if (w[i] != key.back()) key += w[i];
  }
  if (key.size() > 1 && key.back() == 'S') key.pop_back();
  if (key.size() > 2 && key.ends_with("AY")) key.replace(key.size() - 2, 2, "Y");
  if (key.size() > 1 && key.back() == 'A') key.pop_back();
  if (key.size() > kKeyLength) key.resize(kKeyLength);
  return key;
}

}  // namespace vrd::tool::phonetic
