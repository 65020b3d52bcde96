// The readable source of a database: events.tsv, sources.txt and names.txt (UTF-8), parsed into
// checked rows with their line numbers. The layout is documented in docs/source-format.md.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "db/format.h"
#include "db/packed.h"
#include "tool/common/findings.h"
#include "tool/common/lines.h"

namespace vrd::tool {

inline constexpr std::string_view kEventsFile = "events.tsv";
inline constexpr std::string_view kSourcesFile = "sources.txt";
inline constexpr std::string_view kNamesFile = "names.txt";
inline constexpr std::string_view kEventsHeader =
    "surname\tgiven\tday\tmonth\tyear\tevent\tsecond\textra\tsource";

// The three texts of a source, UTF-8. `names` is empty when there is no names.txt.
struct SourceTexts {
  std::string events;
  std::string sources;
  std::string names;
};

// Where the texts came from, used in messages ("SRC/events.tsv:12: ...").
struct SourceLabels {
  std::string events;
  std::string sources;
  std::string names;
  static SourceLabels in(const std::string& dir);
};

// A given or second name field: none (empty), a text of the name list (code page 437; "" is the
// list's empty entry, written as a lone backslash), or a name number written as "#N".
struct NameField {
  bool present = false;
  std::string text;
  int number = 0;  // > 0 when written as #N
};

// One line of events.tsv, text in code page 437. A line holding only a surname declares it
// without an event.
struct EventRow {
  int line = 0;
  std::string surname;
  bool has_event = false;
  NameField given, second;
  int day = 0, month = 0, year = 0;
  int event = 0;  // event code 0..9
  int extra = 0;
  int source = 0;
};

struct SourceGroup {
  int line = 0;  // line of its title
  std::array<std::string, db::kLinesPerSource> lines;
};

struct NameRow {
  int line = 0;
  std::string text;  // "" for the empty entry, written as a lone backslash
};

struct Source {
  std::vector<EventRow> rows;
  std::vector<SourceGroup> sources;
  std::vector<NameRow> names;  // name list entries declared beside those the events use
};

// The longest line of a source file, in bytes: far beyond any record, and what every text a
// database may hold takes as a line (1000 characters of up to three bytes of UTF-8).
inline constexpr std::size_t kMaxLineBytes = 4096;

// Parses and checks every line on its own (syntax, code page 437, ranges, dates, event letters,
// source numbers against the sources given), recording each error and warning in `findings`
// under its file and line. A line with an error is left out.
// The files are read line by line (`names` may be null: no names.txt), in memory bounded by the
// line cap and what is kept.
// With `transliterate` (build --transliterate), every character code page 437 lacks is replaced
// by the nearest it has (œ by oe, 中 by ?) before parsing, the tabs between the fields of
// events.tsv kept: one warning for each kind of change, at the line where it was first made.
Source parse_source(LineSource& events, LineSource& sources, LineSource* names,
                    const SourceLabels& labels, Findings& findings, bool transliterate);
Source parse_source(const SourceTexts& texts, const SourceLabels& labels, Findings& findings);

// Where a finding in a source file is: events.tsv, sources.txt, names.txt in that order.
enum SourceFile { kEventsRank, kSourcesRank, kNamesRank };
Place source_place(SourceFile file, const std::string& label, int line);

// A text field starting with "#" would read as a comment or a name number, so such a text, and
// one starting with a backslash, is written with a backslash before it; reading drops one leading
// backslash. The empty name list entry is a lone backslash.
std::string escape_leading(std::string_view text);
std::string_view unescape_leading(std::string_view text);

}  // namespace vrd::tool
