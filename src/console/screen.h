// The 25x80 screen model: cells, cursor, text window and current colours. It is the single truth of
// what the user sees; backends only copy it out. All positions are 1-based.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vrd::console {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

struct Colours {
  std::uint8_t fg = 7;  // 0..15, DOS palette order
  std::uint8_t bg = 0;  // 0..7
  friend bool operator==(Colours, Colours) = default;
};

inline constexpr Colours kNormal{7, 0};
inline constexpr Colours kReverse{0, 7};
inline constexpr Colours kBright{15, 0};

struct Cell {
  std::uint8_t ch = ' ';  // code page 437 byte
  Colours colours = kNormal;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class Screen {
 public:
  Screen();

  // The window becomes rows top..bottom; the cursor goes to column 1 of the top row.
  void set_window(int top, int bottom);
  // Blanks the window's rows in the current colours; the cursor goes to the window's top left.
  void clear_window();
  void place_cursor(int row, int col);
  // Puts the cursor exactly where cursor_row()/cursor_col() once reported it, a pending wrap
  // (column 81) included.
  void restore_cursor(int row, int col);
  void set_colours(Colours c) { colours_ = c; }
  void show_cursor(bool visible) { cursor_visible_ = visible; }

  // Writes each byte in turn (13 and 10 are line ends), then a line end when asked.
  void write(std::string_view text, bool line_end = false);
  void put(std::uint8_t c);
  void line_end();

  // Moves the text of rows top..bottom by one line (lines 1: up, -1: down); the row it leaves
  // is blanked in the current colours. The cursor stays.
  void scroll_rows(int top, int bottom, int lines);

  const Cell& cell(int row, int col) const { return cells_[row - 1][col - 1]; }
  const std::array<Cell, kCols>& row_cells(int row) const { return cells_[row - 1]; }
  // A number that changes whenever the row's cells may have changed and moves with the row's
  // text when it scrolls, so that a backend can tell the rows it has already sent.
  std::uint64_t row_version(int row) const { return versions_[row - 1]; }
  // The 80 character bytes of one row.
  std::string row_text(int row) const;
  // All 25 rows, each followed by '\n'.
  std::string dump() const;

  int cursor_row() const { return row_; }
  int cursor_col() const { return col_; }  // 81 = pending wrap
  bool cursor_visible() const { return cursor_visible_; }
  int window_top() const { return top_; }
  int window_bottom() const { return bottom_; }
  Colours colours() const { return colours_; }

 private:
  void blank_row(int row);
  void touch(int row) { versions_[row - 1] = ++last_version_; }
  void move_rows(int top, int bottom, int lines);

  std::array<std::array<Cell, kCols>, kRows> cells_{};
  std::array<std::uint64_t, kRows> versions_{};
  std::uint64_t last_version_ = 0;
  int row_ = 1;
  int col_ = 1;
  int top_ = 1;
  int bottom_ = kRows - 1;
  Colours colours_ = kNormal;
  bool cursor_visible_ = false;
};

}  // namespace vrd::console
