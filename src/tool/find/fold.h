// How find compares texts: the folded form of a code page 437 text, its glyphs transliterated to
// ASCII by the C library under C.UTF-8 (text::to_ascii), in lower case, so that "nunez" finds
// Ñúñez and "PARKER" finds Parker. Arguments reach it through text::Romanizer, as import's names
// do, so that "Дмитриев" finds Dmitriyev.
#pragma once

#include <string>
#include <string_view>

namespace vrd::tool {

// Each byte's glyph transliterated to ASCII, then "A".."Z" lowered.
std::string fold(std::string_view cp437);

}  // namespace vrd::tool
