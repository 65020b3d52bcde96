#include "tool/import/report.h"

namespace vrd::tool {

using enum ReportLevel;

const ReportKindRow& report_kind(ReportKind kind) {
  return kReportKindTable[static_cast<std::size_t>(kind)];
}

void ImportReport::add(ReportKind kind, const Place& at, const std::string& example,
                       std::string_view detail, long n) {
  const ReportKindRow& row = report_kind(kind);
  long& seen = by_kind_[static_cast<std::size_t>(kind)];
  if (row.level == kWarning) {
    for (long k = 0; k < n; ++k) {
      if (seen + k < Findings::kShownPerKind) {
        findings_.warning(at, std::string(row.name), example);
      }
    }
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
  return index.find(detail) == index.end();
}

void ImportReport::counted(ReportKind kind, std::string_view detail, long n) {
  if (keeps(kind, detail)) {  // called out of turn: the finding is kept after all
    add(kind, Place{}, "", detail, n);
    return;
  }
  by_kind_[static_cast<std::size_t>(kind)] += n;
  if (report_kind(kind).level == kWarning) warnings_ += n;
  entries_[index_[static_cast<std::size_t>(kind)].find(detail)->second].count += n;
}

long ImportReport::count(ReportKind kind) const {
  return by_kind_[static_cast<std::size_t>(kind)];
}

std::vector<std::string> ImportReport::unshown() const {
  std::vector<std::string> out;
  for (const ReportKindRow& row : kReportKindTable) {
    const long n = by_kind_[static_cast<std::size_t>(row.kind)];
    if (row.level == kWarning && n > Findings::kShownPerKind) {
      out.push_back("... " + std::to_string(n - Findings::kShownPerKind) + " more \"" +
                    std::string(row.name) + "\" warnings not shown");
    }
  }
  return out;
}

}  // namespace vrd::tool
