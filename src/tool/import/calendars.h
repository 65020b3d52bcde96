// The French Republican and Hebrew calendars as Gregorian dates, by the calendars' published
// rules, through the count of days since 1 January of year 1 (Gregorian).
#pragma once

#include <optional>

namespace vrd::tool {

struct CivilDate {
  int year = 0, month = 0, day = 0;
  bool operator==(const CivilDate&) const = default;
};

// Days since 1 January of year 1 of the Gregorian calendar (that day is day 1), and back.
long fixed_from_gregorian(const CivilDate& d);
CivilDate gregorian_from_fixed(long fixed);

// A French Republican date: year 1 began on 22 September 1792; twelve months of 30 days, then
// month 13 of the complementary days, 5 or 6 of them. The sextile years (6 complementary days)
// are III, VII and XI, as the calendar was used, and XV, as the equinox made it; from year XX on,
// a year is sextile when it divides by 4 but not by 100 unless by 400, and not by 4000 (Romme's
// rule, which leaps from XV to XX). Nullopt for a month or day the year lacks.
bool french_sextile(int year);
std::optional<CivilDate> gregorian_from_french(int year, int month, int day);

// A Hebrew date, its months numbered from Tishri as the year is written: 1 Tishri, 2 Heshvan,
// 3 Kislev, 4 Tevet, 5 Shevat, 6 Adar (Adar I in a leap year), 7 Adar II (leap years only),
// 8 Nisan, 9 Iyar, 10 Sivan, 11 Tammuz, 12 Av, 13 Elul. The year starts at the molad of Tishri
// moved by the postponement rules. Nullopt for a month or day the year lacks.
bool hebrew_leap(int year);
std::optional<CivilDate> gregorian_from_hebrew(int year, int month, int day);

}  // namespace vrd::tool
