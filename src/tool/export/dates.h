// The GEDCOM date of a stored date (the record line's date text is db::date_text). The fields are as check lets them through: day and month 0..32 (0 for none), year
// 1100..2099.
#pragma once

#include <string>

namespace vrd::tool {

// The date as a GEDCOM 5.5.1 DATE value: "12 MAR 1845", "MAR 1845" or "1845" when the Gregorian
// calendar has it; 29 February of a year divisible by 4 that the Gregorian calendar makes common
// (1700, 1800, 1900), which old registers in the Julian calendar hold, as "@#DJULIAN@ 29 FEB
// 1800"; any other date (a day without a month, a month above 12, 31 April) as a date phrase
// holding the record line's date text, trimmed: "(31 APR 1845)".
std::string gedcom_date(int day, int month, int year);

}  // namespace vrd::tool
