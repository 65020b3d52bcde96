/*
 * Drives run_choice_menu with scripted keys and compares what it leaves behind: screen text, cell
 * colours, the beep count and the caller's MenuTables. A run ends when Enter confirms a choice, so
 * a script has to contain that Enter. The menu writes into the tables it is given: the title is
 * padded to the box width, a last item is appended and the choice comes back in the flags. The
 * tests therefore build new tables for each run. The expected rows and columns follow from the
 * geometry of the fixture menus.
 */
#include "screens/choice_menu.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/keys.h"
#include "menu_fixtures.h"
#include "screens/help_panel.h"
#include "support/screen_rows.h"

namespace vrd::screens {
namespace {

namespace key = console::key;
using test::blanks;
using test::chosen;
using test::colour_row;
using test::main_menu_tables;
using test::numbered_menu;
using test::placed;
using test::row80;
using test::runs;
using test::ScriptedConsole;

// A script holds one string per key press, so an arrow or function key is a single entry just as a
// digit is.
const std::string kDown = key::ext(key::kDown);
const std::string kUp = key::ext(key::kUp);
const std::string kRight = key::ext(key::kRight);
const std::string kLeft = key::ext(key::kLeft);
const std::string kHome = key::ext(key::kHome);
const std::string kEnd = key::ext(key::kEnd);
const std::string kPgUp = key::ext(key::kPgUp);
const std::string kPgDn = key::ext(key::kPgDn);
const std::string kF1 = key::ext(key::kF1);
const std::string kInsert = key::ext(key::kInsert);
const std::string kEnter = key::chr(key::kEnter);
const std::string kEscape = key::chr(key::kEscape);
const std::string kBackspace = key::chr(key::kBackspace);

const std::string kInstruction =
    "  Use arrow keys to highlight selection or type number; then press ENTER";
const std::string kMultipleInstruction =
    "Choose as many as wanted, then press ENTER a second time to continue.";

// Draws the panel and runs the menu on a cleared screen, the way the main menu does.
void run_main_menu(ScriptedConsole& t, MenuTables& m) {
  t.con.clear_window();
  // Drawn before the menu, so that MainMenuScreen can check that the menu leaves the panel's
  // bottom rule in row 5 alone.
  draw_help_panel(t.con, m);
  run_choice_menu(t.con, m);
}

TEST(ChoiceMenu, MainMenuScreen) {
  ScriptedConsole t({kEnter});
  MenuTables m = main_menu_tables();
  run_main_menu(t, m);
  const console::Screen& s = t.screen();

  EXPECT_EQ(s.row_text(5), test::rule(205));  // the panel stays
  // The box starts in row 10, after 19 free columns. Inside it the title gets (41 - 9) / 2 = 16
  // blanks, which makes the 35 in row 11.
  const std::vector<std::string> want = {
      /* 10 */ blanks(80),
      /* 11 */ row80(blanks(35) + "MAIN MENU"),
      /* 12 */ blanks(80),
      /* 13 */ blanks(80),
      /* 14 */ placed({{22, " 1) Scroll Through Records"}}),
      /* 15 */ placed({{22, " 2) Search for Name"}}),
      /* 16 */ placed({{22, " 3) Examine Surnames for Sound-Alikes"}}),
      /* 17 */ placed({{22, " 4) End Program"}}),
      /* 18 */ blanks(80),
      /* 19 */ blanks(80),
      /* 20 */ blanks(80),
      /* 21 */ blanks(80),
      /* 22 */ blanks(80),
      /* 23 */ std::string(80, '~'),
      /* 24 */ row80(kInstruction),
      /* 25 */ blanks(80),
  };
  for (int r = 10; r <= 25; ++r) EXPECT_EQ(s.row_text(r), want[r - 10]) << "row " << r;

  // The title comes back padded in place to the box width: 16 + 9 + 16 = 41. The caller filled
  // items 1 to 3 only; End Program was put into item 4 by the menu.
  EXPECT_EQ(m.items[0], blanks(16) + "MAIN MENU" + blanks(16));
  EXPECT_EQ(m.items[4], "End Program");
  EXPECT_EQ(t.con.screen().colours(), console::kNormal);
  EXPECT_EQ(t.backend.beeps(), 0);
}

TEST(ChoiceMenu, BoxAndHighlightColours) {
  ScriptedConsole t({kEnter});
  MenuTables m = main_menu_tables();
  run_main_menu(t, m);
  const console::Screen& s = t.screen();

  // The box covers columns 20 to 60. Full bars in rows 10 to 12 surround the title and row 19
  // closes the box; in the rows between, the two edge columns are reversed.
  const std::string bar = runs({{19, 'n'}, {41, 'R'}, {20, 'n'}});
  const std::string side = runs({{19, 'n'}, {1, 'R'}, {39, 'n'}, {1, 'R'}, {20, 'n'}});
  for (int r : {10, 11, 12, 19}) EXPECT_EQ(colour_row(s, r), bar) << "row " << r;
  for (int r : {13, 15, 16, 17, 18}) EXPECT_EQ(colour_row(s, r), side) << "row " << r;
  // The highlight covers the number text and the item text of item 1 only.
  EXPECT_EQ(colour_row(s, 14),
            runs({{19, 'n'}, {1, 'R'}, {1, 'n'}, {26, 'R'}, {12, 'n'}, {1, 'R'}, {20, 'n'}}));
  for (int r : {20, 23, 24, 25}) EXPECT_EQ(colour_row(s, r), std::string(80, 'n')) << "row " << r;
}

TEST(ChoiceMenu, OtherTitlesGetReturnToPreviousMenu) {
  ScriptedConsole t({kEnd, kEnter});
  MenuTables m = main_menu_tables("Pick One");
  run_main_menu(t, m);
  EXPECT_EQ(m.items[4], "Return to Previous Menu");
  // 41 - 8 = 33 blanks cannot be halved, so 16 go to the left and the odd one to the right.
  EXPECT_EQ(m.items[0], blanks(16) + "Pick One" + blanks(17));
  EXPECT_EQ(t.screen().row_text(17), placed({{22, " 4) Return to Previous Menu"}}));
  EXPECT_EQ(chosen(m), 4);
}

TEST(ChoiceMenu, TwoColumnsOfTwentyFiveItems) {
  ScriptedConsole t({kRight, kEnter});
  MenuTables m = numbered_menu(24, std::string(23, 'T'));
  m.items[7] = std::string(23, 'x');
  // The panel is not drawn here, but it still counts for the placement: four lines and two rules
  // make 6 rows and put the top of the box in row 2.
  m.help[0] = "\xD7\xD8";
  for (int j = 1; j <= 4; ++j) m.help[j] = "line";
  run_choice_menu(t.con, m);
  const console::Screen& s = t.screen();

  EXPECT_EQ(s.row_text(3), row80(blanks(28) + std::string(23, 'T')));
  EXPECT_EQ(s.row_text(6), placed({{13, " 1) Item 1"}, {42, "13) Item 13"}}));
  EXPECT_EQ(s.row_text(12), placed({{13, " 7) " + std::string(23, 'x')}, {42, "19) Item 19"}}));
  EXPECT_EQ(s.row_text(17), placed({{13, "12) Item 12"}, {42, "24) Item 24"}}));
  // The appended item makes n = 25, with 12 items in the first column and 13 in the second. The
  // last one therefore sits alone in row 18, directly above the bottom bar.
  EXPECT_EQ(s.row_text(18), placed({{42, "25) Return to Previous Menu"}}));
  EXPECT_EQ(colour_row(s, 19), runs({{10, 'n'}, {60, 'R'}, {10, 'n'}}));
  EXPECT_EQ(colour_row(s, 20), std::string(80, 'n'));
  EXPECT_EQ(chosen(m), 13);  // Right moves by 25 div 2
  EXPECT_EQ(m.items[25], "Return to Previous Menu");
}

TEST(ChoiceMenu, KeysMoveTheHighlight) {
  // The highlight starts on item 1. Right and Left move by n div 2 and wrap to 1 or n when they
  // overshoot: with n = 4, Right goes from 1 to 3, and then 5 is past the end and gives 1. Digits
  // build up a number: 1 selects item 1, a following 2 makes 12, which beeps and starts the number
  // anew, and another 2 selects item 2. A key that beeps leaves the highlight where it was.
  const struct {
    const char* name;
    int caller_items;  // n = caller_items + 1
    std::vector<std::string> keys;
    int want;
    int beeps;
  } cases[] = {
      {"Enter at once", 3, {}, 1, 0},
      {"Down", 3, {kDown}, 2, 0},
      {"Down wraps past the last", 3, {kDown, kDown, kDown, kDown}, 1, 0},
      {"Up wraps past the first", 3, {kUp}, 4, 0},
      {"Up", 3, {kEnd, kUp}, 3, 0},
      {"End", 3, {kEnd}, 4, 0},
      {"PgDn", 3, {kPgDn}, 4, 0},
      {"Home", 3, {kEnd, kHome}, 1, 0},
      {"PgUp", 3, {kEnd, kPgUp}, 1, 0},
      {"Right by n div 2", 3, {kRight}, 3, 0},
      {"Right from 3 past n to 1", 3, {kRight, kRight}, 1, 0},
      {"Left from 2 below 1 to n", 3, {kDown, kLeft}, 4, 0},
      {"Left from 4", 3, {kEnd, kLeft}, 2, 0},
      {"n = 11 Right by 5, not R", 10, {kRight}, 6, 0},
      {"n = 11 Right twice", 10, {kRight, kRight}, 11, 0},
      {"n = 11 Right past n", 10, {kRight, kRight, kRight}, 1, 0},
      {"n = 25 Right by 12", 24, {kRight}, 13, 0},
      {"n = 1 Right stays", 0, {kRight, kLeft, kDown}, 1, 0},
      {"digit jumps", 3, {"3"}, 3, 0},
      {"digits accumulate: 1, 12 beeps, 2", 3, {"1", "2", "2"}, 2, 1},
      {"0 beeps", 3, {kDown, "0"}, 2, 1},
      {"9 beeps, next digit starts anew", 3, {"9", "3"}, 3, 1},
      {"two-digit number", 24, {"1", "3"}, 13, 0},
      {"typed number survives other keys", 24, {"1", kDown, kDown, "2"}, 12, 0},
      {"26 in 25 beeps", 24, {"2", "6", "5"}, 5, 1},
      {"letters, Escape, Backspace beep", 3, {kDown, "a", "Z", kEscape, kBackspace}, 2, 4},
      {"other extended keys beep", 3, {kDown, kF1, kInsert}, 2, 2},
  };
  for (const auto& c : cases) {
    std::vector<std::string> keys = c.keys;
    // The closing Enter is added here, so an empty script tests Enter at once. That no key is left
    // over shows only that the menu read this far; the wanted item and beep count show what the
    // keys did.
    keys.push_back(kEnter);
    ScriptedConsole t(keys);
    MenuTables m = numbered_menu(c.caller_items);
    run_choice_menu(t.con, m);
    EXPECT_EQ(chosen(m), c.want) << c.name;
    EXPECT_EQ(t.backend.beeps(), c.beeps) << c.name;
    EXPECT_EQ(t.backend.keys_left(), 0u) << c.name;
  }
}

TEST(ChoiceMenu, SingleChoiceSetsOnlyTheChosenFlag) {
  // Modes 1 and 0 both give a single choice, and flags[0] keeps the mode it was given. Comparing
  // the whole array also shows that items 1 and 2, which the highlight passed, got no flag.
  for (const int mode : {1, 0}) {
    ScriptedConsole t({kDown, kDown, kEnter});
    MenuTables m = main_menu_tables();
    m.flags[0] = static_cast<std::int16_t>(mode);
    run_choice_menu(t.con, m);
    std::array<std::int16_t, kMenuEntries> want{};
    want[0] = static_cast<std::int16_t>(mode);
    want[3] = 3;
    EXPECT_EQ(m.flags, want) << "mode " << mode;
  }
}

TEST(ChoiceMenu, SingleChoiceRestoresThePreviousHighlight) {
  // The highlight goes from 1 to 2, jumps to 4 and moves up to 3, so items 1, 2 and 4 must be back
  // in normal colours. Item 3 covers 4 + 33 = 37 cells, columns 22 to 58.
  ScriptedConsole t({kDown, "4", kUp, kEnter});
  MenuTables m = main_menu_tables();
  run_main_menu(t, m);
  const console::Screen& s = t.screen();
  for (int row : {14, 15, 17}) EXPECT_EQ(s.cell(row, 22).colours, console::kNormal) << row;
  EXPECT_EQ(s.cell(16, 22).colours, console::kReverse);
  EXPECT_EQ(s.cell(16, 58).colours, console::kReverse);  // last character of item 3
  EXPECT_EQ(s.cell(16, 59).colours, console::kNormal);
}

TEST(ChoiceMenu, MultipleChoiceMarksItemsUntilAMarkedOneIsConfirmed) {
  // The first Enter marks item 2 and the second marks item 3. The last one falls on an item
  // already marked, and that ends the menu.
  ScriptedConsole t({kDown, kEnter, kDown, kEnter, kEnter});
  MenuTables m = main_menu_tables();
  m.flags[0] = 2;
  run_main_menu(t, m);
  const console::Screen& s = t.screen();

  std::array<std::int16_t, kMenuEntries> want{};
  // This 2 is the count of marks, which replaces the mode on return. The mode was 2 as well, so
  // the next test starts from 5 to tell them apart.
  want[0] = 2;
  want[2] = 2;
  want[3] = 3;
  EXPECT_EQ(m.flags, want);
  EXPECT_EQ(t.backend.beeps(), 0);
  EXPECT_EQ(s.row_text(12), row80(blanks(29) + "MULTIPLE CHOICE MENU"));
  EXPECT_EQ(colour_row(s, 12), runs({{19, 'n'}, {41, 'R'}, {20, 'n'}}));
  EXPECT_EQ(s.row_text(24), row80(kInstruction));
  EXPECT_EQ(s.row_text(25), row80(kMultipleInstruction));
  // Item 1 in row 14 had the highlight at the start and stays reversed although its flag is 0. In
  // a single choice, moving on restores the normal colours.
  for (int row : {14, 15, 16}) EXPECT_EQ(s.cell(row, 22).colours, console::kReverse) << row;
  EXPECT_EQ(s.cell(17, 22).colours, console::kNormal);
  EXPECT_EQ(s.colours(), console::kNormal);
}

TEST(ChoiceMenu, ConfirmingAMarkedItemEndsWithTheCountOfMarks) {
  // Enter marks item 1, Down and Up leave it and come back, and the second Enter confirms it.
  ScriptedConsole t({kEnter, kDown, kUp, kEnter});
  MenuTables m = numbered_menu(3);
  m.flags[0] = 5;
  run_choice_menu(t.con, m);
  EXPECT_EQ(m.flags[0], 1);
  EXPECT_EQ(m.flags[1], 1);
  EXPECT_EQ(m.flags[2], 0);
}

TEST(ChoiceMenu, MultipleChoiceBoxIsAtLeastTwentyWide) {
  ScriptedConsole t({kEnter, kEnter});
  // "End Program" alone would give a box of 11 + 8 = 19 columns, one too few for the 20 characters
  // of the mode row.
  MenuTables m = numbered_menu(0, "MAIN MENU");
  m.flags[0] = 2;
  run_choice_menu(t.con, m);
  // W = 20 from column 31: the title row, then the mode row with no room to centre.
  EXPECT_EQ(m.items[0], blanks(5) + "MAIN MENU" + blanks(6));
  EXPECT_EQ(t.screen().row_text(16), row80(blanks(30) + "MULTIPLE CHOICE MENU"));
  EXPECT_EQ(colour_row(t.screen(), 16), runs({{30, 'n'}, {20, 'R'}, {30, 'n'}}));
}

}  // namespace
}  // namespace vrd::screens
