#include "console/keymap.h"

#include <gtest/gtest.h>

// After gtest: curses defines macros (OK, ERR, TRUE) that must not reach gtest's headers.
#include <curses.h>

#include "console/keys.h"

namespace vrd::console {
namespace {

constexpr ExtendedKeyCodes kExtended{600, 601, 602};

TEST(DosKeyText, FunctionKeys) {
  struct Case {
    int code;
    std::string text;
  };
  const Case cases[] = {
      {KEY_HOME, key::ext(71)},
      {KEY_A1, key::ext(71)},
      {KEY_FIND, key::ext(71)},
      {KEY_UP, key::ext(72)},
      {KEY_PPAGE, key::ext(73)},
      {KEY_A3, key::ext(73)},
      {KEY_LEFT, key::ext(75)},
      {KEY_RIGHT, key::ext(77)},
      {KEY_END, key::ext(79)},
      {KEY_C1, key::ext(79)},
      {KEY_SELECT, key::ext(79)},
      {KEY_DOWN, key::ext(80)},
      {KEY_NPAGE, key::ext(81)},
      {KEY_C3, key::ext(81)},
      {KEY_IC, key::ext(82)},
      {KEY_DC, key::ext(83)},
      {KEY_F(1), key::ext(59)},
      {KEY_F(10), key::ext(68)},
      {KEY_F(11), key::ext(133)},
      {KEY_F(12), key::ext(134)},
      {600, key::ext(115)},
      {601, key::ext(116)},
      {602, key::ext(117)},
      {KEY_ENTER, "\r"},
      {KEY_BACKSPACE, "\b"},
      {KEY_F(13), ""},
      {KEY_B2, ""},
      {KEY_MOUSE, ""},
      {KEY_SLEFT, ""},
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
      {13, "\r"},     {10, "\r"},     {127, "\b"}, {8, "\b"},  {9, "\t"},  {27, "\x1b"},
      {1, "\x01"},    {0, ""},        {'a', "a"},  {' ', " "}, {'~', "~"}, {U'é', "\x82"},
      {U'ü', "\x81"}, {U'═', "\xcd"}, {U'€', ""},  {U'☺', ""}, {0x85, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos_key_text(OK, c.ch, kExtended), c.text) << c.ch;
  }
}

TEST(DosKeyText, UndefinedExtendedKeysMatchNothing) {
  EXPECT_EQ(dos_key_text(KEY_CODE_YES, 600, ExtendedKeyCodes{}), "");
  EXPECT_EQ(dos_key_text(ERR, 'a', kExtended), "");
}

}  // namespace
}  // namespace vrd::console
