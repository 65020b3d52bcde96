#include "db/record_text.h"
#include "db/events.h"

#include "db/format.h"

namespace vrd::db {

std::string decimal_text(int value) {
  const long long v = value;
  std::string text(1, v < 0 ? '-' : ' ');
  text += std::to_string(v < 0 ? -v : v);
  return text;
}

std::string trim(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  if (end == std::string_view::npos) return {};
  return std::string(text.substr(0, end + 1).substr(text.find_first_not_of(' ')));
}

std::string_view month_text(int month) {
  if (month < 0 || month >= static_cast<int>(kMonthNames.size())) return "ERROR";
  return kMonthNames[month];
}

std::string_view event_letter(int code) {
  if (code < 0 || code >= static_cast<int>(kEventLetters.size())) return "";
  return kEventLetters[code];
}

std::string date_text(int day, int month, int year) {
  return (day == 0 ? std::string() : trim(decimal_text(day))) + " " + trim(month_text(month)) +
         " " + trim(decimal_text(year));
}

std::string record_line(const RecordTexts& t) {
  std::string line;
  line.reserve(2 * kLineWidth);
  for (const std::string_view part :
       {std::string_view(t.surname), std::string_view(", "), std::string_view(t.given),
        std::string_view("; "), std::string_view(t.letter), std::string_view("; "),
        std::string_view(t.date), std::string_view("; "), std::string_view(t.second),
        std::string_view("; "), std::string_view(t.extra), std::string_view(" - "),
        std::string_view(t.title)}) {
    line += part;
  }
  line.resize(kLineWidth, ' ');
  return line;
}

}  // namespace vrd::db
