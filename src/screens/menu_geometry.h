// Where the choice menu puts its box and items, worked out from the tables as the caller fills
// them (before the menu appends its own last item and pads the title).
#pragma once

#include <string_view>

#include "screens/menu.h"

namespace vrd::screens {

inline constexpr std::string_view kMainMenuTitle = "MAIN MENU";
inline constexpr std::string_view kEndProgram = "End Program";
inline constexpr std::string_view kReturnToPrevious = "Return to Previous Menu";

struct MenuGeometry {
  int n = 0;          // item count, the appended item included (1..25)
  int rows = 0;       // R: rows per column
  int split = 0;      // S: items above it go to the second column; 0 = one column
  int longest = 0;    // M: longest item text among items 1..n
  int width = 0;      // W: box width
  int left = 0;       // L: the box spans columns L + 1 .. L + W
  int top = 0;        // T: top row of the box
  int help_rows = 0;  // h: rows the help panel takes
};

struct ItemPlace {
  int row = 0;
  int col = 0;
  friend bool operator==(ItemPlace, ItemPlace) = default;
};

// The item the menu appends: "End Program" under the main menu's title, otherwise
// "Return to Previous Menu".
std::string_view appended_item(std::string_view title);

// Index of the last caller's item (0 when there is none).
int last_caller_item(const MenuTables& menu);

MenuGeometry menu_geometry(const MenuTables& menu);

// Screen place of item i (1..n): number text first, item text 4 columns on.
ItemPlace item_place(const MenuGeometry& g, int i);

}  // namespace vrd::screens
