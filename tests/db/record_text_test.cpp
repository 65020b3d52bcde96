// The texts of the record line that the viewer and vrdtool share.
#include "db/record_text.h"

#include <gtest/gtest.h>

namespace vrd::db {
namespace {

TEST(DecimalText, SignPositionThenDigits) {
  const struct {
    int value;
    const char* text;
  } cases[] = {{0, " 0"}, {12, " 12"}, {-3, "-3"}, {32767, " 32767"}, {-32768, "-32768"}};
  for (const auto& c : cases) EXPECT_EQ(decimal_text(c.value), c.text) << c.value;
}

TEST(DateText, TrimmedPartsJoinedByOneBlankEach) {
  const struct {
    int day, month, year;
    const char* text;
  } cases[] = {{15, 3, 1850, "15 MAR 1850"},    {0, 3, 1850, " MAR 1850"},
               {15, 0, 1850, "15  1850"},       {0, 0, 1100, "  1100"},
               {31, 13, 2099, "31 ERROR 2099"}, {5, -1, 1850, "5 ERROR 1850"},
               {-15, 0, 350, "-15  350"}};  // a negative packed date splits with signed remainders
  for (const auto& c : cases) EXPECT_EQ(date_text(c.day, c.month, c.year), c.text) << c.text;
}

TEST(Trim, RemovesOnlyBlanksAtBothEnds) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"  a b  ", "a b"}, {"     ", ""}, {"", ""}, {"\tx \t ", "\tx \t"}, {"x", "x"}};
  for (const auto& c : cases) {
    EXPECT_EQ(trim(c.in), c.out) << '"' << c.in << '"';
  }
}

}  // namespace
}  // namespace vrd::db
