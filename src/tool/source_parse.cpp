/*
 * Turns the three texts of a database source into one Source, and holds the helpers that escape
 * and vet single texts. parse_source reads the sources first, because their count limits the
 * source numbers in the event rows. Each text is cut into lines, and a LineReader made for a line
 * converts its texts to code page 437 and throws a Failure with the label and line number. The
 * first problem therefore ends the parse, and no partial Source is returned.
 */
#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "db/format.h"
#include "tool/cp437.h"
#include "tool/failure.h"
#include "tool/record_fields.h"
#include "tool/source.h"

namespace vrd::tool {
namespace {

constexpr int kFields = 9;
constexpr int kMaxNumber = 32767;

// The lines of a text: "\n" ends a line, a "\r" before it is dropped, a UTF-8 byte order mark is
// skipped, and a last line without "\n" still counts.
std::vector<std::string_view> split_lines(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::string_view> lines;
  // "a\n\nb" gives three lines, the middle one empty, while "a\n" gives just one. Empty lines stay
  // in the list because callers take line numbers from the index.
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Keeps empty fields, so "a\t\tb" gives three. Even an empty line gives one empty field, which is
// why f[0] may be read unchecked.
std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// Reads one file's lines, raising every problem as "FILE:LINE: message".
class LineReader {
 public:
  LineReader(const std::string& label, int line) : label_(label), line_(line) {}

  [[noreturn]] void fail(const std::string& what) const { throw Failure(at(label_, line_, what)); }

  std::string cp437(std::string_view utf8) const {
    std::string why;
    std::optional<std::string> text = utf8_to_cp437(utf8, why);
    if (!text) fail(why);
    return *text;
  }

  // A decimal field; empty reads as 0 unless required. Leading zeros do not count; values too
  // long to matter read as a number past every limit, so the range check names them.
  int number(std::string_view text, std::string_view what, bool required = false) const {
    if (text.empty()) {
      if (required) fail(std::string(what) + " missing");
      return 0;
    }
    for (char c : text) {
      if (c < '0' || c > '9')
        fail(std::string(what) + " \"" + std::string(text) + "\" is not a number");
    }
    // At least one digit stays: "007" becomes "7", and "000" becomes "0", where find_first_not_of
    // gives npos and size() - 1 wins.
    text.remove_prefix(std::min(text.find_first_not_of('0'), text.size() - 1));
    // Nine digits, at most 999999999, fit a 32-bit int, so from_chars cannot overflow and its
    // result needs no check. Ten digits or more give 32768.
    if (text.size() > 9) return kMaxNumber + 1;
    int v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
  }

  // Quotes the field as written, not v, because v may be the 32768 that number() puts in for a
  // long field.
  void in_range(int v, std::string_view text, std::string_view what, int lo, int hi) const {
    if (v < lo || v > hi) {
      fail(std::string(what) + " " + std::string(text) + " outside " + std::to_string(lo) + ".." +
           std::to_string(hi));
    }
  }

 private:
  const std::string& label_;
  int line_;
};

int event_code(std::string_view letter, const LineReader& in) {
  for (std::size_t code = 0; code < kEventLetters.size(); ++code) {
    if (letter == kEventLetters[code]) return static_cast<int>(code);
  }
  in.fail("unknown event letter \"" + std::string(letter) + "\"");
}

// Needs one field or nine, which parse_events has checked, since f[1] to f[8] are read without a
// test. The numbers are converted before their ranges are checked, so a row with day 99 and no
// year is reported for the missing year.
EventRow parse_event(const std::vector<std::string_view>& f, int line, int sources,
                     const LineReader& in) {
  EventRow row;
  row.line = line;
  row.surname = in.cp437(unescape_leading(f[0]));
  if (row.surname.empty()) in.fail("empty surname");
  if (f.size() == 1) return row;
  row.has_event = true;
  row.given = in.cp437(f[1]);
  row.day = in.number(f[2], "day");
  row.month = in.number(f[3], "month");
  row.year = in.number(f[4], "year", true);
  row.event = event_code(f[5], in);
  row.second = in.cp437(f[6]);
  row.extra = in.number(f[7], "extra number");
  row.source = in.number(f[8], "source");
  in.in_range(row.day, f[2], "day", 0, kMaxDay);
  in.in_range(row.month, f[3], "month", 0, kMaxMonth);
  in.in_range(row.year, f[4], "year", kMinYear, kMaxYear);
  // Runs after the month's range check because days_in_month uses the month as an index. With
  // month 0 the day is held only to kMaxDay. 29 February 1841 fails here, 29 February 1840 passes.
  if (row.month > 0 && row.day > days_in_month(row.month, row.year)) {
    in.fail("day " + std::to_string(row.day) + " does not exist in month " +
            std::to_string(row.month) + " of " + std::to_string(row.year));
  }
  in.in_range(row.extra, f[7], "extra number", 0, kMaxNumber);
  if (row.source > sources) {
    in.fail("source " + std::string(f[8]) + " beyond the " + std::to_string(sources) +
            " sources given");
  }
  return row;
}

std::vector<EventRow> parse_events(std::string_view text, const std::string& label, int sources) {
  std::vector<EventRow> rows;
  bool first = true;
  std::vector<std::string_view> lines = split_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line = static_cast<int>(i) + 1;
    std::string_view l = lines[i];
    if (l.empty() || l.front() == '#') continue;
    LineReader in(label, line);
    std::vector<std::string_view> f = split_fields(l);
    // exchange clears the flag on the first line that is neither empty nor a comment, header or
    // not. A later line whose first field is "surname" is thus an ordinary row.
    if (std::exchange(first, false) && f[0] == "surname") {
      if (l != kEventsHeader) {
        in.fail(
            "the header line must name the columns surname, given, day, month, year, event, "
            "second, extra, source, in that order");
      }
      continue;
    }
    if (f.size() != 1 && f.size() != kFields) {
      in.fail("expected 9 tab-separated fields or a surname alone, found " +
              std::to_string(f.size()));
    }
    rows.push_back(parse_event(f, line, sources, in));
  }
  return rows;
}

// Groups of four lines, one blank line between groups (and optionally after the last).
std::vector<SourceGroup> parse_sources(std::string_view text, const std::string& label) {
  std::vector<SourceGroup> groups;
  std::vector<std::string_view> lines = split_lines(text);
  constexpr std::size_t kGroup = db::kLinesPerSource;
  for (std::size_t i = 0; i < lines.size(); i += kGroup + 1) {
    const int first = static_cast<int>(i) + 1;
    const std::string number = std::to_string(groups.size() + 1);
    if (groups.size() == db::kMaxSources) {
      LineReader(label, first).fail("more than " + std::to_string(db::kMaxSources) + " sources");
    }
    if (lines.size() - i < kGroup) {
      LineReader(label, first)
          .fail("source " + number + " has " + std::to_string(lines.size() - i) +
                " of its four lines");
    }
    SourceGroup g;
    g.line = first;
    for (std::size_t k = 0; k < kGroup; ++k) {
      g.lines[k] = LineReader(label, first + static_cast<int>(k)).cp437(lines[i + k]);
    }
    if (i + kGroup < lines.size() && !lines[i + kGroup].empty()) {
      LineReader(label, first + static_cast<int>(kGroup))
          .fail("expected a blank line after the four lines of source " + number);
    }
    groups.push_back(std::move(g));
  }
  if (groups.empty()) throw Failure(at(label, 0, "no sources; at least one is needed"));
  return groups;
}

// A whole line is one name: tabs do not split it, and repeated names are kept in file order.
std::vector<NameRow> parse_names(std::string_view text, const std::string& label) {
  std::vector<NameRow> names;
  std::vector<std::string_view> lines = split_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty() || lines[i].front() == '#') continue;
    const int line = static_cast<int>(i) + 1;
    names.push_back({line, LineReader(label, line).cp437(unescape_leading(lines[i]))});
  }
  return names;
}

}  // namespace

SourceLabels SourceLabels::in(const std::string& dir) {
  auto join = [&](std::string_view file) { return dir + "/" + std::string(file); };
  return {join(kEventsFile), join(kSourcesFile), join(kNamesFile)};
}

// A leading backslash is escaped as well as "#", since unescape_leading drops one backslash from
// the front: "#a" is written "\#a" and "\a" is written "\\a", and both read back unchanged.
std::string escape_leading(std::string_view text) {
  const bool escape = text.starts_with('#') || text.starts_with('\\');
  return (escape ? "\\" : "") + std::string(text);
}

std::string_view unescape_leading(std::string_view text) {
  if (text.starts_with('\\')) text.remove_prefix(1);
  return text;
}

std::string why_unwritable(std::string_view text, db::PackTarget target) {
  if (text.find('\0') != std::string_view::npos) return "character 0 has no form in a source";
  return db::pack(text, target).error;
}

// The month must be 1 to 12, as it indexes the table. February stands there with 29 and drops to
// 28 in years that four does not divide.
int days_in_month(int month, int year) {
  constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && year % 4 != 0) return 28;
  return kDays[month - 1];
}

Source parse_source(const SourceTexts& texts, const SourceLabels& labels) {
  Source s;
  s.sources = parse_sources(texts.sources, labels.sources);
  s.rows = parse_events(texts.events, labels.events, static_cast<int>(s.sources.size()));
  s.names = parse_names(texts.names, labels.names);
  return s;
}

}  // namespace vrd::tool
