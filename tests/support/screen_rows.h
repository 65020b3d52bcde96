// Small helpers for comparing whole screen rows, shared by the screen tests.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/screen.h"

namespace vrd::test {

// `text` cut or padded with `fill` on the right to a full 80-column row.
inline std::string row80(std::string_view text, char fill = ' ') {
  std::string row(text.substr(0, console::kCols));
  row.resize(console::kCols, fill);
  return row;
}

inline std::string blanks(int n) {
  return std::string(n, ' ');
}

// A row of 80 copies of code page 437 character `code`.
inline std::string rule(int code) {
  return std::string(console::kCols, static_cast<char>(code));
}

// A blank row with each text put at its 1-based column.
inline std::string placed(const std::vector<std::pair<int, std::string>>& texts) {
  std::string row(console::kCols, ' ');
  for (const auto& [col, text] : texts) row.replace(col - 1, text.size(), text);
  return row.substr(0, console::kCols);
}

// One letter per cell of a row: 'n' normal, 'R' reverse, 'B' bright, '?' any other pair.
inline std::string colour_row(const console::Screen& s, int row) {
  std::string out;
  for (int c = 1; c <= console::kCols; ++c) {
    const console::Colours k = s.cell(row, c).colours;
    out += k == console::kNormal    ? 'n'
           : k == console::kReverse ? 'R'
           : k == console::kBright  ? 'B'
                                    : '?';
  }
  return out;
}

// Row `row` (1-based) of a screen dump (Screen::dump, or a scripted backend's snapshot): 80
// characters, each row followed by a line end.
inline std::string dump_row(const std::string& dump, int row) {
  return dump.substr(static_cast<std::size_t>(row - 1) * (console::kCols + 1), console::kCols);
}
// The first `rows` rows of a dump, line ends included.
inline std::string dump_rows(const std::string& dump, int rows) {
  return dump.substr(0, static_cast<std::size_t>(rows) * (console::kCols + 1));
}

// Colour letters for runs of cells: {{19, 'n'}, {41, 'R'}, {20, 'n'}}.
inline std::string runs(const std::vector<std::pair<int, char>>& parts) {
  std::string out;
  for (const auto& [count, letter] : parts) out.append(count, letter);
  return out;
}

}  // namespace vrd::test
