// Key texts: empty (no key), one character, or byte 0 followed by a DOS scan code.
#pragma once

#include <cstdint>
#include <string>

namespace vrd::console::key {

inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;
inline constexpr char kEnter = 13;
inline constexpr char kEscape = 27;

// Scan codes of the extended keys.
inline constexpr std::uint8_t kUnknown = 0;  // a key with no DOS scan code of its own
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPgUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kKeypad5 = 76;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPgDn = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kShiftF1 = 84;  // Shift+F1..F10 are 84..93
inline constexpr std::uint8_t kCtrlF1 = 94;   // Ctrl+F1..F10 are 94..103
inline constexpr std::uint8_t kAltF1 = 104;   // Alt+F1..F10 are 104..113
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlPgDn = 118;
inline constexpr std::uint8_t kCtrlHome = 119;
inline constexpr std::uint8_t kCtrlPgUp = 132;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
inline constexpr std::uint8_t kShiftF11 = 135;  // Shift+F12 is 136
inline constexpr std::uint8_t kCtrlF11 = 137;   // Ctrl+F12 is 138
inline constexpr std::uint8_t kAltF11 = 139;    // Alt+F12 is 140
inline constexpr std::uint8_t kCtrlUp = 141;
inline constexpr std::uint8_t kCtrlDown = 145;

// The key text of an extended key.
inline std::string ext(std::uint8_t scan) {
  return std::string{'\0', static_cast<char>(scan)};
}
// The key text of an ordinary key.
inline std::string chr(char c) {
  return std::string(1, c);
}

inline bool is_ext(const std::string& k) {
  return k.size() == 2 && k[0] == '\0';
}
inline bool is_ext(const std::string& k, std::uint8_t scan) {
  return is_ext(k) && static_cast<std::uint8_t>(k[1]) == scan;
}

}  // namespace vrd::console::key
