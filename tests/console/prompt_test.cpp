#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "console/scripted.h"
#include "support/screen_rows.h"

namespace vrd::console {
namespace {

// Records where the cursor stands, and whether it shows, at every blocking key wait.
class CursorProbe : public ScriptedBackend {
 public:
  struct At {
    int row, col;
    bool visible;
  };
  void present(const Screen& s) override {
    screen_ = &s;
    ScriptedBackend::present(s);
  }
  std::string read_key(bool wait) override {
    if (wait && screen_) {
      waits.push_back({screen_->cursor_row(), screen_->cursor_col(), screen_->cursor_visible()});
    }
    return ScriptedBackend::read_key(wait);
  }
  std::vector<At> waits;

 private:
  const Screen* screen_ = nullptr;
};

const std::string kBlank(kCols, ' ');

// `text` from column `col` on an otherwise blank row.
std::string row_with(int col, const std::string& text) {
  std::string s = kBlank;
  s.replace(col - 1, text.size(), text);
  return s;
}

struct Fixture {
  CursorProbe keys;
  Console con{keys};
  Fixture() { con.set_window(1, kRows); }
  std::string row(int r) const { return con.screen().row_text(r); }
};

TEST(PromptedEntry, SkipsBlanksAroundTheValue) {
  Fixture f;
  f.con.place_cursor(10, 10);
  f.keys.push_text("  D'Arcy  \r");
  EXPECT_EQ(f.con.prompted_entry("Surname"), "D'Arcy");
  EXPECT_EQ(f.row(10), row_with(10, "Surname?   D'Arcy  "));
  EXPECT_EQ(f.con.screen().cursor_row(), 11);
  EXPECT_EQ(f.con.screen().cursor_col(), 1);
  EXPECT_FALSE(f.con.screen().cursor_visible());
  ASSERT_FALSE(f.keys.waits.empty());
  EXPECT_TRUE(f.keys.waits.front().visible);
  EXPECT_EQ(f.keys.waits.front().col, 19);  // just after "Surname? "
}

TEST(PromptedEntry, TwoValuesAskAgainAfterRedoFromStart) {
  Fixture f;
  f.con.place_cursor(10, 10);
  f.keys.push_text("Smith, John\r\"Smith, John\"\r");
  EXPECT_EQ(f.con.prompted_entry("Surname"), "Smith, John");
  EXPECT_EQ(f.row(10), row_with(10, "Surname? Smith, John"));
  EXPECT_EQ(f.row(11), kBlank);
  EXPECT_EQ(f.row(12), row_with(1, "Redo from start"));
  EXPECT_EQ(f.row(13), row_with(1, "Surname? \"Smith, John\""));
  EXPECT_EQ(f.con.screen().cursor_row(), 14);
}

TEST(PromptedEntry, CursorFollowsTheEditPosition) {
  Fixture f;
  f.con.place_cursor(5, 1);
  f.keys.push_text("abc");
  f.keys.push(key::ext(key::kLeft));
  f.keys.push(key::ext(key::kHome));
  f.keys.push_text("\r");
  f.con.prompted_entry("P");
  // "P? " takes columns 1..3; the waits come before each key.
  std::vector<int> cols;
  for (const auto& w : f.keys.waits) cols.push_back(w.col);
  EXPECT_EQ(cols, (std::vector<int>{4, 5, 6, 7, 6, 4}));
}

// What the editing keys leave: the value returned and the echo on the prompt's row.
TEST(PromptedEntry, EditingKeysGiveTheValueAndItsEcho) {
  const std::string left = key::ext(key::kLeft), home = key::ext(key::kHome),
                    del = key::ext(key::kDelete), ins = key::ext(key::kInsert);
  const struct {
    const char* what;
    std::vector<std::string> keys;
    std::string value, echo;
  } cases[] = {
      {"Enter alone", {"\r"}, "", "P? "},
      {"shrinking blanks the vacated cells",
       {"a", "b", "c", "d", "e", "f", "\b", "\b", home, del, "\r"},
       "bcd",
       "P? bcd"},
      {"Escape clears the echo", {"a", "b", "c", "\x1b", "x", "y", "\r"}, "xy", "P? xy"},
      {"typing overwrites at the cursor", {"a", "c", left, "b", "\r"}, "ab", "P? ab"},
      {"Insert switches to inserting", {"a", "b", "c", home, ins, "X", "\r"}, "Xabc", "P? Xabc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    for (const std::string& k : c.keys) f.keys.push(k);
    EXPECT_EQ(f.con.prompted_entry("P"), c.value);
    EXPECT_EQ(f.row(1), row_with(1, c.echo));
    EXPECT_EQ(f.con.screen().cursor_row(), 2);
  }
}

// Where a prompt and its entry meet column 80: the rows they leave, the cursor at the last key
// wait (column 81: the pending wrap, shown at column 80) and the row after Enter.
TEST(PromptedEntry, WrapsAtColumn80) {
  const std::string w74(74, 'w'), w80(80, 'w');
  const struct {
    const char* what;
    int col;
    const char* prompt;
    std::string text, row1, row2;
    int wait_row, wait_col, row_after;
  } cases[] = {
      {"a long entry wraps onto the next row", 1, "Name", w80, "Name? " + w74,
       row_with(1, "wwwwww"), 2, 7, 3},
      {"an entry ending in column 80 advances one row", 1, "Name", w74, "Name? " + w74, kBlank, 1,
       81, 2},
      {"a prompt ending in column 80 starts the entry on the next row", 71, "Surnames", "x",
       row_with(71, "Surnames? "), row_with(1, "x"), 2, 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.con.place_cursor(1, c.col);
    f.keys.push_text(c.text + "\r");
    EXPECT_EQ(f.con.prompted_entry(c.prompt), c.text);
    EXPECT_EQ(f.row(1), c.row1);
    EXPECT_EQ(f.row(2), c.row2);
    EXPECT_EQ(f.keys.waits.back().row, c.wait_row);
    EXPECT_EQ(f.keys.waits.back().col, c.wait_col);
    EXPECT_EQ(f.con.screen().cursor_row(), c.row_after);
    EXPECT_EQ(f.con.screen().cursor_col(), 1);
  }
}

TEST(PromptedEntry, WrappingPastTheWindowScrollsOnlyTheWindow) {
  Fixture f;
  f.con.place_cursor(3, 1);
  f.con.write("above the window");
  f.con.set_window(20, 25);
  f.con.place_cursor(25, 1);
  const std::string text(80, 'w');
  f.keys.push_text(text);
  f.keys.push_text("\b\b\b\b");  // back onto row 24: the scrolled window stays as it is
  f.keys.push_text("\r");
  EXPECT_EQ(f.con.prompted_entry("P"), text.substr(0, 76));
  // While waiting after the 80th character: "P? " and 77 characters on row 24, 3 on row 25.
  const std::string& full = f.keys.snapshots()[80];
  EXPECT_EQ(test::dump_row(full, 24), "P? " + text.substr(0, 77));
  EXPECT_EQ(test::dump_row(full, 25), row_with(1, "www"));
  // After Enter the line end from row 24 column 80 moves to row 25 without scrolling.
  EXPECT_EQ(f.row(24), "P? " + text.substr(0, 76) + " ");
  EXPECT_EQ(f.row(25), kBlank);
  EXPECT_EQ(f.row(3), row_with(1, "above the window"));
  EXPECT_EQ(f.con.screen().cursor_row(), 25);
}

TEST(PromptedEntry, RefusedKeysBeep) {
  Fixture f;
  f.keys.push_text(std::string(256, 'a'));
  f.keys.push(key::ext(key::kUp));
  f.keys.push_text("\r");
  EXPECT_EQ(f.con.prompted_entry("P"), std::string(255, 'a'));
  EXPECT_EQ(f.keys.beeps(), 2);
}

}  // namespace
}  // namespace vrd::console
