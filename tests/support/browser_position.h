// Browser positions for tests.
#pragma once

#include <cstdint>
#include <ostream>

#include "records/session.h"

namespace vrd::records {
inline void PrintTo(const BrowserPosition& p, std::ostream* os) {
  *os << "{top " << p.top << ", next " << p.next << ", cursor " << p.cursor << "}";
}
}  // namespace vrd::records

namespace vrd::test {

// A browser position as the callers set it: next record equal to the top record.
inline records::BrowserPosition at(int top, int cursor) {
  const auto t = static_cast<std::int16_t>(top);
  return {t, t, static_cast<std::int16_t>(cursor)};
}

}  // namespace vrd::test
