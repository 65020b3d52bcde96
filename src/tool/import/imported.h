// What an import read: the rows and sources a database is built from, and the counts of its
// summary.
#pragma once

#include <array>
#include <string>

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
  text::Tally text;      // characters that are no code page 437 glyph
  // Our own export: its records stand in the order they were written, which build keeps.
  bool written_order = false;
};

// Puts the records in date order: year, month, day (a record without a month or day first within
// its year), then by event code 1 to 9 (m b c d l p r a k), then code 0; ties keep their order.
// Build sorts by surname and given name and keeps this order within each given name.
void put_in_date_order(std::vector<EventRow>& rows);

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

// The place of a line of the input file.
Place input_place(const std::string& label, int line);

}  // namespace vrd::tool
