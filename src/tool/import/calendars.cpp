#include "tool/import/calendars.h"

namespace vrd::tool {
namespace {

long floor_div(long a, long b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Days before 1 January of `year` of the proleptic Gregorian calendar, counted from 1 January of
// year 1.
long days_before_gregorian_year(long year) {
  const long y = year - 1;
  return 365 * y + floor_div(y, 4) - floor_div(y, 100) + floor_div(y, 400);
}

bool gregorian_leap(long year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int gregorian_month_days(long year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && gregorian_leap(year) ? 29 : kDays[month - 1];
}

// 22 September 1792, the first day of the French Republic's year 1.
const long kFrenchEpoch = fixed_from_gregorian({1792, 9, 22});

// Days of the Hebrew year before the start of `year` (its 1 Tishri) since the epoch's, by the
// molad of Tishri (in parts of 1/1080 hour) and the postponement rules.
long hebrew_elapsed_days(long year) {
  const long months = floor_div(235 * year - 234, 19);
  const long parts = 12084 + 13753 * months;
  long day = 29 * months + floor_div(parts, 25920);
  if ((3 * (day + 1)) % 7 < 3) ++day;  // Sunday, Wednesday or Friday: one day later
  return day;
}

// The delay that keeps a year from being 356 days long, or the one before it 382.
long hebrew_year_delay(long year) {
  const long before = hebrew_elapsed_days(year - 1), now = hebrew_elapsed_days(year),
             after = hebrew_elapsed_days(year + 1);
  if (after - now == 356) return 2;
  if (now - before == 382) return 1;
  return 0;
}

// 1 Tishri of year 1, 7 October 3761 BCE of the Julian calendar.
constexpr long kHebrewEpoch = -1373427;

long hebrew_new_year(long year) {
  return kHebrewEpoch + hebrew_elapsed_days(year) + hebrew_year_delay(year);
}

// The days of `month` (numbered from Tishri, 1..13) of `year`; 0 for a month the year lacks.
int hebrew_month_days(int year, int month) {
  const long length = hebrew_new_year(year + 1) - hebrew_new_year(year);
  const bool leap = hebrew_leap(year);
  switch (month) {
    case 1:   // Tishri
    case 5:   // Shevat
    case 8:   // Nisan
    case 10:  // Sivan
    case 12:  // Av
      return 30;
    case 2:  // Heshvan: 30 in a complete year
      return length % 10 == 5 ? 30 : 29;
    case 3:  // Kislev: 29 in a deficient year
      return length % 10 == 3 ? 29 : 30;
    case 6:  // Adar I in a leap year, Adar otherwise
      return leap ? 30 : 29;
    case 7:  // Adar II
      return leap ? 29 : 0;
    default:  // Tevet, Iyar, Tammuz, Elul
      return month >= 1 && month <= 13 ? 29 : 0;
  }
}

}  // namespace

long fixed_from_gregorian(const CivilDate& d) {
  long days = days_before_gregorian_year(d.year);
  for (int m = 1; m < d.month; ++m) days += gregorian_month_days(d.year, m);
  return days + d.day;
}

CivilDate gregorian_from_fixed(long fixed) {
  // The year: an estimate from the mean year, then corrected.
  long year = floor_div(fixed * 400, 146097) + 1;
  while (days_before_gregorian_year(year) >= fixed) --year;
  while (days_before_gregorian_year(year + 1) < fixed) ++year;
  long rest = fixed - days_before_gregorian_year(year);
  int month = 1;
  while (rest > gregorian_month_days(year, month)) rest -= gregorian_month_days(year, month++);
  return {static_cast<int>(year), month, static_cast<int>(rest)};
}

bool french_sextile(int year) {
  if (year < 20) return year % 4 == 3 && year < 16;
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0) && year % 4000 != 0;
}

std::optional<CivilDate> gregorian_from_french(int year, int month, int day) {
  // Beyond year 1000 no date of the Gregorian years a record holds; the loop below stays short.
  if (year < 1 || year > 1000 || month < 1 || month > 13 || day < 1) return std::nullopt;
  if (day > (month <= 12 ? 30 : french_sextile(year) ? 6 : 5)) return std::nullopt;
  long fixed = kFrenchEpoch;
  for (int y = 1; y < year; ++y) fixed += french_sextile(y) ? 366 : 365;
  return gregorian_from_fixed(fixed + (month - 1) * 30 + day - 1);
}

bool hebrew_leap(int year) {
  return (7L * year + 1) % 19 < 7;
}

std::optional<CivilDate> gregorian_from_hebrew(int year, int month, int day) {
  if (year < 1 || year > 10000 || day < 1 || day > hebrew_month_days(year, month)) {
    return std::nullopt;
  }
  long fixed = hebrew_new_year(year) + day - 1;
  for (int m = 1; m < month; ++m) fixed += hebrew_month_days(year, m);
  return gregorian_from_fixed(fixed);
}

}  // namespace vrd::tool
