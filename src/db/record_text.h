// The texts of one event record as the record line shows them, and which surname owns a record:
// the one home of these rules for the viewer's record line and for vrdtool (export, check, find).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vrd::db {

inline constexpr int kLineWidth = 80;

// A sign position (blank or "-") then the digits: 12 -> " 12", -3 -> "-3".
std::string decimal_text(int value);

// The text without its trailing and leading blanks (code 32 only).
std::string trim(std::string_view text);

// "JAN".."DEC" for 1..12, "" for 0, "ERROR" for any other month.
std::string_view month_text(int month);

// The event letter of code 0..9 ("" for 0 and any other code).
std::string_view event_letter(int code);

// The record line's date: day (none for 0), month name and year, each trimmed, joined by one blank
// each: "12 MAR 1845", " MAR 1845", "15  1845", "  1845", "15 ERROR 1845" for a month above 12.
std::string date_text(int day, int month, int year);
void append_date_text(std::string& out, int day, int month, int year);

// The texts of one record line; the line is "SURNAME, GIVEN; LETTER; DATE; SECOND; EXTRA -
// TITLE" cut or padded to 80 characters.
struct RecordTexts {
  std::string surname, given, letter, date, second, extra, title;
};
std::string record_line(const RecordTexts& t);
// The same texts as views, and the line appended to `out` (which is not cleared).
struct RecordTextViews {
  std::string_view surname, given, letter, date, second, extra, title;
};
void append_record_line(std::string& out, const RecordTextViews& t);

// Which surname owns record r: the largest k whose first record is not above r, found by a scan
// that resumes at the surname it found last when that one starts at or before r, else at the
// first. On a first-record table in order this is the last surname whose first record is at most
// r; on a damaged one the scan's answer is the one the viewer shows, so every caller asks it.
class SurnameScan {
 public:
  // `first(k)` is surname k's first record, for k = 1..surnames. 0: no surname owns r.
  template <typename FirstRecord>
  int owner(long r, int surnames, const FirstRecord& first) {
    int start = 1;
    if (remembered_ >= 1 && remembered_ <= surnames && first(remembered_) <= r) start = remembered_;
    for (int j = start; j <= surnames; ++j) {
      if (first(j) > r) {
        remembered_ = j - 1;
        return j - 1;
      }
    }
    return surnames;
  }
  // The surname the last scan that stopped found (0 before any).
  int remembered() const { return remembered_; }

 private:
  int remembered_ = 0;
};

}  // namespace vrd::db
