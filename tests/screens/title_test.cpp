/*
 * Runs show_title_screen at chosen clock seconds and examines the frame, the margin beside the
 * text, the wait for a key and the console state left behind. The two frame characters vary with
 * the clock, so the tests read them from the screen and compare the rest of the frame with them.
 * Building a Title runs the whole screen, wait included, so its keys must be given up front.
 */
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

// A fresh console as at start-up (window rows 1..24), its screen filled with dots so that
// clearing shows.
struct Title {
  console::ScriptedBackend backend;
  console::Console con{backend};

  explicit Title(int seconds, std::vector<std::string> keys = {"x"}) : backend(std::move(keys)) {
    // The clock must be set before the screen is drawn, because the frame characters depend on it.
    backend.set_clock_seconds(seconds);
    for (int r = 1; r <= 24; ++r) {
      con.place_cursor(r, 1);
      con.write(std::string(80, '.'));
    }
    con.place_cursor(1, 1);
    show_title_screen(con);
  }
  const console::Screen& screen() const { return con.screen(); }
  // One cell stands for the top and bottom rules, and the one below it for both sides.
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
    // A second run at the same second must give an identical screen, while more than 30 distinct
    // pairs over the minute show that the frame really changes.
    Title again(seconds);
    EXPECT_EQ(first.screen().dump(), again.screen().dump()) << seconds;
    pairs.insert({first.rule(), first.side()});
  }
  EXPECT_GT(pairs.size(), 30u);
}

// The transcripts pin the banner, the text and their places; what they cannot show is that no
// line of the information text, whatever the clock, runs into the frame's right column.
TEST(TitleScreen, InformationTextStaysClearOfTheFrame) {
  for (int seconds : {0, 30, 59}) {
    Title t(seconds);
    for (int r = 7; r <= 21; ++r) {
      // Offsets count from 0, so these are columns 77 to 79, next to the frame in column 80.
      EXPECT_EQ(t.screen().row_text(r).substr(76, 3), "   ") << "row " << r;
    }
  }
}

TEST(TitleScreen, AnyKeyEndsTheWaitWithTheFinishedScreenShown) {
  for (const std::string& k : {std::string("x"), key::chr(key::kEnter), key::chr(key::kEscape),
                               key::ext(key::kDown), key::ext(key::kF1)}) {
    Title t(5, {"", k, "left over"});
    // One entry left means that k was the last one read. The single snapshot equals the final
    // screen, so the drawing was finished before the wait and the key changed nothing.
    EXPECT_EQ(t.backend.keys_left(), 1u);
    ASSERT_EQ(t.backend.snapshots().size(), 1u);
    EXPECT_EQ(t.backend.snapshots()[0], t.screen().dump());
  }
}

TEST(TitleScreen, LeavesTheWholeScreenAsWindowAndNormalColours) {
  Title t(59);
  EXPECT_EQ(t.screen().window_top(), 1);
  // The window ended at row 24 at the start, so showing the screen must have extended it.
  EXPECT_EQ(t.screen().window_bottom(), 25);
  EXPECT_EQ(t.screen().colours(), console::kNormal);
}

}  // namespace
}  // namespace vrd::screens
