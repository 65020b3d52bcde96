// The phonetic codes against the examples of their published descriptions; the source of each row
// is in its comment.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "tool/phonetic/phonetic.h"

namespace vrd::tool::phonetic {
namespace {

struct OneKey {
  const char* name;
  const char* code;
};

TEST(Soundex, PublishedExamples) {
  const OneKey cases[] = {
      // National Archives, "The Soundex Indexing System" (archives.gov, 2007)
      {"Washington", "W252"},
      {"Lee", "L000"},
      {"Gutierrez", "G362"},   // double letters coded once
      {"Pfister", "P236"},     // P and F of one digit: the first letter counts as coded
      {"Jackson", "J250"},     // C, K and S side by side
      {"Tymczak", "T522"},     // a vowel between C-Z and K: both coded
      {"Ashcraft", "A261"},    // S and C of one digit separated by H: coded once
      {"Van Deusen", "V532"},  // a prefix coded as written
      // the table, from the same rules
      {"Robert", "R163"},
      {"Rupert", "R163"},
      {"Rubin", "R150"},
      // National Archives guide as quoted in the ROOTS-L Soundex FAQ
      {"Kuhne", "K500"},
      {"Ebell", "E140"},
      {"Ebelson", "E142"},
      {"Kelly", "K400"},
      {"Buerck", "B620"},
      {"Lloyd", "L300"},
      {"Schaefer", "S160"},
      // Knuth, The Art of Computer Programming 3, 391-392
      {"Euler", "E460"},
      {"Gauss", "G200"},
      {"Hilbert", "H416"},
      {"Knuth", "K530"},
      {"Lukasiewicz", "L222"},
      // letters only, either case; none, no code
      {"o'brien", "O165"},
      {"", ""},
      {"--", ""},
  };
  for (const OneKey& c : cases) EXPECT_EQ(soundex(c.name), c.code) << c.name;
}

TEST(DaitchMokotoff, PublishedExamples) {
  const struct {
    const char* name;
    std::vector<std::string> codes;
  } cases[] = {
      // Mokotoff's rules: too few sounds filled with zeros
      {"GOLDEN", {"583600"}},
      // Mokotoff's rules: H at the start and before a vowel (Haber, Manheim); the longer sound
      // (Mintz: TZ); one code for adjacent sounds of one code (Topf: PF); MN coded as two
      // (Kleinman)
      {"Haber", {"579000"}},
      {"Manheim", {"665600"}},
      {"Mintz", {"664000"}},
      {"Topf", {"370000"}},
      {"Kleinman", {"586660"}},
      // Wikipedia, "Daitch-Mokotoff Soundex", its examples table: AU before a vowel, CH both ways,
      // the RS branch, W and V alike, CK both ways after J both ways
      {"AUERBACH", {"097400", "097500"}},
      {"Uhrbach", {"097400", "097500"}},
      {"Peters", {"734000", "739400"}},
      {"Peterson", {"734600", "739460"}},
      {"Moskowitz", {"645740"}},
      {"Moskovitz", {"645740"}},
      {"Jackson", {"145460", "154600", "445460", "454600"}},
      // Beider and Morse, "Beider-Morse Phonetic Matching", Avotaynu (2008): the RZ branch
      {"Schwarzenegger", {"474659", "479465"}},
      {"Schwartsenegger", {"479465"}},
      // PostgreSQL fuzzystrmatch documentation
      {"George", {"595000"}},
      {"John", {"160000", "460000"}},
      // a name of more than one word coded as one (Mokotoff's rules: Ben Aron as Benaron)
      {"Ben Aron", {"769600"}},
      {"1234", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(daitch_mokotoff(c.name), c.codes) << c.name;
}

TEST(Nysiis, PublishedExamples) {
  const OneKey cases[] = {
      // Rosetta Code, "NYSIIS" task examples
      {"Watkins", "WATCAN"},
      {"O'Daniel", "ODANAL"},
      // String::Nysiis documentation
      {"Larry", "LARY"},
      // worked by Taft's steps, one rule each: MAC- with final S and A dropped; KN- and H after a
      // consonant; PH- and the cut to six; SCH- and final -DT; W after a vowel; EV to AF; K to C
      // first and final AY to Y; final -RT; the first letter kept as it is
      {"MacIntosh", "MCANT"},
      {"Knight", "NAGT"},
      {"Phillipson", "FALAPS"},
      {"Schmidt", "SNAD"},
      {"Brown", "BRAN"},
      {"Bevan", "BAFAN"},
      {"Kennedy", "CANADY"},
      {"Hart", "HAD"},
      {"Evans", "EVAN"},
      {"", ""},
  };
  for (const OneKey& c : cases) EXPECT_EQ(nysiis(c.name), c.code) << c.name;
}

TEST(Metaphone, PublishedExamples) {
  const OneKey cases[] = {
      // worked by Philips' rules (Computer Language, December 1990), one rule each: initial KN-
      // and silent GH; initial WR-; TH as 0; PH as F; SCH as SK; initial X- as S; C before A as K;
      // initial GN-; -DGE- as J; -CIA- as X; initial WH-; final -MB; -TIO- as X; C before Y as S;
      // -CH- as X and Y before a vowel; H before a vowel, GH at the end as K; -SCI- silent;
      // a vowel kept only first (initial AE-)
      {"Knight", "NT"},  {"Wright", "RT"},     {"Thompson", "0MPSN"},
      {"Philip", "FLP"}, {"Schmidt", "SKMTT"}, {"Xavier", "SFR"},
      {"Caesar", "KSR"}, {"Gnome", "NM"},      {"Dodge", "TJ"},
      {"Marcia", "MRX"}, {"White", "WT"},      {"Bomb", "BM"},
      {"Nation", "NXN"}, {"Cynthia", "SN0"},   {"Yacht", "YXT"},
      {"Hugh", "HK"},    {"Science", "SNS"},   {"Aero", "ER"},
      {"", ""},
  };
  for (const OneKey& c : cases) EXPECT_EQ(metaphone(c.name), c.code) << c.name;
}

// Two names sound alike under a code when a key of one is a key of the other: Daitch-Mokotoff's
// branches meet (Schwarzenegger and Schwartsenegger only through one reading of RZ), names without
// letters meet nothing.
TEST(PhoneticCodes, NamesMatchWhenAKeyIsShared) {
  const struct {
    const char* code;
    const char* a;
    const char* b;
    bool alike;
  } cases[] = {
      {"daitch-mokotoff", "Schwarzenegger", "Schwartsenegger", true},
      {"daitch-mokotoff", "Moskowitz", "Moskovitz", true},
      {"daitch-mokotoff", "Peters", "Petrov", false},
      {"soundex", "Robert", "Rupert", true},
      {"soundex", "Robert", "Rubin", false},
      {"nysiis", "Brown", "Browne", true},
      {"metaphone", "Thompson", "Tomson", false},
      {"metaphone", "Philip", "Filip", true},
      {"soundex", "", "", false},
  };
  for (const auto& c : cases) {
    const Code* code = nullptr;
    for (const Code& row : codes()) {
      if (row.name == c.code) code = &row;
    }
    ASSERT_NE(code, nullptr) << c.code;
    EXPECT_EQ(share_key(code->keys(c.a), code->keys(c.b)), c.alike)
        << c.code << ": " << c.a << ", " << c.b;
  }
}

// Every code keeps its form on any name: spellings that stress the chart's branches and the
// rules that look ahead or back (C and J both ways in a row, EV, SCH, GH at the end), at lengths
// up to a name's cap, and bytes past ASCII, which are no letters.
TEST(PhoneticCodes, KeepTheirFormOnAnyName) {
  std::vector<std::string> names = {std::string(255, 'C'),
                                    std::string(255, 'J') + "RZ",
                                    "EV",
                                    "SCH",
                                    "GH",
                                    "\x80\xff",
                                    "Ab\x84"
                                    "c"};
  std::uint32_t seed = 12345;
  constexpr std::string_view kPieces[] = {"C", "CH", "CK", "J", "RS", "RZ", "EV", "SCH", "GH", "H",
                                          "W", "A",  "I",  "Y", "TZ", "MN", "X",  " ",   "'"};
  for (int n = 0; n < 2000; ++n) {
    std::string name;
    for (int k = n % 12; k > 0; --k) {
      seed = seed * 1103515245 + 12345;
      name += kPieces[(seed >> 16) % std::size(kPieces)];
    }
    names.push_back(name);
  }
  const std::regex soundex_form("[A-Z][0-6]{3}"), dm_form("[0-9]{6}"), nysiis_form("[A-Z]{1,6}"),
      metaphone_form("[A-Z0]+");
  for (const std::string& name : names) {
    const bool letters = std::regex_search(name, std::regex("[A-Za-z]"));
    const std::string s = soundex(name), n = nysiis(name), m = metaphone(name);
    const std::vector<std::string> dm = daitch_mokotoff(name);
    EXPECT_TRUE(letters ? std::regex_match(s, soundex_form) : s.empty()) << name << ": " << s;
    EXPECT_TRUE(letters ? std::regex_match(n, nysiis_form) : n.empty()) << name << ": " << n;
    EXPECT_TRUE(m.empty() || std::regex_match(m, metaphone_form)) << name << ": " << m;
    EXPECT_EQ(dm.empty(), !letters) << name;
    for (const std::string& code : dm) EXPECT_TRUE(std::regex_match(code, dm_form)) << name;
  }
}

}  // namespace
}  // namespace vrd::tool::phonetic
