#include "console/renderer.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <functional>
#include <tuple>
#include <vector>

#include "console/palette.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace vrd::console {

namespace {

const std::string kNone;
constexpr std::size_t kNoMove = static_cast<std::size_t>(-1);

constexpr char kTooSmallNotice[] = "Please enlarge the terminal to at least 80x25";

// The renderer's estimates, in bytes sent, where it chooses between ways without trying both.
// The rule: a way is taken when its estimate is below what it replaces, so that a tie keeps the
// plainer way.
struct Costs {
  // A change of rendition, when weighing rewriting unchanged cells against moving over them.
  static constexpr std::size_t kLookChange = 6;
  // Moves by repeated one-step strings are tried up to this length; beyond it, the
  // parameterised move is always shorter.
  static constexpr std::size_t kRepeatedMoves = 12;
  // Erasing the end of a row (el) pays for the cursor move before it.
  static constexpr std::size_t kMoveBeforeErase = 2;
  // Shortest run of blanks worth erasing with ech and of one character worth repeating with rep.
  static constexpr int kEraseRun = 7;
  static constexpr int kRepeatRun = 5;
  // A scroll region costs setting and resetting it and the two cursor moves around it; deleting
  // and inserting a line costs its two strings and two cursor moves.
  static constexpr std::size_t kRegionMoves = 8;
  static constexpr std::size_t kLineMoves = 12;
  // The list's scroll pays when it lines up this many more rows than it leaves. A scroll of the
  // whole screen is tried for a single row lined up (a rule of box-drawing glyphs is 240 bytes):
  // that attempt is measured, not estimated.
  static constexpr int kScrollGain = 2;
  static constexpr int kWholeScrollRows = 1;
  // Rows changed (or newly blank) in one frame from which clearing, erasing below and scrolling
  // the whole screen are tried against drawing the rows alone.
  static constexpr int kWholeScreenRows = 16;
  static constexpr int kNewlyBlankRows = 3;
};

// A cell of the terminal that matches no wanted cell: its row is written again.
constexpr Cell kUnknownCell{0, {0xFF, 0xFF}};

static_assert(sizeof(Cell) == 3 && sizeof(std::array<Cell, kCols>) == kCols * sizeof(Cell));

}  // namespace

Appearance make_appearance(const Caps& caps, bool no_colour, bool terminal_colours, bool utf8) {
  Appearance a;
  if (!no_colour && caps.colors >= 8 && !caps.setaf.empty() && !caps.setab.empty()) {
    a.colour_count = caps.colors;
    a.terminal_colours = terminal_colours && !caps.op.empty();
  }
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      const Colours c{static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg)};
      const CursesLook l = curses_look(c, a.colour_count);
      Look look{l.fg, l.bg, l.bold, l.reverse};
      if (a.terminal_colours && c == kNormal) look.fg = look.bg = -1;
      a.looks[static_cast<std::size_t>(fg + 16 * bg)] = look;
    }
  }
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const char32_t g = text::cp437_glyph(byte);
    std::string shown;
    if (utf8 && wcwidth(static_cast<wchar_t>(g)) == 1) {
      text::append_utf8(shown, g);
    } else {
      shown = std::string(1, text::cp437_ascii(byte));
    }
    std::memcpy(a.glyph[byte].data(), shown.data(), shown.size());
    a.glyph_size[byte] = static_cast<std::uint8_t>(shown.size());
    a.blank[byte] = shown == " ";
  }
  return a;
}

struct Renderer::Saved {
  std::array<Row, kRows> front;
  int row, col;
  Look look;
  bool look_known;
};

Renderer::Renderer(const Caps& caps, const Appearance& appearance)
    : caps_(caps), appearance_(appearance) {
  if (appearance_.colour_count > 0) {
    for (int n = 0; n < 16 && n < appearance_.colour_count; ++n) {
      fg_seq_[static_cast<std::size_t>(n)] = expand(caps_.setaf, n);
      bg_seq_[static_cast<std::size_t>(n)] = expand(caps_.setab, n);
    }
  }
  shortest_right_move_ =
      std::min({caps_.cuf1.empty() ? kNoMove : caps_.cuf1.size(),
                caps_.cuf.empty() ? kNoMove : expand(caps_.cuf, 1).size(),
                caps_.hpa.empty() ? kNoMove : expand(caps_.hpa, 1).size(), cup_to(0, 1).size()});
  reset(kRows, kCols);
}

void Renderer::reset(int lines, int cols) {
  lines_ = lines;
  cols_ = cols;
  too_small_ = lines < kRows || cols < kCols;
  cleared_ = true;
  cur_row_ = cur_col_ = -1;
  look_known_ = false;
  cursor_shown_ = -1;
  hint_dir_ = 0;
  shown_.fill(0);
}

void Renderer::scrolled(int top, int bottom, int lines) {
  hint_top_ = top - 1;
  hint_bottom_ = bottom - 1;
  hint_dir_ = lines > 0 ? 1 : lines < 0 ? -1 : 0;
}

bool Renderer::same_row(const Row& a, const Row& b) const {
  if (std::memcmp(a.data(), b.data(), sizeof(Row)) == 0) return true;
  for (int col = 0; col < kCols; ++col) {
    if (!same(a[static_cast<std::size_t>(col)], b[static_cast<std::size_t>(col)])) return false;
  }
  return true;
}

bool Renderer::all_blank(const Row& r) const {
  if (r[0].ch != ' ' || !erasable(look_of(r[0]))) return false;
  for (const Cell& c : r) {
    if (!same(c, r[0])) return false;
  }
  return true;
}

// The cells to show for a row of the screen: every byte that shows as a space is a space. With
// the terminal's own colours for normal text, blanks on black after the row's last text show as
// normal text, so that el can erase them.
void Renderer::wanted_row(const Screen& s, int row, Row& out) const {
  const auto& cells = s.row_cells(row);
  const auto& blank = appearance_.blank;
  if (!appearance_.terminal_colours) {
    for (std::size_t col = 0; col < kCols; ++col) {
      out[col] = cells[col];
      if (blank[out[col].ch]) out[col].ch = ' ';
    }
    return;
  }
  std::size_t last_text = kCols;
  while (last_text > 0 && blank[cells[last_text - 1].ch]) --last_text;
  for (std::size_t col = 0; col < kCols; ++col) {
    Cell c = cells[col];
    if (blank[c.ch]) {
      c.ch = ' ';
      if (col >= last_text && c.colours.bg == kNormal.bg) c.colours = kNormal;
    }
    out[col] = c;
  }
}

const std::string& Renderer::cached(std::array<std::string, kCols + 1>& cache,
                                    const std::string& text, int n) {
  std::string& s = cache[static_cast<std::size_t>(n)];
  if (s.empty()) s = expand(text, n);
  return s;
}

const std::string& Renderer::region_to(int top, int bottom) {
  for (auto& [t, b, text] : regions_) {
    if (t == top && b == bottom) return text;
  }
  if (regions_.size() >= 8) regions_.clear();  // a few are in use at a time
  regions_.push_back({top, bottom, expand(caps_.csr, top, bottom)});
  return std::get<2>(regions_.back());
}

const std::string& Renderer::cup_to(int row, int col) {
  std::string& s = cup_cache_[row * kCols + col];
  if (s.empty()) s = expand(caps_.cup, row, col);
  return s;
}

// The cheapest way from row `from` to row `to` in the same column; "\0" when there is none but
// cup. Moves stay inside the screen, so a line feed never scrolls. The sizes are compared first
// and only the shortest is made.
std::string Renderer::vertical(int from, int to) {
  if (from == to) return "";
  const int n = std::abs(to - from);
  const std::string& one = to > from ? caps_.cud1 : caps_.cuu1;
  const std::string* many = nullptr;
  if (const std::string& m = to > from ? caps_.cud : caps_.cuu; !m.empty()) {
    many = &cached(to > from ? cud_cache_ : cuu_cache_, m, n);
  }
  const std::string* line = caps_.vpa.empty() ? nullptr : &cached(vpa_cache_, caps_.vpa, to);
  const std::string* best = many;
  if (line && (!best || line->size() < best->size())) best = line;
  const std::size_t repeated = n * one.size();
  if (!one.empty() && repeated <= Costs::kRepeatedMoves && (!best || repeated < best->size())) {
    std::string s;
    s.reserve(repeated);
    for (int i = 0; i < n; ++i) s += one;
    return s;
  }
  return best ? *best : std::string(1, '\0');
}

// The same for columns in one row.
std::string Renderer::horizontal(int from, int to) {
  if (from == to) return "";
  const int n = std::abs(to - from);
  const std::string& one = to > from ? caps_.cuf1 : caps_.cub1;
  const std::string* many = nullptr;
  if (const std::string& m = to > from ? caps_.cuf : caps_.cub; !m.empty()) {
    many = &cached(to > from ? cuf_cache_ : cub_cache_, m, n);
  }
  const std::string* column = caps_.hpa.empty() ? nullptr : &cached(hpa_cache_, caps_.hpa, to);
  const std::string* best = many;
  if (column && (!best || column->size() < best->size())) best = column;
  std::string found = best ? *best : std::string(1, '\0');
  const std::size_t repeated = n * one.size();
  if (!one.empty() && repeated <= Costs::kRepeatedMoves && (!best || repeated < best->size())) {
    found.clear();
    for (int i = 0; i < n; ++i) found += one;
    best = &one;  // found
  }
  if (!caps_.cr.empty() && to < from) {
    std::string back = caps_.cr;
    if (to > 0) {
      const std::string rest = horizontal(0, to);
      if (!rest.empty() && rest[0] == '\0') return found;
      back += rest;
    }
    if (!best || back.size() < found.size()) return back;
  }
  return found;
}

void Renderer::move_to(int row, int col) {
  if (row == cur_row_ && col == cur_col_) return;
  std::string& out = *out_;
  if (!caps_.msgr && look_known_ && (cur_look_.bold || cur_look_.reverse)) {
    out += caps_.sgr0;  // moving in standout mode is not safe here
    cur_look_ = Look{};
  }
  const std::string& absolute =
      row == 0 && col == 0 && !caps_.home.empty() ? caps_.home : cup_to(row, col);
  if (cur_row_ >= 0 && (cur_col_ >= 0 || (cur_col_ == kWrapPending && !caps_.cr.empty()))) {
    // A pending wrap is left by a carriage return first.
    const bool wrap = cur_col_ == kWrapPending;
    const std::string v = vertical(cur_row_, row);
    const std::string h = horizontal(wrap ? 0 : cur_col_, col);
    const std::size_t first = wrap ? caps_.cr.size() : 0;
    if (v.find('\0') == std::string::npos && h.find('\0') == std::string::npos &&
        first + v.size() + h.size() < absolute.size()) {
      if (wrap) out += caps_.cr;
      out += v;
      out += h;
      cur_row_ = row;
      cur_col_ = col;
      return;
    }
  }
  out += absolute;
  cur_row_ = row;
  cur_col_ = col;
}

// From the terminal's rendition to `want`: attributes can only be cleared all at once (sgr0),
// which takes the colours with them; the terminal's default colours come back with op.
void Renderer::set_look(const Look& want) {
  if (look_known_ && cur_look_ == want) return;
  std::string& out = *out_;
  if (!look_known_ || (cur_look_.bold && !want.bold) || (cur_look_.reverse && !want.reverse) ||
      (caps_.op.empty() &&
       ((want.fg < 0 && cur_look_.fg >= 0) || (want.bg < 0 && cur_look_.bg >= 0)))) {
    out += caps_.sgr0;
    cur_look_ = Look{};
    look_known_ = true;
  }
  if (want.bold && !cur_look_.bold) out += caps_.bold;
  if (want.reverse && !cur_look_.reverse) out += caps_.rev;
  if ((want.fg < 0 && cur_look_.fg >= 0) || (want.bg < 0 && cur_look_.bg >= 0)) {
    out += caps_.op;
    cur_look_.fg = cur_look_.bg = -1;
  }
  if (want.fg >= 0 && want.fg != cur_look_.fg) {
    out += fg_seq_[static_cast<std::size_t>(want.fg & 15)];
  }
  if (want.bg >= 0 && want.bg != cur_look_.bg) {
    out += bg_seq_[static_cast<std::size_t>(want.bg & 15)];
  }
  cur_look_ = want;
}

// Sets the rendition for a blank of `look`: any with the same background will do.
void Renderer::set_blank_look(const Look& look) {
  if (!look_known_ || !same_blank(look, cur_look_)) set_look(look);
}

// Writes one cell at the cursor. Past the terminal's last column the cursor's place is left
// unknown (a pending wrap, or the next line).
void Renderer::put(const Cell& c) {
  const Look& look = look_of(c);
  if (!look_known_ || !(look == cur_look_)) {
    if (c.ch == ' ') {
      set_blank_look(look);
    } else {
      set_look(look);
    }
  }
  if (appearance_.glyph_size[c.ch] == 1) {
    out_->push_back(appearance_.glyph[c.ch][0]);
  } else {
    out_->append(appearance_.glyph[c.ch].data(), appearance_.glyph_size[c.ch]);
  }
  if (++cur_col_ >= cols_) past_margin();
}

// Where the cursor is after writing into the last column: with xenl, still there with a wrap
// pending, and a carriage return is a known way out; with am alone, at the next line's start;
// without am, in the last column.
void Renderer::past_margin() {
  if (!caps_.am) {
    cur_col_ = cols_ - 1;
  } else if (caps_.xenl) {
    cur_col_ = kWrapPending;
  } else if (cur_row_ + 1 < lines_) {
    ++cur_row_;
    cur_col_ = 0;
  } else {
    cur_row_ = cur_col_ = -1;
  }
}

// Sends the changes of one row: the cells that differ, skipping unchanged runs where a cursor
// move is shorter, erasing runs of blanks (ech) and the row's blank end (el) where the terminal
// erases to the colour wanted, repeating a character (rep) where that is shorter.
void Renderer::draw_row(int row, const Row& want) {
  Row& have = front_[static_cast<std::size_t>(row)];
  if (std::memcmp(want.data(), have.data(), sizeof(Row)) == 0) return;
  int first = 0;
  while (first < kCols && same(want[first], have[first])) ++first;
  if (first == kCols) return;
  int last = kCols - 1;
  while (same(want[last], have[last])) --last;
  std::string& out = *out_;

  // The blank end of the row, erasable with el when that is shorter than writing it.
  int end = last + 1;
  bool erase_end = false;
  if (!caps_.el.empty() && want[kCols - 1].ch == ' ' && erasable(look_of(want[kCols - 1]))) {
    int tail = kCols - 1;
    while (tail > 0 && same(want[tail - 1], want[kCols - 1])) --tail;
    if (tail <= last) {
      const int start = std::max(tail, first);
      if (static_cast<std::size_t>(last + 1 - start) > caps_.el.size() + Costs::kMoveBeforeErase) {
        end = start;
        erase_end = true;
      }
    }
  }
  // The bottom right cell of a terminal that scrolls when it is written (am without xenl):
  // written with auto-margins off, or left alone.
  const bool corner_scrolls = caps_.am && !caps_.xenl && row == lines_ - 1 && cols_ == kCols;
  if (corner_scrolls && end == kCols && caps_.rmam.empty()) end = kCols - 1;

  int col = first;
  move_to(row, col);
  while (col < end) {
    if (same(want[col], have[col])) {
      int next = col;
      while (next < end && same(want[next], have[next])) ++next;
      if (next == end && !erase_end) break;
      std::size_t rewrite = 0;
      for (int i = col; i < next; ++i) {
        const Look& l = look_of(want[i]);
        const bool as_is = want[i].ch == ' ' ? same_blank(l, cur_look_) : l == cur_look_;
        rewrite += appearance_.glyph_size[want[i].ch] + (as_is ? 0 : Costs::kLookChange);
      }
      // No move to the right is shorter than the shortest one-column move.
      if (rewrite > shortest_right_move_) {
        const std::string h = horizontal(col, next);
        if (!h.empty() && h[0] != '\0' && h.size() < rewrite) {
          move_to(row, next);
          col = next;
          continue;
        }
      }
    }
    const Cell& c = want[col];
    const Look& look = look_of(c);
    int run = col + 1;
    while (run < end && (c.ch == ' ' ? same(want[run], c) : want[run] == c)) ++run;
    const int count = run - col;
    if (!caps_.ech.empty() && c.ch == ' ' && count >= Costs::kEraseRun && erasable(look) &&
        run < end) {
      const std::string& erase = cached(ech_cache_, caps_.ech, count);
      const std::string h = horizontal(col, run);
      if (!h.empty() && h[0] != '\0' && erase.size() + h.size() < static_cast<std::size_t>(count)) {
        set_blank_look(look);
        out += erase;
        move_to(row, run);
        col = run;
        continue;
      }
    }
    if (!caps_.rep.empty() && count >= Costs::kRepeatRun && appearance_.glyph_size[c.ch] == 1 &&
        !(corner_scrolls && run == kCols)) {
      std::string& repeat = rep_cache_[c.ch * (kCols + 1) + count];
      if (repeat.empty()) repeat = expand(caps_.rep, appearance_.glyph[c.ch][0], count);
      if (repeat.size() < static_cast<std::size_t>(count)) {
        if (c.ch == ' ') {
          set_blank_look(look);
        } else {
          set_look(look);
        }
        out += repeat;
        cur_col_ += count;
        if (cur_col_ >= cols_) past_margin();
        col = run;
        continue;
      }
    }
    if (corner_scrolls && col == kCols - 1) out += caps_.rmam;
    put(c);
    if (corner_scrolls && col == kCols - 1) out += caps_.smam;
    ++col;
  }
  if (erase_end) {
    move_to(row, end);
    set_blank_look(look_of(want[kCols - 1]));
    out += caps_.el;
  }
  have = want;
}

// Moves what the terminal is known to show in rows top..bottom by one line (dir 1: up); the row
// vacated is unknown and written again.
// A blank as the terminal erases now (the lines a scroll brings in): in the current background
// where it erases so (bce), else in the default one; unknown where no colour pair shows that.
Cell Renderer::erased_blank() const {
  if (!look_known_ || cur_look_.reverse) return kUnknownCell;
  const short bg = caps_.bce ? cur_look_.bg : static_cast<short>(-1);
  for (std::size_t i = 0; i < appearance_.looks.size(); ++i) {
    const Look& l = appearance_.looks[i];
    if (!l.reverse && l.bg == bg) {
      return Cell{' ', {static_cast<std::uint8_t>(i % 16), static_cast<std::uint8_t>(i / 16)}};
    }
  }
  return kUnknownCell;
}

void Renderer::shift_front(int top, int bottom, int dir) {
  if (dir > 0) {
    for (int r = top; r < bottom; ++r) {
      front_[static_cast<std::size_t>(r)] = front_[static_cast<std::size_t>(r + 1)];
      shown_[static_cast<std::size_t>(r)] = shown_[static_cast<std::size_t>(r + 1)];
    }
    front_[static_cast<std::size_t>(bottom)].fill(kUnknownCell);
    shown_[static_cast<std::size_t>(bottom)] = 0;
  } else {
    for (int r = bottom; r > top; --r) {
      front_[static_cast<std::size_t>(r)] = front_[static_cast<std::size_t>(r - 1)];
      shown_[static_cast<std::size_t>(r)] = shown_[static_cast<std::size_t>(r - 1)];
    }
    front_[static_cast<std::size_t>(top)].fill(kUnknownCell);
    shown_[static_cast<std::size_t>(top)] = 0;
  }
}

// Scrolls rows top..bottom of the terminal by `count` lines (dir 1: up) in a scroll region (or,
// for one line, by deleting and inserting a line where that is cheaper), and the known rows
// with them.
void Renderer::scroll_region(int top, int bottom, int dir, int count) {
  std::string& out = *out_;
  const std::string& one = dir > 0 ? caps_.ind : caps_.ri;
  const std::string& many = dir > 0 ? caps_.indn : caps_.rin;
  const bool whole = top == 0 && bottom == lines_ - 1;
  const std::string& region = whole ? kNone : region_to(top, bottom);
  const bool region_ok = (whole || !region.empty()) && !one.empty();
  const std::size_t region_cost =
      region_ok ? region.size() * 2 + Costs::kRegionMoves : static_cast<std::size_t>(-1);
  const bool lines_ok = count == 1 && !caps_.il1.empty() && !caps_.dl1.empty();
  const std::size_t lines_cost = lines_ok ? caps_.il1.size() + caps_.dl1.size() + Costs::kLineMoves
                                          : static_cast<std::size_t>(-1);
  if (region_ok && region_cost <= lines_cost) {
    if (!whole) {
      out += region;
      cur_row_ = cur_col_ = -1;  // csr homes the cursor on most terminals
    }
    move_to(dir > 0 ? bottom : top, 0);
    const std::string n = count > 1 ? expand(many, count) : std::string();
    if (!n.empty() && n.size() < one.size() * static_cast<std::size_t>(count)) {
      out += n;
    } else {
      for (int i = 0; i < count; ++i) out += one;
    }
    if (!whole) {
      out += region_to(0, lines_ - 1);
      cur_row_ = cur_col_ = -1;
    }
  } else {
    move_to(dir > 0 ? top : bottom, 0);
    out += caps_.dl1;
    move_to(dir > 0 ? bottom : top, 0);
    out += caps_.il1;
  }
  const int last = std::min(bottom, kRows - 1);
  const Cell erased = erased_blank();
  for (int i = 0; i < count; ++i) {
    shift_front(top, last, dir);
    front_[static_cast<std::size_t>(dir > 0 ? last : top)].fill(erased);
  }
}

// Uses the screen's scroll report: when moving the rows by one line lines up more of them with
// what the terminal shows, the terminal moves them too.
void Renderer::scroll_by_hint(const Screen& s) {
  const int top = hint_top_, bottom = hint_bottom_, dir = hint_dir_;
  hint_dir_ = 0;
  if (dir == 0 || top < 0 || bottom >= kRows || top >= bottom) return;
  if (caps_.csr.empty() && (caps_.il1.empty() || caps_.dl1.empty())) return;
  // Rows that moved on the screen keep their versions: counting them costs nothing. Rows written
  // again whole are compared by their cells.
  int before = 0, after = 0;
  for (int r = top; r <= bottom; ++r) {
    const std::uint64_t v = s.row_version(r + 1);
    before += shown_[static_cast<std::size_t>(r)] == v;
    const int from = r + dir;
    if (from >= top && from <= bottom) after += shown_[static_cast<std::size_t>(from)] == v;
  }
  if (after < before + Costs::kScrollGain) {
    before = after = 0;
    Row want;
    for (int r = top; r <= bottom; ++r) {
      wanted_row(s, r + 1, want);
      before += same_row(want, front_[static_cast<std::size_t>(r)]);
      const int from = r + dir;
      if (from >= top && from <= bottom) {
        after += same_row(want, front_[static_cast<std::size_t>(from)]);
      }
    }
    if (after < before + Costs::kScrollGain) return;
  }
  if (dir > 0 && delete_line_over_blank_rows(s, top, bottom)) return;
  scroll_region(top, bottom, dir, 1);
}

// Scrolling up with the rows under the region blank alike, on the screen and on the terminal, in
// a blank that erasing makes: deleting the region's top line moves them up too, and the line the
// terminal brings in at the bottom is that blank already, so that one string does the scroll.
bool Renderer::delete_line_over_blank_rows(const Screen& s, int top, int bottom) {
  if (caps_.dl1.empty() || lines_ != kRows || bottom >= kRows - 1) return false;
  const Row blank = front_[kRows - 1];  // a copy: the shift below overwrites the row
  if (!all_blank(blank)) return false;
  // A row whose version the terminal shows holds the screen's row as it is.
  for (int r = bottom + 1; r < kRows; ++r) {
    const Row& have = front_[static_cast<std::size_t>(r)];
    if (shown_[static_cast<std::size_t>(r)] != s.row_version(r + 1)) return false;
    if (std::memcmp(have.data(), blank.data(), sizeof(Row)) != 0) return false;
  }
  // all_blank holds: erasing makes this blank (bce, or the default background). The move first:
  // it may reset the rendition.
  move_to(top, 0);
  set_blank_look(look_of(blank[0]));
  *out_ += caps_.dl1;
  shift_front(top, kRows - 1, 1);
  // The rows under the region hold what they held.
  for (int r = bottom; r < kRows; ++r) front_[static_cast<std::size_t>(r)] = blank;
  for (int r = bottom + 1; r < kRows; ++r)
    shown_[static_cast<std::size_t>(r)] = s.row_version(r + 1);
  shown_[static_cast<std::size_t>(bottom)] = 0;
  return true;
}

// A frame that changes much of the screen: the rows alone, or first clearing the screen, erasing
// below a row, or scrolling the whole screen by a shift that lines up rows; the shortest is sent.
void Renderer::draw_whole(const std::array<Row, kRows>& want) {
  std::string& out = *out_;
  auto save = [&] { return Saved{front_, cur_row_, cur_col_, cur_look_, look_known_}; };
  auto restore = [&](const Saved& v) {
    front_ = v.front;
    cur_row_ = v.row;
    cur_col_ = v.col;
    cur_look_ = v.look;
    look_known_ = v.look_known;
  };
  const Saved start = save();
  const std::size_t base = out.size();
  std::string best;
  Saved best_state = start;
  bool have_best = false;
  auto attempt = [&](const std::function<bool()>& prepare) {
    restore(start);
    out.resize(base);
    if (!prepare()) return;
    for (int r = 0; r < kRows; ++r) draw_row(r, want[static_cast<std::size_t>(r)]);
    if (!have_best || out.size() - base < best.size()) {
      best = out.substr(base);
      best_state = save();
      have_best = true;
    }
  };
  std::array<bool, kRows> blank_row{};
  const Row* blank_kind = nullptr;
  int newly_blank = 0;
  for (std::size_t r = 0; r < kRows; ++r) {
    blank_row[r] = all_blank(want[r]);
    if (blank_row[r] && !same_row(want[r], front_[r])) {
      ++newly_blank;
      if (blank_kind == nullptr) blank_kind = &want[r];
    }
  }
  attempt([] { return true; });
  if (newly_blank >= Costs::kNewlyBlankRows) {
    const Cell blank_cell = (*blank_kind)[0];
    if (!caps_.clear.empty()) {
      attempt([&] {
        set_blank_look(look_of(blank_cell));
        out += caps_.clear;
        cur_row_ = cur_col_ = 0;  // clear homes the cursor
        for (Row& r : front_) r.fill(blank_cell);
        return true;
      });
    }
    if (!caps_.ed.empty()) {
      int below = kRows;
      while (below > 0 && blank_row[static_cast<std::size_t>(below - 1)] &&
             same(want[static_cast<std::size_t>(below - 1)][0], blank_cell)) {
        --below;
      }
      attempt([&] {
        if (below > kRows - 2) return false;
        move_to(below, 0);
        set_blank_look(look_of(blank_cell));
        out += caps_.ed;
        for (int r = below; r < kRows; ++r) front_[static_cast<std::size_t>(r)].fill(blank_cell);
        return true;
      });
    }
  }

  // The shifts that line up the most rows not blank, two at most; a scroll of the whole screen
  // (the 25 rows) by each.
  if (!caps_.ind.empty() && !caps_.ri.empty() && (lines_ == kRows || !caps_.csr.empty())) {
    std::array<std::uint64_t, kRows> want_hash{}, front_hash{};
    // Of what a row shows: a blank by the background it shows, as same() compares.
    auto hash = [&](const Row& r) {
      std::uint64_t h = 1469598103934665603ull;
      for (const Cell& c : r) {
        const Look& l = look_of(c);
        const unsigned shown =
            c.ch == ' '
                ? (static_cast<unsigned>(l.bg + 1) | (l.reverse ? 0x100u + ((l.fg + 1u) << 9) : 0u))
                : c.ch | (static_cast<unsigned>(c.colours.fg) << 8) |
                      (static_cast<unsigned>(c.colours.bg) << 12) | 0x10000u;
        h = (h ^ shown) * 1099511628211ull;
      }
      return h;
    };
    for (std::size_t r = 0; r < kRows; ++r) {
      want_hash[r] = blank_row[r] ? 0 : hash(want[r]);
      front_hash[r] = hash(start.front[r]);
    }
    int best_shift[2] = {0, 0}, best_count[2] = {0, 0};
    for (int d = -(kRows - 1); d < kRows; ++d) {
      if (d == 0) continue;
      int count = 0;
      for (int r = 0; r < kRows; ++r) {
        const int from = r + d;
        if (from < 0 || from >= kRows || want_hash[static_cast<std::size_t>(r)] == 0) continue;
        if (want_hash[static_cast<std::size_t>(r)] == front_hash[static_cast<std::size_t>(from)] &&
            same_row(want[static_cast<std::size_t>(r)],
                     start.front[static_cast<std::size_t>(from)])) {
          ++count;
        }
      }
      if (count > best_count[0]) {
        best_count[1] = best_count[0], best_shift[1] = best_shift[0];
        best_count[0] = count, best_shift[0] = d;
      } else if (count > best_count[1]) {
        best_count[1] = count, best_shift[1] = d;
      }
    }
    for (int i = 0; i < 2; ++i) {
      const int d = best_shift[i];
      if (best_count[i] < Costs::kWholeScrollRows) continue;
      attempt([&] {
        scroll_region(0, kRows - 1, d > 0 ? 1 : -1, std::abs(d));
        return true;
      });
    }
  }
  restore(best_state);
  out.resize(base);
  out += best;
}

void Renderer::draw_notice() {
  std::string& out = *out_;
  if (cursor_shown_ != 0) out += caps_.civis;
  cursor_shown_ = 0;
  move_to(0, 0);
  out.append(kTooSmallNotice,
             std::min<std::size_t>(static_cast<std::size_t>(cols_), sizeof kTooSmallNotice - 1));
  cur_row_ = cur_col_ = -1;
}

void Renderer::render(const Screen& s, std::string& out) {
  out_ = &out;
  if (cleared_) {
    // The terminal cleared to normal text; where it cannot erase to that, its rows are unknown.
    cleared_ = false;
    set_look(appearance_.looks[kNormal.fg + 16 * kNormal.bg]);
    out += caps_.clear;
    cur_row_ = cur_col_ = -1;
    const bool cleared_to_normal = erasable(cur_look_);
    for (auto& row : front_) row.fill(cleared_to_normal ? Cell{} : kUnknownCell);
    shown_.fill(0);
    if (too_small_) draw_notice();
  }
  if (too_small_) {
    hint_dir_ = 0;
    return;
  }
  scroll_by_hint(s);

  // Only the rows whose version differs from the one the terminal shows are looked at.
  std::array<Row, kRows>& want = want_;
  std::array<bool, kRows> visit{};
  int visited = 0;
  for (int r = 0; r < kRows; ++r) {
    if (shown_[static_cast<std::size_t>(r)] == s.row_version(r + 1)) continue;
    visit[static_cast<std::size_t>(r)] = true;
    ++visited;
  }
  if (visited >= Costs::kWholeScreenRows) {
    for (int r = 0; r < kRows; ++r) wanted_row(s, r + 1, want[static_cast<std::size_t>(r)]);
    draw_whole(want);
  } else {
    int newly_blank = 0;
    for (int r = 0; r < kRows; ++r) {
      if (!visit[static_cast<std::size_t>(r)]) continue;
      wanted_row(s, r + 1, want[static_cast<std::size_t>(r)]);
      newly_blank +=
          all_blank(want[static_cast<std::size_t>(r)]) &&
          !same_row(want[static_cast<std::size_t>(r)], front_[static_cast<std::size_t>(r)]);
    }
    if (newly_blank >= Costs::kNewlyBlankRows) {
      for (int r = 0; r < kRows; ++r) {
        if (!visit[static_cast<std::size_t>(r)])
          want[static_cast<std::size_t>(r)] = front_[static_cast<std::size_t>(r)];
      }
      draw_whole(want);
    } else {
      for (int r = 0; r < kRows; ++r) {
        if (visit[static_cast<std::size_t>(r)]) draw_row(r, want[static_cast<std::size_t>(r)]);
      }
    }
  }
  for (int r = 0; r < kRows; ++r) shown_[static_cast<std::size_t>(r)] = s.row_version(r + 1);

  const int visible = s.cursor_visible() ? 1 : 0;
  if (visible != cursor_shown_) {
    out += visible ? caps_.cnorm : caps_.civis;
    cursor_shown_ = visible;
  }
  // A pending wrap (column 81) shows in column 80.
  if (visible) move_to(s.cursor_row() - 1, std::min(s.cursor_col(), kCols) - 1);
}

}  // namespace vrd::console
