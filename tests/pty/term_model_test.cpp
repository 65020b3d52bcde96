/*
 * Feeds byte strings to the Terminal model and checks the cursor, cells and attributes they leave.
 * The constructor's flag chooses whether erased cells take the current background. Escape
 * sequences count rows and columns from 1, while the model's accessors count from 0 on a screen of
 * 25 by 80. The table tests use a new Terminal for each case, so no mode or margin carries over,
 * whereas the scrolling test builds each step on the one before.
 */
#include "support/term_model.h"

#include <gtest/gtest.h>

#include <string>

namespace termbytes {
namespace {

struct CursorCase {
  const char* name;
  std::string bytes;
  int row, col;
};

// Where the cursor ends: absolute and relative moves, margins, wrap and controls.
TEST(TerminalModel, CursorMoves) {
  // Expected positions count from 0. With the region at rows 5 to 18, moving down 30 from row 10
  // stops at row 18, which is 17 here. In the tab case x lands in column 8 and leaves the cursor
  // at 9. Literals are split after \x1b where a digit follows, since the hex escape would swallow
  // it.
  const CursorCase cases[] = {
      {"CUP", "\x1b[5;10H", 4, 9},
      {"CUP home", "\x1b[7;7H\x1b[H", 0, 0},
      {"CUP row left out", "\x1b[;10H", 0, 9},
      {"CUP clamps", "\x1b[99;99H", 24, 79},
      {"CHA and VPA", "\x1b[12G\x1b[3d", 2, 11},
      {"CUF CUB CUD CUU", "\x1b[10C\x1b[3D\x1b[4B\x1b[A", 3, 7},
      {"CUD stops at the region bottom", "\x1b[5;18r\x1b[10d\x1b[30B", 17, 0},
      {"CUU stops at the region top", "\x1b[5;18r\x1b[10d\x1b[30A", 4, 0},
      {"CUD below the region goes to the screen bottom", "\x1b[5;18r\x1b[20d\x1b[30B", 24, 0},
      {"DECSTBM homes the cursor", "\x1b[9;9H\x1b[5;18r", 0, 0},
      {"CR LF BS HT", "abc\b\r\n\tx", 1, 9},
      {"80 columns leave the wrap pending", std::string(80, 'x'), 0, 79},
      {"the 81st character wraps", std::string(81, 'x'), 1, 1},
      {"CR drops a pending wrap", std::string(80, 'x') + "\ry", 0, 1},
      {"no wrap with auto-margins off", "\x1b[?7l" + std::string(85, 'x'), 0, 79},
      {"save and restore",
       "\x1b[3;4H\x1b"
       "7\x1b[H\x1b"
       "8",
       2, 3},
      {"LF at the bottom stays", "\x1b[25;1H\n\n", 24, 0},
  };
  for (const auto& c : cases) {
    Terminal t(true);
    t.feed(c.bytes);
    EXPECT_EQ(t.cursor_row(), c.row) << c.name;
    EXPECT_EQ(t.cursor_col(), c.col) << c.name;
    // Also proves that the sequence was recognised, as a skipped one could leave the cursor in the
    // right place by chance.
    EXPECT_EQ(t.unknown_sequences(), 0) << c.name;
  }
}

struct AttrCase {
  const char* sgr;
  // Foreground, background, then flags.
  Attr attr;
};

TEST(TerminalModel, Sgr) {
  // Codes 90 to 97 and 100 to 107 select colours 8 to 15, so 97 gives 15 and 104 gives 12. RGB
  // colours all become kDirectColour, whatever their parts. Code 22 ends bold and dim but keeps
  // reverse. The last sequence has a '>' prefix and must not be taken for underline and bold.
  const AttrCase cases[] = {
      {"\x1b[37m\x1b[40m", {7, 0, 0}},
      {"\x1b[1;97;40m", {15, 0, kBold}},
      {"\x1b[38;5;123;48;5;17m", {123, 17, 0}},
      {"\x1b[38:5:200m", {200, kDefaultColour, 0}},
      {"\x1b[38;2;1;2;3;7m", {kDirectColour, kDefaultColour, kReverse}},
      {"\x1b[38:2::1:2:3;4m", {kDirectColour, kDefaultColour, kUnderline}},
      {"\x1b[1;2;7m\x1b[22m", {kDefaultColour, kDefaultColour, kReverse}},
      {"\x1b[31;104m\x1b[39m", {kDefaultColour, 12, 0}},
      {"\x1b[1;31m\x1b[m", {}},
      {"\x1b[1;31m\x1b[0m", {}},
      {"\x1b[7m\x1b[27m\x1b[>4;1m", {}},
  };
  for (const auto& c : cases) {
    Terminal t(true);
    // Attributes are seen through a printed character, because setting them changes no cell by
    // itself.
    t.feed(std::string(c.sgr) + "x");
    // The + 1 skips the escape byte, so the message prints as plain text.
    EXPECT_EQ(t.at(0, 0).attr, c.attr) << c.sgr + 1;
  }
}

// What erasing leaves: the current background with bce, the default one without.
TEST(TerminalModel, EraseFillsByBackColourErase) {
  for (bool bce : {true, false}) {
    Terminal t(bce);
    // The cursor is on column 3 when the line is erased to its end, so 'b' at index 1 stays and
    // 'c' at index 2 goes.
    t.feed("abcdef\x1b[41m\x1b[1;3H\x1b[K");
    int16_t fill = bce ? 1 : kDefaultColour;
    EXPECT_EQ(t.at(0, 1).ch, U'b');
    EXPECT_EQ(t.at(0, 2).ch, U' ');
    EXPECT_EQ(t.at(0, 2).attr.bg, fill);
    EXPECT_EQ(t.at(0, 79).attr.bg, fill);
    t.feed("\x1b[S");  // the line scrolled in takes the same fill
    EXPECT_EQ(t.at(24, 0).attr.bg, fill);
  }
}

struct EditCase {
  const char* name;
  std::string bytes;
  const char* row0;  // row 0, trailing blanks cut
};

TEST(TerminalModel, LineEdits) {
  // In the insert case x and y push abc right, giving xyabc; with the mode off, z then overwrites
  // the a. REP adds three more copies of the last character. EL 1 erases up to and including the
  // cursor's cell. An invalid byte becomes U+FFFD.
  const EditCase cases[] = {
      {"ECH", "abcdef\x1b[2G\x1b[3X", "a   ef"},
      {"EL 1", "abcdef\x1b[3G\x1b[1K", "   def"},
      {"EL 2", "abcdef\x1b[2K", ""},
      {"ICH", "abcdef\x1b[2G\x1b[2@", "a  bcdef"},
      {"DCH", "abcdef\x1b[2G\x1b[2P", "adef"},
      {"insert mode", "abc\x1b[1G\x1b[4hxy\x1b[4lz", "xyzbc"},
      {"REP", "ab\x1b[3b", "abbbb"},
      {"UTF-8", "\xe2\x95\x90\xc3\xa9!", "═é!"},
      {"bad UTF-8", "a\xffz", "a\xef\xbf\xbdz"},
      {"strings and charsets ignored",
       "\x1b]0;title\x07\x1b(B\x1bP1$r\x1b\\a\x0f"
       "b\x0e",
       "ab"},
      {"modes ignored", "\x1b[?1049h\x1b[22;0;0t\x1b[?1h\x1b=\x1b[?1034hok", "ok"},
  };
  for (const auto& c : cases) {
    Terminal t(true);
    t.feed(c.bytes);
    // The row comes back with its trailing blanks, which are cut before comparing.
    std::string row = t.row_text(0);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    EXPECT_EQ(row, c.row0) << c.name;
    EXPECT_EQ(t.unknown_sequences(), 0) << c.name;
  }
}

// A sequence split anywhere between two feeds acts as if it came whole.
TEST(TerminalModel, SequencesSplitAcrossFeeds) {
  // Has a cursor move, a colour, a three-byte character and a title string, so the cuts fall
  // inside all of these.
  const std::string bytes = "\x1b[5;10H\x1b[1;38;5;99m\xe2\x95\x90x\x1b]0;t\x1b\\y";
  Terminal whole(true);
  whole.feed(bytes);
  for (size_t cut = 1; cut < bytes.size(); ++cut) {
    Terminal split(true);
    split.feed(bytes.substr(0, cut));
    split.feed(bytes.substr(cut));
    EXPECT_TRUE(split.looks_like(whole)) << "cut at " << cut;
    // This cell holds the three-byte character in bold colour 99, so both its decoding and its
    // attributes must survive the cut.
    EXPECT_EQ(split.at(4, 9), whole.at(4, 9)) << "cut at " << cut;
  }
}

TEST(TerminalModel, ScrollingKeepsRowsOutsideTheRegion) {
  Terminal t(false);
  // Rows get the letters A to Y in their first column.
  for (int r = 0; r < kRows; ++r) t.feed("\x1b[" + std::to_string(r + 1) + "H" + char('A' + r));
  // The region covers indices 4 to 17. E is scrolled out, F to R move up one, and index 17 becomes
  // blank.
  t.feed("\x1b[5;18r\x1b[18H\n");  // LF at the region bottom
  EXPECT_EQ(t.at(4, 0).ch, U'F');
  EXPECT_EQ(t.at(16, 0).ch, U'R');
  EXPECT_EQ(t.at(17, 0).ch, U' ');
  EXPECT_EQ(t.at(18, 0).ch, U'S');
  // The opposite move: a blank enters at index 4 and F to R return to their old rows.
  t.feed("\x1b[5H\x1bM");  // RI at the region top
  EXPECT_EQ(t.at(4, 0).ch, U' ');
  EXPECT_EQ(t.at(5, 0).ch, U'F');
  // J and K at indices 9 and 10 are deleted. L moves up to 9, and blanks fill 16 and 17.
  t.feed("\x1b[10H\x1b[2M");  // DL inside the region
  EXPECT_EQ(t.at(9, 0).ch, U'L');
  EXPECT_EQ(t.at(16, 0).ch, U' ');
  EXPECT_EQ(t.at(18, 0).ch, U'S');
  // Three blank rows enter at index 4. The blank already there moves to 7 and F to 8, while D
  // above the region stays.
  t.feed("\x1b[3T");  // SD scrolls the region, not the screen
  EXPECT_EQ(t.at(3, 0).ch, U'D');
  EXPECT_EQ(t.at(7, 0).ch, U' ');
  EXPECT_EQ(t.at(8, 0).ch, U'F');
}

// A blank shows no foreground, so colour and bold don't count unless the cell is underlined.
// Reverse swaps the colours first: foreground 0 on 3 shows as black. The default background
// differs from colour 0, and for a visible character the foreground counts.
TEST(TerminalModel, BlanksLookAlikeByBackground) {
  const Cell grey_on_black{U' ', {7, 0, 0}};
  const Cell white_on_black{U' ', {15, 0, kBold}};
  const Cell default_blank{};
  const Cell reversed_black{U' ', {0, 3, kReverse}};
  const Cell underlined{U' ', {7, 0, kUnderline}};
  EXPECT_TRUE(same_look(grey_on_black, white_on_black));
  EXPECT_FALSE(same_look(grey_on_black, default_blank));
  EXPECT_TRUE(same_look(grey_on_black, reversed_black));
  EXPECT_FALSE(same_look(grey_on_black, underlined));
  EXPECT_FALSE(same_look(Cell{U'x', {7, 0, 0}}, Cell{U'x', {15, 0, 0}}));
}

}  // namespace
}  // namespace termbytes
