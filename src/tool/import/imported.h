// What an import read: the rows and sources a database is built from, and the counts of its
// summary.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "db/format.h"
#include "text/translit.h"
#include "tool/import/report.h"
#include "tool/source/source.h"

namespace vrd::tool {

struct Imported {
  Source source;       // rows and sources in code page 437, lines of the input file
  std::string format;  // "GEDCOM 5.5.1, ANSEL", "CSV, UTF-8"
  long individuals = 0, families = 0, events = 0, rows = 0;
  text::Tally text;  // characters that are no code page 437 glyph
  // Our own export: its records stand in the order they were written, which build keeps.
  bool written_order = false;
  // From our export of a volume set: the volume (1-based) of each row of source.rows and of each
  // source of source.sources, whose numbers count within their volume. Empty otherwise.
  std::vector<int> row_volume, source_volume;
};

// The most bytes of text an import reads: beyond the largest public family trees (45 MB for
// 200,000 people), and small enough that the text, its line tree and its values stay within the
// bound docs/import.md states.
inline constexpr std::uintmax_t kMaxImportBytes = std::uintmax_t{64} << 20;

// Puts the records in date order: year, month, day (a record without a month or day first within
// its year), then by event code 1 to 9 (m b c d l p r a k), then code 0; ties keep their order.
// Build sorts by surname and given name and keeps this order within each given name.
void put_in_date_order(std::vector<EventRow>& rows);

// The surname of an individual who has none; "(" sorts before every letter.
inline constexpr std::string_view kNoSurname = "(unknown)";

// The source import cites when the input names none: "Imported from NAME", NAME the input file's
// name without its folder.
SourceGroup placeholder_source(const std::string& label);

// Trims blanks at both ends.
std::string trimmed(std::string_view s);

// Fits a text to a cap (db::kMaxNameChars, db::kMaxSourceLineChars), a cut being a warning at
// `at` naming the whole text.
std::string fit_text(const std::string& cp437, std::size_t limit, const char* what, const Place& at,
                     ImportReport& report);

// The order sources are numbered in: by how many records cite them (`cites`), most first, ties
// by the line each was first met on; each entry an index into `cites`.
std::vector<std::size_t> source_order(const std::vector<long>& cites,
                                      const std::vector<int>& lines);

// Fits the rows of an import to the database, the one rule every import path passes its rows
// through: a surname is cut to the longest start of it that packs into a surname record (filed
// under kNoSurname when only blanks would be left), a given and second name to
// db::kMaxNameChars, and a number the fields cannot hold (an extra number outside 0..32767, a day
// or month its packed word cannot take with the year or source) is left out. Each change is a
// warning at the row's line, a surname's once. Build judges its source by the same rules
// (db::pack, the caps of db/format.h, the packed words of tool/check/rules.h), as errors.
class RowFitter {
 public:
  explicit RowFitter(std::string label) : label_(std::move(label)) {}
  // `written` is the surname as the input has it (UTF-8), for the message; "" for the stored one.
  void fit(EventRow& row, ImportReport& report, const std::string& written = "");

 private:
  std::string label_;
  std::map<std::string, std::string> surnames_;  // as read -> as stored
};

// One database's records cite at most 99 sources: the citations of the sources past them are
// left out, counted in the summary for each source, and those sources dropped; then the sources
// are judged as check judges them.
void leave_out_citations_past(Imported& im, const std::string& label, ImportReport& report);

// The place of a line of the input file.
Place input_place(const std::string& label, int line);

}  // namespace vrd::tool
