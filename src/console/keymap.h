// Turning curses key codes into DOS key texts.
#pragma once

#include <cstdint>
#include <cwchar>
#include <string>

namespace vrd::console {

// Key codes curses assigns at run time to keys known only by extended terminfo names (kLFT5,
// kRIT5, kEND5, kUP5, kDN5, kHOM5, kPRV5, kNXT5: the Ctrl+ cursor keys); 0 where the terminal does
// not define the key.
struct ExtendedKeyCodes {
  int ctrl_left = 0;
  int ctrl_right = 0;
  int ctrl_end = 0;
  int ctrl_up = 0;
  int ctrl_down = 0;
  int ctrl_home = 0;
  int ctrl_pgup = 0;
  int ctrl_pgdn = 0;
};

// The key text for one result of wget_wch: `result` is its return value (OK or KEY_CODE_YES),
// `ch` what it stored. A decoded key without a DOS key of its own gives byte 0 and scan code 0, so
// that screens can answer it like any key they do not act on. Byte 0 and characters that code
// page 437 lacks give the empty text.
std::string dos_key_text(int result, std::uint32_t ch, const ExtendedKeyCodes& extended);

// Curses hands over an Escape (27) by itself also when it is the first byte of Alt+key: the
// terminal sends Escape and the key in one burst. `result` and `ch` are what wget_wch gave when
// asked, without waiting, right after the Escape. Nothing waiting (ERR) leaves a bare Escape;
// Alt+letter and Alt+digit give their DOS key texts, either case alike; anything else following
// gives byte 0 and scan code 0.
std::string escape_key_text(int result, std::uint32_t ch);

// Gathers the bytes of one typed character, one byte at a time, in the encoding of the current
// locale (LC_CTYPE), so that a byte that makes no character costs only itself.
class CharDecoder {
 public:
  enum class Step {
    kMore,       // the bytes so far begin a character
    kChar,       // they make the character ch()
    kBad,        // they make no character; they are dropped
    kBadBefore,  // the bytes before this one began a character it cannot continue: they are
                 // dropped, and this byte is to be pushed again, as the start of the next one
  };
  Step push(std::uint8_t byte);
  char32_t ch() const { return ch_; }

 private:
  std::mbstate_t state_{};
  bool begun_ = false;
  char32_t ch_ = 0;
};

}  // namespace vrd::console
