// Outside text into code page 437: the glyph table first, then the C library's transliteration,
// each change counted by kind.
#include "text/translit.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace vrd::text {
namespace {

struct Case {
  const char* utf8;
  std::string cp437;
  std::optional<Change> change;
};

void expect_table() {
  const Case cases[] = {
      {"A", "A", std::nullopt},
      {"\u263A", "\x01", std::nullopt},     // ☺, the picture of byte 1
      {"\u2302", "\x7F", std::nullopt},     // ⌂, byte 127
      {"\u00E9", "\x82", std::nullopt},     // é
      {"\u00DF", "\xE1", std::nullopt},     // ß
      {"\u00A0", "\xFF", std::nullopt},     // no-break space
      {"\u0159", "r", Change::kNearest},    // ř
      {"\u0141", "L", Change::kNearest},    // Ł
      {"\u00D8", "O", Change::kNearest},    // Ø
      {"\u0153", "oe", Change::kSeveral},   // œ
      {"\u20AC", "EUR", Change::kSeveral},  // €
      {"\u4E2D", "?", Change::kUnknown},    // 中
      {"?", "?", std::nullopt},             // a question mark is itself
      {"\u200B", "", Change::kDropped},     // zero-width space
      {"\t", " ", Change::kControl},
      {"\x7F", " ", Change::kControl},
      {"\u0085", " ", Change::kControl},
      {"\u266A", " ", Change::kUnstorable},    // ♪ alone: byte 13 needs a line feed after it
      {"\u2192", " ", Change::kUnstorable},    // →: byte 26 ends a text file
      {"\u266A\u25D9", "\r\n", std::nullopt},  // ♪◙ is a line end the files hold
      {"\xC3", "?", Change::kMalformed},
  };
  for (const Case& c : cases) {
    Tally tally;
    EXPECT_EQ(to_cp437(c.utf8, &tally), c.cp437) << c.utf8;
    EXPECT_EQ(tally.total(), c.change ? 1 : 0) << c.utf8;
    if (c.change) {
      EXPECT_EQ(tally.by_change[static_cast<std::size_t>(*c.change)].count, 1) << c.utf8;
    }
  }
}

TEST(Translit, EachCharacterBecomesItsByteOrItsNearestText) {
  expect_table();
}

// Run alone by ctest under LC_ALL=C and LC_ALL=C.UTF-8: the program's locale, taken from the
// environment as vrdview takes it, changes nothing.
TEST(Translit, TheEnvironmentsLocaleChangesNothing) {
  ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
  expect_table();
  std::setlocale(LC_ALL, "C");
}

TEST(Translit, NamesKeepWhatCodePage437HasAndCountTheRest) {
  Tally tally;
  EXPECT_EQ(to_cp437("Dvo\u0159\u00E1k \u0141\u00F3d\u017A \u00D8resund", &tally),
            "Dvor\xA0k L\xA2"
            "dz Oresund");
  const Tally::Entry& nearest = tally.by_change[static_cast<std::size_t>(Change::kNearest)];
  EXPECT_EQ(nearest.count, 4);
  EXPECT_EQ(nearest.example, U'\u0159');  // the first one met
  EXPECT_EQ(nearest.replaced, "r");
}

TEST(Translit, TypedCharactersGiveOneByteOrNone) {
  EXPECT_EQ(typed_cp437(U'a'), std::optional<std::uint8_t>('a'));
  EXPECT_EQ(typed_cp437(U'\u00E9'), std::optional<std::uint8_t>(0x82));
  EXPECT_EQ(typed_cp437(U'\u0159'), std::optional<std::uint8_t>('r'));  // Dvořák types as Dvorák
  EXPECT_EQ(typed_cp437(U'\u0105'), std::optional<std::uint8_t>('a'));  // ą
  EXPECT_EQ(typed_cp437(U'\u0153'), std::nullopt);                      // œ is two letters
  EXPECT_EQ(typed_cp437(U'\u4E2D'), std::nullopt);
  EXPECT_EQ(typed_cp437(U'\u263A'), std::nullopt);  // a picture of a control byte is not typed
  EXPECT_EQ(typed_cp437(U'\x1B'), std::nullopt);
}

}  // namespace
}  // namespace vrd::text
