/*
 * Builds a JSON string literal byte by byte, copying the bytes of multi-byte UTF-8 characters
 * unchanged.
 */
#include "tool/common/json.h"

#include <cstdio>

namespace vrd::tool {

std::string json_string(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    // char may be signed; without the cast a byte such as 0xC3 would be negative and pass for a
    // control character.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out + '"';
}

}  // namespace vrd::tool
