#include "text/quote.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "text/cp437.h"
#include "text/utf8.h"

namespace vrd::text {
namespace {

// Appends `utf8` as sanitized() does; stops after `limit` characters and returns false then.
bool append_sanitized(std::string& out, std::string_view utf8, std::size_t limit, bool keep_lf) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    if (count++ == limit) return false;
    const std::size_t at = i;
    const std::optional<char32_t> cp = next_utf8(utf8, i);
    if (!cp) {  // a byte that is no UTF-8 shows as its value
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X",
                    static_cast<unsigned>(static_cast<std::uint8_t>(utf8[at])));
      out += hex;
      i = at + 1;
    } else if (keep_lf && *cp == '\n') {
      out += '\n';
    } else if (is_control(*cp)) {
      out += code_point(*cp);
    } else {
      append_utf8(out, *cp);
    }
  }
  return true;
}

}  // namespace

std::string code_point(char32_t cp) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
  return hex;
}

std::string describe(char32_t cp) {
  if (is_control(cp)) return code_point(cp);
  std::string glyph;
  append_utf8(glyph, cp);
  return "\"" + glyph + "\" (" + code_point(cp) + ")";
}

std::string sanitized(std::string_view utf8, bool keep_line_feeds) {
  std::string out;
  append_sanitized(out, utf8, std::string_view::npos, keep_line_feeds);
  return out;
}

std::string quoted(std::string_view utf8, std::size_t limit) {
  std::string out = "\"";
  return append_sanitized(out, utf8, limit, false) ? out + "\"" : out + "\"...";
}

std::string quoted_cp437(std::string_view cp437) {
  return quoted(cp437_to_utf8(cp437), std::string_view::npos);
}

std::string screen_text(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = U'\uFFFD';
    if (const std::optional<char32_t> decoded = next_utf8(utf8, i)) {
      cp = *decoded;
    } else {
      ++i;
    }
    if (const std::optional<std::uint8_t> byte = glyph_byte(cp)) {
      out.push_back(static_cast<char>(*byte));
    } else {
      out += code_point(cp);
    }
  }
  return out;
}

}  // namespace vrd::text
