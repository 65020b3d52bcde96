// Code page 437 <-> UTF-8, the two encodings of database text: the files hold code page 437
// bytes, the readable source and the dump hold UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "db/packed.h"

namespace vrd::tool {

// Every byte 1..255 becomes the code point of its glyph (0x01..0x1F and 0x7F are pictures such as
// ☺ and ⌂, so no control character ever comes out); byte 0 becomes U+0000.
std::string cp437_to_utf8(std::string_view cp437);

// The text in double quotes for a message: as cp437_to_utf8, but byte 0 shows as "␀" (U+2400).
std::string quoted_cp437(std::string_view cp437);

// Text taken from input (UTF-8, perhaps malformed), in double quotes for a message: control
// characters as U+XXXX, bytes that are no UTF-8 as \xHH, cut after `limit` characters ("...").
std::string quoted_utf8(std::string_view utf8, std::size_t limit = 80);

// The same without the quotes and the cut: vrdtool's own messages, which name folders and
// arguments as given, go through it so that no control character reaches a terminal.
std::string shown_utf8(std::string_view utf8);

// A whole message for a terminal: as shown_utf8, line feeds kept.
std::string printable(std::string_view utf8);

// Why the code page 437 text cannot pass through a source into a database stored as `target`,
// or "" when it can: a byte 0 has no form in the UTF-8 files, and some characters cannot be packed.
std::string why_unwritable(std::string_view text, db::PackTarget target);

// The code page 437 bytes of a UTF-8 text, or nullopt with the reason in `why`: malformed UTF-8,
// or a character with no code page 437 byte (control characters included).
std::optional<std::string> utf8_to_cp437(std::string_view utf8, std::string& why);

}  // namespace vrd::tool
