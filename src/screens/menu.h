// The tables shared by every screen for the whole run (menu items, choice flags and help lines),
// and a menu written as a table of its own.
//
// This folder holds the screen pieces every screen is drawn with: the help panel, the choice menu
// and the title screen. It uses the console layer only. A subsystem's own screens live in its own
// folder (records/, search/, app/); a piece goes here only when several of them share it.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vrd::screens {

inline constexpr int kMenuEntries = 26;  // 0 = title, 1..25 items
inline constexpr int kHelpEntries = 11;  // 0 = frame pattern, 1..10 text lines

struct MenuTables {
  std::array<std::string, kMenuEntries> items;
  // 0 = selection mode (1 or less: single choice); element i = i when item i was chosen.
  std::array<std::int16_t, kMenuEntries> flags{};
  std::array<std::string, kHelpEntries> help;

  void clear_items() { items.fill({}); }
  void clear_flags() { flags.fill(0); }
  void clear_help() { help.fill({}); }
  // Clears the help lines and sets line 0 to `frame` and lines 1.. to `lines` (at most 10).
  template <class Lines>
  void set_help(std::string_view frame, const Lines& lines) {
    clear_help();
    help[0] = frame;
    std::size_t i = 0;
    for (std::string_view line : lines) help.at(++i) = line;
  }
  void set_help(std::string_view frame, std::initializer_list<std::string_view> lines) {
    set_help<std::initializer_list<std::string_view>>(frame, lines);
  }
};

// One item of a menu table: its text, its line in the help panel, and what choosing it does.
template <class Action>
struct MenuItem {
  std::string_view text;
  std::string_view help;
  Action action;
};

// A single-choice menu as a table: the item numbers are the places in `items`, and the choice
// menu appends one item after them (end_item()).
template <class Action, std::size_t N>
struct MenuTable {
  std::string_view title;
  std::string_view frame;  // help line 0
  std::array<MenuItem<Action>, N> items;

  static constexpr int count() { return static_cast<int>(N); }
  static constexpr int end_item() { return count() + 1; }

  // Fills the shared tables for the choice menu and the help panel.
  void fill(MenuTables& t) const {
    t.clear_items();
    t.clear_flags();
    t.items[0] = title;
    for (std::size_t i = 0; i < N; ++i) t.items[i + 1] = items[i].text;
    t.flags[0] = 1;
    std::array<std::string_view, N> lines;
    for (std::size_t i = 0; i < N; ++i) lines[i] = items[i].help;
    t.set_help(frame, lines);
  }
};

}  // namespace vrd::screens
