// The one channel of an import's findings: each is a kind, a place and an example. One table says
// per kind whether it is a warning (printed at its place on standard error, fails --strict) or a
// note (counted in the summary only), and how the summary names it. The report keeps counts per
// kind and the examples it prints (the first of each kind and detail, and the warnings Findings
// shows, at most Findings::kShownPerKind a kind), never every finding, so its memory does not
// grow with the file.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tool/common/findings.h"

namespace vrd::tool {

enum class ReportKind {
  // The input is faulty, or a text had to be cut: warnings.
  kCharset,           // the character set a file is read in is not the one it names
  kBrokenUtf16,       // a UTF-16 surrogate without its other half
  kUndefinedByte,     // a byte the character set does not define
  kAnselMark,         // an ANSEL combining mark that makes no letter
  kUnreadableLine,    // a GEDCOM line that cannot be read, left out with what stands under it
  kLevelJump,         // a GEDCOM line more than one level below the one before it
  kPointer,           // a pointer to no record
  kUnreadableDate,    // an event whose date cannot be read, skipped
  kNumberLeftOut,     // a number the database's fields cannot hold
  kSurnameCut,        // a surname cut to what fits a surname record
  kTextCut,           // a name or source line cut to its cap
  kRowSkipped,        // a CSV row that cannot be read
  kConflictingTitle,  // one CSV source number with two titles
  // What the database cannot hold or the import changed: notes.
  kEventSkipped,        // an event without a date a record can hold
  kQualifierDropped,    // a date qualifier or phrase
  kDateReadAs,          // a date that is no plain Gregorian one, by how it was read
  kFurtherSurnames,     // SURN's second and further surnames
  kNoSurname,           // an individual without a surname
  kMarriageNoSpouses,   // a marriage without spouses
  kParentageSkipped,    // parentage without a dated birth or without parents
  kCitationPastCap,     // a citation of a source past those a record can cite
  kSourceWithoutTitle,  // a CSV source number without a title
  kNotImported,         // user data the database has no field for, by what it is
  kBookkeeping,         // lines that carry no user data (FAMS, CHAN, RIN, _UID)
  kCharacters,          // characters outside code page 437, by what became of them
  kSameStored,          // two different surnames stored as the same text
  kCapitals,            // names wholly in capitals put in name case
  kRaised,              // surnames whose lower-case first letter was raised
  kAccentedInitial,     // surnames reached only by scrolling: their first letter is not A..Z
};
inline constexpr std::size_t kReportKinds = 29;

enum class ReportLevel { kWarning, kNote };
// The part of the summary a kind is counted in.
enum class ReportPart { kLeftOut, kChanged, kNoUserData };

struct ReportKindRow {
  ReportKind kind;
  ReportLevel level;
  ReportPart part;
  std::string_view name;  // as the summary and the warning lines name it
};
namespace report_kinds {
using enum ReportKind;
using enum ReportLevel;
using enum ReportPart;
inline constexpr std::array<ReportKindRow, kReportKinds> kReportKindTable = {{
    {kCharset, kWarning, kChanged, "character set"},
    {kBrokenUtf16, kWarning, kChanged, "broken UTF-16"},
    {kUndefinedByte, kWarning, kChanged, "undefined byte"},
    {kAnselMark, kWarning, kLeftOut, "ANSEL mark dropped"},
    {kUnreadableLine, kWarning, kLeftOut, "unreadable line"},
    {kLevelJump, kWarning, kLeftOut, "level jump"},
    {kPointer, kWarning, kLeftOut, "pointer to no record"},
    {kUnreadableDate, kWarning, kLeftOut, "unreadable date"},
    {kNumberLeftOut, kWarning, kLeftOut, "number left out"},
    {kSurnameCut, kWarning, kChanged, "surname cut"},
    {kTextCut, kWarning, kChanged, "text cut"},
    {kRowSkipped, kWarning, kLeftOut, "row skipped"},
    {kConflictingTitle, kWarning, kChanged, "conflicting source title"},
    {kEventSkipped, kNote, kLeftOut, "events without a date a record can hold"},
    {kQualifierDropped, kNote, kLeftOut, "date qualifiers dropped"},
    {kDateReadAs, kNote, kChanged, "dates read by a rule"},
    {kFurtherSurnames, kNote, kLeftOut, "further surnames left out"},
    {kNoSurname, kNote, kChanged, "individuals without a surname, filed under (unknown)"},
    {kMarriageNoSpouses, kNote, kLeftOut, "marriages without spouses"},
    {kParentageSkipped, kNote, kLeftOut, "parentage skipped"},
    {kCitationPastCap, kNote, kLeftOut, "citations left out: source past the 99 a record can cite"},
    {kSourceWithoutTitle, kNote, kChanged, "source numbers without a title, made empty sources"},
    {kNotImported, kNote, kLeftOut, "not imported"},
    {kBookkeeping, kNote, kNoUserData, "bookkeeping without user data"},
    {kCharacters, kNote, kChanged, "characters outside code page 437"},
    {kSameStored, kNote, kChanged, "different surnames stored as the same text"},
    {kCapitals, kNote, kChanged, "names in capitals put in name case"},
    {kRaised, kNote, kChanged, "surnames with a lower-case first letter raised"},
    {kAccentedInitial, kNote, kChanged,
     "surnames not starting with A..Z (reached only by scrolling)"},
}};
}  // namespace report_kinds
using report_kinds::kReportKindTable;

// Each row stands at its kind's index.
static_assert([] {
  for (std::size_t i = 0; i < kReportKinds; ++i) {
    if (static_cast<std::size_t>(kReportKindTable[i].kind) != i) return false;
  }
  return true;
}());

class ImportReport {
 public:
  explicit ImportReport(Findings& findings) : findings_(findings) {}

  // One finding (or `n` alike) of `kind` at `at`. `example` says what it is about: for a warning
  // the message printed at its place, for a note the first one is quoted in the summary.
  // `detail` splits a kind in the summary ("no date"; for what is not imported, what it is and
  // after a tab why: "places (PLAC)\tthe record has no place field"); findings of one kind and
  // detail are counted together.
  void add(ReportKind kind, const Place& at, const std::string& example,
           std::string_view detail = {}, long n = 1);
  // Whether a finding of `kind` and `detail` would keep its place and example (the first of
  // them, or a warning that is printed): when not, `counted` is enough and no example need be
  // made.
  bool keeps(ReportKind kind, std::string_view detail) const;
  void counted(ReportKind kind, std::string_view detail, long n = 1);

  // At most this many details of one kind are counted apart; further ones are counted together
  // under kFurtherDetails, so that the report stays small whatever the file holds.
  static constexpr std::size_t kMaxDetails = 1000;
  static constexpr std::string_view kFurtherDetails = "others\tmore kinds than are counted apart";

  long count(ReportKind kind) const;
  // Where the record rules that check and build share (tool/check) put their findings.
  Findings& findings() { return findings_; }
  long warnings() const { return warnings_; }
  bool fail(bool strict) const { return strict && warnings_ > 0; }

  struct Entry {
    ReportKind kind;
    std::string detail;
    long count = 0;
    std::string place, example;  // of the first
  };
  // In the order first met.
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::string_view detail_of(ReportKind kind, std::string_view detail) const;

  Findings& findings_;
  std::vector<Entry> entries_;
  std::array<std::map<std::string, std::size_t, std::less<>>, kReportKinds> index_;  // by detail
  std::array<long, kReportKinds> by_kind_{};
  long warnings_ = 0;
};

const ReportKindRow& report_kind(ReportKind kind);

}  // namespace vrd::tool
