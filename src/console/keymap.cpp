#include "console/keymap.h"

#include <curses.h>

#include "console/cp437.h"
#include "console/keys.h"

namespace vrd::console {

namespace {

struct ScanKey {
  int code;
  std::uint8_t scan;
};

// Keypad keys (KEY_A1 .. KEY_C3) give the same texts as the separate cursor keys; KEY_FIND and
// KEY_SELECT are what terminals sending ESC [1~ and ESC [4~ report for Home and End.
constexpr ScanKey kScanKeys[] = {
    {KEY_HOME, key::kHome},  {KEY_A1, key::kHome},     {KEY_FIND, key::kHome},
    {KEY_UP, key::kUp},      {KEY_PPAGE, key::kPgUp},  {KEY_A3, key::kPgUp},
    {KEY_LEFT, key::kLeft},  {KEY_RIGHT, key::kRight}, {KEY_END, key::kEnd},
    {KEY_C1, key::kEnd},     {KEY_SELECT, key::kEnd},  {KEY_DOWN, key::kDown},
    {KEY_NPAGE, key::kPgDn}, {KEY_C3, key::kPgDn},     {KEY_IC, key::kInsert},
    {KEY_DC, key::kDelete},  {KEY_F(11), key::kF11},   {KEY_F(12), key::kF12},
};

std::string function_key(int code, const ExtendedKeyCodes& extended) {
  if (code == KEY_ENTER) return key::chr(key::kEnter);
  if (code == KEY_BACKSPACE) return key::chr(key::kBackspace);
  if (code >= KEY_F(1) && code <= KEY_F(10)) {
    return key::ext(static_cast<std::uint8_t>(key::kF1 + (code - KEY_F(1))));
  }
  for (const ScanKey& k : kScanKeys) {
    if (k.code == code) return key::ext(k.scan);
  }
  const ScanKey ctrl_keys[] = {{extended.ctrl_left, key::kCtrlLeft},
                               {extended.ctrl_right, key::kCtrlRight},
                               {extended.ctrl_end, key::kCtrlEnd}};
  for (const ScanKey& k : ctrl_keys) {
    if (k.code != 0 && k.code == code) return key::ext(k.scan);
  }
  return "";
}

std::string character_key(std::uint32_t ch) {
  switch (ch) {
    case 0:
      return "";
    case '\r':
    case '\n':
      return key::chr(key::kEnter);
    case 127:
      return key::chr(key::kBackspace);
    default:
      break;
  }
  if (ch < 32) return key::chr(static_cast<char>(ch));  // Ctrl+letters as their DOS codes
  auto byte = cp437_byte(static_cast<char32_t>(ch));
  return byte ? key::chr(static_cast<char>(*byte)) : "";
}

}  // namespace

std::string dos_key_text(int result, std::uint32_t ch, const ExtendedKeyCodes& extended) {
  if (result == KEY_CODE_YES) return function_key(static_cast<int>(ch), extended);
  if (result == OK) return character_key(ch);
  return "";
}

}  // namespace vrd::console
