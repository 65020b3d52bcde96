// From the cells the terminal shows to the cells wanted, as bytes: no system calls, so that a
// test can replay what it sends in a terminal model.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "console/caps.h"
#include "console/screen.h"

namespace vrd::console {

// How a pair of DOS colours shows: terminal colours (-1 the terminal's default) and attributes.
struct Look {
  short fg = -1;
  short bg = -1;
  bool bold = false;
  bool reverse = false;
  friend bool operator==(const Look&, const Look&) = default;
};

// How the screen's cells show on one terminal: the look of each colour pair and the bytes of
// each code page 437 glyph (UTF-8, or its ASCII stand-in where the locale cannot show it in one
// column).
struct Appearance {
  std::array<Look, 128> looks{};  // per fg + 16 * bg
  std::array<std::array<char, 4>, 256> glyph{};
  std::array<std::uint8_t, 256> glyph_size{};
  std::array<bool, 256> blank{};  // the byte shows as a space
  // Normal text in the terminal's own colours: blanks on black after a row's last text then show
  // as normal text, so that erasing can make them.
  bool terminal_colours = false;
  // Colours used: 0 for attributes only (no colours in the entry, or NO_COLOR).
  int colour_count = 0;
};

// `no_colour`: NO_COLOR is set; `terminal_colours`: VRDVIEW_COLORS=terminal; `utf8`: the
// locale's character set is UTF-8.
Appearance make_appearance(const Caps& caps, bool no_colour, bool terminal_colours, bool utf8);

class Renderer {
 public:
  Renderer(const Caps& caps, const Appearance& appearance);

  // The terminal's contents, cursor and rendition are unknown (a start, a return from Ctrl+Z,
  // a size change) and it is `lines` x `cols`: the next render clears it and draws the screen
  // whole; while it is smaller than the screen, only a notice to enlarge it is shown.
  void reset(int lines, int cols);
  // Rows top..bottom (1-based) of the screen show their text moved by `lines` (1 up, -1 down)
  // since the last render: the next render may move them on the terminal too.
  void scrolled(int top, int bottom, int lines);
  // Appends to `out` what makes the terminal show `screen` (cells, cursor place and visibility).
  void render(const Screen& screen, std::string& out);
  bool too_small() const { return too_small_; }

 private:
  using Row = std::array<Cell, kCols>;
  struct Saved;  // what the terminal shows and its cursor and rendition, while plans are tried

  const Look& look_of(const Cell& c) const {
    return appearance_.looks[(c.colours.fg & 15) + 16 * (c.colours.bg & 7)];
  }
  bool erasable(const Look& look) const { return !look.reverse && (caps_.bce || look.bg == -1); }
  // Blanks show only their background (their foreground too in reverse video).
  static bool same_blank(const Look& a, const Look& b) {
    return a.bg == b.bg && a.reverse == b.reverse && (!a.reverse || a.fg == b.fg);
  }
  bool same(const Cell& a, const Cell& b) const {
    return a == b || (a.ch == ' ' && b.ch == ' ' && same_blank(look_of(a), look_of(b)));
  }
  bool same_row(const Row& a, const Row& b) const;
  bool all_blank(const Row& r) const;
  void wanted_row(const Screen& s, int row, Row& out) const;

  const std::string& cached(std::array<std::string, kCols + 1>& cache, const std::string& text,
                            int n);
  const std::string& cup_to(int row, int col);
  const std::string& region_to(int top, int bottom);
  std::string vertical(int from, int to);
  std::string horizontal(int from, int to);
  void move_to(int row, int col);
  void set_look(const Look& look);
  void set_blank_look(const Look& look);
  void put(const Cell& c);
  void past_margin();
  void draw_row(int row, const Row& want);
  void scroll_by_hint(const Screen& s);
  bool delete_line_over_blank_rows(const Screen& s, int top, int bottom);
  void shift_front(int top, int bottom, int dir);
  Cell erased_blank() const;
  void scroll_region(int top, int bottom, int dir, int count);
  void draw_whole(const std::array<Row, kRows>& want);
  void draw_notice();

  const Caps& caps_;
  const Appearance& appearance_;

  // The terminal: its size, what it shows (front), which screen row version each row holds
  // (0: none known), and the cursor and rendition where known.
  int lines_ = kRows, cols_ = kCols;
  bool too_small_ = false;
  bool cleared_ = false;  // reset: the next render starts by clearing
  std::array<Row, kRows> front_{};
  std::array<std::uint64_t, kRows> shown_{};
  int cur_row_ = -1, cur_col_ = -1;        // -1: unknown, so the next move is absolute
  static constexpr int kWrapPending = -2;  // cur_col_ after the last column, with xenl
  Look cur_look_{};
  bool look_known_ = false;
  int cursor_shown_ = -1;  // -1 unknown
  std::string* out_ = nullptr;
  std::size_t shortest_right_move_ = 0;  // the fewest bytes any move to the right takes

  // The scroll the screen reported since the last render, 0-based rows; dir 0: none.
  int hint_top_ = 0, hint_bottom_ = 0, hint_dir_ = 0;

  // Strings expanded once, on first use.
  std::unordered_map<int, std::string> cup_cache_;  // by row * kCols + col; few are used
  std::unordered_map<int, std::string> rep_cache_;  // by byte * (kCols + 1) + count
  std::array<std::string, kCols + 1> hpa_cache_, vpa_cache_, cuf_cache_, cub_cache_, cud_cache_,
      cuu_cache_, ech_cache_;
  std::array<std::string, 16> fg_seq_, bg_seq_;
  std::vector<std::tuple<int, int, std::string>> regions_;  // csr for (top, bottom)

  // The cells wanted for the rows a render looks at (kept, not made again each frame).
  std::array<Row, kRows> want_;
};

}  // namespace vrd::console
