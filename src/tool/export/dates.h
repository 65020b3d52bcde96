// The GEDCOM date of a stored date (the record line's date text is db::date_text). The fields are
// as check lets them through: day and month 0..32 (0 for none), year 1100..2099.
#pragma once

#include <string>

namespace vrd::tool {

// A stored date in GEDCOM 5.5.1: the DATE value, and, when that is not the whole of it, the text
// for the NOTE's "Date as recorded: ". A date the Gregorian calendar has is "12 MAR 1845",
// "MAR 1845" or "1845" alone. 29 February of a year divisible by 4 that the Gregorian calendar
// makes common (1700, 1800, 1900), which old registers in the Julian calendar hold, is
// "@#DJULIAN@ 29 FEB 1800" recorded as "29 FEB 1800 (Julian)". Any other date (a day its month
// lacks, a day without a month, a month above 12) is the part of it that is a date, "APR 1845" or
// "1845", so that readers can sort it, recorded as the record line's date text, trimmed:
// "31 APR 1845", "15  1845", "12 ERROR 1845".
struct GedcomDate {
  std::string date;
  std::string as_recorded;  // empty when DATE says it all
};
GedcomDate gedcom_date(int day, int month, int year);

}  // namespace vrd::tool
