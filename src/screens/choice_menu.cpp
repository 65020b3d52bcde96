#include "screens/choice_menu.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/keys.h"
#include "screens/menu_geometry.h"

namespace vrd::screens {

namespace {

using console::kCols;
namespace key = console::key;

constexpr int kRuleRow = 23;
constexpr int kInstructionRow = 24;
constexpr int kInstructionCol = 3;
constexpr char kRuleChar = '~';
constexpr std::string_view kMultipleChoice = "MULTIPLE CHOICE MENU";
constexpr std::string_view kInstruction =
    "Use arrow keys to highlight selection or type number; then press ENTER";
constexpr std::string_view kMultipleInstruction =
    "Choose as many as wanted, then press ENTER a second time to continue.";

// `text` with (width - its length) div 2 blanks in front, padded with blanks to `width`.
std::string centred(std::string_view text, int width) {
  std::string s;
  const int len = static_cast<int>(text.size());
  if (len < width) s.assign((width - len) / 2, ' ');
  s += text;
  if (static_cast<int>(s.size()) < width) s.resize(width, ' ');
  return s;
}

// " 1) " .. " 9) ", "10) " .. "25) ".
std::string number_text(int i) {
  return (i < 10 ? " " : "") + std::to_string(i) + ") ";
}

void draw_box(console::Console& con, const MenuGeometry& g, const std::string& title,
              bool multiple) {
  const std::string bar(g.width, ' ');
  const int col = g.left + 1;
  con.set_colours(console::kReverse);
  con.place_cursor(g.top, col);
  con.write(bar, true);
  con.place_cursor(g.top + 1, col);
  con.write(title, true);
  con.place_cursor(g.top + 2, col);
  con.write(multiple ? centred(kMultipleChoice, g.width) : bar, true);
  for (int row = g.top + 3; row <= g.top + g.rows + 4; ++row) {
    con.place_cursor(row, col);
    con.write(" ", true);
    con.place_cursor(row, g.left + g.width);
    con.write(" ", true);
  }
  con.place_cursor(g.top + g.rows + 5, col);
  con.write(bar, true);
}

void draw_instructions(console::Console& con, bool multiple) {
  con.set_colours(console::kNormal);
  con.place_cursor(kRuleRow, 1);
  con.write(std::string(kCols, kRuleChar));
  con.place_cursor(kInstructionRow, kInstructionCol);
  con.write(kInstruction, true);
  if (multiple) con.write(kMultipleInstruction);
}

struct Item {
  ItemPlace place;
  std::string text;  // number text and item text
};

void draw_item(console::Console& con, const Item& item, console::Colours colours) {
  con.set_colours(colours);
  con.place_cursor(item.place.row, item.place.col);
  con.write(item.text);
}

// The item a movement key leads to, or 0 when `k` is not one.
int moved(const std::string& k, int current, int n) {
  if (!key::is_ext(k)) return 0;
  switch (static_cast<std::uint8_t>(k[1])) {
    case key::kDown:
      return current + 1 > n ? 1 : current + 1;
    case key::kUp:
      return current - 1 < 1 ? n : current - 1;
    case key::kRight:
      return current + n / 2 > n ? 1 : current + n / 2;
    case key::kLeft:
      return current - n / 2 < 1 ? n : current - n / 2;
    case key::kHome:
    case key::kPgUp:
      return 1;
    case key::kEnd:
    case key::kPgDn:
      return n;
    default:
      return 0;
  }
}

bool is_digit(const std::string& k) {
  return k.size() == 1 && k[0] >= '0' && k[0] <= '9';
}

}  // namespace

void run_choice_menu(console::Console& con, MenuTables& menu) {
  const MenuGeometry g = menu_geometry(menu);
  const int n = g.n;
  const bool multiple = menu.flags[0] > 1;

  menu.items[n] = std::string(appended_item(menu.items[0]));
  menu.items[0] = centred(menu.items[0], g.width);

  draw_box(con, g, menu.items[0], multiple);
  draw_instructions(con, multiple);

  std::array<Item, kMenuEntries> items;
  for (int i = 1; i <= n; ++i) {
    items[i] = {item_place(g, i), number_text(i) + menu.items[i]};
    draw_item(con, items[i], console::kNormal);
  }

  int current = 1;
  int previous = 0;  // 0 = none
  int typed = 0;
  int marked = 0;
  bool show = true;
  for (;;) {
    if (show) {
      if (previous > 0) draw_item(con, items[previous], console::kNormal);
      draw_item(con, items[current], console::kReverse);
      // In multiple-choice mode every item ever highlighted stays in reverse colours.
      previous = multiple ? 0 : current;
    }
    const std::string k = con.wait_key();
    show = true;
    if (const int to = moved(k, current, n); to > 0) {
      current = to;
    } else if (k == key::chr(key::kEnter)) {
      if (!multiple) {
        menu.flags[current] = static_cast<std::int16_t>(current);
        break;
      }
      if (menu.flags[current] != current) {
        menu.flags[current] = static_cast<std::int16_t>(current);
        ++marked;
        show = false;
      } else {
        menu.flags[0] = static_cast<std::int16_t>(marked);
        break;
      }
    } else if (is_digit(k)) {
      typed = typed * 10 + (k[0] - '0');
      if (typed > n || typed == 0) {
        con.beep();
        typed = 0;
        show = false;
      } else {
        current = typed;
      }
    } else {
      con.beep();
      show = false;
    }
  }
  con.set_colours(console::kNormal);
}

int chosen_item(const MenuTables& menu, int highest) {
  int choice = 0;
  for (int i = 1; i <= highest && i < kMenuEntries; ++i)
    if (menu.flags[i] == i) choice = i;
  return choice;
}

}  // namespace vrd::screens
