#include "tool/import/gedcom_date.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "db/format.h"
#include "text/ascii.h"
#include "tool/import/calendars.h"

namespace vrd::tool {
namespace {

enum class Calendar { kGregorian, kJulian, kFrench, kHebrew, kOther };

constexpr std::array<std::string_view, 7> kWeekdays = {
    "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"};

// Month names of the languages of parish registers, folded (lower case, accents dropped): each
// name and each start of it of three letters or more names its month, when no other month's name
// starts so.
struct MonthWord {
  std::string_view word;
  int month;
};
constexpr MonthWord kMonthWords[] = {
    // English
    {"january", 1},
    {"february", 2},
    {"march", 3},
    {"april", 4},
    {"may", 5},
    {"june", 6},
    {"july", 7},
    {"august", 8},
    {"september", 9},
    {"october", 10},
    {"november", 11},
    {"december", 12},
    // German
    {"januar", 1},
    {"janner", 1},
    {"februar", 2},
    {"feber", 2},
    {"marz", 3},
    {"maerz", 3},
    {"mai", 5},
    {"juni", 6},
    {"juli", 7},
    {"oktober", 10},
    {"dezember", 12},
    // French
    {"janvier", 1},
    {"fevrier", 2},
    {"mars", 3},
    {"avril", 4},
    {"juin", 6},
    {"juillet", 7},
    {"aout", 8},
    {"septembre", 9},
    {"octobre", 10},
    {"novembre", 11},
    {"decembre", 12},
    // Dutch
    {"januari", 1},
    {"februari", 2},
    {"maart", 3},
    {"mrt", 3},
    {"mei", 5},
    {"augustus", 8},
    // Spanish
    {"enero", 1},
    {"febrero", 2},
    {"marzo", 3},
    {"abril", 4},
    {"mayo", 5},
    {"junio", 6},
    {"julio", 7},
    {"agosto", 8},
    {"septiembre", 9},
    {"setiembre", 9},
    {"octubre", 10},
    {"noviembre", 11},
    {"diciembre", 12},
    // Italian
    {"gennaio", 1},
    {"febbraio", 2},
    {"aprile", 4},
    {"maggio", 5},
    {"giugno", 6},
    {"luglio", 7},
    {"settembre", 9},
    {"ottobre", 10},
    {"dicembre", 12},
    // Latin, nominative and genitive, with I or J
    {"januarius", 1},
    {"januarii", 1},
    {"ianuarius", 1},
    {"ianuarii", 1},
    {"februarius", 2},
    {"februarii", 2},
    {"martius", 3},
    {"martii", 3},
    {"aprilis", 4},
    {"maius", 5},
    {"maii", 5},
    {"junius", 6},
    {"junii", 6},
    {"iunius", 6},
    {"iunii", 6},
    {"julius", 7},
    {"julii", 7},
    {"iulius", 7},
    {"iulii", 7},
    {"augusti", 8},
    {"septembris", 9},
    {"octobris", 10},
    {"novembris", 11},
    {"decembris", 12}};

// GEDCOM's month codes of the French Republican calendar (13: the complementary days) and of
// the Hebrew calendar, from Tishri.
constexpr std::array<std::string_view, 13> kFrenchMonths = {"VEND", "BRUM", "FRIM", "NIVO", "PLUV",
                                                            "VENT", "GERM", "FLOR", "PRAI", "MESS",
                                                            "THER", "FRUC", "COMP"};
constexpr std::array<std::string_view, 13> kHebrewMonths = {
    "TSH", "CSH", "KSL", "TVT", "SHV", "ADR", "ADS", "NSN", "IYR", "SVN", "TMZ", "AAV", "ELL"};

// Qualifiers as people write them, by the GEDCOM keyword they count as; a range's first date ends
// at `until` (or, for BET, at "-").
struct Qualifier {
  std::string_view word, kind, until;
};
constexpr Qualifier kQualifiers[] = {
    {"ABT", "ABT", ""},
    {"ABOUT", "ABT", ""},
    {"CIRCA", "ABT", ""},
    {"CA", "ABT", ""},
    {"C", "ABT", ""},
    {"CIR", "ABT", ""},
    {"BEF", "BEF", ""},
    {"BEFORE", "BEF", ""},
    {"AFT", "AFT", ""},
    {"AFTER", "AFT", ""},
    {"EST", "EST", ""},
    {"CAL", "CAL", ""},
    {"INT", "INT", ""},
    {"TO", "TO", ""},
    {"FROM", "FROM", "TO"},
    {"BET", "BET", "AND"},
    {"BETWEEN", "BET", "AND"},
    // German registers' words: um, vor, nach, zwischen ... und.
    {"UM", "ABT", ""},
    {"VOR", "BEF", ""},
    {"NACH", "AFT", ""},
    {"ZWISCHEN", "BET", "UND"},
};

// A word in lower case without its accents, for the month names: ASCII letters and the Latin-1
// letters of UTF-8 (ä, é, û, ...) folded, anything else kept.
std::string folded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += text::ascii_lower(static_cast<char>(c));
    } else if (c == 0xC3 && i + 1 < s.size()) {
      auto n = static_cast<unsigned char>(s[i + 1]);
      if (n >= 0x80 && n <= 0x9E && n != 0x97) n = static_cast<unsigned char>(n + 0x20);
      char plain = 0;
      if (n >= 0xA0 && n <= 0xA5) plain = 'a';
      if (n == 0xA7) plain = 'c';
      if (n >= 0xA8 && n <= 0xAB) plain = 'e';
      if (n >= 0xAC && n <= 0xAF) plain = 'i';
      if (n == 0xB1) plain = 'n';
      if (n >= 0xB2 && n <= 0xB6) plain = 'o';
      if (n >= 0xB9 && n <= 0xBC) plain = 'u';
      if (plain == 0) {
        out += s.substr(i, 2);
      } else {
        out += plain;
      }
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::vector<std::string> words(std::string_view s) {
  std::vector<std::string> w;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) w.emplace_back(s.substr(start, i - start));
  }
  return w;
}

// Whether a date is before Christ, in any form: "BC", "B.C.", "BCE", "B.C.E.", in parentheses
// or not, standing alone or after the year ("1845BC"), in any case.
bool before_christ(std::string_view value) {
  for (std::string w : words(value)) {
    w = text::ascii_upper(w);
    if (w.starts_with('(')) w.erase(0, 1);
    if (w.ends_with(')')) w.pop_back();
    w.erase(0, std::min(w.find_first_not_of("0123456789"), w.size()));
    if (w == "BC" || w == "B.C." || w == "BCE" || w == "B.C.E.") return true;
  }
  return false;
}

bool all_digits(std::string_view s) {
  return !s.empty() && s.size() <= 6 && s.find_first_not_of("0123456789") == std::string_view::npos;
}

int number(std::string_view s) {
  int v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// The calendar a word names: 5.5.1's escapes, 7.0's words; nullopt when it names none.
std::optional<Calendar> calendar_named(std::string_view word) {
  const std::string u = text::ascii_upper(word);
  if (u == "@#DGREGORIAN@" || u == "GREGORIAN") return Calendar::kGregorian;
  if (u == "@#DJULIAN@" || u == "JULIAN") return Calendar::kJulian;
  if (u == "@#DFRENCH R@" || u == "FRENCH_R") return Calendar::kFrench;
  if (u == "@#DHEBREW@" || u == "HEBREW") return Calendar::kHebrew;
  if (u.starts_with("@#D") || u.starts_with("_")) return Calendar::kOther;
  return std::nullopt;
}

int month_of(std::string_view word, Calendar calendar) {
  if (calendar == Calendar::kFrench || calendar == Calendar::kHebrew) {
    const auto& names = calendar == Calendar::kFrench ? kFrenchMonths : kHebrewMonths;
    const std::string u = text::ascii_upper(word);
    for (std::size_t m = 0; m < names.size(); ++m) {
      if (u == names[m]) return static_cast<int>(m) + 1;
    }
    return 0;
  }
  std::string f = folded(word);
  if (f.ends_with('.')) f.pop_back();
  if (f.size() < 3) return 0;
  int found = 0;
  for (const MonthWord& m : kMonthWords) {
    if (m.word == f) return m.month;
    if (m.word.starts_with(f)) {
      if (found != 0 && found != m.month) return 0;  // the start of two months' names
      found = m.month;
    }
  }
  return found;
}

// A day, perhaps with a full stop ("12.") or an English ordinal suffix ("9th", "21st"); -1 when
// it is none.
int day_of(std::string_view w) {
  if (w.ends_with('.')) w.remove_suffix(1);
  const std::string u = text::ascii_upper(w);
  std::string_view d = u;
  for (std::string_view suffix : {"ST", "ND", "RD", "TH"}) {
    if (d.size() > 2 && d.ends_with(suffix)) {
      d.remove_suffix(2);
      break;
    }
  }
  return all_digits(d) && d.size() <= 2 ? number(d) : -1;
}

// A year, or a dual year "1750/51", "1750/1", "1750/1751" as its later year; -1 when it is none
// (a second part that is not the next year among them).
int year_of(std::string_view w, DateRead& d) {
  const std::size_t slash = w.find('/');
  if (slash == std::string_view::npos) return all_digits(w) ? number(w) : -1;
  const std::string_view first = w.substr(0, slash), second = w.substr(slash + 1);
  if (!all_digits(first) || !all_digits(second) || second.size() > 4) return -1;
  const int next = number(first) + 1;
  int modulus = 1;
  for (std::size_t i = 0; i < second.size(); ++i) modulus *= 10;
  if (next % modulus != number(second) || (second.size() == 4 && next != number(second))) {
    return -1;
  }
  d.read_as.emplace_back("dual year read as the later year");
  return next;
}

// A numeric date in one word: 1850-03-12, 1850-03 (year first), 12.3.1850, 12/03/1850,
// 12-03-1850 (year last; day first, or month first by the options, when both orders are dates).
bool read_numeric(std::string_view w, const DateOptions& options, DateRead& d) {
  const std::size_t at = w.find_first_of(".-/");
  if (at == std::string_view::npos) return false;
  const char sep = w[at];
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = w.find(sep, start);
    parts.push_back(w.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  for (std::string_view p : parts) {
    if (!all_digits(p) || p.size() > 4) return false;
  }
  if (parts.size() == 2 && sep == '-' && parts[0].size() == 4 && parts[1].size() <= 2) {
    d.year = number(parts[0]);
    d.month = number(parts[1]);
    return d.month >= 1 && d.month <= 12;
  }
  if (parts.size() != 3) return false;
  if (parts[0].size() >= 3) {  // year first
    if (parts[1].size() > 2 || parts[2].size() > 2) return false;
    d.year = number(parts[0]);
    d.month = number(parts[1]);
    d.day = number(parts[2]);
    return d.month >= 1 && d.month <= 12;
  }
  if (parts[1].size() > 2 || parts[2].size() < 3) return false;
  const int a = number(parts[0]), b = number(parts[1]);
  d.year = number(parts[2]);
  const bool day_first = b >= 1 && b <= 12 && a >= 1 && a <= 31;
  const bool month_first = a >= 1 && a <= 12 && b >= 1 && b <= 31;
  if (!day_first && !month_first) return false;
  // The order the options prefer when it gives a date, else the only one that does.
  const bool as_month_first = options.month_first ? month_first : !day_first;
  if (day_first && month_first && a != b) {
    d.read_as.emplace_back(options.month_first
                               ? "numeric date read month first (day and month could swap)"
                               : "numeric date read day first (day and month could swap)");
  }
  d.day = as_month_first ? b : a;
  d.month = as_month_first ? a : b;
  return true;
}

// Reads [weekday[,]] [[day] month] year, month day[,] year, or a numeric date, in
// `calendar`, from `w`.
void read_plain(std::vector<std::string> w, Calendar calendar, const DateOptions& options,
                DateRead& d) {
  if (!w.empty()) {
    std::string first = text::ascii_upper(w.front());
    if (first.ends_with(',')) first.pop_back();
    for (std::string_view day : kWeekdays) {
      if (first == day ||
          (first.size() == 3 && day.starts_with(first) && w.front().ends_with(','))) {
        w.erase(w.begin());
        break;
      }
    }
  }
  std::vector<std::string> parts;
  for (std::string& x : w) {
    if (x.ends_with(',')) x.pop_back();
    if (!x.empty()) parts.push_back(std::move(x));
  }
  const bool western = calendar == Calendar::kGregorian || calendar == Calendar::kJulian;
  if (parts.empty() || parts.size() > 3) {
    d.skipped = "unreadable date";
    return;
  }
  // One word of numbers and separators, but for a year and a dual year "1750/51".
  const bool numeric = parts.size() == 1 && western &&
                       (parts[0].find_first_of(".-") != std::string::npos ||
                        parts[0].find('/') != parts[0].rfind('/'));
  if (numeric) {
    if (!read_numeric(parts[0], options, d)) {
      d.skipped = "unreadable date";
      return;
    }
  } else {
    d.year = year_of(parts.back(), d);
    if (d.year < 0) {
      d.skipped = "unreadable date";
      return;
    }
    if (parts.size() >= 2) {
      d.month = month_of(parts[parts.size() - 2], calendar);
      int day = parts.size() == 3 ? day_of(parts[0]) : 0;
      if (parts.size() == 3 && d.month == 0 && western) {  // Mar 12, 1850
        d.month = month_of(parts[0], calendar);
        day = day_of(parts[1]);
      }
      if (d.month == 0 || day < 0) {
        d.skipped = "unreadable date";
        return;
      }
      d.day = day;
      if (parts.size() == 3 && (d.day == 0 || d.day > 31)) {
        d.skipped = "day 0 or past 31";
        return;
      }
    }
  }
  if (d.day > 31) {
    d.skipped = "day 0 or past 31";
    return;
  }
  if (calendar == Calendar::kFrench || calendar == Calendar::kHebrew) {
    // A year or a month alone: the Gregorian year and month of its first day.
    const int month = d.month == 0 ? 1 : d.month;
    const int day = d.day == 0 ? 1 : d.day;
    const std::optional<CivilDate> g = calendar == Calendar::kFrench
                                           ? gregorian_from_french(d.year, month, day)
                                           : gregorian_from_hebrew(d.year, month, day);
    if (!g) {
      d.skipped = d.year > 0 && (calendar == Calendar::kFrench ? d.year > 1000 : d.year > 10000)
                      ? "year outside 1100..2099"
                      : "unreadable date";
      return;
    }
    d.read_as.emplace_back(calendar == Calendar::kFrench
                               ? "French Republican date converted to Gregorian"
                               : "Hebrew date converted to Gregorian");
    d.year = g->year;
    d.month = g->month;
    d.day = d.day == 0 ? 0 : g->day;
  } else if (calendar == Calendar::kJulian) {
    d.read_as.emplace_back("Julian date kept as written");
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
  for (std::string& x : w) x = text::ascii_upper(x);
  if (w.empty() || w.size() > 3 || !all_digits(w.back())) return false;
  d.year = number(w.back());
  if (w.size() >= 2 && w[w.size() - 2] != "ERROR") {
    if (all_digits(w[0]) && w.size() == 2) {
      d.day = number(w[0]);  // "15  1845": a day without a month
    } else {
      const std::string_view m = w[w.size() - 2];
      d.month = 0;
      for (int k = 1; k <= 12; ++k) {
        if (m == db::kMonthNames[static_cast<std::size_t>(k)]) d.month = k;
      }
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

DateRead read_date(std::string_view text, const DateOptions& options) {
  DateRead d;
  std::string_view v = text;
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  if (v.empty()) {
    d.skipped = "no date";
    return d;
  }
  if (before_christ(v)) {  // before a phrase that says so is dropped
    d.skipped = "BCE";
    return d;
  }
  if (v.front() == '(') {
    if (options.ours && v.back() == ')' && read_ours(v.substr(1, v.size() - 2), d)) return d;
    d = DateRead{};
    d.skipped = "date phrase only";
    return d;
  }
  // A phrase after the date (INT 1845 (as told)) is dropped.
  if (const std::size_t paren = v.find('('); paren != std::string_view::npos) {
    d.dropped.emplace_back("date phrase");
    v = v.substr(0, paren);
  }
  std::vector<std::string> w = words(v);
  // 5.5.1's escape of the French Republican calendar holds a blank.
  for (std::size_t i = 0; i + 1 < w.size(); ++i) {
    if (text::ascii_upper(w[i]) == "@#DFRENCH" && text::ascii_upper(w[i + 1]) == "R@") {
      w[i] += " " + w[i + 1];
      w.erase(w.begin() + static_cast<long>(i) + 1);
    }
  }
  // A qualifier written onto its date: "c.1850", "abt.1850".
  if (!w.empty()) {
    const std::size_t dot = w[0].find('.');
    if (dot != std::string::npos && dot + 1 < w[0].size()) {
      const std::string q = text::ascii_upper(w[0].substr(0, dot));
      for (const Qualifier& k : kQualifiers) {
        if (k.word == q) {
          std::string rest = w[0].substr(dot + 1);
          w[0].resize(dot + 1);
          w.insert(w.begin() + 1, std::move(rest));
          break;
        }
      }
    }
  }
  Calendar calendar = Calendar::kGregorian;
  auto take_calendar = [&]() {
    if (w.empty()) return;
    if (const std::optional<Calendar> c = calendar_named(w.front())) {
      calendar = *c;
      w.erase(w.begin());
    }
  };
  take_calendar();
  if (!w.empty()) {
    std::string q = text::ascii_upper(w.front());
    if (q.ends_with('.')) q.pop_back();
    for (const Qualifier& k : kQualifiers) {
      if (k.word != q) continue;
      w.erase(w.begin());
      std::string kind(k.kind);
      if (!k.until.empty()) {
        for (std::size_t i = 0; i < w.size(); ++i) {
          if (text::ascii_upper(w[i]) == k.until || (k.kind == "BET" && w[i] == "-")) {
            w.resize(i);
            kind += "..." + std::string(k.until);
            break;
          }
        }
      }
      d.dropped.push_back(std::move(kind));
      if (calendar == Calendar::kGregorian) take_calendar();
      break;
    }
  }
  if (calendar == Calendar::kOther) {
    d.skipped = "another calendar";
    return d;
  }
  read_plain(std::move(w), calendar, options, d);
  return d;
}

int month_named(std::string_view word) {
  std::vector<std::string> w = words(word);
  return w.size() == 1 ? month_of(w[0], Calendar::kGregorian) : 0;
}

}  // namespace vrd::tool
