/*
 * Checks how menu tables become a box layout, and how that layout gives the items their places,
 * without using a console. menu_geometry counts the caller's items, adds one for the appended item
 * and works out the rows, width and position of the box. item_place then needs only that result
 * and an item number. The main menu's numbers are the ones the choice menu tests find on the
 * screen.
 */
#include "screens/menu_geometry.h"

#include <gtest/gtest.h>

#include <string>

#include "menu_fixtures.h"

namespace vrd::screens {
namespace {

using test::main_menu_tables;
using test::numbered_menu;
using test::two_column_menu;

TEST(MenuGeometry, BoxOfTheNamedLayouts) {
  const MenuTables multiple_short = [] {
    MenuTables m = numbered_menu(0, "MAIN MENU");  // only "End Program", 11 characters
    m.flags[0] = 2;
    return m;
  }();
  const MenuTables long_title = numbered_menu(2, std::string(40, 'T'));
  const MenuTables help_gap = [] {
    MenuTables m = main_menu_tables();
    m.help[2] = "";
    m.help[6] = "later line";  // the highest line counts, not the lines shown
    return m;
  }();
  // One column needs the longer of title and longest item plus 8 (33 + 8 = 41, 40 + 8 = 48); two
  // columns need 2 * 23 + 14 = 60. The left margin is (80 - width) / 2 with the half dropped. The
  // tops agree with 17 - rows - help_rows / 2, halves to even, so both 11.5 and 12.5 become 12.
  const struct {
    const char* name;
    MenuTables menu;
    MenuGeometry want;  // n, R, S, M, W, L, T, h
  } cases[] = {
      {"main menu", main_menu_tables(), {4, 4, 0, 33, 41, 19, 10, 5}},
      {"other title", main_menu_tables("OTHER"), {4, 4, 0, 33, 41, 19, 10, 5}},
      {"two columns", two_column_menu(), {25, 12, 12, 23, 60, 10, 2, 6}},
      {"eleven items", numbered_menu(10), {11, 6, 6, 23, 60, 10, 10, 3}},
      {"four items, 11.5 rounds up", numbered_menu(3), {4, 4, 0, 23, 31, 24, 12, 3}},
      {"three items, 12.5 rounds down", numbered_menu(2), {3, 3, 0, 23, 31, 24, 12, 3}},
      {"multiple choice minimum width", multiple_short, {1, 1, 0, 11, 20, 30, 14, 3}},
      {"single choice same items", numbered_menu(0, "MAIN MENU"), {1, 1, 0, 11, 19, 30, 14, 3}},
      {"title wider than items", long_title, {3, 3, 0, 23, 48, 16, 12, 3}},
      {"gap in the help lines", help_gap, {4, 4, 0, 33, 41, 19, 9, 8}},
  };
  for (const auto& c : cases) {
    const MenuGeometry g = menu_geometry(c.menu);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(g.n, c.want.n);
    EXPECT_EQ(g.rows, c.want.rows);
    EXPECT_EQ(g.split, c.want.split);
    EXPECT_EQ(g.longest, c.want.longest);
    EXPECT_EQ(g.width, c.want.width);
    EXPECT_EQ(g.left, c.want.left);
    EXPECT_EQ(g.top, c.want.top);
    EXPECT_EQ(g.help_rows, c.want.help_rows);
  }
}

TEST(MenuGeometry, RowsPerColumnHalveWithHalvesToEven) {
  // Up to ten items stay in one column, with split 0. From eleven on, rows is n / 2 with ties to
  // even: 11 gives 5.5 and so 6, while 13 gives 6.5 and also 6, which leaves seven items for the
  // second column.
  const struct {
    int n, rows, split;
  } cases[] = {{1, 1, 0},  {4, 4, 0},  {10, 10, 0},  {11, 6, 6},   {12, 6, 6},
               {13, 6, 6}, {15, 8, 8}, {21, 10, 10}, {23, 12, 12}, {25, 12, 12}};
  for (const auto& c : cases) {
    const MenuGeometry g = menu_geometry(numbered_menu(c.n - 1));
    EXPECT_EQ(g.n, c.n);
    EXPECT_EQ(g.rows, c.rows) << "n = " << c.n;
    EXPECT_EQ(g.split, c.split) << "n = " << c.n;
  }
}

TEST(MenuGeometry, EmptyItemsBelowTheLastStillCount) {
  MenuTables m = numbered_menu(0);
  m.items[5] = "five";
  EXPECT_EQ(last_caller_item(m), 5);
  EXPECT_EQ(menu_geometry(m).n, 6);
  // Entry 25 is where the appended item goes after 24 caller items, so text found there must not
  // raise the count.
  m.items[25] = "never a caller's item";
  EXPECT_EQ(menu_geometry(m).n, 6);
}

TEST(MenuGeometry, AppendedItemDependsOnTheExactTitle) {
  EXPECT_EQ(appended_item("MAIN MENU"), "End Program");
  EXPECT_EQ(appended_item("Main Menu"), "Return to Previous Menu");
  // One leading blank is enough to change the result. Because the choice menu pads the title in
  // place, the appended item has to be chosen from the title as it was before padding.
  EXPECT_EQ(appended_item(" MAIN MENU"), "Return to Previous Menu");
  EXPECT_EQ(appended_item("Sound-Alike List 1 of 1"), "Return to Previous Menu");
}

TEST(MenuGeometry, ItemPlacesFillTheFirstColumnThenTheSecond) {
  const MenuGeometry main = menu_geometry(main_menu_tables());
  const MenuGeometry two = menu_geometry(two_column_menu());
  const MenuGeometry eleven = menu_geometry(numbered_menu(10));
  // Item 1 stands 4 rows below the top and 3 columns right of the left margin. The second column
  // starts longest + 6 further on: 13 + 23 + 6 = 42. With a split of 12, item 13 is back in row 6.
  const struct {
    const char* name;
    const MenuGeometry& g;
    int i;
    ItemPlace want;
  } cases[] = {
      {"main 1", main, 1, {14, 22}},       {"main 4", main, 4, {17, 22}},
      {"two 1", two, 1, {6, 13}},          {"two 12", two, 12, {17, 13}},
      {"two 13", two, 13, {6, 42}},        {"two 25", two, 25, {18, 42}},
      {"eleven 6", eleven, 6, {19, 13}},   {"eleven 7", eleven, 7, {14, 42}},
      {"eleven 11", eleven, 11, {18, 42}},
  };
  for (const auto& c : cases) {
    const ItemPlace p = item_place(c.g, c.i);
    EXPECT_EQ(p.row, c.want.row) << c.name;
    EXPECT_EQ(p.col, c.want.col) << c.name;
  }
}

}  // namespace
}  // namespace vrd::screens
