#include "tool/import/imported.h"

#include <algorithm>
#include <tuple>

#include "db/events.h"
#include "db/packed.h"
#include "text/cp437.h"
#include "text/quote.h"
#include "tool/check/rules.h"

namespace vrd::tool {
namespace {

std::string fit_surname(const std::string& cp437, const std::string& written, const Place& at,
                        ImportReport& report) {
  if (db::pack(cp437, db::PackTarget::kSurname).ok) return cp437;
  // A packed byte stands for at most three characters, so no longer start can fit.
  std::string cut = cp437.substr(0, 3 * db::kSurnameSize + 1);
  while (!cut.empty()) {
    cut.pop_back();
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    if (db::pack(cut, db::PackTarget::kSurname).ok) break;
  }
  if (cut.empty()) {  // nothing but blanks (control characters become blanks): no surname at all
    report.add(ReportKind::kSurnameCut, at,
               "surname " + text::quoted(written) + " holds nothing a surname record can " +
                   "keep; filed under " + std::string(kNoSurname));
    return std::string(kNoSurname);
  }
  report.add(ReportKind::kSurnameCut, at,
             "surname " + text::quoted(written) + " is cut to " + text::quoted_cp437(cut) +
                 ", the longest start of it that fits the 10-byte surname record");
  return cut;
}

}  // namespace

SourceGroup placeholder_source(const std::string& label) {
  SourceGroup g;
  g.lines[0] = text::to_cp437("Imported from " + label.substr(label.rfind('/') + 1));
  return g;
}

std::string trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  return std::string(s.substr(first, s.find_last_not_of(" \t") + 1 - first));
}

std::string fit_text(const std::string& cp437, std::size_t limit, const char* what, const Place& at,
                     ImportReport& report) {
  if (cp437.size() <= limit) return cp437;
  std::string cut = cp437.substr(0, limit);
  report.add(ReportKind::kTextCut, at,
             std::string(what) + " of " + std::to_string(cp437.size()) + " characters cut to " +
                 std::to_string(limit) + ": " + text::quoted_cp437(cp437.substr(0, 60)) + "...");
  return cut;
}

void RowFitter::fit(EventRow& row, ImportReport& report, const std::string& written) {
  auto at = [&] { return input_place(label_, row.line); };  // made only for a warning
  auto [cut, fresh] = surnames_.try_emplace(row.surname);
  if (fresh) {
    cut->second = fit_surname(
        row.surname, written.empty() ? text::cp437_to_utf8(row.surname) : written, at(), report);
  }
  row.surname = cut->second;
  if (!row.has_event) return;
  for (auto [name, what] :
       {std::pair{&row.given.text, "given name"}, std::pair{&row.second.text, "second name"}}) {
    if (name->size() > db::kMaxNameChars) {
      *name = fit_text(*name, db::kMaxNameChars, what, at(), report);
    }
  }
  if (row.extra < 0 || row.extra > db::kMaxCount) {
    report.add(ReportKind::kNumberLeftOut, at(),
               "extra number " + std::to_string(row.extra) + " is outside 0.." +
                   std::to_string(db::kMaxCount) + "; left out");
    row.extra = 0;
  }
  if (const std::string fault = event_word_fault(row.month, row.source, row.event);
      !fault.empty()) {
    report.add(ReportKind::kNumberLeftOut, at(), fault + "; the month is left out");
    row.month = 0;
  }
  if (const std::string fault = packed_date_fault(row.day, row.year); !fault.empty()) {
    report.add(ReportKind::kNumberLeftOut, at(), fault + "; the day is left out");
    row.day = 0;
  }
}

void put_in_date_order(std::vector<EventRow>& rows) {
  // Build groups the records by surname and given name, keeping their order within a group, so
  // the date and code order of all the records is each person's.
  auto key = [](const EventRow& r) {
    return std::tuple(r.year, r.month, r.day,
                      r.event == db::kEventNone ? db::kEventCodes : r.event);
  };
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const EventRow& a, const EventRow& b) { return key(a) < key(b); });
}

void leave_out_citations_past(Imported& im, const std::string& label, ImportReport& report) {
  constexpr auto kMost = static_cast<std::size_t>(db::kMaxCitedSource);
  std::vector<SourceGroup>& groups = im.source.sources;
  if (groups.size() <= kMost) return;
  std::vector<long> cites(groups.size() + 1, 0);
  for (EventRow& r : im.source.rows) {
    if (r.source <= db::kMaxCitedSource) continue;
    ++cites[static_cast<std::size_t>(r.source)];
    r.source = 0;
  }
  for (std::size_t s = kMost + 1; s <= groups.size(); ++s) {
    const int line = groups[s - 1].line;
    report.add(ReportKind::kCitationPastCap, input_place(label, line),
               "source of line " + std::to_string(line), {}, cites[s]);
  }
  groups.resize(kMost);
  judge_source_count(static_cast<long>(kMost), input_place(label, groups[db::kMaxSources].line),
                     report.findings());
}

Place input_place(const std::string& label, int line) {
  return source_place(kEventsRank, label, line);
}

std::vector<std::size_t> source_order(const std::vector<long>& cites,
                                      const std::vector<int>& lines) {
  std::vector<std::size_t> order(cites.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return cites[a] != cites[b] ? cites[a] > cites[b] : lines[a] < lines[b];
  });
  return order;
}

}  // namespace vrd::tool
