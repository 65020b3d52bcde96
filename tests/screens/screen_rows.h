// Small helpers for comparing whole screen rows in the screens tests.
#pragma once

#include <string>
#include <string_view>

#include "console/screen.h"

namespace vrd::testing {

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

}  // namespace vrd::testing
