#include "tool/import/charset.h"

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "text/ascii.h"
#include "text/quote.h"
#include "text/utf8.h"

namespace vrd::tool {
namespace {

const char* iconv_name(Charset c) {
  switch (c) {
    case Charset::kCp1252:
      return "CP1252";
    case Charset::kLatin1:
      return "ISO-8859-1";
    case Charset::kCp437:
      return "IBM437";
    case Charset::kMacintosh:
      return "MACINTOSH";
    default:
      return nullptr;
  }
}

// The UTF-8 of one byte in a single-byte set, or "" when the set does not define it.
std::string iconv_byte(const char* from, unsigned char byte) {
  const iconv_t cd = ::iconv_open("UTF-8", from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  char in[1] = {static_cast<char>(byte)};
  char out[8];
  char* ip = in;
  char* op = out;
  std::size_t il = 1, ol = sizeof out;
  const bool ok = ::iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && il == 0;
  ::iconv_close(cd);
  return ok ? std::string(out, op) : std::string();
}

std::string hex_byte(unsigned char b) {
  char s[8];
  std::snprintf(s, sizeof s, "%02X", static_cast<unsigned>(b));
  return s;
}

// ANSEL's spacing characters 0xA1..0xCF (0 where it has none), by the ANSI Z39.47 table with
// GEDCOM's additions (BE empty box, BF black box, CF sharp s) and MARC-8's (C7 sharp s, C8 euro).
constexpr std::array<char32_t, 0x2F> kAnselSpacing = {
    0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9, 0x00B7,  // A1..A8
    0x266D, 0x00AE, 0x00B1, 0x01A0, 0x01AF, 0x02BC, 0,               // A9..AF
    0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153, 0x02BA,  // B0..B7
    0x0131, 0x00A3, 0x00F0, 0,      0x01A1, 0x01B0, 0x25A1, 0x25A0,  // B8..BF
    0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1, 0x00DF,  // C0..C7
    0x20AC, 0,      0,      0,      0,      0x0065, 0x006F, 0x00DF,  // C8..CF
};

// ANSEL's combining marks 0xE0..0xFE as Unicode combining characters (0 where none).
constexpr std::array<char32_t, 0x1F> kAnselMarks = {
    0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307,  // E0..E7
    0x0308, 0x030C, 0x030A, 0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310,  // E8..EF
    0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326,  // F0..F7
    0x031C, 0x032E, 0xFE22, 0xFE23, 0,      0,      0x0313,          // F8..FE
};

struct Composition {
  char32_t base, mark, composed;
};
constexpr Composition kCompositions[] = {
#include "tool/import/ansel_compose.inc"
};

std::optional<char32_t> compose(char32_t base, char32_t mark) {
  const auto* end = std::end(kCompositions);
  const auto* it = std::lower_bound(std::begin(kCompositions), end, Composition{base, mark, 0},
                                    [](const Composition& a, const Composition& b) {
                                      return a.base != b.base ? a.base < b.base : a.mark < b.mark;
                                    });
  if (it == end || it->base != base || it->mark != mark) return std::nullopt;
  return it->composed;
}

}  // namespace

std::optional<Charset> charset_named(std::string_view value) {
  const std::string v = text::ascii_upper(value);
  if (v == "UTF-8" || v == "UTF8" || v == "UNICODE") return Charset::kUtf8;
  if (v == "ANSEL") return Charset::kAnsel;
  if (v == "ANSI" || v == "CP1252" || v == "WINDOWS-1252") return Charset::kCp1252;
  if (v == "ISO-8859-1" || v == "ISO8859-1" || v == "LATIN1") return Charset::kLatin1;
  if (v == "ASCII") return Charset::kAscii;
  if (v == "IBMPC" || v == "MSDOS") return Charset::kCp437;
  if (v == "MACINTOSH") return Charset::kMacintosh;
  return std::nullopt;
}

std::string_view charset_name(Charset c) {
  switch (c) {
    case Charset::kUtf8:
      return "UTF-8";
    case Charset::kAnsel:
      return "ANSEL";
    case Charset::kCp1252:
      return "CP1252";
    case Charset::kLatin1:
      return "ISO-8859-1";
    case Charset::kAscii:
      return "ASCII";
    case Charset::kCp437:
      return "code page 437";
    case Charset::kMacintosh:
      return "MACINTOSH";
  }
  return "";
}

bool valid_utf8(std::string_view bytes) {
  return text::valid_utf8(bytes);
}

void ByteEvidence::add(std::string_view bytes) {
  static constexpr bool kCp1252Undefined[32] = {
      false, true,  false, false, false, false, false, false, false, false, false,
      false, false, true,  false, true,  true,  false, false, false, false, false,
      false, false, false, false, false, false, false, true,  false, false};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) continue;
    ++high;
    if (b < 0xA0 && kCp1252Undefined[b - 0x80]) ++cp1252_undefined;
    const bool ansel_defined = (b >= 0xA1 && b <= 0xCF && kAnselSpacing[b - 0xA1] != 0) ||
                               (b >= 0xE0 && b <= 0xFE && kAnselMarks[b - 0xE0] != 0);
    if (!ansel_defined) ++not_ansel;
    if (b >= 0xC2 && b <= 0xF4) {
      std::size_t next = i;
      if (text::next_utf8(bytes, next) && next > i + 1) ++multibyte_utf8;
    }
    if (b >= 0xE0 && b <= 0xFE && kAnselMarks[b - 0xE0] != 0) {
      const unsigned char after =
          i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
      const bool letter = (after >= 'A' && after <= 'Z') || (after >= 'a' && after <= 'z') ||
                          (after >= 0xE0 && after <= 0xFE);
      ++(letter ? marks : lone_marks);
    }
  }
}

std::optional<Charset> charset_shown(Charset declared, bool valid, const ByteEvidence& e) {
  if ((declared == Charset::kAnsel || declared == Charset::kCp1252 ||
       declared == Charset::kLatin1) &&
      valid && e.multibyte_utf8 > 0) {
    return Charset::kUtf8;
  }
  if (declared == Charset::kAnsel && e.not_ansel + e.lone_marks > e.marks &&
      e.cp1252_undefined == 0) {
    return Charset::kCp1252;
  }
  return std::nullopt;
}

std::string utf16_to_utf8(std::string_view bytes, bool big_endian, long& broken) {
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]),
               b = static_cast<unsigned char>(bytes[i + 1]);
    return big_endian ? (a << 8 | b) : (b << 8 | a);
  };
  const std::size_t n = bytes.size() / 2 * 2;
  if (n != bytes.size()) ++broken;
  for (std::size_t i = 0; i < n; i += 2) {
    char32_t u = unit(i);
    if (u >= 0xD800 && u < 0xDC00 && i + 2 < n) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        text::append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    if (u >= 0xD800 && u < 0xE000) {
      ++broken;
      u = 0xFFFD;
    }
    text::append_utf8(out, u);
  }
  return out;
}

Decoder::Decoder(Charset charset) : charset_(charset) {
  const char* name = iconv_name(charset);
  if (name == nullptr) return;
  // The tables of a set are made once per process: each byte is one conversion.
  struct Table {
    std::array<std::string, 128> high;
    std::array<bool, 128> undefined{};
  };
  static std::mutex mutex;
  static std::map<Charset, Table> tables;
  std::lock_guard<std::mutex> hold(mutex);
  auto [it, fresh] = tables.try_emplace(charset);
  if (fresh) {
    for (int b = 0x80; b < 0x100; ++b) {
      std::string s = iconv_byte(name, static_cast<unsigned char>(b));
      if (s.empty()) {
        it->second.undefined[b - 0x80] = true;
        text::append_utf8(s, static_cast<char32_t>(b));
      }
      it->second.high[b - 0x80] = s;
    }
  }
  high_ = it->second.high;
  undefined_ = it->second.undefined;
}

std::string Decoder::utf8(std::string_view bytes, ImportReport& report, const Place& at) const {
  if (charset_ == Charset::kUtf8 || charset_ == Charset::kAscii) return std::string(bytes);
  if (charset_ == Charset::kAnsel) return ansel(bytes, report, at);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
      continue;
    }
    if (undefined_[b - 0x80]) {
      report.add(ReportKind::kUndefinedByte, at,
                 "byte 0x" + hex_byte(b) + " is undefined in " +
                     std::string(charset_name(charset_)) + "; read as " + text::code_point(b),
                 charset_name(charset_));
    }
    out += high_[b - 0x80];
  }
  return out;
}

std::string Decoder::ansel(std::string_view bytes, ImportReport& report, const Place& at) const {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  std::vector<char32_t> marks;  // those waiting for their letter
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0xE0 && b <= 0xFE && kAnselMarks[b - 0xE0] != 0) {
      marks.push_back(kAnselMarks[b - 0xE0]);
      continue;
    }
    char32_t c = b;
    if (b >= 0x80) {
      c = b >= 0xA1 && b <= 0xCF ? kAnselSpacing[b - 0xA1] : 0;
      if (c == 0) {
        report.add(ReportKind::kUndefinedByte, at,
                   "byte 0x" + hex_byte(b) + " is undefined in ANSEL; read as U+FFFD", "ANSEL");
        c = 0xFFFD;
      }
    }
    // Marks stand before their letter in the order Unicode puts them after it.
    for (char32_t m : marks) {
      if (std::optional<char32_t> k = compose(c, m)) {
        c = *k;
      } else {
        report.add(ReportKind::kAnselMark, at,
                   "ANSEL mark " + text::code_point(m) + " on " + text::describe(c) +
                       " makes no precomposed letter; dropped",
                   "no precomposed form");
      }
    }
    marks.clear();
    text::append_utf8(out, c);
  }
  for (char32_t m : marks) {
    report.add(ReportKind::kAnselMark, at,
               "ANSEL mark " + text::code_point(m) + " stands before no letter; dropped",
               "no letter after it");
  }
  return out;
}

}  // namespace vrd::tool
