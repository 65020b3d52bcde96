// The names and texts of an imported file into code page 437: romanized through ICU, names in
// name case, each surname worked out and fitted once, and what that changed reported.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "text/romanize/romanize.h"
#include "text/translit.h"
#include "tool/common/findings.h"
#include "tool/import/report.h"

namespace vrd::tool {

class ImportNames {
 public:
  // With `keep_case`, names keep the case they are written in. Characters outside code page 437
  // are counted in `tally`.
  ImportNames(ImportReport& report, text::Tally& tally, bool keep_case)
      : report_(report), tally_(tally), romanizer_(keep_case) {}

  // For our own export, whose texts are code page 437 glyphs: read exactly as written (no
  // romanizing, no name case, no trimming), so that export and import give back the same
  // database.
  void read_as_written() { as_written_ = true; }
  bool as_written() const { return as_written_; }

  // A source line, a title, a note.
  std::string text(std::string_view utf8);
  // A given name (or a second name): trimmed, romanized, wholly capitals in name case.
  std::string given(std::string_view utf8, const Place& at);
  // The surname of `written` as stored before it is fitted to its record (RowFitter): trimmed,
  // romanized, in name case; "" when it is empty. Two different surnames stored as the same
  // text, and a surname the letter prompt cannot reach (its first letter not A..Z), are reported
  // once each.
  std::string surname(std::string_view written, const Place& at);
  // The first surname as written that surname() gave `stored` for; "" when none did.
  std::string written_of(const std::string& stored) const;

 private:
  ImportReport& report_;
  text::Tally& tally_;
  text::Romanizer romanizer_;
  bool as_written_ = false;
  std::unordered_map<std::string, std::string> stored_;    // surname as written -> as stored
  std::unordered_map<std::string, std::string> first_of_;  // stored surname -> first written
  std::unordered_set<std::string> cased_givens_;
};

}  // namespace vrd::tool
