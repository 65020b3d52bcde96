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

TEST(PromptedEntry, LongEntryWrapsOntoTheNextRow) {
  Fixture f;
  const std::string text(80, 'w');
  f.keys.push_text(text + "\r");
  EXPECT_EQ(f.con.prompted_entry("Name"), text);
  EXPECT_EQ(f.row(1), "Name? " + text.substr(0, 74));
  EXPECT_EQ(f.row(2), row_with(1, text.substr(74)));
  EXPECT_EQ(f.con.screen().cursor_row(), 3);
  EXPECT_EQ(f.con.screen().cursor_col(), 1);
}

TEST(PromptedEntry, EntryEndingInColumn80AdvancesOneRow) {
  Fixture f;
  const std::string text(74, 'w');
  f.keys.push_text(text + "\r");
  f.con.prompted_entry("Name");
  EXPECT_EQ(f.keys.waits.back().row, 1);
  EXPECT_EQ(f.keys.waits.back().col, 81);  // pending wrap: shown at column 80
  EXPECT_EQ(f.con.screen().cursor_row(), 2);
  EXPECT_EQ(f.row(2), kBlank);
}

TEST(PromptedEntry, PromptEndingInColumn80StartsTheEntryOnTheNextRow) {
  Fixture f;
  f.con.place_cursor(1, 71);  // "Surnames? " fills columns 71..80
  f.keys.push_text("x\r");
  EXPECT_EQ(f.con.prompted_entry("Surnames"), "x");
  EXPECT_EQ(f.row(2), row_with(1, "x"));
  EXPECT_EQ(f.con.screen().cursor_row(), 3);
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
