// The fields packed into an event record's date and event word.
#pragma once

#include <cstdint>

namespace vrd::tool {

inline constexpr int kDayWeight = 1000;  // date = day * 1000 + (year - 1100)
inline constexpr int kYearBase = 1100;
inline constexpr int kMonthWeight = 1000;  // event word = month * 1000 + source * 10 + code
inline constexpr int kSourceWeight = 10;
inline constexpr int kMaxDay = 31;
inline constexpr int kMaxMonth = 12;
inline constexpr int kMinYear = 1100;
inline constexpr int kMaxYear = 2099;

inline constexpr std::int16_t packed_date(int day, int year) {
  return static_cast<std::int16_t>(day * kDayWeight + (year - kYearBase));
}
inline constexpr std::int16_t event_word(int month, int source, int code) {
  return static_cast<std::int16_t>(month * kMonthWeight + source * kSourceWeight + code);
}

// A date or event word split up; only meaningful for values of 0 and above.
struct DateFields {
  int day, year;
};
struct EventFields {
  int month, source, code;
};
inline constexpr DateFields split_date(std::int16_t v) {
  return {v / kDayWeight, kYearBase + v % kDayWeight};
}
inline constexpr EventFields split_event(std::int16_t v) {
  return {v / kMonthWeight, v % kMonthWeight / kSourceWeight, v % kSourceWeight};
}

}  // namespace vrd::tool
