/*
 * Checks the two halves of console input: entry_value, which turns a finished line into one value
 * or rejects it, and LineEditor, which builds the line key by key. The editor tests feed keys
 * through press and then compare the text, the cursor and the number of refused keys. Each case
 * starts with a new editor, because text, cursor and insert mode carry over from one key to the
 * next.
 */
#include "console/entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/keys.h"

namespace vrd::console {
namespace {

TEST(EntryValue, TakesOneValue) {
  struct Case {
    std::string line;
    std::optional<std::string> value;  // nullopt: "Redo from start"
  };
  // Blanks around an unquoted value are dropped, while those inside quotes are kept. A comma
  // outside quotes, or anything but blanks after the closing quote, rejects the line. An empty
  // line is a valid empty value, distinct from nullopt.
  const Case cases[] = {
      {"  D'Arcy  ", "D'Arcy"},
      {"", ""},
      {"     ", ""},
      {"\t\n x", "x"},
      {"Smith, John", std::nullopt},
      {"Smith,", std::nullopt},
      {",", std::nullopt},
      {"\"Smith, John\"", "Smith, John"},
      {"  \"  kept  \"  ", "  kept  "},
      {"\"\"", ""},
      {"\"unclosed, to the end ", "unclosed, to the end "},
      {"\"a\" b", std::nullopt},
      {"\"a\",", std::nullopt},
      {"O\"Hara", "O\"Hara"},  // a quote that does not open the value is an ordinary character
  };
  for (const Case& c : cases) {
    // The brackets make leading and trailing blanks visible in a failure message.
    EXPECT_EQ(entry_value(c.line), c.value) << '[' << c.line << ']';
  }
}

const std::string kHome = key::ext(key::kHome);
const std::string kEnd = key::ext(key::kEnd);
const std::string kLeft = key::ext(key::kLeft);
const std::string kRight = key::ext(key::kRight);
const std::string kIns = key::ext(key::kInsert);
const std::string kDel = key::ext(key::kDelete);
const std::string kCtrlLeft = key::ext(key::kCtrlLeft);
const std::string kCtrlRight = key::ext(key::kCtrlRight);
const std::string kCtrlEnd = key::ext(key::kCtrlEnd);
// These three are ordinary one-character keys, so press sends them by the same path as typed text.
const std::string kBs(1, key::kBackspace);
const std::string kTab(1, key::kTab);
const std::string kEsc(1, key::kEscape);

struct EditCase {
  const char* name;
  std::vector<std::string> keys;  // an extended key, or a run of ordinary keys typed one by one
  std::string text;
  std::size_t cursor;
  // Cases that leave this out also assert that none of their keys is refused.
  int refused = 0;
};

// The editor starts in overwrite mode, and Ins toggles it. Cursor positions count from 0: in "one
// two  three" the words start at 0, 4 and 9, so Ctrl+Left from the end at 14 gives 9, then 4. Tab
// inserts blanks in either mode: at position 1 it adds 7 to reach 8, and the x typed next
// overwrites the b.
const EditCase kEditCases[] = {
    {"typing appends", {"abc"}, "abc", 3},
    {"overwrite replaces", {"abc", kHome, "x"}, "xbc", 1},
    {"insert inserts", {"abc", kHome, kIns, "xy"}, "xyabc", 2},
    {"insert toggles back", {"abc", kHome, kIns, kIns, "x"}, "xbc", 1},
    {"backspace deletes before the cursor", {"abc", kLeft, kBs}, "ac", 1},
    {"backspace at the start does nothing", {"abc", kHome, kBs}, "abc", 0},
    {"delete deletes under the cursor", {"abc", kHome, kDel}, "bc", 0},
    {"delete at the end does nothing", {"abc", kDel}, "abc", 3},
    {"left and right move", {"abc", kLeft, kLeft, kRight, "x"}, "abx", 3},
    {"left at the start stays", {"ab", kHome, kLeft, "x"}, "xb", 1},
    {"right at the end adds a blank", {"ab", kRight, "c"}, "ab c", 4},
    {"home and end", {"abc", kHome, kEnd, "d"}, "abcd", 4},
    {"ctrl+left to the previous word start", {"one two  three", kCtrlLeft}, "one two  three", 9},
    {"ctrl+left over blanks", {"one two  three", kCtrlLeft, kCtrlLeft}, "one two  three", 4},
    {"ctrl+left stops at the start", {"one two", kCtrlLeft, kCtrlLeft, kCtrlLeft}, "one two", 0},
    {"ctrl+right to the next word start",
     {"one two  three", kHome, kCtrlRight, kCtrlRight},
     "one two  three",
     9},
    {"ctrl+right stops at the end", {"one two", kHome, kCtrlRight, kCtrlRight}, "one two", 7},
    {"ctrl+end deletes to the end", {"abcdef", kLeft, kLeft, kLeft, kCtrlEnd}, "abc", 3},
    {"tab pads to the next multiple of 8", {"ab", kTab, "c"}, "ab      c", 9},
    {"tab at a multiple of 8 adds 8", {"abcdefgh", kTab}, "abcdefgh        ", 16},
    {"tab inserts in overwrite mode", {"abcdefghij", kHome, kTab}, "        abcdefghij", 8},
    {"tab inserts in insert mode", {"ab", kHome, kIns, kTab}, "        ab", 8},
    {"tab inside pads to the next multiple of 8",
     {"abcdefghij", kHome, kRight, kTab, "x"},
     "a       xcdefghij",
     9},
    {"escape clears the entry", {"abc", kLeft, kEsc, "d"}, "d", 1},
    {"upper half of code page 437 is typed", {"\x81\xff"}, "\x81\xff", 2},
    {"unknown keys are refused",
     {"a", key::ext(key::kUp), key::ext(key::kF1), "\x01", "\x7f", std::string(1, '\0')},
     "a",
     1,
     5},
};

// Adds to refused without resetting it, so a test can call this several times on one editor and
// keep a single count. Outcomes other than kRefused are not reported.
void press(LineEditor& e, const std::vector<std::string>& keys, int& refused) {
  for (const std::string& k : keys) {
    std::vector<std::string> singles;
    // An extended key must reach apply whole, whereas a run such as "abc" has to be split because
    // apply takes one key per call.
    if (key::is_ext(k)) {
      singles.push_back(k);
    } else {
      for (char c : k) singles.push_back(std::string(1, c));
    }
    for (const std::string& s : singles) {
      if (e.apply(s) == LineEditor::Outcome::kRefused) ++refused;
    }
  }
}

TEST(LineEditor, EditingKeys) {
  for (const EditCase& c : kEditCases) {
    LineEditor e;
    int refused = 0;
    press(e, c.keys, refused);
    EXPECT_EQ(e.text(), c.text) << c.name;
    EXPECT_EQ(e.cursor(), c.cursor) << c.name;
    EXPECT_EQ(refused, c.refused) << c.name;
  }
}

TEST(LineEditor, EnterEnds) {
  LineEditor e;
  // Calls apply directly because press would drop the kDone outcome.
  EXPECT_EQ(e.apply("\r"), LineEditor::Outcome::kDone);
}

// At the limit a key that would lengthen the text is refused whole and leaves the length
// unchanged, while overwriting still works.
TEST(LineEditor, RefusesGrowingPast255) {
  const std::string full(LineEditor::kMaxLength, 'a');
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // pressed after typing `full`
    std::size_t length;
    int refused;
  };
  // A tab at position 0 of the full line would need 8 more characters, 263 in all, so none is
  // added. Typing "bb" at the start replaces two characters and the length stays 255.
  const Case cases[] = {
      {"typing at the end", {"b"}, 255, 1},
      {"right at the end", {kRight}, 255, 1},
      {"insert mode", {kHome, kIns, "b"}, 255, 1},
      {"overwriting inside", {kHome, "bb"}, 255, 0},
      {"tab inside in overwrite mode", {kHome, kTab}, 255, 1},
      // cut to 247: the first tab fills to 248, the second would reach 256
      {"tab past the limit",
       {kLeft, kLeft, kLeft, kLeft, kLeft, kLeft, kLeft, kLeft, kCtrlEnd, kTab, kTab},
       248,
       1},
  };
  for (const Case& c : cases) {
    LineEditor e;
    int refused = 0;
    // Filling the line counts into the same refused total, so the expected counts also prove that
    // all 255 characters were accepted.
    press(e, {full}, refused);
    press(e, c.keys, refused);
    EXPECT_EQ(e.text().size(), c.length) << c.name;
    EXPECT_EQ(refused, c.refused) << c.name;
  }
}

}  // namespace
}  // namespace vrd::console
