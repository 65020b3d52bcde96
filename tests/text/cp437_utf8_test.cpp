// Code page 437 <-> UTF-8.
#include "text/cp437.h"

#include <gtest/gtest.h>

namespace vrd::text {
namespace {

// Byte 0 is not part of the loop. Looking at the first UTF-8 byte is enough to rule out a low
// control character, because a longer sequence starts at 0xC2 or above, and DEL is compared on its
// own.
TEST(Cp437, EveryByteRoundTripsThroughAPrintableCharacter) {
  for (int b = 1; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = cp437_to_utf8(byte);
    EXPECT_FALSE(static_cast<unsigned char>(utf8[0]) < 0x20 || utf8 == "\x7F") << b;
    std::string why;
    EXPECT_EQ(utf8_to_cp437(utf8, why), byte) << b << " " << why;
  }
}

// Each pair is checked in both directions. Bytes that are control codes in ASCII stand for their
// pictures here, so 0x09 gives ○ and not a tab.
TEST(Cp437, KnownGlyphs) {
  const std::pair<std::string, std::string> cases[] = {
      {"Smith", "Smith"}, {"\x82", "é"},      {"\x90", "É"},           {"\x81", "ü"}, {"\x01", "☺"},
      {"\x09", "○"},      {"\x1A", "→"},      {"\x7F", "⌂"},           {"\x9E", "₧"}, {"\xC9", "╔"},
      {"\xE1", "ß"},      {"\xFF", "\u00A0"}, {"M\x81ller", "Müller"},
  };
  for (const auto& [cp437, utf8] : cases) {
    EXPECT_EQ(cp437_to_utf8(cp437), utf8);
    std::string why;
    EXPECT_EQ(utf8_to_cp437(utf8, why), cp437) << utf8;
  }
}

// The message names a character the code page lacks: printable ones in quotes with their code
// point, control codes by code point alone. Malformed input gets one fixed text, whatever the kind
// of damage.
TEST(Cp437, RefusesCharactersOutsideItAndMalformedUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"中", "character \"中\" (U+4E2D) is not in code page 437"},
      {"a\tb", "character U+0009 is not in code page 437"},
      {"\x7F", "character U+007F is not in code page 437"},
      {"😀", "character \"😀\" (U+1F600) is not in code page 437"},
      {"\xC3", "malformed UTF-8"},              // cut short
      {"\x80", "malformed UTF-8"},              // a lone continuation byte
      {"\xC0\xAF", "malformed UTF-8"},          // overlong
      {"\xED\xA0\x80", "malformed UTF-8"},      // a surrogate
      {"\xF4\x90\x80\x80", "malformed UTF-8"},  // past U+10FFFF
  };
  for (const auto& [utf8, message] : cases) {
    std::string why;
    EXPECT_EQ(utf8_to_cp437(utf8, why), std::nullopt) << message;
    EXPECT_EQ(why, message);
  }
}

}  // namespace
}  // namespace vrd::text
