// UTF-8, the encoding of the text that reaches the programs from outside (folder names, typed
// source files): decoding it one character at a time and encoding characters back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vrd::text {

// Decodes the character starting at s[i] and moves i past it; nullopt, with i unmoved, when the
// bytes there are no UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
std::optional<char32_t> next_utf8(std::string_view s, std::size_t& i);

void append_utf8(std::string& out, char32_t cp);

// Whether every byte of `s` belongs to a character next_utf8 decodes.
bool valid_utf8(std::string_view s);

// A control character (C0, DEL, C1): never shown as it is.
constexpr bool is_control(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
}

}  // namespace vrd::text
