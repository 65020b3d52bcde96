/*
 * Turns a byte stream into a grid of cells. feed passes each byte to a state machine, which prints
 * characters, acts on controls and collects escape sequences until their final byte. CSI sequences
 * are parsed into p_, which param, set_mode and sgr then read, so p_ must be filled before any of
 * them runs. Printing, erasing and scrolling share the cursor, the current attributes, the scroll
 * region and the pending-wrap flag. Rows and columns are 0-based here, while the parameters in
 * sequences are 1-based.
 */
#include "support/term_model.h"

#include <algorithm>
#include <vector>

namespace termbytes {

bool is_blank(const Cell& c) {
  return c.ch == U' ' && !(c.attr.flags & (kUnderline | kStrike));
}

int shown_background(const Attr& a) {
  if (a.flags & kReverse) return a.fg == kDefaultColour ? -2 : a.fg;
  return a.bg;
}

// A blank does not match a non-blank. Two blanks may differ in foreground or boldness, since
// neither shows on them.
bool same_look(const Cell& a, const Cell& b) {
  if (is_blank(a) || is_blank(b)) {
    return is_blank(a) && is_blank(b) && shown_background(a.attr) == shown_background(b.attr);
  }
  return a == b;
}

int utf8_length(char32_t ch) {
  if (ch < 0x80) return 1;
  if (ch < 0x800) return 2;
  if (ch < 0x10000) return 3;
  return 4;
}

// Each byte after the first carries six bits: U+20AC becomes E2 82 AC.
void append_utf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

Terminal::Params Terminal::parse_params(const std::string& text) {
  Params p;
  size_t i = 0;
  // The four characters from '<' to '?' count as a prefix in first place; later on they are
  // ignored.
  if (i < text.size() && text[i] >= '<' && text[i] <= '?') p.prefix = text[i++];
  // -1 stands for an empty parameter, which must stay distinct from a written 0.
  int value = -1;
  bool sub = false;
  bool any = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      // The cap keeps a long run of digits from overflowing int.
      if (value > 100000) value = 100000;
      any = true;
    } else if (c == ';' || c == ':') {
      // `sub` tells which separator came before the value being stored, so it is updated after the
      // push. "38:5:1" gives 38, 5, 1 with false, true, true.
      p.values.push_back(value);
      p.sub.push_back(sub);
      value = -1;
      sub = c == ':';
      any = true;
    } else if (c >= 0x20 && c <= 0x2F) {
      p.intermediate = c;
    }
  }
  // No digits and no separators leaves the list empty, which sgr takes as a reset. A trailing
  // separator adds an empty value: "1;" gives 1 and -1.
  if (any) {
    p.values.push_back(value);
    p.sub.push_back(sub);
  }
  return p;
}

Terminal::Terminal(bool bce) : bce_(bce) {}

std::string Terminal::row_text(int row) const {
  std::string out;
  for (const Cell& c : cells_[row]) append_utf8(out, c.ch);
  return out;
}

bool Terminal::looks_like(const Terminal& other) const {
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      if (!same_look(cells_[r][c], other.cells_[r][c])) return false;
    }
  }
  // The place of a hidden cursor is not compared, as nobody can see it.
  if (cursor_visible_ != other.cursor_visible_) return false;
  return !cursor_visible_ || (row_ == other.row_ && col_ == other.col_);
}

void Terminal::feed(std::string_view bytes) {
  for (char b : bytes) byte(static_cast<unsigned char>(b));
}

void Terminal::byte(unsigned char b) {
  // CAN and SUB abort a sequence; ESC starts a new one from anywhere except inside a string,
  // where it may begin the string terminator.
  if (b == 0x18 || b == 0x1A) {
    state_ = State::kGround;
    // A half-read character is dropped here without a replacement character.
    utf8_left_ = 0;
    return;
  }
  switch (state_) {
    case State::kGround:
      if (utf8_left_ > 0) {
        if ((b & 0xC0) == 0x80) {
          utf8_ = (utf8_ << 6) | (b & 0x3F);
          if (--utf8_left_ == 0) print(utf8_);
          return;
        }
        // The cut-off character shows as U+FFFD, and b is then handled below in its own right, so
        // an ESC or a letter that follows is not lost.
        utf8_left_ = 0;
        print(U'\uFFFD');
      }
      if (b == 0x1B) {
        state_ = State::kEscape;
      } else if (b < 0x20 || b == 0x7F) {
        control(b);
      } else if (b < 0x80) {
        print(b);
      } else if ((b & 0xE0) == 0xC0) {
        // The lead byte gives the top bits and the number of bytes still to come; print waits
        // until that count reaches zero.
        utf8_ = b & 0x1F;
        utf8_left_ = 1;
      } else if ((b & 0xF0) == 0xE0) {
        utf8_ = b & 0x0F;
        utf8_left_ = 2;
      } else if ((b & 0xF8) == 0xF0) {
        utf8_ = b & 0x07;
        utf8_left_ = 3;
      } else {
        // A continuation byte with no lead, or a byte from 0xF8 up.
        print(U'\uFFFD');
      }
      return;
    case State::kEscape:
      // Cleared on the byte after ESC, so a new sequence does not inherit parameters from an
      // abandoned one.
      params_.clear();
      if (b == '[') {
        state_ = State::kCsi;
      } else if (b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X') {
        state_ = State::kString;
      } else if (b >= 0x20 && b <= 0x2F) {
        state_ = State::kEscapeArg;  // charset designation and the like: one more byte
      } else if (b == 0x1B) {
        state_ = State::kEscape;
      } else {
        state_ = State::kGround;
        escape_final(b);
      }
      return;
    case State::kEscapeArg:
      state_ = b == 0x1B ? State::kEscape : State::kGround;
      return;
    case State::kCsi:
      if (b >= 0x40 && b <= 0x7E) {
        state_ = State::kGround;
        csi_final(b);
      } else if (b == 0x1B) {
        state_ = State::kEscape;
        // The unfinished sequence is given up and counted; the ESC itself begins the next one.
        ++unknown_;
      } else if (b < 0x20) {
        control(b);  // controls inside a sequence act at once
      } else {
        params_ += static_cast<char>(b);
      }
      return;
    case State::kString:
      if (b == 0x07) {
        state_ = State::kGround;
      } else if (b == 0x1B) {
        state_ = State::kStringEscape;
      }
      return;
    case State::kStringEscape:
      state_ = b == '\\' ? State::kGround : State::kString;
      return;
  }
}

void Terminal::control(unsigned char b) {
  switch (b) {
    case '\b':
      if (col_ > 0) --col_;
      wrap_pending_ = false;
      break;
    case '\t':
      // Stops lie every 8 columns: from column 8 to 16, and from 75 to 80, which is held at 79.
      col_ = std::min(kCols - 1, (col_ / 8 + 1) * 8);
      wrap_pending_ = false;
      break;
    case '\n':
    case '\v':
    case '\f':
      // Moves down without touching the column; returning to column 0 is left to '\r'.
      index();
      break;
    case '\r':
      col_ = 0;
      wrap_pending_ = false;
      break;
    default:  // BEL, SO/SI (no line-drawing set is followed), NUL, DEL
      break;
  }
}

Cell Terminal::blank() const {
  Cell c;
  // The background alone is carried over; foreground and flags stay at their defaults even with
  // bce.
  if (bce_) c.attr.bg = attr_.bg;
  return c;
}

void Terminal::clear_cells(int row, int from, int to) {
  // The range is clipped to the row, so callers may pass an end such as col_ + n that lies past
  // the edge.
  for (int c = std::max(0, from); c < std::min(kCols, to); ++c) cells_[row][c] = blank();
}

void Terminal::scroll_up(int top, int bottom, int n) {
  n = std::min(n, bottom - top + 1);
  // Going downwards reads each source row before it is overwritten. With top 2, bottom 5 and n 2,
  // rows 4 and 5 move to 2 and 3, and then 4 and 5 are cleared.
  for (int r = top; r <= bottom; ++r) {
    if (r + n <= bottom) {
      cells_[r] = cells_[r + n];
    } else {
      clear_cells(r, 0, kCols);
    }
  }
}

void Terminal::scroll_down(int top, int bottom, int n) {
  n = std::min(n, bottom - top + 1);
  // Bottom to top, for the same reason as scroll_up goes the other way.
  for (int r = bottom; r >= top; --r) {
    if (r - n >= top) {
      cells_[r] = cells_[r - n];
    } else {
      clear_cells(r, 0, kCols);
    }
  }
}

void Terminal::index() {
  wrap_pending_ = false;
  // Scrolling happens at the region's bottom margin. A cursor below the region moves down to the
  // last screen row and stays there.
  if (row_ == bottom_) {
    scroll_up(top_, bottom_, 1);
  } else if (row_ < kRows - 1) {
    ++row_;
  }
}

void Terminal::reverse_index() {
  wrap_pending_ = false;
  if (row_ == top_) {
    scroll_down(top_, bottom_, 1);
  } else if (row_ > 0) {
    --row_;
  }
}

void Terminal::move_to(int row, int col) {
  // Clamped to the screen, not to the scroll region; callers that must stop at a margin work that
  // out first.
  row_ = std::clamp(row, 0, kRows - 1);
  col_ = std::clamp(col, 0, kCols - 1);
  wrap_pending_ = false;
}

void Terminal::print(char32_t ch) {
  if (ch >= 0x80 && ch < 0xA0) return;  // C1 controls as UTF-8: shown by nobody
  // The wrap put off by the last column happens now, before the new character is stored. On the
  // bottom margin, index scrolls the region.
  if (wrap_pending_ && autowrap_) {
    col_ = 0;
    index();
  }
  if (insert_) {
    auto& line = cells_[row_];
    // Insert mode shifts the rest of the row one cell right, and the cell in the last column drops
    // off.
    std::move_backward(line.begin() + col_, line.end() - 1, line.end());
  }
  cells_[row_][col_] = Cell{ch, attr_};
  last_printed_ = ch;
  if (col_ == kCols - 1) {
    // The cursor stays on the last column and the wrap waits for another character, so a row of
    // exactly 80 characters does not move to the next line or scroll.
    wrap_pending_ = autowrap_;
  } else {
    ++col_;
  }
}

void Terminal::reset() {
  // A fresh object replaces everything except bce_, including the parser state and the count of
  // unknown sequences.
  Terminal fresh(bce_);
  *this = fresh;
}

void Terminal::escape_final(unsigned char b) {
  switch (b) {
    case '7':
      // One slot shared with CSI s and CSI u. Restoring before any save goes to the top left with
      // default attributes.
      saved_ = {row_, col_, attr_};
      break;
    case '8':
      move_to(saved_.row, saved_.col);
      attr_ = saved_.attr;
      break;
    case 'D':
      index();
      break;
    case 'E':
      col_ = 0;
      index();
      break;
    case 'M':
      reverse_index();
      break;
    case 'c':
      reset();
      break;
    case '=':  // keypad modes, tab set, string terminator: nothing on the screen
    case '>':
    case 'H':
    case '\\':
      break;
    default:
      ++unknown_;
  }
}

int Terminal::param(size_t i, int fallback) const {
  // Empty, missing and zero parameters all take the fallback, so a count of 0 acts as 1.
  if (i >= p_.values.size() || p_.values[i] <= 0) return fallback;
  return p_.values[i];
}

void Terminal::csi_final(unsigned char b) {
  p_ = parse_params(params_);
  const Params& p = p_;
  // The order of these checks matters: the same final byte means different things with an
  // intermediate or a prefix, so those cases must return before the plain switch.
  if (p.intermediate != 0) {
    if (p.intermediate == '!' && b == 'p') {  // soft reset
      // A soft reset leaves the cells and the cursor position as they are.
      attr_ = {};
      top_ = 0;
      bottom_ = kRows - 1;
      insert_ = false;
      autowrap_ = true;
      cursor_visible_ = true;
      saved_ = {};
    }
    return;  // cursor style and similar: nothing on the screen
  }
  if (p.prefix == '?') {
    if (b == 'h' || b == 'l') {
      set_mode(b == 'h');
    } else if (b != 'r' && b != 's' && b != 'u' && b != 'n' && b != 'c') {
      ++unknown_;
    }
    return;
  }
  if (p.prefix != 0) return;  // '>' and '=' queries and key modifier settings
  int n = param(0, 1);
  switch (b) {
    case '@': {
      auto& line = cells_[row_];
      // Limited to the cells from the cursor to the edge, which keeps the iterators inside the
      // row: at column 78 a count of 5 becomes 2.
      n = std::min(n, kCols - col_);
      std::move_backward(line.begin() + col_, line.end() - n, line.end());
      clear_cells(row_, col_, col_ + n);
      wrap_pending_ = false;
      break;
    }
    case 'A':
      // From inside or below the region the cursor stops at the top margin; from above it, move_to
      // stops it at the screen edge.
      move_to(row_ >= top_ ? std::max(top_, row_ - n) : row_ - n, col_);
      break;
    case 'B':
    case 'e':
      move_to(row_ <= bottom_ ? std::min(bottom_, row_ + n) : row_ + n, col_);
      break;
    case 'C':
    case 'a':
      move_to(row_, col_ + n);
      break;
    case 'D':
      move_to(row_, col_ - n);
      break;
    case 'E':
      move_to(row_ <= bottom_ ? std::min(bottom_, row_ + n) : row_ + n, 0);
      break;
    case 'F':
      move_to(row_ >= top_ ? std::max(top_, row_ - n) : row_ - n, 0);
      break;
    case 'G':
    case '`':
      move_to(row_, n - 1);
      break;
    case 'H':
    case 'f':
      move_to(param(0, 1) - 1, param(1, 1) - 1);
      break;
    case 'I':
      for (int i = 0; i < n; ++i) control('\t');
      break;
    case 'J': {
      int mode = param(0, 0);
      if (mode == 0) {
        clear_cells(row_, col_, kCols);
        for (int r = row_ + 1; r < kRows; ++r) clear_cells(r, 0, kCols);
      } else if (mode == 1) {
        for (int r = 0; r < row_; ++r) clear_cells(r, 0, kCols);
        // The end is exclusive, so + 1 erases the cell under the cursor as well.
        clear_cells(row_, 0, col_ + 1);
      } else {
        // The whole screen is erased, but the cursor does not move.
        for (int r = 0; r < kRows; ++r) clear_cells(r, 0, kCols);
      }
      wrap_pending_ = false;
      break;
    }
    case 'K': {
      int mode = param(0, 0);
      if (mode == 0) {
        clear_cells(row_, col_, kCols);
      } else if (mode == 1) {
        clear_cells(row_, 0, col_ + 1);
      } else {
        clear_cells(row_, 0, kCols);
      }
      wrap_pending_ = false;
      break;
    }
    case 'L':
      if (row_ >= top_ && row_ <= bottom_) {
        // Inserting lines is a scroll of the part from the cursor row to the bottom margin. With
        // the cursor on row 5, bottom margin 9 and n 2, rows 5 to 7 move to 7 to 9, and 5 and 6
        // become blank. Outside the region nothing happens.
        scroll_down(row_, bottom_, n);
        col_ = 0;
        wrap_pending_ = false;
      }
      break;
    case 'M':
      if (row_ >= top_ && row_ <= bottom_) {
        scroll_up(row_, bottom_, n);
        col_ = 0;
        wrap_pending_ = false;
      }
      break;
    case 'P': {
      auto& line = cells_[row_];
      n = std::min(n, kCols - col_);
      // The cells right of the deleted ones close up to the cursor, and the n freed cells at the
      // end of the row are blanked.
      std::move(line.begin() + col_ + n, line.end(), line.begin() + col_);
      clear_cells(row_, kCols - n, kCols);
      wrap_pending_ = false;
      break;
    }
    case 'S':
      scroll_up(top_, bottom_, n);
      break;
    case 'T':
      // With several parameters this final byte is xterm's mouse highlight tracking, not a scroll.
      if (p.values.size() <= 1) scroll_down(top_, bottom_, n);
      break;
    case 'X':
      // Erases in place; unlike 'P', nothing shifts left.
      clear_cells(row_, col_, col_ + n);
      wrap_pending_ = false;
      break;
    case 'Z':
      // Back to the previous tab stop: from column 17 to 16, and from 16 to 8, which is why 1 is
      // subtracted before dividing.
      for (int i = 0; i < n; ++i) move_to(row_, col_ == 0 ? 0 : ((col_ - 1) / 8) * 8);
      break;
    case 'b':
      // last_printed_ is 0 until something has been printed, and then there is nothing to repeat.
      if (last_printed_ >= 0x20) {
        for (int i = 0; i < std::min(n, kRows * kCols); ++i) print(last_printed_);
      }
      break;
    case 'd':
      move_to(n - 1, col_);
      break;
    case 'h':
    case 'l':
      set_mode(b == 'h');
      break;
    case 'm':
      sgr();
      break;
    case 'r': {
      int top = param(0, 1) - 1;
      int bottom = std::min(param(1, kRows), kRows) - 1;
      // A region needs at least two rows, so anything smaller is ignored and the old margins stay.
      // Without parameters the region becomes rows 0 to 24.
      if (top < bottom) {
        top_ = top;
        bottom_ = bottom;
        move_to(0, 0);
      }
      break;
    }
    case 's':
      saved_ = {row_, col_, attr_};
      break;
    case 'u':
      move_to(saved_.row, saved_.col);
      attr_ = saved_.attr;
      break;
    case 'c':  // device attributes, status reports, window operations: no reply is needed
    case 'n':
    case 't':
    case 'g':
    case 'q':
      break;
    default:
      ++unknown_;
  }
}

void Terminal::set_mode(bool on) {
  const Params& p = p_;
  // One sequence may switch several modes, so each value is looked at in turn.
  for (size_t i = 0; i < p.values.size(); ++i) {
    int mode = p.values[i];
    if (p.prefix == '?') {
      if (mode == 7) autowrap_ = on;
      if (mode == 25) cursor_visible_ = on;
      // 1049/1047/47 (alternate screen), 1 (cursor keys), 12 (blink), 1034 (meta) and the rest
      // leave the cells alone: both screens start blank and only one is followed.
    } else if (mode == 4) {
      insert_ = on;
    }
  }
}

void Terminal::sgr() {
  const Params& p = p_;
  if (p.values.empty()) {
    attr_ = {};
    return;
  }
  for (size_t i = 0; i < p.values.size(); ++i) {
    // An empty parameter counts as 0, a reset.
    int v = p.values[i] < 0 ? 0 : p.values[i];
    // Moves i past the numbers that belong to the colour, so the outer loop does not read them as
    // attributes: in 38;5;1 the 1 picks a palette entry and does not turn on bold.
    auto colour = [&](int16_t& target) {
      // 38;5;n / 38;2;r;g;b and the colon forms 38:5:n / 38:2::r:g:b.
      if (i + 1 >= p.values.size()) return;
      int kind = p.values[i + 1];
      if (kind == 5 && i + 2 < p.values.size()) {
        // An empty index, stored as -1, becomes 0.
        target = static_cast<int16_t>(std::clamp(p.values[i + 2], 0, 255));
        i += 2;
      } else if (kind == 2) {
        size_t end = i + 2;
        // With colons the colour-space id may come first; without, exactly three numbers.
        size_t count = p.sub[i + 1] ? 0 : 3;
        if (count == 0) {
          while (end < p.values.size() && p.sub[end]) ++end;
          // Steps back to the last sub-parameter, since the loop's ++i does the rest. In
          // 38:2::10:20:30;1 the scan stops at index 6, end becomes 5, and the 1 is read next as
          // bold.
          --end;
        } else {
          // In 38;2;10;20;30;1 this gives index 4, the 30, the last of the three numbers.
          end = i + 1 + count;
        }
        target = kDirectColour;
        // A list that is cut short ends at its last value instead of running past it.
        i = std::min(end, p.values.size() - 1);
      } else {
        ++i;
      }
    };
    switch (v) {
      case 0:
        attr_ = {};
        break;
      case 1:
        attr_.flags |= kBold;
        break;
      case 2:
        attr_.flags |= kDim;
        break;
      case 3:
        attr_.flags |= kItalic;
        break;
      case 4:
        attr_.flags |= kUnderline;
        break;
      case 5:
      case 6:
        attr_.flags |= kBlink;
        break;
      case 7:
        attr_.flags |= kReverse;
        break;
      case 8:
        attr_.flags |= kInvisible;
        break;
      case 9:
        attr_.flags |= kStrike;
        break;
      case 21:
      case 22:
        attr_.flags &= ~(kBold | kDim);
        break;
      case 23:
        attr_.flags &= ~kItalic;
        break;
      case 24:
        attr_.flags &= ~kUnderline;
        break;
      case 25:
        attr_.flags &= ~kBlink;
        break;
      case 27:
        attr_.flags &= ~kReverse;
        break;
      case 28:
        attr_.flags &= ~kInvisible;
        break;
      case 29:
        attr_.flags &= ~kStrike;
        break;
      case 38:
        colour(attr_.fg);
        break;
      case 39:
        attr_.fg = kDefaultColour;
        break;
      case 48:
        colour(attr_.bg);
        break;
      case 49:
        attr_.bg = kDefaultColour;
        break;
      default:
        // The eight basic colours map to palette entries 0 to 7, so 34 gives 4; the bright ones
        // follow at 8 to 15, so 94 gives 12.
        if (v >= 30 && v <= 37) {
          attr_.fg = static_cast<int16_t>(v - 30);
        } else if (v >= 40 && v <= 47) {
          attr_.bg = static_cast<int16_t>(v - 40);
        } else if (v >= 90 && v <= 97) {
          attr_.fg = static_cast<int16_t>(v - 90 + 8);
        } else if (v >= 100 && v <= 107) {
          attr_.bg = static_cast<int16_t>(v - 100 + 8);
        }
        // 10-20 (fonts), 26, 50-75 and others change nothing this model keeps.
    }
  }
}

}  // namespace termbytes
