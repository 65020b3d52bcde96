#include "console/screen.h"

namespace vrd::console {

Screen::Screen() = default;

void Screen::set_window(int top, int bottom) {
  top_ = top < 1 ? 1 : top > kRows ? kRows : top;
  bottom_ = bottom < top_ ? top_ : bottom > kRows ? kRows : bottom;
  row_ = top_;
  col_ = 1;
}

void Screen::blank_row(int row) {
  for (Cell& c : cells_[row - 1]) c = Cell{' ', colours_};
}

void Screen::clear_window() {
  for (int r = top_; r <= bottom_; ++r) blank_row(r);
  row_ = top_;
  col_ = 1;
}

void Screen::place_cursor(int row, int col) {
  // Callers stay on the screen; clamping keeps a stray position from leaving the cell array.
  row_ = row < 1 ? 1 : row > kRows ? kRows : row;
  col_ = col < 1 ? 1 : col > kCols ? kCols : col;
}

void Screen::restore_cursor(int row, int col) {
  row_ = row < 1 ? 1 : row > kRows ? kRows : row;
  col_ = col < 1 ? 1 : col > kCols + 1 ? kCols + 1 : col;
}

void Screen::line_end() {
  col_ = 1;
  if (row_ == bottom_) {
    for (int r = top_; r < bottom_; ++r) cells_[r - 1] = cells_[r];
    blank_row(bottom_);
  } else if (row_ < kRows) {
    ++row_;  // row 25 below the window: the cursor stays on it
  }
}

void Screen::put(std::uint8_t c) {
  if (c == 13 || c == 10) {
    line_end();
    return;
  }
  if (col_ > kCols) line_end();
  cells_[row_ - 1][col_ - 1] = Cell{c, colours_};
  ++col_;
}

void Screen::write(std::string_view text, bool with_line_end) {
  for (char c : text) put(static_cast<std::uint8_t>(c));
  if (with_line_end) line_end();
}

std::string Screen::row_text(int row) const {
  std::string s(kCols, ' ');
  for (int c = 0; c < kCols; ++c) s[c] = static_cast<char>(cells_[row - 1][c].ch);
  return s;
}

std::string Screen::dump() const {
  std::string s;
  s.reserve((kCols + 1) * kRows);
  for (int r = 1; r <= kRows; ++r) s += row_text(r) + '\n';
  return s;
}

}  // namespace vrd::console
