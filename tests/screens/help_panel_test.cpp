/*
 * Checks round_half_even and the panel that draw_help_panel writes from the top of the screen. In
 * MenuTables, help[0] holds one or two frame characters and the entries after it hold the text,
 * which ends at the first empty one. A line is centred with (80 - length) / 2 blanks, halves going
 * to the even number, and the cursor ends in column 1 of the row under the panel.
 */
#include "screens/help_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/scripted.h"
#include "support/screen_rows.h"

namespace vrd::screens {
namespace {

using test::blanks;
using test::row80;
using test::rule;

// Rounding halves away from zero would turn 0.5 into 1 and 2.5 into 3, and truncating would turn
// 3.7 into 3; the table rules out both. The halves are exact in a double, so they are true ties.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  const struct {
    double v;
    int want;
  } cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},   {10.5, 10}, {11.5, 12},
               {16.5, 16}, {-0.5, 0},  {-1.5, -2}, {-2.5, -2}, {3.2, 3},
               {3.7, 4},   {-3.7, -4}, {-0.4, 0},  {7.0, 7},   {0.0, 0}};
  for (const auto& c : cases) EXPECT_EQ(round_half_even(c.v), c.want) << c.v;
}

// Fills the help tables but draws nothing until draw() is called, so a test can first fill the
// screen or set colours. The backend is declared before the console because members are built in
// that order and the console is built from it.
struct Panel {
  console::ScriptedBackend backend;
  console::Console con{backend};
  MenuTables menu;

  Panel(std::string frame, std::vector<std::string> lines) {
    con.set_window(1, 25);
    menu.help[0] = std::move(frame);
    // The frame takes help[0], so the text moves one entry up; ten lines fill help[1] to help[10].
    for (std::size_t j = 0; j < lines.size(); ++j) menu.help[j + 1] = std::move(lines[j]);
  }
  // Draws the panel and ends the line, as every caller does.
  void draw() { draw_help_panel(con, menu); }
  std::string row(int r) const { return con.screen().row_text(r); }
};

const std::string kDoubleRule = "\xCD\xCD";
const std::string kLine60 = "You may scroll through the records, beginning at any letter,";
const std::string kLine49 = "(by Choosing #1) or search for a name (Choose #2)";
const std::string kLine70 =
    "Choose #3 to find alternate surname spellings that may be in database.";

TEST(HelpPanel, MainMenuPanelCentresEachLineBetweenTwoRules) {
  // The paddings below are worked out from these lengths, so a changed text stops the test here.
  // For 49 characters, 31 / 2 = 15.5 rounds to 16.
  ASSERT_EQ(kLine60.size(), 60u);
  ASSERT_EQ(kLine49.size(), 49u);
  ASSERT_EQ(kLine70.size(), 70u);
  Panel p(kDoubleRule, {kLine60, kLine49, kLine70});
  p.draw();

  EXPECT_EQ(p.row(1), rule(205));
  EXPECT_EQ(p.row(2), row80(blanks(10) + kLine60));
  EXPECT_EQ(p.row(3), row80(blanks(16) + kLine49));
  EXPECT_EQ(p.row(4), row80(blanks(5) + kLine70));
  EXPECT_EQ(p.row(5), rule(205));
  EXPECT_EQ(p.row(6), blanks(80));
  EXPECT_EQ(p.con.screen().cursor_row(), 6);
  EXPECT_EQ(p.con.screen().cursor_col(), 1);
}

// Frames of one and two characters, no lines, a gap, and all ten lines: the rows from the top
// down to the one under the panel, and where the cursor is left.
TEST(HelpPanel, FramesAndLineCounts) {
  std::vector<std::string> ten;
  for (int j = 1; j <= 10; ++j) ten.push_back("line " + std::to_string(j));
  const struct {
    const char* what;
    std::string frame;
    std::vector<std::string> lines;
    std::vector<std::string> rows;  // from row 1
  } cases[] = {
      {"one character: no top rule",
       "\xC1",
       {"one", "two", "three"},  // 37.5 rounds to 38
       {row80(blanks(38) + "one"), row80(blanks(38) + "two"), row80(blanks(38) + "three"),
        rule(193), blanks(80)}},
      {"two characters: first above, second below",
       "\xD7\xD8",
       {"x"},
       {rule(215), row80(blanks(40) + "x"), rule(216), blanks(80)}},
      {"no text lines: the rules in rows 1 and 2",
       kDoubleRule,
       {},
       {rule(205), rule(205), blanks(80)}},
      {"lines stop at the first empty one",
       "\xC1",
       {"first", "", "after the gap"},
       {row80(blanks(38) + "first"), rule(193), blanks(80)}},
      {"ten lines", kDoubleRule, ten,
       [&] {
         std::vector<std::string> rows = {rule(205)};
         for (int j = 1; j <= 10; ++j) rows.push_back(row80(blanks(j < 10 ? 37 : 36) + ten[j - 1]));
         rows.push_back(rule(205));
         rows.push_back(blanks(80));
         return rows;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Panel p(c.frame, c.lines);
    p.draw();
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      EXPECT_EQ(p.row(static_cast<int>(r) + 1), c.rows[r]) << "row " << r + 1;
    }
    // The expected rows end with the blank one under the panel, so their count is also the row
    // number where the cursor must be.
    EXPECT_EQ(p.con.screen().cursor_row(), static_cast<int>(c.rows.size()));
    EXPECT_EQ(p.con.screen().cursor_col(), 1);
  }
}

TEST(HelpPanel, LeftPaddingFollowsTheLineLength) {
  // Odd lengths give ties: 47 leaves 16.5, which becomes 16, and 57 leaves 11.5, which becomes 12.
  // With 79 characters the half blank rounds to 0.
  const struct {
    int length;
    int pad;
  } cases[] = {{47, 16}, {57, 12}, {45, 18}, {51, 14}, {53, 14}, {79, 0}, {80, 0}, {1, 40}};
  for (const auto& c : cases) {
    const std::string line(c.length, 'a');
    Panel p("\xC1", {line});
    p.draw();
    EXPECT_EQ(p.row(1), row80(blanks(c.pad) + line)) << "length " << c.length;
  }
}

TEST(HelpPanel, LeavesCellsItDoesNotWrite) {
  Panel p("\xC1", {"short line"});
  for (int r = 1; r <= 25; ++r) {
    p.con.place_cursor(r, 1);
    p.con.write(std::string(80, '.'));
  }
  p.draw();
  // The padding is written as real blanks over the dots, but nothing is written after the text, so
  // the dots to its right remain.
  EXPECT_EQ(p.row(1), row80(blanks(35) + "short line", '.'));
  EXPECT_EQ(p.row(2), rule(193));
  EXPECT_EQ(p.row(3), std::string(80, '.'));
}

TEST(HelpPanel, WritesInTheCurrentColours) {
  Panel p(kDoubleRule, {"abc"});
  p.con.set_colours(console::kBright);
  p.draw();
  EXPECT_EQ(p.con.screen().cell(1, 1).colours, console::kBright);
  // "abc" gets 38 blanks (38.5 rounded to even), so column 39 holds its first letter. The other
  // two cells belong to the rules above and below.
  EXPECT_EQ(p.con.screen().cell(2, 39).colours, console::kBright);
  EXPECT_EQ(p.con.screen().cell(3, 80).colours, console::kBright);
}

}  // namespace
}  // namespace vrd::screens
