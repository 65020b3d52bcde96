#include "screens/title.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/keys.h"
#include "console/scripted.h"
#include "support/screen_rows.h"

namespace vrd::screens {
namespace {

namespace key = console::key;
using test::blanks;
using test::colour_row;
using test::row80;
using test::runs;

// A fresh console as at start-up (window rows 1..24), its screen filled with dots so that
// clearing shows.
struct Title {
  console::ScriptedBackend backend;
  console::Console con{backend};

  explicit Title(int seconds, std::vector<std::string> keys = {"x"}) : backend(std::move(keys)) {
    backend.set_clock_seconds(seconds);
    for (int r = 1; r <= 24; ++r) {
      con.place_cursor(r, 1);
      con.write(std::string(80, '.'));
    }
    con.place_cursor(1, 1);
    show_title_screen(con);
  }
  const console::Screen& screen() const { return con.screen(); }
  std::uint8_t rule() const { return screen().cell(1, 1).ch; }
  std::uint8_t side() const { return screen().cell(2, 1).ch; }
};

TEST(TitleScreen, FrameIsWholeForEveryClockSecond) {
  for (int seconds = 0; seconds < 60; ++seconds) {
    SCOPED_TRACE(seconds);
    Title t(seconds);
    const console::Screen& s = t.screen();
    ASSERT_GE(t.rule(), 175);
    ASSERT_LE(t.rule(), 223);
    ASSERT_GE(t.side(), 175);
    ASSERT_LE(t.side(), 223);
    EXPECT_EQ(s.row_text(1), test::rule(t.rule()));
    EXPECT_EQ(s.row_text(25), test::rule(t.rule()));
    for (int r = 2; r <= 24; ++r) {
      EXPECT_EQ(s.cell(r, 1).ch, t.side()) << "row " << r;
      EXPECT_EQ(s.cell(r, 80).ch, t.side()) << "row " << r;
    }
  }
}

TEST(TitleScreen, FrameCharactersFollowTheClockSeconds) {
  std::set<std::pair<int, int>> pairs;
  for (int seconds = 0; seconds < 60; ++seconds) {
    Title first(seconds);
    Title again(seconds);
    EXPECT_EQ(first.screen().dump(), again.screen().dump()) << seconds;
    pairs.insert({first.rule(), first.side()});
  }
  EXPECT_GT(pairs.size(), 30u);
}

TEST(TitleScreen, BannerInReverseColours) {
  Title t(7);
  const console::Screen& s = t.screen();
  const std::string shade(1, '\xB2');
  EXPECT_EQ(s.row_text(2).substr(26, 27), std::string(27, '\xB2'));
  EXPECT_EQ(s.row_text(3).substr(26, 27), shade + "    TALVO DATABASE #1    " + shade);
  EXPECT_EQ(s.row_text(4).substr(26, 1), shade);
  EXPECT_EQ(s.row_text(4).substr(52, 1), shade);  // the credit line is 25 characters
  EXPECT_EQ(s.row_text(5).substr(26, 27), std::string(27, '\xB2'));
  const std::string banner = runs({{26, 'n'}, {27, 'R'}, {27, 'n'}});
  for (int r = 2; r <= 5; ++r) EXPECT_EQ(colour_row(s, r), banner) << "row " << r;
  for (int r : {1, 6, 7, 23, 25}) EXPECT_EQ(colour_row(s, r), std::string(80, 'n')) << "row " << r;
}

TEST(TitleScreen, InformationText) {
  Title t(30);
  const console::Screen& s = t.screen();
  const std::string side(1, static_cast<char>(t.side()));
  const auto framed = [&](const std::string& text) {
    return side + row80(text).substr(1, 78) + side;
  };
  EXPECT_EQ(s.row_text(6), framed(""));  // cleared
  EXPECT_EQ(s.row_text(7), framed("   This program reads the database found on this disk."));
  for (int r = 8; r <= 20; ++r) {
    EXPECT_EQ(s.row_text(r).substr(1, 2), "  ") << "row " << r;
    EXPECT_NE(s.row_text(r).substr(3, 76), blanks(76)) << "row " << r;
  }
  EXPECT_EQ(s.row_text(21).substr(1, 10), blanks(10));
  EXPECT_NE(s.row_text(21)[11], ' ');
  for (int r = 7; r <= 21; ++r) EXPECT_EQ(s.row_text(r).substr(76, 3), "   ") << "row " << r;
  EXPECT_EQ(s.row_text(22), framed(""));
  EXPECT_EQ(s.row_text(23), framed("              press any key to continue"));
  EXPECT_EQ(s.row_text(24), framed(""));
}

TEST(TitleScreen, AnyKeyEndsTheWaitWithTheFinishedScreenShown) {
  for (const std::string& k : {std::string("x"), key::chr(key::kEnter), key::chr(key::kEscape),
                               key::ext(key::kDown), key::ext(key::kF1)}) {
    Title t(5, {"", k, "left over"});
    EXPECT_EQ(t.backend.keys_left(), 1u);
    ASSERT_EQ(t.backend.snapshots().size(), 1u);
    EXPECT_EQ(t.backend.snapshots()[0], t.screen().dump());
  }
}

TEST(TitleScreen, LeavesTheWholeScreenAsWindowAndNormalColours) {
  Title t(59);
  EXPECT_EQ(t.screen().window_top(), 1);
  EXPECT_EQ(t.screen().window_bottom(), 25);
  EXPECT_EQ(t.screen().colours(), console::kNormal);
}

}  // namespace
}  // namespace vrd::screens
