// A minimal 80x25 xterm/ECMA-48 terminal: enough to follow what ncurses and less send for
// xterm-256color and tmux-256color, keeping each cell's character and attributes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace termbytes {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

// Colour values: -1 the terminal's default, 0-255 the palette, kDirectColour any 24-bit colour.
inline constexpr int kDefaultColour = -1;
inline constexpr int kDirectColour = 256;

enum AttrFlag : uint8_t {
  kBold = 1,
  kDim = 2,
  kItalic = 4,
  kUnderline = 8,
  kBlink = 16,
  kReverse = 32,
  kInvisible = 64,
  kStrike = 128,
};

struct Attr {
  int16_t fg = kDefaultColour;
  int16_t bg = kDefaultColour;
  uint8_t flags = 0;
  bool operator==(const Attr&) const = default;
};

struct Cell {
  char32_t ch = U' ';
  Attr attr;
  bool operator==(const Cell&) const = default;
};

// A blank shows only its background; underline and strike-through draw on blanks too.
bool is_blank(const Cell& c);
// The colour a blank shows: the background, or the foreground under reverse video (-2 standing
// for the default foreground, which differs from the default background).
int shown_background(const Attr& a);
// Whether two cells look the same: blanks compare by the background they show, the rest exactly.
bool same_look(const Cell& a, const Cell& b);

class Terminal {
 public:
  // bce: erasing and scrolling fill with the current background (back-colour erase); otherwise
  // with the default one.
  explicit Terminal(bool bce);

  void feed(std::string_view bytes);

  const Cell& at(int row, int col) const { return cells_[row][col]; }
  int cursor_row() const { return row_; }
  int cursor_col() const { return col_; }
  bool wrap_pending() const { return wrap_pending_; }
  bool cursor_visible() const { return cursor_visible_; }
  const Attr& attr() const { return attr_; }
  int region_top() const { return top_; }
  int region_bottom() const { return bottom_; }
  bool bce() const { return bce_; }
  // Sequences parsed but not understood (a gap in the model when non-zero).
  int unknown_sequences() const { return unknown_; }

  // Row text in UTF-8, all 80 columns.
  std::string row_text(int row) const;

  // Same visible screen: every cell looks the same, the cursor shows (or not) in the same place.
  bool looks_like(const Terminal& other) const;

 private:
  enum class State { kGround, kEscape, kEscapeArg, kCsi, kString, kStringEscape };

  // Parsed CSI parameters: values (-1 when empty) and whether each came after a colon (a
  // sub-parameter, as in 38:5:n).
  struct Params {
    char prefix = 0;        // '?', '>', '<' or '=' before the parameters
    char intermediate = 0;  // a byte 0x20-0x2F before the final byte
    std::vector<int> values;
    std::vector<bool> sub;
  };
  static Params parse_params(const std::string& text);

  void byte(unsigned char b);
  void control(unsigned char b);
  void print(char32_t ch);
  void escape_final(unsigned char b);
  void csi_final(unsigned char b);
  void sgr();
  void set_mode(bool on);

  int param(size_t i, int fallback) const;
  Cell blank() const;
  void clear_cells(int row, int from, int to);  // [from, to)
  void scroll_up(int top, int bottom, int n);
  void scroll_down(int top, int bottom, int n);
  void index();
  void reverse_index();
  void move_to(int row, int col);
  void reset();

  std::array<std::array<Cell, kCols>, kRows> cells_{};
  int row_ = 0;
  int col_ = 0;
  bool wrap_pending_ = false;
  Attr attr_;
  int top_ = 0;
  int bottom_ = kRows - 1;
  bool autowrap_ = true;
  bool insert_ = false;
  bool cursor_visible_ = true;
  bool bce_;
  char32_t last_printed_ = 0;
  struct Saved {
    int row = 0, col = 0;
    Attr attr;
  } saved_;
  int unknown_ = 0;

  State state_ = State::kGround;
  std::string params_;  // CSI parameter and intermediate bytes
  Params p_;            // the sequence being acted on
  char32_t utf8_ = 0;
  int utf8_left_ = 0;
};

// UTF-8 bytes of one character.
int utf8_length(char32_t ch);
void append_utf8(std::string& out, char32_t ch);

}  // namespace termbytes
