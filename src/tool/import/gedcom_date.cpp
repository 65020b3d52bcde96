#include "tool/import/gedcom_date.h"

#include <array>
#include <charconv>

#include "db/format.h"
#include "text/ascii.h"

namespace vrd::tool {
namespace {

constexpr std::array<std::string_view, 12> kFullMonths = {
    "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
    "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
constexpr std::array<std::string_view, 7> kWeekdays = {
    "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"};

std::vector<std::string> words(std::string_view s) {
  std::vector<std::string> w;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) {
      w.push_back(text::ascii_upper(s.substr(start, i - start)));
    }
  }
  return w;
}

int month_of(std::string_view w) {
  for (int m = 1; m <= 12; ++m) {
    if (w == db::kMonthNames[m] || w == kFullMonths[m - 1]) return m;
  }
  if (w == "SEPT") return 9;
  return 0;
}

bool all_digits(std::string_view s) {
  return !s.empty() && s.size() <= 6 && s.find_first_not_of("0123456789") == std::string_view::npos;
}

int number(std::string_view s) {
  int v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// A day, perhaps with an English ordinal suffix ("9th", "21st"); -1 when it is none.
int day_of(std::string_view w) {
  for (std::string_view suffix : {"ST", "ND", "RD", "TH"}) {
    if (w.size() > 2 && w.ends_with(suffix)) {
      w.remove_suffix(2);
      break;
    }
  }
  return all_digits(w) && w.size() <= 2 ? number(w) : -1;
}

// Reads [weekday[,]] [[day] month] year[/yy] [BC] from `w`.
void read_plain(std::vector<std::string> w, DateRead& d) {
  if (!w.empty()) {
    std::string first = w.front();
    if (first.ends_with(',')) first.pop_back();
    for (std::string_view day : kWeekdays) {
      if (first == day ||
          (first.size() == 3 && day.starts_with(first) && w.front().ends_with(','))) {
        w.erase(w.begin());
        break;
      }
    }
  }
  if (!w.empty() &&
      (w.back() == "BC" || w.back() == "B.C." || w.back() == "BCE" || w.back() == "(B.C.)")) {
    d.skipped = "BCE";
    return;
  }
  if (w.empty() || w.size() > 3) {
    d.skipped = "unreadable date";
    return;
  }
  std::string year = w.back();
  if (const std::size_t slash = year.find('/'); slash != std::string::npos) {
    const std::string_view second = std::string_view(year).substr(slash + 1);
    if (!all_digits(second)) {
      d.skipped = "unreadable date";
      return;
    }
    year.resize(slash);
    d.dropped.push_back("dual year");
  }
  if (!all_digits(year)) {
    d.skipped = "unreadable date";
    return;
  }
  d.year = number(year);
  if (w.size() >= 2) {
    d.month = month_of(w[w.size() - 2]);
    if (d.month == 0) {
      d.skipped = "unreadable date";
      return;
    }
  }
  if (w.size() == 3) {
    d.day = day_of(w[0]);
    if (d.day < 0) {
      d.skipped = "unreadable date";
      return;
    }
    if (d.day == 0 || d.day > 31) {
      d.skipped = "day 0 or past 31";
      return;
    }
  }
  if (d.year < db::kMinYear || d.year > db::kMaxYear) {
    d.skipped = "year outside 1100..2099";
    return;
  }
  d.usable = true;
}

// The record line's date text: [day] [MON|ERROR] year, an empty part keeping its blank.
bool read_ours(std::string_view phrase, DateRead& d) {
  std::vector<std::string> w = words(phrase);
  if (w.empty() || w.size() > 3 || !all_digits(w.back())) return false;
  d.year = number(w.back());
  if (w.size() >= 2 && w[w.size() - 2] != "ERROR") {
    if (all_digits(w[0]) && w.size() == 2) {
      d.day = number(w[0]);  // "15  1845": a day without a month
    } else {
      d.month = month_of(w[w.size() - 2]);
      if (d.month == 0) return false;
    }
  }
  if (w.size() == 3) {
    if (!all_digits(w[0])) return false;
    d.day = number(w[0]);
  }
  d.usable = d.year >= db::kMinYear && d.year <= db::kMaxYear && d.day <= 32;
  return d.usable;
}

}  // namespace

DateRead read_recorded_date(std::string_view text) {
  if (text.ends_with(" (Julian)")) text.remove_suffix(9);
  DateRead d;
  if (!read_ours(text, d)) d = DateRead{};
  return d;
}

DateRead read_gedcom_date(std::string_view value, bool ours) {
  DateRead d;
  std::string_view v = value;
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  if (v.empty()) {
    d.skipped = "no date";
    return d;
  }
  if (v.front() == '(') {
    if (ours && v.back() == ')' && read_ours(v.substr(1, v.size() - 2), d)) return d;
    d = DateRead{};
    d.skipped = "date phrase only";
    return d;
  }
  // A phrase after the date (INT 1845 (as told)) is dropped.
  if (const std::size_t paren = v.find('('); paren != std::string_view::npos) {
    d.dropped.push_back("date phrase");
    v = v.substr(0, paren);
  }
  std::vector<std::string> w = words(v);
  auto calendar = [&](std::size_t at) -> bool {  // false: another calendar
    if (at >= w.size()) return true;
    const std::string& c = w[at];
    if (c == "@#DGREGORIAN@" || c == "GREGORIAN") {
      w.erase(w.begin() + static_cast<long>(at));
      return true;
    }
    if (c == "@#DJULIAN@" || c == "JULIAN") {
      w.erase(w.begin() + static_cast<long>(at));  // kept as written
      return true;
    }
    return !(c.starts_with("@#D") || c == "HEBREW" || c == "FRENCH_R" || c.starts_with("_"));
  };
  if (!calendar(0)) {
    d.skipped = "another calendar";
    return d;
  }
  if (!w.empty()) {
    const std::string q = w.front();
    std::string until;  // the word that ends a range's first date
    if (q == "BET") until = "AND";
    if (q == "FROM") until = "TO";
    if (q == "ABT" || q == "CAL" || q == "EST" || q == "BEF" || q == "AFT" || q == "INT" ||
        q == "TO" || q == "FROM" || q == "BET") {
      w.erase(w.begin());
      if (!until.empty()) {
        for (std::size_t i = 0; i < w.size(); ++i) {
          if (w[i] == until) {
            w.resize(i);
            d.dropped.push_back(q + "..." + until);
            break;
          }
        }
      }
      if (d.dropped.empty() || !d.dropped.back().starts_with(q + "...")) d.dropped.push_back(q);
      if (!calendar(0)) {
        d.skipped = "another calendar";
        return d;
      }
    }
  }
  read_plain(std::move(w), d);
  return d;
}

}  // namespace vrd::tool
