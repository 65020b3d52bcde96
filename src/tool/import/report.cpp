#include "tool/import/report.h"

#include <algorithm>

namespace vrd::tool {

using enum ReportLevel;

// The detail a finding is counted under: its own, or once a kind has kMaxDetails of them (a
// hostile file can have a new tag on every line) the one for all further ones.
std::string_view ImportReport::detail_of(ReportKind kind, std::string_view detail) const {
  const auto& index = index_[static_cast<std::size_t>(kind)];
  if (index.size() < kMaxDetails || index.find(detail) != index.end()) return detail;
  return kFurtherDetails;
}

const ReportKindRow& report_kind(ReportKind kind) {
  return kReportKindTable[static_cast<std::size_t>(kind)];
}

void ImportReport::add(ReportKind kind, const Place& at, const std::string& example,
                       std::string_view detail, long n) {
  detail = detail_of(kind, detail);
  const ReportKindRow& row = report_kind(kind);
  long& seen = by_kind_[static_cast<std::size_t>(kind)];
  if (row.level == kWarning) {
    // Those shown are kept by the findings, the rest only counted there.
    const long shown = std::clamp<long>(Findings::kShownPerKind - seen, 0, n);
    for (long k = 0; k < shown; ++k) findings_.warning(at, std::string(row.name), example);
    if (n > shown) findings_.more_warnings(std::string(row.name), static_cast<int>(n - shown));
    warnings_ += n;
  }
  seen += n;
  auto& index = index_[static_cast<std::size_t>(kind)];
  auto it = index.find(detail);
  if (it == index.end()) {
    it = index.emplace(std::string(detail), entries_.size()).first;
    entries_.push_back({kind, std::string(detail), 0, at.text, example});
  }
  entries_[it->second].count += n;
}

bool ImportReport::keeps(ReportKind kind, std::string_view detail) const {
  if (report_kind(kind).level == kWarning &&
      by_kind_[static_cast<std::size_t>(kind)] < Findings::kShownPerKind) {
    return true;
  }
  const auto& index = index_[static_cast<std::size_t>(kind)];
  return index.find(detail_of(kind, detail)) == index.end();
}

void ImportReport::counted(ReportKind kind, std::string_view detail, long n) {
  if (keeps(kind, detail)) {  // called out of turn: the finding is kept after all
    add(kind, Place{}, "", detail, n);
    return;
  }
  by_kind_[static_cast<std::size_t>(kind)] += n;
  if (report_kind(kind).level == kWarning) {
    findings_.more_warnings(std::string(report_kind(kind).name), static_cast<int>(n));
    warnings_ += n;
  }
  entries_[index_[static_cast<std::size_t>(kind)].find(detail_of(kind, detail))->second].count += n;
}

long ImportReport::count(ReportKind kind) const {
  return by_kind_[static_cast<std::size_t>(kind)];
}

}  // namespace vrd::tool
