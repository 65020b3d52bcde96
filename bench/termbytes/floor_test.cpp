/*
 * Checks the floor search from its parts up to whole plans. Cursor moves and SGR strings are
 * replayed on the terminal model; whole updates draw a screen, feed an edit to a copy of it and
 * ask for a plan between the two. The edit is itself a working sequence, so a plan must not be
 * longer. The model gets the same bce flag as the plan, since both must agree on what an erase
 * leaves.
 */
#include "floor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace termbytes {
namespace {

// The values fill Caps by position, so a change in the order of its fields silently changes both
// terminals.
const Caps kXterm{true, true, true, true, true, true};  // xterm-256color's terminfo
const Caps kTmux{false, false, false, true, true, true};

std::string cup(int row, int col) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

// Foreground, background, flags. SGR writes the colour numbers in different forms: 7 as 37, 15 as
// 97, 200 as 38;5;200.
const Attr kPalette[] = {
    {},
    {7, 0, 0},
    {15, 0, kBold},
    {0, 7, 0},
    {7, 0, kReverse},
    {1, kDefaultColour, kUnderline},
    {200, 17, 0},
    {kDefaultColour, 4, kBold | kDim | kItalic},
};

struct SgrCase {
  Attr from, to;
  const char* bytes;
};

// In the last case going step by step takes 22;27;39;49, while a reset and underline take 0;4.
// Where only bold goes, 22 wins, because a reset would have to write both colours again.
TEST(FloorPieces, SgrIsTheShorterOfStepAndReset) {
  const SgrCase cases[] = {
      {{}, {}, ""},
      {{}, {7, 0, 0}, "\x1b[37;40m"},
      {{7, 0, 0}, {15, 0, 0}, "\x1b[97m"},
      {{7, 0, 0}, {7, 0, kBold}, "\x1b[1m"},
      {{15, 0, kBold}, {15, 0, 0}, "\x1b[22m"},
      {{7, 0, kBold | kReverse}, {}, "\x1b[m"},
      {{200, 17, 0}, {201, 17, 0}, "\x1b[38;5;201m"},
      {{1, 2, kBold | kUnderline | kReverse},
       {kDefaultColour, kDefaultColour, kUnderline},
       "\x1b[0;4m"},
  };
  for (const auto& c : cases) EXPECT_EQ(sgr_bytes(c.from, c.to), c.bytes);
}

TEST(FloorPieces, SgrReachesEveryStateFromEveryOther) {
  for (const Attr& from : kPalette) {
    for (const Attr& to : kPalette) {
      Terminal t(true);
      t.feed(sgr_bytes(Attr{}, from));
      ASSERT_EQ(t.attr(), from);
      t.feed(sgr_bytes(from, to));
      EXPECT_EQ(t.attr(), to) << sgr_bytes(from, to).substr(1);
    }
  }
}

// Every move lands where it should, costs what it writes, and never scrolls or writes a cell.
TEST(FloorPieces, MovesLandAndCostWhatTheyWrite) {
  // Rows 3 to 5 and 16 to 18 lie on and beside the margins of region 4-17, where a relative move
  // could stop or scroll.
  const Region regions[] = {{0, kRows - 1}, {4, 17}};
  const int rows[] = {0, 1, 3, 4, 5, 12, 16, 17, 18, 23, 24};
  const int cols[] = {0, 1, 2, 7, 8, 9, 10, 40, 70, 78, 79, kCols};  // kCols: wrap pending
  for (const Region& g : regions) {
    for (int r1 : rows) {
      for (int c1 : cols) {
        Terminal start(true);
        start.feed("\x1b[" + std::to_string(g.top + 1) + ";" + std::to_string(g.bottom + 1) + "r");
        for (int r = 0; r < kRows; ++r) start.feed(cup(r, 0) + char('A' + r));
        // Only writing into the last column leaves a wrap pending, so an x is written there; a
        // plain move to column 79 does not set that state.
        start.feed(c1 == kCols ? cup(r1, kCols - 1) + "x" : cup(r1, c1));
        ASSERT_EQ(start.wrap_pending(), c1 == kCols);
        for (int r2 : rows) {
          for (int c2 : cols) {
            if (c2 == kCols) continue;
            std::string bytes;
            append_move(bytes, r1, c1, r2, c2, g);
            EXPECT_EQ(static_cast<int>(bytes.size()), move_cost(r1, c1, r2, c2, g));
            Terminal t = start;
            t.feed(bytes);
            EXPECT_EQ(t.cursor_row(), r2) << r1 << "," << c1 << " -> " << r2 << "," << c2;
            EXPECT_EQ(t.cursor_col(), c2) << r1 << "," << c1 << " -> " << r2 << "," << c2;
            EXPECT_FALSE(t.wrap_pending()) << r1 << "," << c1 << " -> " << r2 << "," << c2;
            for (int r = 0; r < kRows; ++r) ASSERT_EQ(t.row_text(r), start.row_text(r));
          }
        }
      }
    }
  }
}

struct FloorCase {
  const char* name;
  std::string setup;  // draws the screen before
  std::string edit;   // one way to reach the screen after
  int expected;       // floor length on both terminals, or -1 for "at most the edit"
};

TEST(Floor, KnownUpdates) {
  // Row r holds r + 1 copies of its own letter, so no two rows match and a scroll has one right
  // shift.
  std::string rows;
  for (int r = 0; r < kRows; ++r) rows += cup(r, 0) + "row " + std::string(r + 1, char('a' + r));
  // The lengths can be traced by hand. After hello the cursor is at row 0, column 5: CR, h and a
  // take 3 bytes, and two LF and two BS reach row 2, column 3 in 4. From the top left, \x1b[79G is
  // 5 bytes and abcd, wrapping after b, brings 9.
  const FloorCase cases[] = {
      {"no change", "hello", "", 0},
      {"no change but the SGR state", "hello", "\x1b[1m", 0},
      {"one cell: CR and write over the unchanged cell", "hello", "\x1b[1;2Ha", 3},
      {"the cursor moves only: LF LF BS BS", "hello", "\x1b[3;4H", 4},
      {"hidden cursor: nowhere to go", "\x1b[?25lhello", "\x1b[3;4H", 0},
      {"showing the cursor counts", "\x1b[?25lhello", "\x1b[?25h", 6},
      {"CHA, then wrap into the next row", "\x1b[?25l", cup(0, 78) + "abcd", 9},
      {"scroll rows 5-18 up one", rows, "\x1b[5;18r\x1b[18H\n\x1b[r" + cup(17, 0) + "new", -1},
      {"scroll the screen down two", rows, "\x1b[H\x1b[2L" + cup(0, 0) + "top", -1},
      {"clear to a coloured screen", rows, "\x1b[44m\x1b[2J\x1b[H\x1b[?25l", -1},
  };
  for (const Caps& caps : {kXterm, kTmux}) {
    for (const auto& c : cases) {
      Terminal before(caps.bce);
      before.feed(c.setup);
      Terminal after = before;
      after.feed(c.edit);
      Plan plan = find_floor(before, after, caps);
      EXPECT_TRUE(plan.verified) << c.name;
      EXPECT_LE(plan.bytes.size(), c.edit.size()) << c.name << ": " << plan.method;
      if (c.expected >= 0) {
        EXPECT_EQ(static_cast<int>(plan.bytes.size()), c.expected) << c.name << ": " << plan.method;
      }
    }
  }
}

// The line scrolled in and the blanks erased take the current background only with bce: without
// it, black blanks must be written as spaces.
TEST(Floor, EraseOnlyWithBackColourErase) {
  // The cursor is hidden, so it may end anywhere: with bce, CR and EL do the work in 4 bytes.
  // Without bce, EL would leave the default background where black is wanted.
  const std::string setup = "\x1b[?25l\x1b[37;40m\x1b[2J\x1b[3;1Hsome text here";
  std::string blanked = "\x1b[3;1H              ";
  Terminal bce_before(true), plain_before(false);
  bce_before.feed(setup);
  plain_before.feed(setup);
  Terminal bce_after = bce_before, plain_after = plain_before;
  bce_after.feed(blanked);
  plain_after.feed(blanked);
  Plan with = find_floor(bce_before, bce_after, kXterm);
  Plan without = find_floor(plain_before, plain_after, kTmux);
  EXPECT_TRUE(with.verified);
  EXPECT_TRUE(without.verified);
  EXPECT_EQ(with.bytes, "\r\x1b[K");
  EXPECT_EQ(without.bytes.find("\x1b[K"), std::string::npos);
  EXPECT_GT(without.bytes.size(), with.bytes.size());
}

// Deterministic pseudo-random screens and edits: every floor replays to the screen after, and is
// never longer than the edit that made it (cursor moves, SGR and text, top to bottom; or a scroll
// region and SU/SD followed by new rows).
class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed) {}
  // Gives 0 to n - 1; n must be above 0. Unsigned arithmetic wraps, so a seed gives the same
  // numbers everywhere, and the shift drops the low bits, which repeat soonest in such a
  // generator.
  int below(int n) {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<int>((state_ >> 8) % static_cast<uint32_t>(n));
  }

 private:
  uint32_t state_;
};

// `attr` is the SGR state before the runs and, on return, the state after them, so the strings
// must be fed in the order they were made.
std::string text_runs(Random& rng, Attr& attr, int runs, int first_row = 0,
                      int last_row = kRows - 1) {
  static const char32_t kChars[] = {U'a', U'b', U'x', U' ', U' ', U'═', U'é', U'5'};
  struct Run {
    int row, col, len;
  };
  std::vector<Run> list;
  for (int i = 0; i < runs; ++i) {
    int row = first_row + rng.below(last_row - first_row + 1);
    int col = rng.below(kCols);
    // The length stops at the right edge: from column 78 it is 1 or 2.
    list.push_back({row, col, 1 + rng.below(std::min(30, kCols - col))});
  }
  std::sort(list.begin(), list.end(), [](const Run& a, const Run& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
  std::string out;
  int end_row = -1, end_col = 0;
  for (const Run& run : list) {
    // Sorting lets one remembered end suffice: after a run over columns 10-14, one starting at 12
    // is dropped and one at 15 kept.
    if (run.row == end_row && run.col < end_col) continue;  // overlaps the previous run
    Attr next = kPalette[rng.below(std::size(kPalette))];
    out += cup(run.row, run.col) + sgr_bytes(attr, next);
    attr = next;
    for (int i = 0; i < run.len; ++i) append_utf8(out, kChars[rng.below(std::size(kChars))]);
    end_row = run.row;
    end_col = run.col + run.len;
  }
  return out;
}

TEST(Floor, RandomUpdatesReplayAndBeatTheirEdits) {
  Random rng(12345);
  for (int round = 0; round < 60; ++round) {
    for (const Caps& caps : {kXterm, kTmux}) {
      Terminal before(caps.bce);
      Attr attr;
      std::string setup = round % 3 == 0 ? "\x1b[?25l" : "";
      Attr fill = kPalette[rng.below(std::size(kPalette))];
      setup += sgr_bytes(attr, fill) + "\x1b[2J";
      attr = fill;
      setup += text_runs(rng, attr, 20);
      // Every row distinct and not blank, so that a scrolled row lines up with one row only.
      for (int r = 0; r < kRows; ++r) setup += cup(r, 0) + "#" + char('A' + r);
      before.feed(setup);

      std::string edit;
      if (round % 2 == 0) {
        edit = text_runs(rng, attr, 1 + rng.below(8));
      } else {
        int top = rng.below(kRows - 2);
        // The region has at least 3 rows: top 22 leaves only bottom 24. n stays below its height,
        // so at least one old row survives to be lined up.
        int bottom = top + 2 + rng.below(kRows - top - 2);
        int n = 1 + rng.below(bottom - top);
        bool up = rng.below(2) == 0;
        edit = "\x1b[" + std::to_string(top + 1) + ";" + std::to_string(bottom + 1) + "r\x1b[" +
               std::to_string(n) + (up ? "S" : "T") + "\x1b[r";
        // New text goes only into the rows the scroll emptied: with top 4, bottom 17 and n 2, rows
        // 16-17 after SU and 4-5 after SD.
        edit += up ? text_runs(rng, attr, 3, bottom - n + 1, bottom)
                   : text_runs(rng, attr, 3, top, top + n - 1);
      }
      Terminal after = before;
      after.feed(edit);
      Plan plan = find_floor(before, after, caps);
      ASSERT_TRUE(plan.verified) << "round " << round << ", " << plan.method;
      EXPECT_LE(plan.bytes.size(), edit.size()) << "round " << round << ", " << plan.method;
    }
  }
}

}  // namespace
}  // namespace termbytes
