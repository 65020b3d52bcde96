// The character sets GEDCOM files and spreadsheets are written in, and their text as UTF-8.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "tool/import/report.h"

namespace vrd::tool {

enum class Charset { kUtf8, kAnsel, kCp1252, kLatin1, kAscii, kCp437, kMacintosh };

// The character set a GEDCOM CHAR value names (without case): UTF-8, UTF8, UNICODE (read as
// UTF-8 once the UTF-16 of the file is decoded), ANSEL, ANSI, CP1252, WINDOWS-1252, ISO-8859-1,
// ISO8859-1, LATIN1, ASCII, IBMPC, MSDOS, MACINTOSH; nullopt for any other.
std::optional<Charset> charset_named(std::string_view value);
std::string_view charset_name(Charset c);

bool valid_utf8(std::string_view bytes);

// The bytes' own evidence against a declared single-byte set, counted over a file's values.
struct ByteEvidence {
  long multibyte_utf8 = 0;  // well-formed UTF-8 sequences of two bytes or more
  long not_ansel = 0;       // bytes ANSEL leaves undefined (0x80..0xA0 among them)
  long lone_marks = 0;      // ANSEL combining marks followed by no letter
  long marks = 0;           // ANSEL combining marks followed by a letter
  long cp1252_undefined = 0;
  long high = 0;  // bytes above 127
  void add(std::string_view bytes);
};

// The set the bytes show a file to be in when the declared one cannot be (nullopt when it can):
// UTF-8 for a file valid as UTF-8 with multi-byte sequences declared ANSEL, CP1252 or
// ISO-8859-1; CP1252 for one declared ANSEL whose bytes ANSEL does not define (0x80..0x9F among
// them) and marks before no letter outweigh its marks before a letter, when CP1252 defines every
// byte.
std::optional<Charset> charset_shown(Charset declared, bool valid_utf8, const ByteEvidence& e);

// UTF-16 of either byte order as UTF-8; a surrogate without its other half becomes U+FFFD,
// counted in `broken`. An odd last byte is dropped and counted too.
std::string utf16_to_utf8(std::string_view bytes, bool big_endian, long& broken);

// Turns bytes of one character set into UTF-8. The single-byte sets come from the C library's
// iconv; ANSEL, whose combining marks stand before their letter, from our own table.
class Decoder {
 public:
  explicit Decoder(Charset charset);
  // Each byte iconv does not define (CP1252's 81 8D 8F 90 9D) becomes the code point of its
  // value, reported as an undefined byte at `at`; an ANSEL mark that makes no precomposed
  // character is dropped, reported too.
  std::string utf8(std::string_view bytes, ImportReport& report, const Place& at) const;
  Charset charset() const { return charset_; }

 private:
  std::string ansel(std::string_view bytes, ImportReport& report, const Place& at) const;

  Charset charset_;
  std::array<std::string, 128> high_{};  // UTF-8 of bytes 0x80..0xFF of a single-byte set
  std::array<bool, 128> undefined_{};
};

}  // namespace vrd::tool
