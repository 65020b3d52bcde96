#include "console/keymap.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <string>
#include <string_view>

// After gtest: curses defines macros (OK, ERR, TRUE) that must not reach gtest's headers.
#include <curses.h>

#include "console/keys.h"

namespace vrd::console {
namespace {

constexpr ExtendedKeyCodes kExtended{600, 601, 602, 603, 604, 605, 606, 607};
const std::string kUnknown = key::ext(0);

TEST(DosKeyText, FunctionKeys) {
  struct Case {
    int code;
    std::string text;
  };
  const Case cases[] = {
      {KEY_HOME, key::ext(71)},   {KEY_A1, key::ext(71)},
      {KEY_FIND, key::ext(71)},   {KEY_UP, key::ext(72)},
      {KEY_PPAGE, key::ext(73)},  {KEY_A3, key::ext(73)},
      {KEY_LEFT, key::ext(75)},   {KEY_RIGHT, key::ext(77)},
      {KEY_END, key::ext(79)},    {KEY_C1, key::ext(79)},
      {KEY_SELECT, key::ext(79)}, {KEY_DOWN, key::ext(80)},
      {KEY_NPAGE, key::ext(81)},  {KEY_C3, key::ext(81)},
      {KEY_IC, key::ext(82)},     {KEY_DC, key::ext(83)},
      {KEY_F(1), key::ext(59)},   {KEY_F(10), key::ext(68)},
      {KEY_F(11), key::ext(133)}, {KEY_F(12), key::ext(134)},
      {KEY_F(13), key::ext(84)},  // Shift+F1
      {KEY_F(22), key::ext(93)},  {KEY_F(23), key::ext(135)},
      {KEY_F(24), key::ext(136)}, {KEY_F(25), key::ext(94)},  // Ctrl+F1
      {KEY_F(34), key::ext(103)}, {KEY_F(35), key::ext(137)},
      {KEY_F(36), key::ext(138)}, {KEY_F(37), key::ext(94)},  // Ctrl+Shift+F1 as Ctrl+F1
      {KEY_F(46), key::ext(103)}, {KEY_F(47), key::ext(137)},
      {KEY_F(48), key::ext(138)}, {KEY_F(49), key::ext(104)},  // Alt+F1
      {KEY_F(58), key::ext(113)}, {KEY_F(59), key::ext(139)},
      {KEY_F(60), key::ext(140)}, {KEY_BTAB, key::ext(15)},
      {KEY_B2, key::ext(76)},     {600, key::ext(115)},
      {601, key::ext(116)},       {602, key::ext(117)},
      {603, key::ext(141)},       {604, key::ext(145)},
      {605, key::ext(119)},       {606, key::ext(132)},
      {607, key::ext(118)},       {KEY_ENTER, "\r"},
      {KEY_BACKSPACE, "\b"},      {KEY_F(0), kUnknown},
      {KEY_F(61), kUnknown},      {KEY_MOUSE, kUnknown},
      {KEY_SLEFT, kUnknown},      {608, kUnknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos_key_text(KEY_CODE_YES, c.code, kExtended), c.text) << keyname(c.code);
  }
}

TEST(DosKeyText, Characters) {
  struct Case {
    std::uint32_t ch;
    std::string text;
  };
  const Case cases[] = {
      {13, "\r"},
      {10, "\r"},
      {127, "\b"},
      {8, "\b"},
      {9, "\t"},
      {27, "\x1b"},
      {1, "\x01"},
      {0, ""},
      {'a', "a"},
      {' ', " "},
      {'~', "~"},
      {U'é', "\x82"},
      {U'ü', "\x81"},
      {U'═', "\xcd"},
      // Outside code page 437: the transliteration when it is one character, else refused.
      {U'ř', "r"},
      {U'ą', "a"},
      {U'Ł', "L"},
      {U'€', kUnknown},
      {U'中', kUnknown},
      {U'☺', kUnknown},
      {0x85, kUnknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos_key_text(OK, c.ch, kExtended), c.text) << c.ch;
  }
}

TEST(DosKeyText, UndefinedExtendedKeysMatchNothing) {
  EXPECT_EQ(dos_key_text(KEY_CODE_YES, 600, ExtendedKeyCodes{}), kUnknown);
  EXPECT_EQ(dos_key_text(ERR, 'a', kExtended), "");
}

TEST(EscapeKeyText, AltKeysAndBareEscape) {
  struct Case {
    int result;  // of the read right after the Escape
    std::uint32_t ch;
    std::string text;
  };
  const Case cases[] = {
      {ERR, 0, "\x1b"},
      {OK, 'q', key::ext(16)},
      {OK, 'P', key::ext(25)},
      {OK, 'a', key::ext(30)},
      {OK, 'L', key::ext(38)},
      {OK, 'z', key::ext(44)},
      {OK, 'x', key::ext(45)},
      {OK, 'M', key::ext(50)},
      {OK, '1', key::ext(120)},
      {OK, '9', key::ext(128)},
      {OK, '0', key::ext(129)},
      {OK, 'O', key::ext(24)},
      {OK, '[', kUnknown},
      {OK, ' ', kUnknown},
      {OK, 27, kUnknown},
      {OK, 13, kUnknown},
      {OK, 'q' + 0x100, kUnknown},
      {OK, U'é', kUnknown},
      {KEY_CODE_YES, KEY_UP, kUnknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escape_key_text(c.result, c.ch), c.text) << c.result << ' ' << c.ch;
  }
}

// What `bytes` typed in one burst decode to, U+FFFD standing for each undecodable run, as the
// terminal backend uses the decoder.
std::u32string decode(std::string_view bytes) {
  std::u32string out;
  CharDecoder decoder;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    switch (decoder.push(static_cast<std::uint8_t>(bytes[i]))) {
      case CharDecoder::Step::kChar:
        out += decoder.ch();
        break;
      case CharDecoder::Step::kBad:
        out += U'\uFFFD';
        break;
      case CharDecoder::Step::kBadBefore:
        out += U'\uFFFD';
        --i;  // pushed again
        break;
      case CharDecoder::Step::kMore:
        break;
    }
  }
  return out;
}

TEST(CharDecoder, UndecodableBytesCostOnlyThemselvesInUtf8) {
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  ASSERT_NE(utf8, static_cast<locale_t>(0)) << "no C.UTF-8 locale";
  locale_t previous = uselocale(utf8);
  struct Case {
    std::string bytes;
    std::u32string chars;
  } cases[] = {
      {"Abcd", U"Abcd"},
      {"Ab\xff"
       "cd",
       U"Ab\uFFFDcd"},
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", U"\u00e9\u20ac\U0001F600"},
      {"\x80\xbf", U"\uFFFD\uFFFD"},  // continuation bytes without a start
      {"\xe2\x82"
       "c",
       U"\uFFFDc"},  // a character cut short counts once; what cut it is kept
      {"\xe2\xff\xc3\xa9", U"\uFFFD\uFFFD\u00e9"},
      {"\xe2\x82\x1b[A", U"\uFFFD\x1b[A"},
      {"\xc0\xaf", U"\uFFFD\uFFFD"},  // an overlong "/"
      {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode(c.bytes), c.chars) << ::testing::PrintToString(c.bytes);
  }
  uselocale(previous);
  freelocale(utf8);
}

}  // namespace
}  // namespace vrd::console
