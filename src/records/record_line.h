// Turns one event record into its 80-character record line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/files.h"
#include "db/format.h"
#include "db/tables.h"

namespace vrd::records {

inline constexpr int kLineWidth = 80;

// Entry 0 the record line; 1 surname, 2 given name, 3 event letter, 4 date text, 5 second name,
// 6 extra number text.
using RecordPieces = std::array<std::string, 7>;

// A sign position (blank or "-") then the digits: 12 -> " 12", -3 -> "-3".
std::string decimal_text(int value);
// A packed date split for the record line: the year as decimal text and the day number.
struct DateText {
  std::string year;
  std::int16_t day = 0;
};
DateText date_text(std::int16_t packed);
// The text without its trailing and leading blanks (code 32 only).
std::string trim(std::string_view text);

class RecordFormatter {
 public:
  // Fills `pieces` for record `number`. Reads surname records from the surname file open in
  // slot 1.
  void format(std::int16_t number, const db::EventRecord& record, RecordPieces& pieces,
              db::Files& files, const db::Tables& tables);
  // The surname number of the most recent successful first-record scan (0 before any).
  std::int16_t remembered() const { return remembered_; }
  // How many lines have been formatted, so tests can tell that a key formatted nothing.
  long formatted() const { return formatted_; }

 private:
  std::int16_t remembered_ = 0;
  long formatted_ = 0;
};

}  // namespace vrd::records
