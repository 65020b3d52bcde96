// The tables shared by every screen for the whole run: menu items, choice flags and help lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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
};

}  // namespace vrd::screens
