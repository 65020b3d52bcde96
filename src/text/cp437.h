// Code page 437, the encoding of all database text, and its one table of glyphs: each byte's
// Unicode glyph as the viewer shows it, the byte of a glyph, and the ASCII stand-ins.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vrd::text {

// The Unicode glyph of a screen byte. Control codes show as their pictures (1 is a smiling face,
// 127 a house) and byte 0 as a blank, so no byte ever reaches a terminal as a control character.
char32_t cp437_glyph(std::uint8_t byte);

// A printable ASCII stand-in for the glyph, for terminals that cannot show Unicode.
char cp437_ascii(std::uint8_t byte);

// The byte 1..255 whose glyph `glyph` is, the pictures of the control codes included.
std::optional<std::uint8_t> glyph_byte(char32_t glyph);

// The byte a typed character stands for: printable ASCII as itself, the glyphs of bytes 128..255
// back to their byte. The pictures of the control codes are not typed input and give nothing.
std::optional<std::uint8_t> cp437_byte(char32_t glyph);

// Every byte 1..255 becomes the code point of its glyph (0x01..0x1F and 0x7F are pictures such as
// ☺ and ⌂, so no control character ever comes out); byte 0 becomes U+0000.
// Each byte's UTF-8 comes from a table of the 256 made once.
std::string cp437_to_utf8(std::string_view cp437);
// The same, appended to `out`.
void append_cp437_as_utf8(std::string& out, std::string_view cp437);

// The code page 437 bytes of a UTF-8 text, or nullopt with the reason in `why`: malformed UTF-8,
// or a character with no code page 437 byte (control characters included).
std::optional<std::string> utf8_to_cp437(std::string_view utf8, std::string& why);

}  // namespace vrd::text
