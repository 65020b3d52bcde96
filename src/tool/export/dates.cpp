/*
 * Sorts a stored date into the cases GEDCOM can express and returns at the first that fits,
 * falling back to the usable part of the date with the recorded text beside it.
 */
#include "tool/export/dates.h"

#include <string_view>

#include "db/format.h"
#include "db/record_text.h"

namespace vrd::tool {
namespace {

constexpr int kDecember = 12;

bool gregorian_leap(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// `month` must be 1 to 12, as it indexes the table.
int gregorian_days(int month, int year) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && gregorian_leap(year) ? 29 : kDays[month - 1];
}

}  // namespace

GedcomDate gedcom_date(int day, int month, int year) {
  const std::string y = std::to_string(year);
  if (month >= 1 && month <= kDecember) {
    const std::string m(db::kMonthNames[month]);
    if (day == 0) return {m + " " + y, ""};
    if (day <= gregorian_days(month, year)) return {std::to_string(day) + " " + m + " " + y, ""};
    // Matches 1900, where the Gregorian February has 28 days; 2000 has 29 and has returned above.
    if (month == 2 && day == 29 && year % 4 == 0) {
      return {"@#DJULIAN@ 29 FEB " + y, "29 FEB " + y + " (Julian)"};
    }
    return {m + " " + y, db::trim(db::date_text(day, month, year))};
  }
  if (month == 0 && day == 0) return {y, ""};
  return {y, db::trim(db::date_text(day, month, year))};
}

}  // namespace vrd::tool
