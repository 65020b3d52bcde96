// The two texts of a stored date that export writes: the record line's date text and the GEDCOM
// date. The fields are as check lets them through: day and month 0..32 (0 for none), year
// 1100..2099.
#pragma once

#include <string>

namespace vrd::tool {

// The date text of the viewer's record line with its outer blanks trimmed: day, month name and
// year joined by one blank each, an empty day or month keeping its blank ("12 MAR 1845",
// "MAR 1845", "15  1845", "1845"), and a month above 12 shown as "ERROR" ("15 ERROR 1845").
std::string viewer_date_text(int day, int month, int year);

// A stored date in GEDCOM 5.5.1: the DATE value, and, when that is not the whole of it, the text
// for the NOTE's "Date as recorded: ". A date the Gregorian calendar has is "12 MAR 1845",
// "MAR 1845" or "1845" alone. 29 February of a year divisible by 4 that the Gregorian calendar
// makes common (1700, 1800, 1900), which old registers in the Julian calendar hold, is
// "@#DJULIAN@ 29 FEB 1800" recorded as "29 FEB 1800 (Julian)". Any other date (a day its month
// lacks, a day without a month, a month above 12) is the part of it that is a date, "APR 1845" or
// "1845", so that readers can sort it, recorded as the viewer's date text: "31 APR 1845",
// "15  1845", "12 ERROR 1845".
struct GedcomDate {
  std::string date;
  std::string as_recorded;  // empty when DATE says it all
};
GedcomDate gedcom_date(int day, int month, int year);

}  // namespace vrd::tool
