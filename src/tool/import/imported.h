// What an import read: the rows and sources a database is built from, and the counts of its
// summary.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "db/format.h"
#include "text/translit.h"
#include "tool/import/tally.h"
#include "tool/source/source.h"

namespace vrd::tool {

struct Imported {
  Source source;       // rows and sources in code page 437, lines of the input file
  std::string format;  // "GEDCOM 5.5.1, ANSEL", "CSV, UTF-8"
  long individuals = 0, families = 0, events = 0, rows = 0;
  Tallies skipped;       // what was left out or changed, by kind
  Tallies not_imported;  // tags the mapping does not use, by tag
  struct Column {
    std::string name;  // the header cell, UTF-8
    long values = 0;   // its cells that are not blank
  };
  std::vector<Column> columns_not_imported;  // of a sheet, in header order
  text::Tally text;                          // characters that are no code page 437 glyph
};

// The surname of an individual who has none; "(" sorts before every letter.
inline constexpr std::string_view kNoSurname = "(unknown)";
inline constexpr std::size_t kMaxNameChars = 255;
inline constexpr std::size_t kMaxSourceLineChars = 1000;

// Trims blanks at both ends.
std::string trimmed(std::string_view s);

// Fits an imported text to the database: a surname to the longest prefix that packs into a
// surname record, a name to kMaxNameChars and a source line to kMaxSourceLineChars; each cut is
// a warning at `at` naming the whole text.
// `written` is the surname as the input has it, for the message.
std::string fit_surname(const std::string& cp437, const std::string& written, const Place& at,
                        Findings& findings);
std::string fit_text(const std::string& cp437, std::size_t limit, const char* what, const Place& at,
                     Findings& findings);

// The order sources are numbered in: by how many records cite them (`cites`), most first, ties
// by the line each was first met on; each entry an index into `cites`.
std::vector<std::size_t> source_order(const std::vector<long>& cites,
                                      const std::vector<int>& lines);

// The place of a line of the input file.
Place input_place(const std::string& label, int line);

}  // namespace vrd::tool
