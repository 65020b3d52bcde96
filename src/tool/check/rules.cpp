#include "tool/check/rules.h"

#include <string>

#include "db/format.h"
#include "db/record_text.h"
#include "text/quote.h"

namespace vrd::tool {

std::string packed_date_fault(int day, int year) {
  if (day >= 0 && db::packed_date(day, year) <= db::kMaxCount) return "";
  return "day " + std::to_string(day) + " with year " + std::to_string(year) +
         " does not fit the packed date (day * 1000 + year - 1100 must be at most " +
         std::to_string(db::kMaxCount) + ")";
}

std::string event_word_fault(int month, int source, int code) {
  if (month >= 0 && db::event_word(month, source, code) <= db::kMaxCount) return "";
  return "month " + std::to_string(month) + " with source " + std::to_string(source) +
         " does not fit the event word (month * 1000 + source * 10 + code must be at most " +
         std::to_string(db::kMaxCount) + ")";
}

int days_in_month(int month, int year) {
  constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && year % 4 != 0) return 28;
  return kDays[month - 1];
}

void judge_date(int day, int month, int year, const Place& at, Findings& findings) {
  if (month > kMaxMonth) {
    findings.warning(at, "month above 12",
                     "month " + std::to_string(month) + " is shown as \"" +
                         std::string(db::month_text(month)) + "\"");
  }
  if (day > kMaxDay) {
    findings.warning(at, "day no month has", "day " + std::to_string(day) + " is past 31");
  } else if (month >= 1 && month <= kMaxMonth && day > days_in_month(month, year)) {
    findings.warning(at, "day its month lacks",
                     "day " + std::to_string(day) + " does not exist in month " +
                         std::to_string(month) + " of " + std::to_string(year));
  }
}

void judge_source(int source, long sources, const Place& at, Findings& findings) {
  if (source > sources && sources > 0) {  // no sources at all is reported once, for the file
    findings.error(at, "source past the sources",
                   "source " + std::to_string(source) + " is past the " + std::to_string(sources) +
                       (sources == 1 ? " source" : " sources"));
  }
}

void judge_source_count(long sources, const Place& at, Findings& findings) {
  if (sources == 0) {
    findings.error(at, "no sources", "no sources; at least one is needed");
  } else if (sources > db::kMaxCitedSource) {
    findings.error(at, "too many sources",
                   std::to_string(sources) + " sources; records can cite at most " +
                       std::to_string(db::kMaxCitedSource));
  } else if (sources > db::kMaxSources) {
    findings.warning(at, "more than 25 sources",
                     std::to_string(sources) +
                         " sources; the record line shows the titles of the " + "first " +
                         std::to_string(db::kMaxSources) + " only");
  }
}

void judge_name_number(long number, long names, const char* what, const Place& at,
                       Findings& findings) {
  if (number > names) {
    findings.warning(at, "name past the list",
                     std::string(what) + " " + std::to_string(number) + " is past the " +
                         std::to_string(names) + (names == 1 ? " name" : " names") +
                         " of the name list (shown empty)");
  }
}

void judge_name(std::string_view name, const char* what, const Place& at, Findings& findings) {
  const bool leading = name.starts_with(' '), trailing = name.ends_with(' ');
  if (leading || trailing) {
    const char* where = leading && trailing ? "starts and ends" : leading ? "starts" : "ends";
    findings.warning(at, "blank at a name's end",
                     std::string(what) + " " + text::quoted_cp437(name) + " " + where +
                         " with a blank, which makes it another name than " +
                         text::quoted_cp437(db::trim(name)));
  }
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
    findings.warning(at, "name in double quotes",
                     std::string(what) + " " + text::quoted_cp437(name.substr(1, name.size() - 2)) +
                         " stands in double quotes, which are stored as part of it; if a "
                         "spreadsheet added them, remove them");
  }
}

}  // namespace vrd::tool
