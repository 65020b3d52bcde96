// Text from outside (GEDCOM files, spreadsheets, typed characters) turned into code page 437, the
// one encoding the database holds: each character that is the glyph of a byte is that byte;
// any other gets the C library's transliteration.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vrd::text {

// What became of a character that is no storable glyph.
enum class Change {
  kNearest,     // one character for it: ř -> r, Ł -> L
  kSeveral,     // several: œ -> oe, € -> EUR
  kUnknown,     // no transliteration, stored as "?": 中 -> ?
  kDropped,     // transliterated to nothing (a zero-width or lone combining character)
  kControl,     // a control character (U+0000..U+001F, U+007F..U+009F): a blank
  kUnstorable,  // the glyphs of bytes 26 (→) and 13 (♪) but before 10 (◙), which packed text
                // cannot hold: a blank
  kMalformed,   // bytes that are no UTF-8: one "?" for each
  kRomanized,   // a word of another script, romanized as a whole: Дмитриев -> Dmitriyev
};
inline constexpr std::size_t kChanges = 8;

// How often each change was made, with the first character it was made to.
struct Tally {
  struct Entry {
    long count = 0;
    char32_t example = 0;  // the character replaced (U+FFFD for malformed bytes)
    std::string word;      // the word replaced, UTF-8, for a romanized one
    std::string replaced;  // what it became, code page 437
  };
  std::array<Entry, kChanges> by_change{};

  long total() const;
  void add(Change change, char32_t from, std::string_view to);
  void add_word(Change change, std::string_view from, std::string_view to);
};

// The code page 437 text of one character and what was done to it; nullopt for the change when
// the character is the glyph of a storable byte (ASCII included).
struct Converted {
  std::string bytes;
  std::optional<Change> change;
};
Converted to_cp437(char32_t c);

// A UTF-8 text as code page 437, each change counted in `tally` when given.
std::string to_cp437(std::string_view utf8, Tally* tally = nullptr);

// The byte a character typed at a prompt stands for: its own byte when code page 437 has its
// glyph, else its transliteration when that is one character; nullopt (the prompt beeps)
// otherwise. The pictures of the control bytes and control characters give nothing.
std::optional<std::uint8_t> typed_cp437(char32_t c);

// The C library's ASCII transliteration of one character under C.UTF-8, whatever the
// environment's locale ("ř" -> "r", "ß" -> "ss", "ø" -> "o"); "?" when it has none. Printable
// ASCII stays itself. vrdtool find folds texts with it.
std::string to_ascii(char32_t c);

// A short name of the change for a summary ("transliterated", "several characters", ...).
std::string_view change_name(Change change);

}  // namespace vrd::text
