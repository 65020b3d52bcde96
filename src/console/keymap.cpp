#include "console/keymap.h"

#include <curses.h>

#include <cstddef>
#include <iterator>
#include <string_view>

#include "console/keys.h"
#include "text/ascii.h"
#include "text/cp437.h"
#include "text/translit.h"

namespace vrd::console {

namespace {

struct ScanKey {
  int code;
  std::uint8_t scan;
};

// Keypad keys (KEY_A1 .. KEY_C3) give the same texts as the separate cursor keys; KEY_FIND and
// KEY_SELECT are what terminals sending ESC [1~ and ESC [4~ report for Home and End.
constexpr ScanKey kScanKeys[] = {
    {KEY_HOME, key::kHome}, {KEY_A1, key::kHome},    {KEY_FIND, key::kHome},
    {KEY_UP, key::kUp},     {KEY_PPAGE, key::kPgUp}, {KEY_A3, key::kPgUp},
    {KEY_LEFT, key::kLeft}, {KEY_B2, key::kKeypad5}, {KEY_RIGHT, key::kRight},
    {KEY_END, key::kEnd},   {KEY_C1, key::kEnd},     {KEY_SELECT, key::kEnd},
    {KEY_DOWN, key::kDown}, {KEY_NPAGE, key::kPgDn}, {KEY_C3, key::kPgDn},
    {KEY_IC, key::kInsert}, {KEY_DC, key::kDelete},  {KEY_BTAB, key::kShiftTab},
};

// Terminfo numbers the function keys in banks of twelve: F1..F12 plain, F13..F24 with Shift,
// F25..F36 with Ctrl, F37..F48 with Ctrl+Shift (which DOS reports as Ctrl), F49..F60 with Alt.
struct FunctionBank {
  std::uint8_t f1;   // scan code of F1..F10 in this bank, counting up
  std::uint8_t f11;  // scan code of F11, F12 following
};
constexpr FunctionBank kFunctionBanks[] = {
    {key::kF1, key::kF11},         {key::kShiftF1, key::kShiftF11}, {key::kCtrlF1, key::kCtrlF11},
    {key::kCtrlF1, key::kCtrlF11}, {key::kAltF1, key::kAltF11},
};
constexpr int kBankSize = 12;
constexpr int kFunctionKeys = kBankSize * static_cast<int>(std::size(kFunctionBanks));

// The rows of letters and the digits with their Alt scan codes counting up along each row.
struct AltRow {
  std::string_view keys;
  std::uint8_t first;
};
constexpr AltRow kAltRows[] = {
    {"QWERTYUIOP", 16}, {"ASDFGHJKL", 30}, {"ZXCVBNM", 44}, {"1234567890", 120}};

std::string function_key(int code, const ExtendedKeyCodes& extended) {
  if (code == KEY_ENTER) return key::chr(key::kEnter);
  if (code == KEY_BACKSPACE) return key::chr(key::kBackspace);
  if (code >= KEY_F(1) && code <= KEY_F(kFunctionKeys)) {
    const int index = code - KEY_F(1);
    const FunctionBank& bank = kFunctionBanks[index / kBankSize];
    const int n = index % kBankSize;  // 0 = F1
    return key::ext(static_cast<std::uint8_t>(n < 10 ? bank.f1 + n : bank.f11 + (n - 10)));
  }
  for (const ScanKey& k : kScanKeys) {
    if (k.code == code) return key::ext(k.scan);
  }
  const ScanKey ctrl_keys[] = {
      {extended.ctrl_left, key::kCtrlLeft}, {extended.ctrl_right, key::kCtrlRight},
      {extended.ctrl_end, key::kCtrlEnd},   {extended.ctrl_up, key::kCtrlUp},
      {extended.ctrl_down, key::kCtrlDown}, {extended.ctrl_home, key::kCtrlHome},
      {extended.ctrl_pgup, key::kCtrlPgUp}, {extended.ctrl_pgdn, key::kCtrlPgDn}};
  for (const ScanKey& k : ctrl_keys) {
    if (k.code != 0 && k.code == code) return key::ext(k.scan);
  }
  return key::ext(key::kUnknown);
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
  // A character code page 437 lacks is typed as its transliteration when that is one character
  // (ř as r); anything else is a key without a meaning, which a prompt answers with a beep.
  auto byte = text::typed_cp437(static_cast<char32_t>(ch));
  return byte ? key::chr(static_cast<char>(*byte)) : key::ext(key::kUnknown);
}

std::uint8_t alt_scan(std::uint32_t ch) {
  if (ch < 0x80) ch = static_cast<unsigned char>(text::ascii_upper(static_cast<char>(ch)));
  for (const AltRow& row : kAltRows) {
    for (std::size_t i = 0; i < row.keys.size(); ++i) {
      if (static_cast<std::uint32_t>(row.keys[i]) == ch) {
        return static_cast<std::uint8_t>(row.first + i);
      }
    }
  }
  return key::kUnknown;
}

}  // namespace

std::string dos_key_text(int result, std::uint32_t ch, const ExtendedKeyCodes& extended) {
  if (result == KEY_CODE_YES) return function_key(static_cast<int>(ch), extended);
  if (result == OK) return character_key(ch);
  return "";
}

CharDecoder::Step CharDecoder::push(std::uint8_t byte) {
  wchar_t wide = 0;
  const char c = static_cast<char>(byte);
  const std::size_t result = std::mbrtowc(&wide, &c, 1, &state_);
  if (result == static_cast<std::size_t>(-2)) {
    begun_ = true;
    return Step::kMore;
  }
  const bool begun = begun_;
  begun_ = false;
  if (result == static_cast<std::size_t>(-1)) {
    state_ = {};
    return begun ? Step::kBadBefore : Step::kBad;
  }
  ch_ = static_cast<char32_t>(wide);
  return Step::kChar;
}

std::string escape_key_text(int result, std::uint32_t ch) {
  if (result == ERR) return key::chr(key::kEscape);
  return key::ext(result == OK ? alt_scan(ch) : key::kUnknown);
}

}  // namespace vrd::console
