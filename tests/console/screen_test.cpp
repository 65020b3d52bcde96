#include "console/screen.h"

#include <gtest/gtest.h>

namespace vrd::console {
namespace {

TEST(Screen, StartsWithWindowOfRowsOneToTwentyFour) {
  Screen s;
  EXPECT_EQ(s.window_top(), 1);
  EXPECT_EQ(s.window_bottom(), 24);
  EXPECT_FALSE(s.cursor_visible());
}

}  // namespace
}  // namespace vrd::console
