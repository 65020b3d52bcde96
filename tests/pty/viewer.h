// The built vrdview on a pseudo-terminal of 80x25, its output followed by the terminal model, and
// what a transcript row says about each cell, for one terminal type.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/pty_session.h"
#include "support/term_model.h"

namespace vrd::test {

// What the tests need of a terminfo entry: how it shows colours and the bytes of each key.
struct TermType {
  std::string name;
  int colours = 0;  // 0: attributes only (or NO_COLOR)
  bool bce = false;
  // The bytes the terminal sends for a key text of a transcript (console::key).
  std::string bytes_of(const std::string& key) const;
  std::string up, down, left, right, home, end, page_up, page_down, insert, del, backspace;
  std::vector<std::string> function;  // F1..F10
};
TermType load_term_type(const std::string& name);

// The six terminal types vrdview is checked on.
const std::vector<std::string>& tested_terms();

// A test's name for one of them: the type with "-" as "_", as test names allow.
std::string term_test_name(const ::testing::TestParamInfo<std::string>& info);

// Whether the model's cell shows what a transcript cell says: its glyph (or, where the locale
// cannot show it in one column, its ASCII stand-in) and its colour letter (n, R, B; '?' takes
// any), a blank by its background only. With `default_is_black`, the terminal's default colours
// count as grey on black (as tmux reports erased cells).
bool cell_matches(const termbytes::Cell& cell, std::string_view glyph, char colour,
                  const TermType& type, bool default_is_black = false);

// The 80 glyphs of a transcript row, as UTF-8 texts, and its 80 colour letters.
void split_row(const std::string& row, std::vector<std::string>& glyphs, std::string& colours);

// The model's row as text, then "|" and a colour letter per cell, for failure messages.
std::string model_row(const termbytes::Terminal& t, int row, const TermType& type);

// Whether the model shows the transcript screen `rows`; cells outside [first_col, last_col] of
// rows first_row..last_row (0-based, inclusive) are not compared.
bool screen_matches(const termbytes::Terminal& t, const std::vector<std::string>& rows,
                    const TermType& type, int first_row = 0, int last_row = 24, int first_col = 0,
                    int last_col = 79, bool default_is_black = false);

std::string side_by_side(const termbytes::Terminal& t, const std::vector<std::string>& rows,
                         const TermType& type);

// Reads the program's output into the model until `done` holds or `ms` pass; returns `done`'s
// last answer. Bytes read are appended to `log` when given.
template <typename Done>
bool follow(termbytes::PtySession& s, termbytes::Terminal& t, int ms, Done done,
            std::string* log = nullptr) {
  for (int waited = 0;; waited += 10) {
    if (done()) return true;
    if (waited >= ms) return false;
    termbytes::Burst b = s.more(10, 1);
    t.feed(b.bytes);
    if (log) *log += b.bytes;
    if (b.closed) return done();
  }
}

// The environment vrdview runs in: TERM, a UTF-8 locale, plus `more`.
std::vector<std::string> viewer_env(const std::string& term,
                                    const std::vector<std::string>& more = {});

}  // namespace vrd::test
