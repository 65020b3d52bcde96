#include "tool/common/cp437.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "console/cp437.h"

namespace vrd::tool {
namespace {

// Code point of byte b's glyph, as the viewer shows it; byte 0 stays U+0000.
char32_t glyph_of(std::uint8_t b) {
  return b == 0 ? U'\0' : console::cp437_glyph(b);
}

struct Reverse {
  char32_t code_point;
  std::uint8_t byte;
};

// The glyphs of bytes 1..255 sorted by code point; byte 0 is left out, as no text may hold it.
const std::array<Reverse, 255>& reverse_table() {
  static const std::array<Reverse, 255> table = [] {
    std::array<Reverse, 255> r{};
    for (int b = 1; b < 256; ++b) {
      const auto byte = static_cast<std::uint8_t>(b);
      r[b - 1] = {glyph_of(byte), byte};
    }
    std::sort(r.begin(), r.end(),
              [](const Reverse& x, const Reverse& y) { return x.code_point < y.code_point; });
    return r;
  }();
  return table;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one UTF-8 sequence at s[i], advancing i; nullopt when malformed (overlong forms,
// surrogates and values past U+10FFFF included).
std::optional<char32_t> next_code_point(std::string_view s, std::size_t& i) {
  auto lead = static_cast<std::uint8_t>(s[i]);
  int extra = lead < 0x80           ? 0
              : (lead >> 5) == 0x6  ? 1
              : (lead >> 4) == 0xE  ? 2
              : (lead >> 3) == 0x1E ? 3
                                    : -1;
  if (extra < 0 || s.size() - i <= static_cast<std::size_t>(extra)) return std::nullopt;
  char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto c = static_cast<std::uint8_t>(s[i + k]);
    if ((c & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (c & 0x3F);
  }
  constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

std::string describe(char32_t cp) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
  if (cp < 0x20 || cp == 0x7F) return hex;  // a control character would garble the message
  std::string shown;
  append_utf8(shown, cp);
  return "\"" + shown + "\" (" + hex + ")";
}

}  // namespace

std::string cp437_to_utf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) append_utf8(out, glyph_of(static_cast<std::uint8_t>(c)));
  return out;
}

std::string quoted_cp437(std::string_view cp437) {
  std::string out = "\"";
  for (char c : cp437) {
    append_utf8(out, c == '\0' ? U'\u2400' : glyph_of(static_cast<std::uint8_t>(c)));
  }
  return out + "\"";
}

namespace {

// Appends `utf8` with control characters as U+XXXX and bytes that are no UTF-8 as \xHH, up to
// `limit` characters; false when it stopped there.
bool append_shown(std::string& out, std::string_view utf8, std::size_t limit) {
  std::size_t shown = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    if (shown++ == limit) return false;
    const std::size_t at = i;
    std::optional<char32_t> cp = next_code_point(utf8, i);
    if (!cp) {  // a byte that is no UTF-8 shows as its value
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X",
                    static_cast<unsigned>(static_cast<std::uint8_t>(utf8[at])));
      out += hex;
      i = at + 1;
    } else if (*cp < 0x20 || (*cp >= 0x7F && *cp < 0xA0)) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(*cp));
      out += hex;
    } else {
      append_utf8(out, *cp);
    }
  }
  return true;
}

}  // namespace

std::string quoted_utf8(std::string_view utf8, std::size_t limit) {
  std::string out = "\"";
  return append_shown(out, utf8, limit) ? out + "\"" : out + "\"...";
}

std::string shown_utf8(std::string_view utf8) {
  std::string out;
  append_shown(out, utf8, std::string_view::npos);
  return out;
}

std::optional<std::string> utf8_to_cp437(std::string_view utf8, std::string& why) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    std::optional<char32_t> cp = next_code_point(utf8, i);
    if (!cp) {
      why = "malformed UTF-8";
      return std::nullopt;
    }
    if (*cp >= 0x20 && *cp < 0x7F) {
      out.push_back(static_cast<char>(*cp));
      continue;
    }
    const auto& reverse = reverse_table();
    auto it = std::lower_bound(reverse.begin(), reverse.end(), *cp,
                               [](const Reverse& r, char32_t v) { return r.code_point < v; });
    if (it == reverse.end() || it->code_point != *cp) {
      why = "character " + describe(*cp) + " is not in code page 437";
      return std::nullopt;
    }
    out.push_back(static_cast<char>(it->byte));
  }
  return out;
}

}  // namespace vrd::tool
