#include "text/translit.h"

#include <iconv.h>
#include <locale.h>

#include <mutex>
#include <unordered_map>

#include "text/cp437.h"
#include "text/utf8.h"

namespace vrd::text {
namespace {

constexpr std::uint8_t kLineEnd = 13;           // ♪: packed text holds it only before a line feed
constexpr std::uint8_t kFileEnd = 26;           // →: the end-of-file mark, never stored
constexpr char32_t kLineEndGlyph = U'\u266A';   // ♪, byte 13
constexpr char32_t kLineFeedGlyph = U'\u25D9';  // ◙, byte 10

// The C library's transliteration to ASCII, under C.UTF-8 whatever the environment's locale, so
// that the same input always gives the same bytes. Results are remembered per character.
class Transliterator {
 public:
  Transliterator() {
    locale_ = ::newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (locale_ == static_cast<locale_t>(0)) {
      locale_ = ::newlocale(LC_ALL_MASK, "C.utf8", static_cast<locale_t>(0));
    }
  }
  Transliterator(const Transliterator&) = delete;
  Transliterator& operator=(const Transliterator&) = delete;

  std::string ascii(char32_t c) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (auto it = cache_.find(c); it != cache_.end()) return it->second;
    std::string out = convert(c);
    cache_.emplace(c, out);
    return out;
  }

 private:
  std::string convert(char32_t c) {
    const locale_t previous =
        locale_ != static_cast<locale_t>(0) ? ::uselocale(locale_) : static_cast<locale_t>(0);
    std::string out = "?";
    const iconv_t cd = ::iconv_open("ASCII//TRANSLIT", "UTF-8");
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      std::string in;
      append_utf8(in, c);
      char buffer[64];
      char* ip = in.data();
      std::size_t il = in.size();
      char* op = buffer;
      std::size_t ol = sizeof buffer;
      const std::size_t r = ::iconv(cd, &ip, &il, &op, &ol);
      if (r != static_cast<std::size_t>(-1) && il == 0) out.assign(buffer, op);
      ::iconv_close(cd);
    }
    if (previous != static_cast<locale_t>(0)) ::uselocale(previous);
    // Only printable ASCII is kept: anything else the library might give is unknown.
    for (char ch : out) {
      if (ch < 0x20 || ch > 0x7E) return "?";
    }
    return out;
  }

  locale_t locale_;
  std::mutex mutex_;
  std::unordered_map<char32_t, std::string> cache_;
};

Transliterator& transliterator() {
  static Transliterator t;
  return t;
}

}  // namespace

long Tally::total() const {
  long n = 0;
  for (const Entry& e : by_change) n += e.count;
  return n;
}

void Tally::add(Change change, char32_t from, std::string_view to) {
  Entry& e = by_change[static_cast<std::size_t>(change)];
  if (e.count++ == 0) {
    e.example = from;
    e.replaced = std::string(to);
  }
}

void Tally::add_word(Change change, std::string_view from, std::string_view to) {
  Entry& e = by_change[static_cast<std::size_t>(change)];
  if (e.count++ == 0) {
    e.word = std::string(from);
    e.replaced = std::string(to);
  }
}

Converted to_cp437(char32_t c) {
  if (is_control(c)) return {" ", Change::kControl};
  if (std::optional<std::uint8_t> b = glyph_byte(c)) {
    if (*b == kLineEnd || *b == kFileEnd) return {" ", Change::kUnstorable};
    return {std::string(1, static_cast<char>(*b)), std::nullopt};
  }
  std::string t = transliterator().ascii(c);
  if (t.empty()) return {"", Change::kDropped};
  if (t == "?") return {"?", Change::kUnknown};
  return {t, t.size() == 1 ? Change::kNearest : Change::kSeveral};
}

std::string to_cp437(std::string_view utf8, Tally* tally) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead >= 0x20 && lead < 0x7F) {  // the common case, kept as it is
      out += utf8[i++];
      continue;
    }
    std::optional<char32_t> c = next_utf8(utf8, i);
    if (!c) {
      ++i;
      out += '?';
      if (tally) tally->add(Change::kMalformed, U'\uFFFD', "?");
      continue;
    }
    if (*c == kLineEndGlyph) {  // ♪ before ◙ is a line end packed text can hold
      std::size_t next = i;
      if (std::optional<char32_t> d = next_utf8(utf8, next); d && *d == kLineFeedGlyph) {
        out += static_cast<char>(kLineEnd);
        continue;
      }
    }
    Converted k = to_cp437(*c);
    if (k.change && tally) tally->add(*k.change, *c, k.bytes);
    out += k.bytes;
  }
  return out;
}

std::optional<std::uint8_t> typed_cp437(char32_t c) {
  if (is_control(c)) return std::nullopt;
  if (std::optional<std::uint8_t> b = glyph_byte(c)) {
    if (*b < 0x20 || *b == 0x7F) return std::nullopt;  // a picture of a control byte
    return b;
  }
  const std::string t = transliterator().ascii(c);
  if (t.size() != 1 || t == "?") return std::nullopt;
  return static_cast<std::uint8_t>(t[0]);
}

std::string to_ascii(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
  return transliterator().ascii(c);
}

std::string_view change_name(Change change) {
  switch (change) {
    case Change::kNearest:
      return "transliterated";
    case Change::kSeveral:
      return "transliterated to several characters";
    case Change::kUnknown:
      return "no transliteration, stored as ?";
    case Change::kDropped:
      return "transliterated to nothing";
    case Change::kControl:
      return "control character, stored as a blank";
    case Change::kUnstorable:
      return "character the database cannot store, stored as a blank";
    case Change::kMalformed:
      return "malformed UTF-8, stored as ?";
    case Change::kRomanized:
      return "words of another script romanized";
  }
  return "";
}

}  // namespace vrd::text
