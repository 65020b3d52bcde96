#include "db/packed.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/packed_oracle.h"

namespace vrd::db {
namespace {

std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(static_cast<char>(c));
  return s;
}

TEST(Dictionaries, HaveTheirLengthsAndASeparatorBeforeEveryEntry) {
  ASSERT_EQ(first_dictionary().size(), 32u);
  ASSERT_EQ(second_dictionary().size(), 456u);
  for (std::size_t i = 0; i < 32; i += 4) EXPECT_EQ(first_dictionary()[i], '~') << i;
  for (std::size_t i = 0; i < 456; i += 3) EXPECT_EQ(second_dictionary()[i], '~') << i;
}

TEST(Unpack, DecodesEachKindOfCode) {
  struct Case {
    std::string packed;
    std::string text;
  } cases[] = {
      {"", ""},
      {bytes({53, 79, 75, 123}), "Smith"},
      {bytes({53, 1, 123}), "S{"},
      {bytes({2}), " "},
      {bytes({0}), "\x1e"},
      {bytes({92}), "z"},
      {bytes({93}), "+"},
      {bytes({13}), "+"},
      {bytes({254}), "8"},
      {bytes({26}), "8"},
      {bytes({94}), ".  "},
      {bytes({95}), ".\r\n"},
      {bytes({96, 97, 98, 99, 100, 101}), "andthefornotingies"},
      {bytes({102}), "\r\n"},
      {bytes({103, 123, 124, 125}), "abthshph"},
      {bytes({229, 247, 252, 253}), "s   , . "},
      {bytes({255}), ""},
      {bytes({67, 255, 67}), "aa"},
      {bytes({67, 1}), "a"},  // a dangling escape adds nothing
      {bytes({1, 1, 67}),
       "\x01"
       "a"},  // the escaped byte is not interpreted
      {bytes({1, 102, 1, 255}), "f\xff"},
      {bytes({1, 0, 1, 13}), std::string("\0\r", 2)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(unpack(c.packed), c.text) << ::testing::PrintToString(c.packed);
    EXPECT_EQ(unpacked_size(c.packed), c.text.size()) << ::testing::PrintToString(c.packed);
  }
}

TEST(Unpack, SecondDictionaryCodesFollowTheirTable) {
  // Codes 102..253 in order, as two-character texts.
  const std::string table =
      "\r\nabacadaeafagah"
      "aialamanaparasat"
      "avawaxayazthshph"
      "drflfrghglgrmmmn"
      "msmtndnknmnnnsnt"
      "prpsptqurdrsrtds"
      "fsgslsssstswtrts"
      "ttxteaebedefegeh"
      "eielemenepereset"
      "ewexeyibidieifig"
      "iliminirisitoaob"
      "ocodoeofogohoiol"
      "omonoooporotowoy"
      "uaubucudufuguhul"
      "umunupurusutbydy"
      "kylymynypyrysys "
      "t b d e f g h k "
      "l m n o p r v w "
      "y   ) ! ; : , . ";
  ASSERT_EQ(table.size(), 2u * 152);
  for (int c = 102; c <= 253; ++c) {
    EXPECT_EQ(unpack(bytes({c})), table.substr(2 * (c - 102), 2)) << "code " << c;
  }
}

TEST(Pack, PinnedEncodings) {
  struct Case {
    std::string text;
    PackTarget target;
    std::string packed;
  } cases[] = {
      {"", PackTarget::kLine, ""},
      {"+8", PackTarget::kLine, bytes({93, 254})},
      {"thing", PackTarget::kLine, bytes({123, 100})},  // longest entries: "th", "ing"
      {"the and", PackTarget::kLine, bytes({97, 2, 96})},
      {".  x.\r\n", PackTarget::kLine, bytes({94, 90, 95})},
      {"a\r\nb", PackTarget::kLine, bytes({67, 102, 68})},
      {"a\nb", PackTarget::kLine, bytes({67, 1, 10, 68})},
      {"{\x1f\xc8\x01", PackTarget::kLine, bytes({1, 123, 1, 31, 1, 200, 1, 1})},
      // Character 30 is byte 0, which text lines drop; surnames may hold it.
      {"\x1e", PackTarget::kLine, bytes({1, 30})},
      {"\x1e", PackTarget::kSurname, bytes({0})},
      {std::string("\0", 1), PackTarget::kSurname, bytes({1, 0})},
      // "(" is byte 10: at the end of a line it would take the line end's CR into the line.
      {"(x(", PackTarget::kLine, bytes({10, 90, 1, 40})},
      {"(x(", PackTarget::kSurname, bytes({10, 90, 10})},
      // ">" is byte 32: at the end of a surname it would be stripped as padding.
      {"X>Y>", PackTarget::kSurname, bytes({58, 32, 59, 1, 62})},
      {"X>Y>", PackTarget::kLine, bytes({58, 32, 59, 32})},
      {"Abcdefghij", PackTarget::kSurname, bytes({35, 68, 69, 70, 163, 129, 75, 76})},
  };
  for (const auto& c : cases) {
    PackResult r = pack(c.text, c.target);
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(c.text) << ": " << r.error;
    EXPECT_EQ(r.bytes, c.packed) << ::testing::PrintToString(c.text);
    EXPECT_EQ(unpack(r.bytes), c.text);
  }
}

TEST(Pack, RefusesTextThatCannotBeStored) {
  struct Case {
    std::string text;
    PackTarget target;
    std::string reason_part;
  } cases[] = {
      {"ab\x1a", PackTarget::kLine, "character 26"},
      {"\x1a", PackTarget::kSurname, "character 26"},
      {"a\rb", PackTarget::kLine, "character 13"},
      {"a\r", PackTarget::kSurname, "character 13"},
      {std::string("a\0b", 3), PackTarget::kLine, "character 0"},
      {"ab\n", PackTarget::kLine, "character 10"},
      {"Qwxzqwxzqwx", PackTarget::kSurname, "11 bytes"},
      {"\x80\x81\x82\x83\x84\x85", PackTarget::kSurname, "12 bytes"},
  };
  for (const auto& c : cases) {
    PackResult r = pack(c.text, c.target);
    EXPECT_FALSE(r.ok) << ::testing::PrintToString(c.text);
    EXPECT_NE(r.error.find(c.reason_part), std::string::npos)
        << ::testing::PrintToString(c.text) << " gave: " << r.error;
  }
}

// Random text weighted toward letters and dictionary pairs, with every byte value possible.
std::string random_text(std::mt19937& rng, std::size_t max_len) {
  static const std::string common = "abcdefghilmnoprstuy ,.()>+8\r\nAEHJPSTW";
  std::uniform_int_distribution<std::size_t> len(0, max_len);
  std::uniform_int_distribution<int> pick(0, 9);
  std::uniform_int_distribution<std::size_t> from_common(0, common.size() - 1);
  std::uniform_int_distribution<int> any(0, 255);
  std::string s(len(rng), ' ');
  for (char& c : s) c = pick(rng) < 8 ? common[from_common(rng)] : static_cast<char>(any(rng));
  return s;
}

bool has_lone_cr(const std::string& t) {
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\r' && (i + 1 == t.size() || t[i + 1] != '\n')) return true;
  }
  return false;
}

// Packs `text`: either it is refused, and only when it holds a character that cannot be stored
// (or, as a surname, packs too long), or it unpacks to itself and keeps to the stored byte rules.
// Returns whether it was stored.
bool expect_stored_or_refused(const std::string& text, PackTarget target) {
  const bool line = target == PackTarget::kLine;
  PackResult r = pack(text, target);
  bool storable = text.find('\x1a') == std::string::npos && !has_lone_cr(text);
  if (line) {
    storable = storable && text.find('\0') == std::string::npos &&
               !(text.ends_with('\n') && !text.ends_with("\r\n"));
  }
  if (!r.ok) {
    // Only an unstorable character, or a surname too long, is refused.
    const bool too_long = !line && r.error.starts_with("packs to");
    EXPECT_TRUE(!storable || too_long) << ::testing::PrintToString(text) << ": " << r.error;
    EXPECT_FALSE(r.error.empty());
    return false;
  }
  EXPECT_TRUE(storable) << ::testing::PrintToString(text);
  EXPECT_EQ(unpack(r.bytes), text) << ::testing::PrintToString(text);
  EXPECT_EQ(r.bytes.find('\r'), std::string::npos);
  EXPECT_EQ(r.bytes.find('\x1a'), std::string::npos);
  if (line) {
    EXPECT_EQ(r.bytes.find('\0'), std::string::npos);
    EXPECT_FALSE(r.bytes.ends_with('\n')) << ::testing::PrintToString(text);
  } else {
    EXPECT_LE(r.bytes.size(), 10u);
    EXPECT_FALSE(r.bytes.ends_with(' ')) << ::testing::PrintToString(text);
  }
  return true;
}

TEST(Pack, RoundTripsRandomTextAndKeepsToTheStoredByteRules) {
  std::mt19937 rng(20240611);
  int accepted[2] = {0, 0};
  for (int n = 0; n < 20000; ++n) {
    const std::string text = random_text(rng, n % 2 == 0 ? 40 : 12);
    for (PackTarget target : {PackTarget::kLine, PackTarget::kSurname}) {
      if (expect_stored_or_refused(text, target)) ++accepted[target == PackTarget::kLine ? 0 : 1];
    }
  }
  EXPECT_GT(accepted[0], 5000);
  EXPECT_GT(accepted[1], 2000);
}

// Every text of one or two bytes, and of three bytes from the characters with rules of their own
// (line end, file end, byte 0, what packs to bytes 0, 10, 13 or 32, dictionary starts).
std::vector<std::string> short_texts() {
  std::vector<std::string> texts;
  for (int a = 0; a < 256; ++a) {
    texts.push_back(std::string(1, static_cast<char>(a)));
    for (int b = 0; b < 256; ++b) texts.push_back({static_cast<char>(a), static_cast<char>(b)});
  }
  const std::string special("\r\n\x1a\0\x1e(>+8.t h~\x01\xff", 16);
  for (char a : special) {
    for (char b : special) {
      for (char c : special) texts.push_back({a, b, c});
    }
  }
  return texts;
}

// Every short text ends in a result: the packer's walk never stands still.
TEST(Pack, EveryShortTextIsStoredOrRefused) {
  const std::vector<std::string> texts = short_texts();
  for (const std::string& text : texts) {
    for (PackTarget target : {PackTarget::kLine, PackTarget::kSurname}) {
      expect_stored_or_refused(text, target);
      if (HasFailure()) return;  // one text's report is enough
    }
  }
}

// The indexed packer gives the bytes, or the refusal, of the one that tries every entry at every
// position (its message, to which a surname too long adds how much of it fits): on every short
// text and random text weighted toward the dictionary entries.
TEST(Pack, AgreesWithThePackerThatScansEveryEntry) {
  std::vector<std::string> texts = short_texts();
  std::mt19937 rng(7);
  for (int n = 0; n < 20000; ++n) texts.push_back(random_text(rng, n % 2 == 0 ? 60 : 12));
  texts.push_back("the ingles and forties. Not  for the notings.\r\nab, ph; sh: th) th! y ");
  for (const std::string& text : texts) {
    for (PackTarget target : {PackTarget::kLine, PackTarget::kSurname}) {
      const PackResult fast = pack(text, target);
      const PackResult slow = test::pack_by_scan(text, target);
      ASSERT_EQ(fast.ok, slow.ok) << ::testing::PrintToString(text);
      ASSERT_EQ(fast.bytes, slow.bytes) << ::testing::PrintToString(text);
      // A surname too long for its record is now also told how much of it fits.
      ASSERT_TRUE(fast.error.starts_with(slow.error) && fast.error.empty() == slow.error.empty())
          << ::testing::PrintToString(text) << ": " << fast.error << " / " << slow.error;
    }
  }
}

}  // namespace
}  // namespace vrd::db
