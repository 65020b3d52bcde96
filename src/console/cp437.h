// Code page 437: the glyph every screen byte shows as, and back again for typed characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vrd::console {

// The Unicode glyph of a screen byte. Control codes show as their pictures (1 is a smiling face,
// 127 a house) and byte 0 as a blank, so no byte ever reaches a terminal as a control character.
char32_t cp437_glyph(std::uint8_t byte);

// A printable ASCII stand-in for the glyph, for terminals that cannot show Unicode.
char cp437_ascii(std::uint8_t byte);

// The byte a typed character stands for: printable ASCII as itself, the glyphs of bytes 128..255
// back to their byte. The pictures of the control codes are not typed input and give nothing.
std::optional<std::uint8_t> cp437_byte(char32_t glyph);

// The screen bytes that show a UTF-8 text from outside (a folder name): each character that is the
// glyph of a byte 1..255 as that byte, any other as the text "U+XXXX": control characters,
// characters the code page lacks, and U+FFFD for each byte that is no UTF-8.
std::string cp437_from_utf8(std::string_view utf8);

}  // namespace vrd::console
