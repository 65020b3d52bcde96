// Phonetic codes that register indexes use, each written from its published description:
//   American Soundex, as the US National Archives states the census coding rules;
//   Daitch-Mokotoff Soundex, as Gary Mokotoff and Randy Daitch published its chart and rules;
//   NYSIIS, the original of R. L. Taft, "Name Search Techniques" (1970), its key cut to 6;
//   Metaphone, the original of Lawrence Philips (Computer Language, December 1990).
// Each takes a name in ASCII and codes its letters A-Z in either case as one word: anything else
// (blanks, hyphens, apostrophes, digits) is left out, so "Ben Aron" codes as "Benaron". A name
// without letters has no code.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vrd::tool::phonetic {

// A letter and three digits ("R163"); empty without letters.
std::string soundex(std::string_view name);

// Every six-digit code of the name, sorted, without repeats: letters that sound one of two ways
// (C, CH, CK, J, RS, RZ) give a code for each. Empty without letters.
std::vector<std::string> daitch_mokotoff(std::string_view name);

// Up to 6 capital letters ("WATCAN"); empty without letters.
std::string nysiis(std::string_view name);

// Capital letters, with X for "sh" and 0 for "th" ("0MPSN"); empty without letters.
std::string metaphone(std::string_view name);

// A code by name: how `vrdtool find --code` reaches it. Two names sound alike under a code when
// they have a key in common.
struct Code {
  std::string_view name;
  std::vector<std::string> (*keys)(std::string_view name);
};

// soundex, daitch-mokotoff, nysiis, metaphone.
std::span<const Code> codes();

// Whether two sorted key lists have a key in common.
bool share_key(const std::vector<std::string>& a, const std::vector<std::string>& b);

}  // namespace vrd::tool::phonetic
