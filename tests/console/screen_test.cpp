/*
 * Checks the screen's writing, wrapping, scrolling and clearing rules, and that they respect the
 * window. Most of the work is table driven: each case fills the screen with a known background,
 * sets a window, writes, then compares all the rows and the cursor. Rows and columns count from 1,
 * and column 81 means that row's 80 cells are full and the wrap is still pending.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vrd::console {
namespace {

// Row r of the background every case starts from: 80 copies of letter 'A' + r - 1.
std::string fill_row(int r) {
  // Row 1 is all 'A' and row 25 all 'Y', so a row that moved can be told by its letter.
  return std::string(kCols, static_cast<char>('A' + r - 1));
}

// fill_row(r) with `text` written over it from column `col`.
std::string over(int r, int col, const std::string& text) {
  std::string s = fill_row(r);
  // The text has to end by column 80, or the replacement would make the row longer than the
  // screen.
  s.replace(col - 1, text.size(), text);
  return s;
}

const std::string kBlank(kCols, ' ');
const std::string k80x(kCols, 'x');

// The window has to cover row 25 too, as a new screen's window ends at row 24. Each row leaves a
// pending wrap that the next place_cursor drops, so nothing scrolls; the last one stays at row 25,
// column 81 until the caller moves the cursor.
void fill(Screen& s) {
  s.set_window(1, kRows);
  for (int r = 1; r <= kRows; ++r) {
    s.place_cursor(r, 1);
    s.write(fill_row(r));
  }
}

struct WriteCase {
  const char* name;
  int top, bottom;
  int row, col;  // where the cursor is placed first; 0 leaves it at the window's top left
  std::vector<std::pair<std::string, bool>> writes;  // text, line end
  std::map<int, std::string> rows;                   // rows expected to differ from the background
  int cursor_row, cursor_col;
};

std::vector<std::pair<std::string, bool>> lines(int n, bool line_end = true) {
  return std::vector<std::pair<std::string, bool>>(n, {k80x, line_end});
}

// The window's rows after one scroll: for 5 to 19, row 5 holds the letter of row 6, row 18 that of
// row 19, and row 19 is blank. A single-row window skips the loop and is just blanked.
std::map<int, std::string> rows_moved_up(int top, int bottom) {
  std::map<int, std::string> m;
  for (int r = top; r < bottom; ++r) m[r] = fill_row(r + 1);
  m[bottom] = kBlank;
  return m;
}

// Built during static initialisation from kBlank and k80x, so both must stay defined above it.
const WriteCase kWriteCases[] = {
    {"80 characters leave a pending wrap", 1, 25, 1, 1, {{k80x, false}}, {{1, k80x}}, 1, 81},
    {"the next character resolves the wrap",
     1,
     25,
     1,
     1,
     {{k80x, false}, {"y", false}},
     {{1, k80x}, {2, over(2, 1, "y")}},
     2,
     2},
    {"80 characters with a line end advance one row",
     1,
     25,
     1,
     1,
     {{k80x, true}},
     {{1, k80x}},
     2,
     1},
    {"the bottom-right cell does not scroll",
     1,
     25,
     25,
     80,
     {{"z", false}},
     {{25, over(25, 80, "z")}},
     25,
     81},
    {"fourteen lines fill a window of rows 5 to 19 without scrolling", 5, 19, 0, 0, lines(14),
     [] {
       // Line n lands on row 4 + n, so the fourteenth fills row 18 and its line end only moves the
       // cursor to row 19. One more line end there would scroll.
       std::map<int, std::string> m;
       for (int r = 5; r <= 18; ++r) m[r] = k80x;
       return m;
     }(),
     19, 1},
    {"six lines in rows 20 to 25 scroll once",
     20,
     25,
     0,
     0,
     lines(6),
     {{20, k80x}, {21, k80x}, {22, k80x}, {23, k80x}, {24, k80x}, {25, kBlank}},
     25,
     1},
    {"a line end on the window's bottom row scrolls only the window",
     5,
     19,
     19,
     1,
     {{"", true}},
     rows_moved_up(5, 19),
     19,
     1},
    {"a single-row window is blanked", 7, 7, 0, 0, {{"", true}}, {{7, kBlank}}, 7, 1},
    {"CR LF is two line ends",
     1,
     25,
     0,
     0,
     {{"a\r\nb", false}},
     {{1, over(1, 1, "a")}, {3, over(3, 1, "b")}},
     3,
     2},
    {"row 25 below the window can be written",
     5,
     19,
     25,
     1,
     {{"hello", false}},
     {{25, over(25, 1, "hello")}},
     25,
     6},
    {"a line end on row 25 below the window moves nothing", 5, 19, 25, 3, {{"", true}}, {}, 25, 1},
    {"wrapping past the bottom of a window scrolls it",
     20,
     25,
     25,
     79,
     {{"abc", false}},
     [] {
       // "ab" ends in column 80 of row 25, and "c" then scrolls the window. The row just written
       // moves to 24, replacing the plain letters that rows_moved_up expects there.
       auto m = rows_moved_up(20, 25);
       m[24] = over(25, 79, "ab");
       m[25] = "c" + kBlank.substr(1);
       return m;
     }(),
     25,
     2},
};

TEST(Screen, WriteRules) {
  for (const WriteCase& c : kWriteCases) {
    Screen s;
    fill(s);
    s.set_window(c.top, c.bottom);
    // This has to follow set_window, which moves the cursor to the window's top left.
    if (c.row) s.place_cursor(c.row, c.col);
    for (const auto& [text, line_end] : c.writes) s.write(text, line_end);
    for (int r = 1; r <= kRows; ++r) {
      auto it = c.rows.find(r);
      EXPECT_EQ(s.row_text(r), it == c.rows.end() ? fill_row(r) : it->second)
          << c.name << ", row " << r;
    }
    EXPECT_EQ(s.cursor_row(), c.cursor_row) << c.name;
    EXPECT_EQ(s.cursor_col(), c.cursor_col) << c.name;
  }
}

TEST(Screen, StartsWithWindowOfRowsOneToTwentyFour) {
  Screen s;
  EXPECT_EQ(s.window_top(), 1);
  EXPECT_EQ(s.window_bottom(), 24);
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_col(), 1);
  EXPECT_FALSE(s.cursor_visible());
  EXPECT_EQ(s.colours(), kNormal);
}

TEST(Screen, SetWindowPlacesCursorAndChangesNoCell) {
  Screen s;
  fill(s);
  std::string before = s.dump();
  s.set_window(5, 19);
  EXPECT_EQ(s.cursor_row(), 5);
  EXPECT_EQ(s.cursor_col(), 1);
  EXPECT_EQ(s.dump(), before);
}

TEST(Screen, ClearWindowBlanksOnlyItsRowsInCurrentColours) {
  Screen s;
  fill(s);
  s.set_window(20, 25);
  s.set_colours(kReverse);
  s.place_cursor(22, 40);
  s.clear_window();
  for (int r = 1; r <= kRows; ++r) {
    EXPECT_EQ(s.row_text(r), r >= 20 ? kBlank : fill_row(r)) << "row " << r;
  }
  EXPECT_EQ(s.cell(20, 1).colours, kReverse);
  EXPECT_EQ(s.cell(19, 1).colours, kNormal);
  EXPECT_EQ(s.cursor_row(), 20);
  EXPECT_EQ(s.cursor_col(), 1);
}

TEST(Screen, WritesAndScrollsUseCurrentColours) {
  Screen s;
  // Without this row 25 would lie below the window, and the line end written there would scroll
  // nothing.
  s.set_window(1, 25);
  s.set_colours(kBright);
  s.write("a");
  s.set_colours(kReverse);
  s.place_cursor(25, 1);
  s.write("b", true);  // scrolls: the new bottom row is blank in reverse colours
  EXPECT_EQ(s.cell(1, 1).colours, kNormal);  // row 1 scrolled away, row 2 (never written) moved up
  EXPECT_EQ(s.cell(24, 1).ch, 'b');
  EXPECT_EQ(s.cell(24, 1).colours, kReverse);
  EXPECT_EQ(s.cell(25, 80).colours, kReverse);
  EXPECT_EQ(s.cell(25, 80).ch, ' ');
}

TEST(Screen, RestoreCursorKeepsPendingWrap) {
  Screen s;
  s.set_window(1, 25);
  // Column 81 is accepted as a position, so the next character goes to row 4, column 1.
  s.restore_cursor(3, 81);
  s.write("x");
  EXPECT_EQ(s.cell(4, 1).ch, 'x');
  EXPECT_EQ(s.cursor_col(), 2);
}

}  // namespace
}  // namespace vrd::console
