// Key texts from what a terminal sends: its terminfo key capabilities and typed characters.
#pragma once

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

namespace vrd::console {

// A terminfo key capability and the key text it stands for. A decoded key without a DOS key of
// its own gives byte 0 and scan code 0, so that screens can answer it like any key they do not
// act on.
struct KeyCapability {
  std::string name;
  std::string text;
};

// Every key capability the terminal layer reads, in the order their bytes are claimed: where two
// send the same bytes, the first wins. The Ctrl+ cursor keys the prompts use come first, then
// the plain keys, the function keys kf0..kf63 and the cursor keys with other modifiers.
const std::vector<KeyCapability>& key_capabilities();

// The key text of a typed character: Enter for CR and LF, Backspace for DEL, Ctrl+letters as
// their DOS codes, a character of code page 437 as its byte, one it lacks as its transliteration
// when that is one character (ř as r), anything else a key without a meaning. Character 0 gives
// the empty text.
std::string character_key_text(char32_t ch);

// Escape and a character in one burst: Alt+letter (either case) and Alt+digit as their DOS key
// texts, anything else a key without a meaning.
std::string alt_key_text(char32_t ch);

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
