/*
 * Converts text between code page 437 bytes and UTF-8 in both directions. Two tables built at
 * compile time drive it: one maps a byte to its code point, and the other is the same data sorted
 * by code point for a binary search. Going to UTF-8 cannot fail, since all 256 bytes have an
 * entry. Going back can fail on malformed input or on a character without a byte, and the caller
 * then gets a reason instead of a partial result.
 */
#include "tool/cp437.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

namespace vrd::tool {
namespace {

// Code point of each byte's glyph; 0x20..0x7E are ASCII.
constexpr std::array<char16_t, 256> kGlyphs = [] {
  std::array<char16_t, 256> t{};
  constexpr char16_t kLow[32] = {0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
  constexpr char16_t kHigh[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
      0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
      0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
      0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
      0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
      0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
      0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
      0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
      0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
      0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
      0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
  for (int b = 0; b < 32; ++b) t[b] = kLow[b];
  for (int b = 32; b < 127; ++b) t[b] = static_cast<char16_t>(b);
  // Byte 127 has a glyph of its own here, so the ASCII loop stops at 126.
  t[127] = 0x2302;
  // The upper half is stored from index 0: byte 128 takes kHigh[0], U+00C7.
  for (int b = 128; b < 256; ++b) t[b] = kHigh[b - 128];
  return t;
}();

struct Reverse {
  char16_t code_point;
  std::uint8_t byte;
};

// kGlyphs inverted and sorted by code point; byte 0 is left out, as no text may hold it.
constexpr std::array<Reverse, 255> kReverse = [] {
  std::array<Reverse, 255> r{};
  for (int b = 1; b < 256; ++b) r[b - 1] = {kGlyphs[b], static_cast<std::uint8_t>(b)};
  // utf8_to_cp437 searches this table with lower_bound, which needs the ascending order.
  std::sort(r.begin(), r.end(),
            [](const Reverse& x, const Reverse& y) { return x.code_point < y.code_point; });
  return r;
}();

// Writes the shortest form for `cp`: U+00C7 becomes C3 87 and U+263A becomes E2 98 BA. The caller
// passes a valid code point, as nothing is checked here.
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
    // Table glyphs fit 16 bits, so only describe() can get here, when it shows a rejected
    // character.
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
  // Number of continuation bytes the lead byte announces. A stray continuation byte (0x80 to 0xBF)
  // or a lead from 0xF8 up gives -1.
  int extra = lead < 0x80           ? 0
              : (lead >> 5) == 0x6  ? 1
              : (lead >> 4) == 0xE  ? 2
              : (lead >> 3) == 0x1E ? 3
                                    : -1;
  // The lead and its `extra` bytes must all be left in `s`, so the loop below cannot read past the
  // end.
  if (extra < 0 || s.size() - i <= static_cast<std::size_t>(extra)) return std::nullopt;
  // Keeps the payload bits of the lead: mask 0x1F, 0x0F or 0x07 for one, two or three extra bytes.
  char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto c = static_cast<std::uint8_t>(s[i + k]);
    if ((c & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Smallest value that needs each length. C0 80 decodes to 0 with one extra byte, below 0x80, and
  // is refused as overlong.
  constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  // `i` moves only on success; after a failure it still points at the bad sequence.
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
  // The cast matters where char is signed: byte 0x80 would otherwise be a negative index.
  for (char c : cp437) append_utf8(out, kGlyphs[static_cast<std::uint8_t>(c)]);
  return out;
}

// `why` is set only on failure. The first bad character ends the conversion.
std::optional<std::string> utf8_to_cp437(std::string_view utf8, std::string& why) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    std::optional<char32_t> cp = next_code_point(utf8, i);
    if (!cp) {
      why = "malformed UTF-8";
      return std::nullopt;
    }
    // Printable ASCII maps to itself and skips the search. Control characters, line ends and
    // U+007F go on to the table, which lacks them, and so are refused.
    if (*cp >= 0x20 && *cp < 0x7F) {
      out.push_back(static_cast<char>(*cp));
      continue;
    }
    auto it = std::lower_bound(kReverse.begin(), kReverse.end(), *cp,
                               [](const Reverse& r, char32_t v) { return r.code_point < v; });
    // The end test must come before the dereference. lower_bound gives the first entry not below
    // the character, so an exact match is still to be checked.
    if (*cp > 0xFFFF || it == kReverse.end() || it->code_point != *cp) {
      why = "character " + describe(*cp) + " is not in code page 437";
      return std::nullopt;
    }
    out.push_back(static_cast<char>(it->byte));
  }
  return out;
}

}  // namespace vrd::tool
