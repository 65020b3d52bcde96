// The one channel of an import's findings: each is a kind, a place and an example. One table says
// per kind whether it is a warning (printed at its place on standard error, fails --strict) or a
// note (counted in the summary only), and how the summary names it. The report keeps counts per
// kind and the examples it prints, never every finding, so its memory does not grow with the
// file.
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
  kEventSkipped,         // an event without a date a record can hold
  kQualifierDropped,     // a date qualifier or phrase
  kFurtherSurnames,      // SURN's second and further surnames
  kNoSurname,            // an individual without a surname
  kMarriageNoSpouses,    // a marriage without spouses
  kParentageSkipped,     // parentage without a dated birth or without parents
  kCitationPastCap,      // a citation of a source past those a record can cite
  kSourceWithoutTitle,   // a CSV source number without a title
  kNotImported,          // user data the database has no field for, by what it is
  kBookkeeping,          // lines that carry no user data (FAMS, FAMC, CHAN, RIN, _UID)
  kCharacters,           // characters outside code page 437, by what became of them
  kSameStored,           // two different surnames stored as the same text
  kCapitals,             // names wholly in capitals put in name case
  kRaised,               // surnames whose lower-case first letter was raised
  kAccentedInitial,      // surnames reached only by scrolling: their first letter is not A..Z
};
inline constexpr std::size_t kReportKinds = 28;

enum class ReportLevel { kWarning, kNote };

struct ReportKindRow {
  ReportKind kind;
  ReportLevel level;
  std::string_view name;  // as the summary and the warning lines name it
};
extern const std::array<ReportKindRow, kReportKinds> kReportKindTable;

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
  // One line per warning kind with more than Findings::kShownPerKind, which were counted only.
  std::vector<std::string> unshown() const;

 private:
  Findings& findings_;
  std::vector<Entry> entries_;
  std::map<std::string, std::size_t> index_;  // by kind and detail
  std::array<long, kReportKinds> by_kind_{};
  long warnings_ = 0;
};

const ReportKindRow& report_kind(ReportKind kind);

}  // namespace vrd::tool
