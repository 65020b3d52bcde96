#include "text/cp437.h"
#include "text/quote.h"

#include <gtest/gtest.h>

#include <cwctype>

namespace vrd::text {
namespace {

TEST(Cp437, Glyphs) {
  struct Case {
    std::uint8_t byte;
    char32_t glyph;
  };
  const Case cases[] = {
      {0, U' '},   {1, U'☺'},   {31, U'▼'},  {32, U' '},       {65, U'A'},
      {126, U'~'}, {127, U'⌂'}, {128, U'Ç'}, {175, U'»'},      {176, U'░'},
      {178, U'▓'}, {193, U'┴'}, {205, U'═'}, {215, U'╫'},      {216, U'╪'},
      {223, U'▀'}, {247, U'≈'}, {254, U'■'}, {255, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437_glyph(c.byte), c.glyph) << int(c.byte);
  }
}

// Database text may hold any byte: none may reach the terminal as a control character.
TEST(Cp437, EveryByteShowsAsPrintable) {
  for (int b = 0; b < 256; ++b) {
    char32_t g = cp437_glyph(static_cast<std::uint8_t>(b));
    EXPECT_FALSE(g < 32 || (g >= 127 && g < 160)) << b;
    char a = cp437_ascii(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(a >= 32 && a < 127) << b;
  }
}

TEST(Cp437, TypedCharactersMapBack) {
  for (int b = 32; b < 256; ++b) {
    if (b == 127) continue;
    auto byte = static_cast<std::uint8_t>(b);
    EXPECT_EQ(cp437_byte(cp437_glyph(byte)), byte) << b;
  }
  EXPECT_EQ(cp437_byte(U'☺'), std::nullopt);  // a control code's picture is not a typed byte
  EXPECT_EQ(cp437_byte(U'⌂'), std::nullopt);
  EXPECT_EQ(cp437_byte(U'€'), std::nullopt);
  EXPECT_EQ(cp437_byte(U'\u0085'), std::nullopt);
}

// Text from outside becomes screen bytes without ever passing a byte through unread.
TEST(Cp437, Utf8ToScreenBytes) {
  struct Case {
    std::string utf8, screen;
  } cases[] = {
      {"Plain ~", "Plain ~"},
      {"\xC3\x87\xC2\xA0\xE2\x96\xA0", "\x80\xFF\xFE"},   // Ç, no-break space, ■
      {"\xE2\x98\xBA\xE2\x8C\x82", "\x01\x7F"},           // pictures of the control codes
      {"\x01\x7F\xC2\x9B", "U+0001U+007FU+009B"},         // the control codes themselves
      {"\xE2\x82\xAC\xF0\x9F\x98\x80", "U+20ACU+1F600"},  // characters the code page lacks
      {std::string("a\0b", 3), "aU+0000b"},
      {"\xC3(\xE2\x82 \xC0\xAF\xED\xA0\x80\xFF",
       "U+FFFD(U+FFFDU+FFFD U+FFFDU+FFFDU+FFFDU+FFFDU+FFFDU+FFFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen_text(c.utf8), c.screen) << c.screen;
  }
}

TEST(Cp437, AsciiStandIns) {
  EXPECT_EQ(cp437_ascii('A'), 'A');
  EXPECT_EQ(cp437_ascii(0x82), 'e');  // é
  EXPECT_EQ(cp437_ascii(205), '=');   // ═
  EXPECT_EQ(cp437_ascii(179), '|');   // │
  EXPECT_EQ(cp437_ascii(178), '#');   // ▓
}

}  // namespace
}  // namespace vrd::text
