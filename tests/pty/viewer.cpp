#include "pty/viewer.h"

#include <sstream>

#include "console/keys.h"
#include "text/cp437.h"
#include "text/utf8.h"

extern "C" {
int setupterm(const char* term, int fd, int* error);
char* tigetstr(const char* name);
int tigetnum(const char* name);
int tigetflag(const char* name);
struct term;
struct term* set_curterm(struct term* terminal);
int del_curterm(struct term* terminal);
}

namespace vrd::test {

namespace {

std::string cap(const char* name, const char* fallback) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return fallback;
  return s;
}

}  // namespace

TermType load_term_type(const std::string& name) {
  TermType t;
  t.name = name;
  int status = 0;
  if (setupterm(name.c_str(), -1, &status) != 0) return t;
  t.colours = std::max(tigetnum("colors"), 0);
  t.bce = tigetflag("bce") > 0;
  t.up = cap("kcuu1", "\033[A");
  t.down = cap("kcud1", "\033[B");
  t.right = cap("kcuf1", "\033[C");
  t.left = cap("kcub1", "\033[D");
  t.home = cap("khome", "\033[1~");
  t.end = cap("kend", "\033[4~");
  t.page_up = cap("kpp", "\033[5~");
  t.page_down = cap("knp", "\033[6~");
  t.insert = cap("kich1", "\033[2~");
  t.del = cap("kdch1", "\033[3~");
  t.backspace = cap("kbs", "\177");
  for (int n = 1; n <= 10; ++n) t.function.push_back(cap(("kf" + std::to_string(n)).c_str(), ""));
  del_curterm(set_curterm(nullptr));  // copied out; another entry may be loaded next
  return t;
}

std::string TermType::bytes_of(const std::string& key) const {
  namespace k = console::key;
  if (!k::is_ext(key)) return key == k::chr(k::kBackspace) ? backspace : key;
  switch (static_cast<std::uint8_t>(key[1])) {
    case k::kUp:
      return up;
    case k::kDown:
      return down;
    case k::kLeft:
      return left;
    case k::kRight:
      return right;
    case k::kHome:
      return home;
    case k::kEnd:
      return end;
    case k::kPgUp:
      return page_up;
    case k::kPgDn:
      return page_down;
    case k::kInsert:
      return insert;
    case k::kDelete:
      return del;
    default:
      break;
  }
  const int f = static_cast<std::uint8_t>(key[1]) - k::kF1;
  if (f >= 0 && f < 10) return function[static_cast<std::size_t>(f)];
  return "";
}

const std::vector<std::string>& tested_terms() {
  static const std::vector<std::string> terms = {
      "xterm-256color", "tmux-256color", "screen-256color", "xterm", "linux", "vt220"};
  return terms;
}

std::string term_test_name(const ::testing::TestParamInfo<std::string>& info) {
  std::string n = info.param;
  for (char& c : n) {
    if (c == '-') c = '_';
  }
  return n;
}

void split_row(const std::string& row, std::vector<std::string>& glyphs, std::string& colours) {
  glyphs.clear();
  colours.clear();
  if (row.size() < 81) return;
  colours = row.substr(row.size() - 80);
  const std::string_view text = std::string_view(row).substr(0, row.size() - 81);
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t from = i;
    if (!text::next_utf8(text, i)) ++i;
    glyphs.emplace_back(text.substr(from, i - from));
  }
}

bool cell_matches(const termbytes::Cell& original, std::string_view glyph, char colour,
                  const TermType& type, bool default_is_black) {
  termbytes::Cell cell = original;
  if (default_is_black && type.colours > 0) {
    if (cell.attr.fg == termbytes::kDefaultColour) cell.attr.fg = 7;
    if (cell.attr.bg == termbytes::kDefaultColour) cell.attr.bg = 0;
  }
  std::string shown;
  termbytes::append_utf8(shown, cell.ch);
  if (shown != glyph) {
    // The ASCII stand-in, where the glyph takes other than one column in this locale.
    std::size_t i = 0;
    const auto g = text::next_utf8(glyph, i);
    const auto byte = g ? text::glyph_byte(*g) : std::nullopt;
    if (!byte || shown != std::string(1, text::cp437_ascii(*byte))) return false;
  }
  if (colour == '?') return true;
  const termbytes::Attr& a = cell.attr;
  const bool bold = (a.flags & termbytes::kBold) != 0;
  const bool reverse = (a.flags & termbytes::kReverse) != 0;
  if (type.colours == 0) {
    const bool want_reverse = colour == 'R';
    if (termbytes::is_blank(cell)) return reverse == want_reverse;
    return reverse == want_reverse && bold == (colour == 'B');
  }
  const int bg = termbytes::shown_background(a);
  const int want_bg = colour == 'R' ? 7 : 0;
  if (termbytes::is_blank(cell)) return bg == want_bg;
  if (reverse || bg != want_bg) return false;
  switch (colour) {
    case 'n':
      return a.fg == 7 && !bold;
    case 'R':
      return a.fg == 0 && !bold;
    case 'B':
      return type.colours >= 16 ? a.fg == 15 && !bold : a.fg == 7 && bold;
    default:
      return false;
  }
}

std::string model_row(const termbytes::Terminal& t, int row, const TermType& type) {
  std::string text, colours;
  for (int col = 0; col < termbytes::kCols; ++col) {
    const termbytes::Cell& c = t.at(row, col);
    termbytes::append_utf8(text, c.ch);
    char letter = '?';
    for (char l : {'n', 'R', 'B'}) {
      std::string g;
      termbytes::append_utf8(g, c.ch);
      if (cell_matches(c, g, l, type)) {
        letter = l;
        break;
      }
    }
    colours += letter;
  }
  return text + "|" + colours;
}

bool screen_matches(const termbytes::Terminal& t, const std::vector<std::string>& rows,
                    const TermType& type, int first_row, int last_row, int first_col, int last_col,
                    bool default_is_black) {
  if (rows.size() != static_cast<std::size_t>(termbytes::kRows)) return false;
  std::vector<std::string> glyphs;
  std::string colours;
  for (int r = first_row; r <= last_row; ++r) {
    split_row(rows[static_cast<std::size_t>(r)], glyphs, colours);
    if (glyphs.size() != static_cast<std::size_t>(termbytes::kCols)) return false;
    for (int c = first_col; c <= last_col; ++c) {
      const auto i = static_cast<std::size_t>(c);
      if (!cell_matches(t.at(r, c), glyphs[i], colours[i], type, default_is_black)) return false;
    }
  }
  return true;
}

std::string side_by_side(const termbytes::Terminal& t, const std::vector<std::string>& rows,
                         const TermType& type) {
  std::ostringstream s;
  s << "on " << type.name << ": expected (left), the terminal model (right)\n";
  for (int r = 0; r < termbytes::kRows; ++r) {
    const std::string want =
        r < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(r)] : "";
    s << (r + 1 < 10 ? " " : "") << r + 1 << " " << want << "  ||  " << model_row(t, r, type)
      << '\n';
  }
  return s.str();
}

std::vector<std::string> viewer_env(const std::string& term, const std::vector<std::string>& more) {
  std::vector<std::string> env = {"TERM=" + term, "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
  env.insert(env.end(), more.begin(), more.end());
  return env;
}

}  // namespace vrd::test
