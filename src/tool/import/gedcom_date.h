// GEDCOM DATE values as the day, month and year a record holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vrd::tool {

struct DateRead {
  bool usable = false;
  int day = 0, month = 0, year = 0;
  // When not usable, why: "no date", "date phrase only", "year outside 1100..2099", "BCE",
  // "another calendar", "day 0 or past 31", "unreadable date".
  std::string skipped;
  // What was read but not kept: "ABT", "BET...AND", "FROM...TO", "dual year", ...
  std::vector<std::string> dropped;
};

// Reads `12 MAR 1845`, `MAR 1845`, `1845`, `[Weekday,] 9th November 1841` (month names full or
// three letters, any case), a dual year `1745/46` as 1745, behind ABT CAL EST BEF AFT INT TO
// FROM BET (BET...AND and FROM...TO give the first date) and `@#DJULIAN@` or `JULIAN`, which
// keep the date as written. `ours`: a date phrase holds the record line's date text
// ("(15  1845)", "(31 APR 1845)", "(15 ERROR 1845)"), as our export writes dates no calendar has.
DateRead read_gedcom_date(std::string_view value, bool ours);

// The month 1..12 a month name of DATE values names (any case); 0 for none.
int month_named(std::string_view word);

// The record line's date text that our export writes in its NOTE ("Date as recorded: 31 APR
// 1845", "15  1845", "12 ERROR 1845", "29 FEB 1800 (Julian)"): its day, month (0 for ERROR)
// and year; not usable when it is no such text.
DateRead read_recorded_date(std::string_view text);

}  // namespace vrd::tool
