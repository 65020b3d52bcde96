// One date as people and programs write it (a GEDCOM DATE value, a sheet's date cell) as the
// day, month and year a record holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vrd::tool {

struct DateOptions {
  // A numeric date whose day and month could swap (03/04/1850) is read month first.
  bool month_first = false;
  // Our own export's forms: a date phrase holds the record line's date text ("(15  1845)",
  // "(31 APR 1845)", "(15 ERROR 1845)"), as our export wrote dates no calendar has.
  bool ours = false;
};

struct DateRead {
  bool usable = false;
  int day = 0, month = 0, year = 0;  // Gregorian, but for a Julian date, which is kept as written
  // When not usable, why: "no date", "date phrase only", "year outside 1100..2099", "BCE",
  // "another calendar", "day 0 or past 31", "unreadable date".
  std::string skipped;
  // What was read but not kept: "ABT", "BET...AND", "FROM...TO", "date phrase", ...
  std::vector<std::string> dropped;
  // How a date that is no plain Gregorian date was read, as the summary counts it: "dual year
  // read as the later year", "Julian date kept as written", "French Republican date converted to
  // Gregorian", "numeric date read day first (day and month could swap)", ...
  std::vector<std::string> read_as;
};

// Reads one date: `12 MAR 1845`, `MAR 1845`, `1845`; month names short or spelled out, with or
// without a full stop, in any case, in English, German, French, Dutch, Spanish, Italian and Latin
// (genitives too); a day written `12.` or `9th`, a weekday before it; `Mar 12, 1850`; numeric
// `1850-03-12`, `1850-03`, `12.3.1850`, `12/03/1850` (day first unless options.month_first,
// whichever order is the only possible one otherwise); a dual year `1750/51` as its later year;
// behind a qualifier (ABT, about, circa, ca, c., BEF, before, AFT, after, EST, CAL, INT, TO, FROM
// and BET alone; BET...AND, BET...-, FROM...TO give the first date). Calendars as 5.5.1 escapes
// or 7.0 words: Gregorian and Julian kept as written, French Republican and Hebrew converted to
// the Gregorian date (a year or a month alone to the year and month of its first day).
DateRead read_date(std::string_view text, const DateOptions& options = {});

// The month 1..12 a month name of the dates read_date reads names (any case, any of its
// languages, a full stop allowed); 0 for none.
int month_named(std::string_view word);

// The record line's date text that our export writes in its NOTE ("Date as recorded: 31 APR
// 1845", "15  1845", "12 ERROR 1845", "29 FEB 1800 (Julian)"): its day, month (0 for ERROR)
// and year; not usable when it is no such text.
DateRead read_recorded_date(std::string_view text);

}  // namespace vrd::tool
