#include "text/cp437.h"

#include <algorithm>
#include <array>

#include "text/quote.h"
#include "text/utf8.h"

namespace vrd::text {

namespace {

// Pictures of the control codes; byte 0 shows as a blank.
constexpr std::array<char32_t, 32> kLow = {
    U'\u0020', U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',  // 00
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',  // 08
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',  // 10
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',  // 18
};

constexpr char32_t kHouse = U'\u2302';  // byte 127

// clang-format off
constexpr std::array<char32_t, 128> kHigh = {
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',  // 80 Çüéâäàåç
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',  // 88 êëèïîìÄÅ
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',  // 90 ÉæÆôöòûù
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',  // 98 ÿÖÜ¢£¥₧ƒ
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',  // A0 áíóúñÑªº
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',  // A8 ¿⌐¬½¼¡«»
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',  // B0 ░▒▓│┤╡╢╖
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',  // B8 ╕╣║╗╝╜╛┐
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',  // C0 └┴┬├─┼╞╟
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',  // C8 ╚╔╩╦╠═╬╧
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',  // D0 ╨╤╥╙╘╒╓╫
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',  // D8 ╪┘┌█▄▌▐▀
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',  // E0 αßΓπΣσµτ
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',  // E8 ΦΘΩδ∞φε∩
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',  // F0 ≡±≥≤⌠⌡÷≈
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',  // F8 °∙·√ⁿ²■
};
// clang-format on

// ASCII stand-ins: accents dropped, lines as + - | =, shades and blocks as #.
constexpr char kLowAscii[] = " oo****.#o#**!!*><|!PS-|^v><L-^v";
constexpr char kHighAscii[] =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--24!<>###|++++++|+++++"
    "++++-++++++++=+++++++++++++#####aBGpSsutFTOd8fen=+><()/=o..vn2# ";
static_assert(sizeof kLowAscii == 33 && sizeof kHighAscii == 129);

struct Reverse {
  char32_t glyph;
  std::uint8_t byte;
};

// The glyphs of bytes 1..255 sorted by code point, for the lookup from glyph to byte.
constexpr std::array<Reverse, 255> make_reverse() {
  std::array<Reverse, 255> r{};
  for (int b = 1; b < 256; ++b) {
    const char32_t g = b < 32     ? kLow[b]
                       : b < 127  ? static_cast<char32_t>(b)
                       : b == 127 ? kHouse
                                  : kHigh[b - 128];
    r[b - 1] = {g, static_cast<std::uint8_t>(b)};
  }
  std::sort(r.begin(), r.end(),
            [](const Reverse& x, const Reverse& y) { return x.glyph < y.glyph; });
  return r;
}

constexpr std::array<Reverse, 255> kReverse = make_reverse();

}  // namespace

char32_t cp437_glyph(std::uint8_t byte) {
  if (byte < 32) return kLow[byte];
  if (byte < 127) return byte;
  if (byte == 127) return kHouse;
  return kHigh[byte - 128];
}

char cp437_ascii(std::uint8_t byte) {
  if (byte < 32) return kLowAscii[byte];
  if (byte < 127) return static_cast<char>(byte);
  if (byte == 127) return '^';
  return kHighAscii[byte - 128];
}

std::optional<std::uint8_t> glyph_byte(char32_t glyph) {
  if (glyph >= 32 && glyph < 127) return static_cast<std::uint8_t>(glyph);
  const auto it = std::lower_bound(kReverse.begin(), kReverse.end(), glyph,
                                   [](const Reverse& r, char32_t g) { return r.glyph < g; });
  if (it == kReverse.end() || it->glyph != glyph) return std::nullopt;
  return it->byte;
}

std::optional<std::uint8_t> cp437_byte(char32_t glyph) {
  const std::optional<std::uint8_t> byte = glyph_byte(glyph);
  if (byte && (*byte < 32 || *byte == 127)) return std::nullopt;
  return byte;
}

namespace {

// Each byte's UTF-8, made once from the glyph table: a glyph takes at most three bytes.
struct Utf8Of {
  char bytes[3];
  std::uint8_t size;
};

const std::array<Utf8Of, 256>& utf8_table() {
  static const std::array<Utf8Of, 256> table = [] {
    std::array<Utf8Of, 256> t{};
    for (int b = 0; b < 256; ++b) {
      std::string u;
      append_utf8(u, b == 0 ? U'\0' : cp437_glyph(static_cast<std::uint8_t>(b)));
      Utf8Of& e = t[static_cast<std::size_t>(b)];
      e.size = static_cast<std::uint8_t>(u.copy(e.bytes, sizeof e.bytes));
    }
    return t;
  }();
  return table;
}

}  // namespace

void append_cp437_as_utf8(std::string& out, std::string_view cp437) {
  const std::array<Utf8Of, 256>& table = utf8_table();
  // Printable ASCII is its own UTF-8: runs of it are copied whole.
  const auto plain = [](char c) { return c >= 0x20 && c < 0x7F; };
  std::size_t i = 0;
  while (i < cp437.size()) {
    std::size_t j = i;
    while (j < cp437.size() && plain(cp437[j])) ++j;
    out.append(cp437.data() + i, j - i);
    if (j == cp437.size()) break;
    const Utf8Of& e = table[static_cast<std::uint8_t>(cp437[j])];
    out.append(e.bytes, e.size);
    i = j + 1;
  }
}

std::string cp437_to_utf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 2);
  append_cp437_as_utf8(out, cp437);
  return out;
}

std::optional<std::string> utf8_to_cp437(std::string_view utf8, std::string& why) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> cp = next_utf8(utf8, i);
    if (!cp) {
      why = "malformed UTF-8";
      return std::nullopt;
    }
    const std::optional<std::uint8_t> byte = glyph_byte(*cp);
    if (!byte) {
      why = "character " + describe(*cp) + " is not in code page 437";
      return std::nullopt;
    }
    out.push_back(static_cast<char>(*byte));
  }
  return out;
}

}  // namespace vrd::text
