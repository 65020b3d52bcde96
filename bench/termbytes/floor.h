// The floor of a screen update: a short byte sequence that turns the screen before a key into the
// screen after it, found by trying a few plans and keeping the cheapest:
//   - rows: each changed row is rewritten from left to right by a dynamic program over
//     (column, SGR state, erased or not) that chooses per cell between writing it, skipping it
//     with the cheapest cursor move, erasing to the end of the line (EL), erasing a run (ECH) or
//     repeating the previous character (REP); rows are joined by the cheapest cursor move, or by
//     the auto-margin wrap when a row ends in the last column;
//   - erase below (ED) from a row start, then rows;
//   - scroll a region (DECSTBM + SU/SD, or DL/IL) by the shift that lines up the most rows, then
//     rows.
// Erasing is allowed only where it gives the blank wanted: with back-colour erase (bce) it fills
// with the current background, without it only the default background can be erased to.
// Every plan is a real sequence: it is replayed on the terminal model and checked.
#pragma once

#include <string>

#include "support/term_model.h"

namespace termbytes {

// What the terminal can do, from its terminfo entry.
struct Caps {
  bool bce = false;                  // back-colour erase
  bool ech = false;                  // erase characters (ECH)
  bool rep = false;                  // repeat the last character (REP)
  bool scroll_counts = false;        // scroll by n lines (SU/SD: indn, rin)
  bool scroll_region = false;        // DECSTBM (csr)
  bool insert_delete_lines = false;  // IL/DL with counts (il, dl)
};

struct Plan {
  std::string bytes;
  std::string method;     // which plan won, for the report
  bool verified = false;  // replaying bytes on `before` gives a screen that looks like `after`
};

Plan find_floor(const Terminal& before, const Terminal& after, const Caps& caps);

// The pieces, for tests.
struct Region {
  int top = 0;
  int bottom = kRows - 1;
};
// Shortest SGR sequence from one attribute state to another ("" when equal).
std::string sgr_bytes(const Attr& from, const Attr& to);
// Cheapest cursor move from (row1, col1) to (row2, col2); col1 == kCols stands for the last column
// with a wrap pending. Relative vertical moves never cross a margin of the region.
int move_cost(int row1, int col1, int row2, int col2, Region region);
void append_move(std::string& out, int row1, int col1, int row2, int col2, Region region);

}  // namespace termbytes
