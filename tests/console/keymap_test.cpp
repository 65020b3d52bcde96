#include "console/keymap.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <string>
#include <string_view>

#include "console/keys.h"

namespace vrd::console {
namespace {

const std::string kUnknown = key::ext(0);

// The key text a terminfo key capability stands for; "none" where it is not read at all.
std::string text_of(const std::string& name) {
  for (const KeyCapability& k : key_capabilities()) {
    if (k.name == name) return k.text;
  }
  return "none";
}

TEST(KeyCapabilities, KeyTexts) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"khome", key::ext(71)},  {"ka1", key::ext(71)},    {"kfnd", key::ext(71)},
      {"kcuu1", key::ext(72)},  {"kpp", key::ext(73)},    {"ka3", key::ext(73)},
      {"kcub1", key::ext(75)},  {"kcuf1", key::ext(77)},  {"kend", key::ext(79)},
      {"kc1", key::ext(79)},    {"kslt", key::ext(79)},   {"kcud1", key::ext(80)},
      {"knp", key::ext(81)},    {"kc3", key::ext(81)},    {"kich1", key::ext(82)},
      {"kdch1", key::ext(83)},  {"kf1", key::ext(59)},    {"kf10", key::ext(68)},
      {"kf11", key::ext(133)},  {"kf12", key::ext(134)},  {"kf13", key::ext(84)},  // Shift+F1
      {"kf22", key::ext(93)},   {"kf23", key::ext(135)},  {"kf24", key::ext(136)},
      {"kf25", key::ext(94)},  // Ctrl+F1
      {"kf34", key::ext(103)},  {"kf35", key::ext(137)},  {"kf36", key::ext(138)},
      {"kf37", key::ext(94)},  // Ctrl+Shift+F1 as Ctrl+F1
      {"kf46", key::ext(103)},  {"kf47", key::ext(137)},  {"kf48", key::ext(138)},
      {"kf49", key::ext(104)},  // Alt+F1
      {"kf58", key::ext(113)},  {"kf59", key::ext(139)},  {"kf60", key::ext(140)},
      {"kcbt", key::ext(15)},   {"kb2", key::ext(76)},    {"kLFT5", key::ext(115)},
      {"kRIT5", key::ext(116)}, {"kEND5", key::ext(117)}, {"kUP5", key::ext(141)},
      {"kDN5", key::ext(145)},  {"kHOM5", key::ext(119)}, {"kPRV5", key::ext(132)},
      {"kNXT5", key::ext(118)}, {"kent", "\r"},           {"kbs", "\b"},
      {"kf0", kUnknown},        {"kf61", kUnknown},       {"kLFT", kUnknown},
      {"kLFT2", kUnknown},      {"kDC7", kUnknown},       {"kmous", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(text_of(c.name), c.text) << c.name;
}

// The Ctrl+ cursor keys the prompts use claim their bytes before any other key capability.
TEST(KeyCapabilities, CtrlCursorKeysComeFirst) {
  const auto& keys = key_capabilities();
  ASSERT_GE(keys.size(), 8u);
  EXPECT_EQ(keys[0].name, "kLFT5");
  EXPECT_EQ(keys[7].name, "kNXT5");
}

TEST(CharacterKeyText, Characters) {
  struct Case {
    char32_t ch;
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
    EXPECT_EQ(character_key_text(c.ch), c.text) << static_cast<std::uint32_t>(c.ch);
  }
}

TEST(AltKeyText, LettersAndDigits) {
  struct Case {
    char32_t ch;
    std::string text;
  };
  const Case cases[] = {
      {'q', key::ext(16)},  {'P', key::ext(25)},  {'a', key::ext(30)}, {'L', key::ext(38)},
      {'z', key::ext(44)},  {'x', key::ext(45)},  {'M', key::ext(50)}, {'1', key::ext(120)},
      {'9', key::ext(128)}, {'0', key::ext(129)}, {'O', key::ext(24)}, {'[', kUnknown},
      {' ', kUnknown},      {27, kUnknown},       {13, kUnknown},      {'q' + 0x100, kUnknown},
      {U'é', kUnknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(alt_key_text(c.ch), c.text) << static_cast<std::uint32_t>(c.ch);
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
