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

// The date as a GEDCOM 5.5.1 DATE value: "12 MAR 1845", "MAR 1845" or "1845" when the Gregorian
// calendar has it; 29 February of a year divisible by 4 that the Gregorian calendar makes common
// (1700, 1800, 1900), which old registers in the Julian calendar hold, as "@#DJULIAN@ 29 FEB
// 1800"; any other date (a day without a month, a month above 12, 31 April) as a date phrase
// holding the viewer's date text: "(31 APR 1845)".
std::string gedcom_date(int day, int month, int year);

}  // namespace vrd::tool
