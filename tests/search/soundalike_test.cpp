#include "search/soundalike/soundalike.h"

#include <gtest/gtest.h>

#include <string>

namespace vrd::search {
namespace {

struct Case {
  std::string name;
  int code;
};

void expect_codes(std::initializer_list<Case> cases) {
  for (const auto& c : cases) EXPECT_EQ(soundalike_code(c.name), c.code) << c.name;
}

TEST(SoundalikeCode, WorkedExamples) {
  expect_codes({
      {"Parker", 2626}, {"parker", 2626},    {"PARKER", 2626},   {"D'Arcy", 1620},
      {"D'ARCY", 6620}, {"MacDonald", 6543}, {"Mcdonald", 8235}, {"Wagner", 1600},
      {"Bell", 2400},   {"Phillips", 3412},  {"Vaughan", 3500},  {"Hagen", 1500},
      {"Hann", 1500},   {"Leyton", 7350},    {"Leighton", 7350}, {"Hughes", 1200},
      {"Biggs", 2200},  {"Banning", 2552},   {"Smith", 5530},    {"Smyth", 5530},
      {"DeLong", 7520}, {"Delong", 6452},    {"A", 1100},        {"", 0},
  });
}

TEST(SoundalikeCode, FurtherEdges) {
  expect_codes({
      // No capital and no letter first: group 0.
      {"1abc", 120},
      {"'smith", 253},
      {" ", 100},
      {"\xc9mile", 540},
      // A start beyond the end codes the empty character as digit 1.
      {"Ph", 3100},
      {"o", 1100},
      {"Pha", 3000},
      // Only the first three digits count.
      {"Bcdlmr", 2234},
      {"Bcdlmrgh", 2234},
      // "g" passes over the next character whatever it is; a last "g" is digit 2.
      {"Bag", 2200},
      {"Hugg", 1000},
      {"Agga", 1000},
      {"Ag g", 1200},
      // The same digit codes again after anything that codes nothing.
      {"Casas", 4220},
      {"Cs-s", 4220},
      {"Cscs", 4200},
      // Cut at the last capital, unless the name ends in one: then lowered whole.
      {"PARKEr", 1600},
      {"parkeR", 2626},
      {"mAC", 8200},
      {"von Trapp", 6610},
      {"McDONALd", 7300},
      // Lower-case consonants only code; capitals after the first letter do not count.
      {"Pp", 2100},
  });
}

}  // namespace
}  // namespace vrd::search
