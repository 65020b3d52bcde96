// How find compares texts: arguments (UTF-8) into code page 437, and the folded form of a code page
// 437 text, its glyphs transliterated to ASCII by the C library under C.UTF-8, in lower case, so
// that "nunez" finds Ñúñez and "PARKER" finds Parker.
#pragma once

#include <string>
#include <string_view>

namespace vrd::tool {

// The C library's ASCII transliteration of one character under C.UTF-8 ("ř" -> "r", "ß" -> "ss",
// "?" when it has none), whatever the environment's locale.
std::string ascii_transliteration(char32_t c);

// A UTF-8 argument as code page 437: each character that is the glyph of a byte is that byte, any
// other its ASCII transliteration; a control character becomes a blank, malformed bytes "?".
std::string argument_cp437(std::string_view utf8);

// The folded form of a code page 437 text: each byte's glyph transliterated to ASCII, then "A".."Z"
// lowered.
std::string fold(std::string_view cp437);

}  // namespace vrd::tool
