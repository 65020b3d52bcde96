// vrdtool find: the records of a database that match filters, as record lines, CSV, the source
// format's rows or JSON Lines, or their number.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "db/format.h"
#include "db/raw.h"
#include "tool/common/command.h"
#include "tool/phonetic/phonetic.h"

namespace vrd::tool {

// The filters, all ANDed; texts already in code page 437.
struct FindQuery {
  // The name starts with it (given: a word of the name does; exact: is it), or with ? or *, the
  // whole name matches it as a pattern.
  std::optional<std::string> surname, given, second;
  bool exact = false;
  bool case_sensitive = false;             // names and titles compared as bytes, not folded
  std::optional<std::string> sounds_like;  // surnames that sound like it under `code`
  const phonetic::Code* code = nullptr;    // nullptr: the viewer's sound-alike code
  int year_from = 0, year_to = 0;          // 0: any year
  int month = 0;                           // 1..32; 0: any month
  std::optional<std::array<bool, db::kEventCodes>> events;  // codes allowed
  int source = 0;                                           // 0: any source
  std::optional<std::string> source_title;                  // a title containing it
};

// The query of the command's filter options, and of a surname after DIR (a.positional[1]);
// throws a usage error of `command` naming the bad filter.
FindQuery parse_query(const Args& a, std::string_view command = "find");

// The filter options (find's own but --count), and their lines of --help, for a command that
// takes them too (stats).
std::span<const Option> filter_options();
const std::string& filters_help();

// The numbers of the matching records in database order. A filter that no database of this
// size can match (a source past its sources) throws a usage error of `command`.
std::vector<long> find_records(const db::RawDatabase& db, const FindQuery& q,
                               std::string_view command = "find");

// The output formats: "lines" (the default), "csv", "tsv", "json".
std::string find_output(const db::RawDatabase& db, const std::vector<long>& records,
                        std::string_view format);

// vrdtool find.
extern const Command kFindCommand;

}  // namespace vrd::tool
