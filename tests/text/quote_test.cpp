// The forms of outside text in messages.
#include "text/quote.h"

#include <gtest/gtest.h>

namespace vrd::text {
namespace {

// Control characters become U+ and their code, broken bytes become \x and two hex digits, and
// quoting puts quotes around the same result.
TEST(Quote, MessageForms) {
  struct Case {
    std::string in, sanitized, quoted;
  } cases[] = {
      {"Dvořák", "Dvořák", "\"Dvořák\""},
      {"a\nb\tc\x1B[2J", "aU+000AbU+0009cU+001B[2J", "\"aU+000AbU+0009cU+001B[2J\""},
      {"\xC2\x9B\x7F", "U+009BU+007F", "\"U+009BU+007F\""},  // C1 control and DEL
      {"bad\xFF\xC3", "bad\\xFF\\xC3", "\"bad\\xFF\\xC3\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sanitized(c.in), c.sanitized) << c.sanitized;
    EXPECT_EQ(text::quoted(c.in), c.quoted) << c.sanitized;
  }
  // The flag lets line feeds through, but the bell is still escaped.
  EXPECT_EQ(sanitized("one\ntwo\x07", true), "one\ntwoU+0007");
  EXPECT_EQ(text::quoted("abcdef", 3), "\"abc\"...");
  // The explicit length of 8 keeps the final zero byte, which a plain literal would lose.
  EXPECT_EQ(quoted_cp437(std::string("M\x81ller\x01\0", 8)), "\"Müller☺U+0000\"");
  EXPECT_EQ(describe(U'ř'), "\"ř\" (U+0159)");
  EXPECT_EQ(describe(U'\t'), "U+0009");
}

}  // namespace
}  // namespace vrd::text
