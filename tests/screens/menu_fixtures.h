// Menu tables as the screens fill them, and a console driven by a key script.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "console/scripted.h"
#include "screens/menu.h"

namespace vrd::test {

// The main menu's items and help lines (a panel of h = 5 rows).
inline screens::MenuTables main_menu_tables(std::string title = "MAIN MENU") {
  screens::MenuTables m;
  m.items[0] = std::move(title);
  m.items[1] = "Scroll Through Records";
  m.items[2] = "Search for Name";
  m.items[3] = "Examine Surnames for Sound-Alikes";
  m.flags[0] = 1;
  m.help[0] = "\xCD\xCD";
  m.help[1] = "You may scroll through the records, beginning at any letter,";
  m.help[2] = "(by Choosing #1) or search for a name (Choose #2)";
  m.help[3] = "Choose #3 to find alternate surname spellings that may be in database.";
  return m;
}

// `count` caller items "Item 1" .. under a one-line panel (h = 3).
inline screens::MenuTables numbered_menu(int count, std::string title = "LIST") {
  screens::MenuTables m;
  m.items[0] = std::move(title);
  for (int i = 1; i <= count; ++i) m.items[i] = "Item " + std::to_string(i);
  m.flags[0] = 1;
  m.help[0] = "\xCD\xCD";
  m.help[1] = "help";
  return m;
}

// 24 caller items in two columns, item 7 the longest (23 characters), under a four-line panel.
inline screens::MenuTables two_column_menu() {
  screens::MenuTables m;
  m.items[0] = std::string(23, 'T');
  for (int i = 1; i <= 24; ++i) m.items[i] = "Name " + std::to_string(i);
  m.items[7] = std::string(23, 'x');
  m.flags[0] = 1;
  m.help[0] = "\xD7\xD8";
  for (int j = 1; j <= 4; ++j) m.help[j] = "line";
  return m;
}

// The highest i whose choice flag holds i, as the callers work out their choice; 0 for none.
inline int chosen(const screens::MenuTables& m) {
  int c = 0;
  for (int i = 1; i < screens::kMenuEntries; ++i)
    if (m.flags[i] == i) c = i;
  return c;
}

struct ScriptedConsole {
  console::ScriptedBackend backend;
  console::Console con{backend};

  explicit ScriptedConsole(std::vector<std::string> keys) : backend(std::move(keys)) {
    con.set_window(1, 25);
  }
  const console::Screen& screen() const { return con.screen(); }
};

}  // namespace vrd::test
