#include "console/screen.h"

#include <algorithm>

namespace vrd::console {

Screen::Screen() {
  for (int r = 1; r <= kRows; ++r) touch(r);
}

void Screen::set_window(int top, int bottom) {
  top_ = top < 1 ? 1 : top > kRows ? kRows : top;
  bottom_ = bottom < top_ ? top_ : bottom > kRows ? kRows : bottom;
  row_ = top_;
  col_ = 1;
}

void Screen::blank_row(int row) {
  for (Cell& c : cells_[row - 1]) c = Cell{' ', colours_};
  touch(row);
}

void Screen::move_rows(int top, int bottom, int lines) {
  if (lines > 0) {
    for (int r = top; r < bottom; ++r) {
      cells_[r - 1] = cells_[r];
      versions_[r - 1] = versions_[r];
    }
    blank_row(bottom);
  } else {
    for (int r = bottom; r > top; --r) {
      cells_[r - 1] = cells_[r - 2];
      versions_[r - 1] = versions_[r - 2];
    }
    blank_row(top);
  }
}

void Screen::scroll_rows(int top, int bottom, int lines) {
  top = top < 1 ? 1 : top;
  bottom = bottom > kRows ? kRows : bottom;
  if (lines == 0 || top >= bottom) return;
  move_rows(top, bottom, lines > 0 ? 1 : -1);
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
    move_rows(top_, bottom_, 1);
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
  touch(row_);
  ++col_;
}

void Screen::write(std::string_view text, bool with_line_end) {
  // As put() byte by byte, a row's run of characters at a time.
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    if (c == 13 || c == 10) {
      line_end();
      ++i;
      continue;
    }
    if (col_ > kCols) line_end();
    auto& row = cells_[row_ - 1];
    const std::size_t room = static_cast<std::size_t>(kCols + 1 - col_);
    const std::size_t end = i + std::min(room, text.size() - i);
    std::size_t j = i;
    for (; j < end; ++j) {
      const auto b = static_cast<std::uint8_t>(text[j]);
      if (b == 13 || b == 10) break;
      row[static_cast<std::size_t>(col_ - 1)] = Cell{b, colours_};
      ++col_;
    }
    touch(row_);
    i = j;
  }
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
