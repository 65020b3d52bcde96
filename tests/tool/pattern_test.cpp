// find's name patterns and word starts, case by case.
#include "tool/find/pattern.h"

#include <gtest/gtest.h>

namespace vrd::tool {
namespace {

TEST(Pattern, MatchesTheWholeText) {
  const struct {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {
      {"sm?th", "smith", true},
      {"sm?th", "smyth", true},
      {"sm?th", "smth", false},    // ? is exactly one character
      {"sm?th", "smithe", false},  // the whole text
      {"mac*", "mac", true},       // * may be empty
      {"mac*", "macdonald", true},
      {"*son", "jackson", true},
      {"*son", "sons", false},
      {"*a*b", "aab", true},  // a run gives back what a later place needs
      {"*a*b", "aaba", false},
      {"a**b", "ab", true},
      {"*ab*ab", "xabyab", true},
      {"*ab*ab", "xabab", true},
      {"?", "", false},
      {"*", "", true},
      {"\\?", "?", true},  // escaped: the character itself
      {"\\?", "a", false},
      {"a\\*", "a*", true},
      {"a\\*", "ab", false},
      {"a\\\\*", "a\\bc", true},  // an escaped backslash, then a run
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Pattern(c.pattern).matches(c.text), c.match) << c.pattern << " / " << c.text;
  }
}

TEST(Pattern, WordStarts) {
  const struct {
    const char* text;
    const char* want;
    bool match;
  } cases[] = {
      {"mary ann", "ann", true},
      {"annie", "ann", true},
      {"joanna", "ann", false},
      {"anne-marie", "marie", true},
      {"j.paul", "paul", true},
      {"mary ann", "mary a", true},
      {"mary", "", true},
      {"", "", true},
      {"mary", "mary ann", false},
      {"o\x84"
       "ann",
       "ann", false},  // a byte past ASCII is a letter, not a break
  };
  for (const auto& c : cases) {
    EXPECT_EQ(starts_a_word(c.text, c.want), c.match) << c.text << " / " << c.want;
  }
}

}  // namespace
}  // namespace vrd::tool
