#include "screens/menu_geometry.h"

#include <algorithm>

#include "console/screen.h"
#include "screens/help_panel.h"

namespace vrd::screens {

namespace {

constexpr int kOneColumnMax = 10;   // more items than this take two columns
constexpr int kMultiMinWidth = 12;  // room for "MULTIPLE CHOICE MENU" once the margin is added
constexpr int kMargin = 8;          // edges, number texts and blank columns around the texts

int help_rows(const MenuTables& menu) {
  int highest = kHelpEntries - 1;
  while (highest > 0 && menu.help[highest].empty()) --highest;
  return highest + static_cast<int>(menu.help[0].size());
}

}  // namespace

std::string_view appended_item(std::string_view title) {
  return title == kMainMenuTitle ? kEndProgram : kReturnToPrevious;
}

int last_caller_item(const MenuTables& menu) {
  int last = kMenuEntries - 2;  // element 25 only ever receives the appended item
  while (last > 0 && menu.items[last].empty()) --last;
  return last;
}

MenuGeometry menu_geometry(const MenuTables& menu) {
  MenuGeometry g;
  g.n = last_caller_item(menu) + 1;
  g.rows = g.n <= kOneColumnMax ? g.n : round_half_even(g.n / 2.0);
  g.split = g.n > kOneColumnMax ? g.rows : 0;

  g.longest = static_cast<int>(appended_item(menu.items[0]).size());
  for (int i = 1; i < g.n; ++i) {
    g.longest = std::max(g.longest, static_cast<int>(menu.items[i].size()));
  }

  g.width = g.n > kOneColumnMax ? 2 * g.longest + 6 : g.longest;
  g.width = std::max(g.width, static_cast<int>(menu.items[0].size()));
  if (menu.flags[0] > 1) g.width = std::max(g.width, kMultiMinWidth);
  g.width += kMargin;

  g.left = (console::kCols - g.width) / 2;
  g.help_rows = help_rows(menu);
  g.top = round_half_even(console::kRows - (g.rows + 8) - g.help_rows / 2.0);
  return g;
}

ItemPlace item_place(const MenuGeometry& g, int i) {
  if (g.split > 0 && i > g.split) return {g.top + 3 + i - g.split, g.left + g.longest + 9};
  return {g.top + 3 + i, g.left + 3};
}

}  // namespace vrd::screens
