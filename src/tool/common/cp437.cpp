#include "tool/common/cp437.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "console/cp437.h"
#include "console/utf8.h"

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

std::string describe(char32_t cp) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
  if (cp < 0x20 || cp == 0x7F) return hex;  // a control character would garble the message
  std::string shown;
  console::append_utf8(shown, cp);
  return "\"" + shown + "\" (" + hex + ")";
}

}  // namespace

std::string why_unwritable(std::string_view text, db::PackTarget target) {
  if (text.find('\0') != std::string_view::npos) return "character 0 has no form in a source";
  return db::pack(text, target).error;
}

std::string cp437_to_utf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) console::append_utf8(out, glyph_of(static_cast<std::uint8_t>(c)));
  return out;
}

std::string quoted_cp437(std::string_view cp437) {
  std::string out = "\"";
  for (char c : cp437) {
    console::append_utf8(out, c == '\0' ? U'\u2400' : glyph_of(static_cast<std::uint8_t>(c)));
  }
  return out + "\"";
}

namespace {

// Appends `utf8` with control characters (line feeds too, unless `keep_lf`) as U+XXXX and bytes
// that are no UTF-8 as \xHH; stops after `limit` characters and returns false then.
bool append_printable(std::string& out, std::string_view utf8, std::size_t limit, bool keep_lf) {
  std::size_t shown = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    if (shown++ == limit) return false;
    if (keep_lf && utf8[i] == '\n') {
      out += utf8[i++];
      continue;
    }
    const std::size_t at = i;
    std::optional<char32_t> cp = console::next_utf8(utf8, i);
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
      console::append_utf8(out, *cp);
    }
  }
  return true;
}

}  // namespace

std::string quoted_utf8(std::string_view utf8, std::size_t limit) {
  std::string out = "\"";
  return append_printable(out, utf8, limit, false) ? out + "\"" : out + "\"...";
}

std::string printable(std::string_view utf8) {
  std::string out;
  append_printable(out, utf8, std::string_view::npos, true);
  return out;
}

std::string shown_utf8(std::string_view utf8) {
  std::string out;
  append_printable(out, utf8, std::string_view::npos, false);
  return out;
}

std::optional<std::string> utf8_to_cp437(std::string_view utf8, std::string& why) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    std::optional<char32_t> cp = console::next_utf8(utf8, i);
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
