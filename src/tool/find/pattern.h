// How find's name filters compare a wanted text with a name (both folded, or both bytes): a text
// with the wildcards ? (one character) or * (any run) must match the whole name, \? and \* standing
// for the characters themselves; a plain text starts the name, or one of its words.
#pragma once

#include <string_view>
#include <vector>

namespace vrd::tool {

// Whether the text holds ? or *, escaped or not: then it is a pattern for the whole name.
bool is_pattern(std::string_view text);

// A pattern read once, then matched against many names.
class Pattern {
 public:
  explicit Pattern(std::string_view pattern);
  // Whether it matches the whole text.
  bool matches(std::string_view text) const;

 private:
  // One place: a character to match, any one character, or any run.
  struct Place {
    enum Kind { kChar, kOne, kRun } kind;
    char c;
  };
  std::vector<Place> places_;
};

// Whether `want` starts the text or one of its words: "ann" starts a word of "mary ann". A word
// starts after anything but a letter or digit (a blank, a hyphen, a full stop); bytes past ASCII
// count as letters.
bool starts_a_word(std::string_view text, std::string_view want);

}  // namespace vrd::tool
