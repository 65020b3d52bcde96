#include "tool/find/fold.h"

#include <iconv.h>
#include <locale.h>

#include <array>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "text/cp437.h"
#include "text/utf8.h"

namespace vrd::tool {
namespace {

// iconv's transliteration follows the calling thread's locale: C.UTF-8 is taken for the call, so
// that the same text folds the same everywhere. One descriptor serves every call (under the
// caller's lock).
std::string convert(char32_t c) {
  static const locale_t kLocale = [] {
    locale_t l = ::newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return l != static_cast<locale_t>(0)
               ? l
               : ::newlocale(LC_ALL_MASK, "C.utf8", static_cast<locale_t>(0));
  }();
  const locale_t previous =
      kLocale != static_cast<locale_t>(0) ? ::uselocale(kLocale) : static_cast<locale_t>(0);
  static const iconv_t cd = ::iconv_open("ASCII//TRANSLIT", "UTF-8");
  std::string out = "?";
  if (cd != reinterpret_cast<iconv_t>(-1)) {
    std::string in;
    text::append_utf8(in, c);
    char buffer[64];
    char* ip = in.data();
    std::size_t il = in.size();
    char* op = buffer;
    std::size_t ol = sizeof buffer;
    if (::iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && il == 0) {
      out.assign(buffer, op);
    }
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  }
  if (previous != static_cast<locale_t>(0)) ::uselocale(previous);
  for (char ch : out) {
    if (ch < 0x20 || ch > 0x7E) return "?";
  }
  return out;
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The folded form of each byte, made once.
const std::array<std::string, 256>& fold_table() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<std::uint8_t>(b);
      std::string f = b >= 0x20 && b < 0x7F ? std::string(1, static_cast<char>(b))
                                            : ascii_transliteration(text::cp437_glyph(byte));
      for (char& c : f) c = lower(c);
      t[static_cast<std::size_t>(b)] = f;
    }
    return t;
  }();
  return table;
}

}  // namespace

std::string ascii_transliteration(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
  static std::mutex mutex;
  static std::unordered_map<char32_t, std::string> cache;
  const std::lock_guard<std::mutex> hold(mutex);
  if (auto it = cache.find(c); it != cache.end()) return it->second;
  return cache.emplace(c, convert(c)).first->second;
}

std::string argument_cp437(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> c = text::next_utf8(utf8, i);
    if (!c) {
      ++i;
      out += '?';
      continue;
    }
    if (*c < 0x20 || (*c >= 0x7F && *c < 0xA0)) {  // a control character
      out += ' ';
      continue;
    }
    const std::optional<std::uint8_t> b = text::glyph_byte(*c);
    if (b && *b != 13 && *b != 26) {  // packed text holds neither alone
      out += static_cast<char>(*b);
    } else {
      out += ascii_transliteration(*c);
    }
  }
  return out;
}

std::string fold(std::string_view cp437) {
  const auto& table = fold_table();
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) out += table[static_cast<unsigned char>(c)];
  return out;
}

}  // namespace vrd::tool
