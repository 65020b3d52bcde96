#include "tool/import/report.h"

namespace vrd::tool {

using enum ReportKind;
using enum ReportLevel;

const std::array<ReportKindRow, kReportKinds> kReportKindTable = {{
    {kCharset, kWarning, "character set"},
    {kBrokenUtf16, kWarning, "broken UTF-16"},
    {kUndefinedByte, kWarning, "undefined byte"},
    {kAnselMark, kWarning, "ANSEL mark dropped"},
    {kUnreadableLine, kWarning, "unreadable line"},
    {kLevelJump, kWarning, "level jump"},
    {kPointer, kWarning, "pointer to no record"},
    {kUnreadableDate, kWarning, "unreadable date"},
    {kNumberLeftOut, kWarning, "number left out"},
    {kSurnameCut, kWarning, "surname cut"},
    {kTextCut, kWarning, "text cut"},
    {kRowSkipped, kWarning, "row skipped"},
    {kConflictingTitle, kWarning, "conflicting source title"},
    {kEventSkipped, kNote, "events without a date a record can hold"},
    {kQualifierDropped, kNote, "date qualifiers dropped"},
    {kFurtherSurnames, kNote, "further surnames left out"},
    {kNoSurname, kNote, "individuals without a surname, filed under (unknown)"},
    {kMarriageNoSpouses, kNote, "marriages without spouses"},
    {kParentageSkipped, kNote, "parentage skipped"},
    {kCitationPastCap, kNote, "citations left out: source past the 99 a record can cite"},
    {kSourceWithoutTitle, kNote, "source numbers without a title, made empty sources"},
    {kNotImported, kNote, "not imported"},
    {kBookkeeping, kNote, "bookkeeping without user data"},
    {kCharacters, kNote, "characters outside code page 437"},
    {kSameStored, kNote, "different surnames stored as the same text"},
    {kCapitals, kNote, "names in capitals put in name case"},
    {kRaised, kNote, "surnames with a lower-case first letter raised"},
    {kAccentedInitial, kNote, "surnames not starting with A..Z (reached only by scrolling)"},
}};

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
  std::string key(1, static_cast<char>(kind));
  key += detail;
  auto [it, fresh] = index_.try_emplace(std::move(key), entries_.size());
  if (fresh) entries_.push_back({kind, std::string(detail), 0, at.text, example});
  entries_[it->second].count += n;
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
