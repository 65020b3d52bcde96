// Turning curses key codes into DOS key texts.
#pragma once

#include <cstdint>
#include <string>

namespace vrd::console {

// Key codes curses assigns at run time to keys known only by extended terminfo names
// (kLFT5, kRIT5, kEND5); 0 where the terminal does not define the key.
struct ExtendedKeyCodes {
  int ctrl_left = 0;
  int ctrl_right = 0;
  int ctrl_end = 0;
};

// The key text for one result of wget_wch: `result` is its return value (OK or KEY_CODE_YES),
// `ch` what it stored. Keys without a DOS key text give the empty text: unknown function keys,
// byte 0, and characters that code page 437 lacks.
std::string dos_key_text(int result, std::uint32_t ch, const ExtendedKeyCodes& extended);

}  // namespace vrd::console
