#include "console/keymap.h"

#include <cstddef>
#include <iterator>
#include <string_view>

#include "console/keys.h"
#include "text/ascii.h"
#include "text/cp437.h"
#include "text/translit.h"

namespace vrd::console {

namespace {

struct NamedKey {
  const char* name;
  std::uint8_t scan;  // key::kUnknown: a key without a DOS key
};

// The Ctrl+ cursor keys (extended names: 5 is Ctrl), then the plain keys. The keypad's keys
// (ka1 .. kc3) give the texts of the separate cursor keys; kfnd and kslt are what terminals
// sending ESC [1~ and ESC [4~ call Home and End. Shifted keys have no DOS key.
constexpr NamedKey kNamedKeys[] = {
    {"kLFT5", key::kCtrlLeft}, {"kRIT5", key::kCtrlRight}, {"kEND5", key::kCtrlEnd},
    {"kUP5", key::kCtrlUp},    {"kDN5", key::kCtrlDown},   {"kHOM5", key::kCtrlHome},
    {"kPRV5", key::kCtrlPgUp}, {"kNXT5", key::kCtrlPgDn},  {"kcuu1", key::kUp},
    {"kcud1", key::kDown},     {"kcub1", key::kLeft},      {"kcuf1", key::kRight},
    {"khome", key::kHome},     {"kend", key::kEnd},        {"kpp", key::kPgUp},
    {"knp", key::kPgDn},       {"kich1", key::kInsert},    {"kdch1", key::kDelete},
    {"kcbt", key::kShiftTab},  {"ka1", key::kHome},        {"ka3", key::kPgUp},
    {"kb2", key::kKeypad5},    {"kc1", key::kEnd},         {"kc3", key::kPgDn},
    {"kfnd", key::kHome},      {"kslt", key::kEnd},        {"kLFT", key::kUnknown},
    {"kRIT", key::kUnknown},   {"kHOM", key::kUnknown},    {"kEND", key::kUnknown},
    {"kDC", key::kUnknown},    {"kIC", key::kUnknown},     {"kNXT", key::kUnknown},
    {"kPRV", key::kUnknown},   {"kri", key::kUnknown},     {"kind", key::kUnknown},
    {"kbeg", key::kUnknown},   {"kBEG", key::kUnknown},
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
constexpr int kLastFunctionName = 63;  // kf0..kf63 are read; those past F60 have no DOS key

// The cursor keys' extended names with a modifier (2 Shift .. 7 Alt+Ctrl), where no DOS key is.
constexpr const char* kModifiedKeys[] = {"kUP",  "kDN",  "kLFT", "kRIT", "kHOM",
                                         "kEND", "kPRV", "kNXT", "kDC",  "kIC"};

// The rows of letters and the digits with their Alt scan codes counting up along each row.
struct AltRow {
  std::string_view keys;
  std::uint8_t first;
};
constexpr AltRow kAltRows[] = {
    {"QWERTYUIOP", 16}, {"ASDFGHJKL", 30}, {"ZXCVBNM", 44}, {"1234567890", 120}};

std::string function_key_text(int n) {  // n: 1 = F1
  if (n < 1 || n > kFunctionKeys) return key::ext(key::kUnknown);
  const FunctionBank& bank = kFunctionBanks[(n - 1) / kBankSize];
  const int i = (n - 1) % kBankSize;  // 0 = F1
  return key::ext(static_cast<std::uint8_t>(i < 10 ? bank.f1 + i : bank.f11 + (i - 10)));
}

std::vector<KeyCapability> make_key_capabilities() {
  std::vector<KeyCapability> keys;
  for (const NamedKey& k : kNamedKeys) keys.push_back({k.name, key::ext(k.scan)});
  keys.push_back({"kent", key::chr(key::kEnter)});
  keys.push_back({"kbs", key::chr(key::kBackspace)});
  for (int n = 0; n <= kLastFunctionName; ++n) {
    keys.push_back({"kf" + std::to_string(n), function_key_text(n)});
  }
  for (const char* base : kModifiedKeys) {
    for (int m = 2; m <= 7; ++m)
      keys.push_back({base + std::to_string(m), key::ext(key::kUnknown)});
  }
  keys.push_back({"kUP", key::ext(key::kUnknown)});
  keys.push_back({"kDN", key::ext(key::kUnknown)});
  return keys;
}

}  // namespace

const std::vector<KeyCapability>& key_capabilities() {
  static const std::vector<KeyCapability> keys = make_key_capabilities();
  return keys;
}

std::string character_key_text(char32_t ch) {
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
  auto byte = text::typed_cp437(ch);
  return byte ? key::chr(static_cast<char>(*byte)) : key::ext(key::kUnknown);
}

std::string alt_key_text(char32_t ch) {
  if (ch < 0x80) ch = static_cast<unsigned char>(text::ascii_upper(static_cast<char>(ch)));
  for (const AltRow& row : kAltRows) {
    for (std::size_t i = 0; i < row.keys.size(); ++i) {
      if (static_cast<char32_t>(row.keys[i]) == ch) {
        return key::ext(static_cast<std::uint8_t>(row.first + i));
      }
    }
  }
  return key::ext(key::kUnknown);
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

}  // namespace vrd::console
