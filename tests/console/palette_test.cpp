/*
 * Checks the colour numbers and the bold and reverse flags that curses_look picks for DOS colours
 * on terminals of differing colour counts.
 */
#include "console/palette.h"

#include <gtest/gtest.h>

namespace vrd::console {
namespace {

// DOS and curses swap the bits for blue and red, so brown 6 becomes 3 and light red 12 = 8 + 4
// becomes 8 + 1 = 9. With 8 colours there is no 15, and bright turns into 7 with bold.
TEST(CursesLook, ColourPairs) {
  struct Case {
    const char* name;
    Colours colours;
    int colour_count;
    CursesLook look;
  };
  const Case cases[] = {
      {"normal, 256 colours", kNormal, 256, {7, 0, false, false}},
      {"reverse, 256 colours", kReverse, 256, {0, 7, false, false}},
      {"bright, 256 colours", kBright, 256, {15, 0, false, false}},
      {"bright, 16 colours", kBright, 16, {15, 0, false, false}},
      {"bright, 8 colours", kBright, 8, {7, 0, true, false}},
      {"normal, no colours", kNormal, 0, {-1, -1, false, false}},
      {"reverse, no colours", kReverse, 0, {-1, -1, false, true}},
      {"bright, no colours", kBright, 0, {-1, -1, true, false}},
      // DOS and curses order colours differently.
      {"DOS blue on red", {1, 4}, 8, {4, 1, false, false}},
      {"DOS brown on cyan", {6, 3}, 8, {3, 6, false, false}},
      {"DOS light red", {12, 0}, 256, {9, 0, false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(curses_look(c.colours, c.colour_count), c.look) << c.name;
  }
}

}  // namespace
}  // namespace vrd::console
