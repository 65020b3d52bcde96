#include "tool/find/fold.h"

#include <array>

#include "text/ascii.h"
#include "text/cp437.h"
#include "text/translit.h"

namespace vrd::tool {
namespace {

// The folded form of each byte, made once.
const std::array<std::string, 256>& fold_table() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    for (int b = 0; b < 256; ++b) {
      t[static_cast<std::size_t>(b)] =
          text::ascii_lower(text::to_ascii(text::cp437_glyph(static_cast<std::uint8_t>(b))));
    }
    return t;
  }();
  return table;
}

}  // namespace

std::string fold(std::string_view cp437) {
  const auto& table = fold_table();
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) out += table[static_cast<unsigned char>(c)];
  return out;
}

}  // namespace vrd::tool
