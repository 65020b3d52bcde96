// The forty-record database that the browser, source view and transcript tests share.
#pragma once

#include <string>

#include "console/screen.h"
#include "support/test_db.h"

namespace vrd::test {

// Sources cited by records 1..5 of the forty-record database.
inline constexpr int kSourceOfRecord[] = {0, 1, 3, 0, 5, 2};

inline const std::string kLongSourceLine =
    "Transcribed from the enumerators' books held at the county record office, folios 1 to 40.";

// Forty records, ten to each of four surnames; record n shows n as its extra number. Records 1..5
// cite sources 1, 3, none, 5 (not in the file) and 2; all others cite source 1.
inline void build_forty(TestDb& db) {
  db.name("John");
  db.name("Mary");
  db.source(
      {"Parish register", "St Mary, Ayton", "Baptisms 1800-1850", "Kept at the county office"});
  db.source({"Census 1851", "", "Enumeration district 4", kLongSourceLine});
  db.source({"Family bible", "Owned by J. Adams", "Pages 1-12", "Copied 1990"});
  const char* surnames[] = {"Adams", "Baker", "Clark", "Dodge"};
  int n = 0;
  for (const char* name : surnames) {
    db.surname(name);
    for (int i = 0; i < 10; ++i) {
      ++n;
      int source = n <= 5 ? kSourceOfRecord[n] : 1;
      db.record({1, 15750, 2, static_cast<std::int16_t>(3000 + source * 10 + 2),
                 static_cast<std::int16_t>(n)});
    }
  }
  db.write();
}

// The record shown on a screen row of the list, read back from its extra number; 0 for none.
inline int shown_record(const console::Screen& screen, int row) {
  std::string text = screen.row_text(row);
  std::size_t dash = text.find(" - ");
  if (dash == std::string::npos) return 0;
  std::size_t semi = text.rfind("; ", dash);
  return std::stoi(text.substr(semi + 2, dash - semi - 2));
}

}  // namespace vrd::test
