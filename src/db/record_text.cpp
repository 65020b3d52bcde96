#include "db/record_text.h"
#include "db/events.h"

#include <charconv>

#include "db/format.h"

namespace vrd::db {

namespace {

void append_number(std::string& out, long long v) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
  out.append(digits, end);
}

}  // namespace

std::string decimal_text(int value) {
  std::string text(value < 0 ? "" : " ");
  append_number(text, value);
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

void append_date_text(std::string& out, int day, int month, int year) {
  if (day != 0) append_number(out, day);
  out += ' ';
  out += month_text(month);
  out += ' ';
  append_number(out, year);
}

std::string date_text(int day, int month, int year) {
  std::string text;
  append_date_text(text, day, month, year);
  return text;
}

void append_record_line(std::string& out, const RecordTextViews& t) {
  const std::size_t start = out.size();
  for (const std::string_view part :
       {t.surname, std::string_view(", "), t.given, std::string_view("; "), t.letter,
        std::string_view("; "), t.date, std::string_view("; "), t.second, std::string_view("; "),
        t.extra, std::string_view(" - "), t.title}) {
    out += part;
    if (out.size() - start >= kLineWidth) break;
  }
  out.resize(start + kLineWidth, ' ');
}

std::string record_line(const RecordTexts& t) {
  std::string line;
  line.reserve(2 * kLineWidth);
  append_record_line(line, {t.surname, t.given, t.letter, t.date, t.second, t.extra, t.title});
  return line;
}

}  // namespace vrd::db
