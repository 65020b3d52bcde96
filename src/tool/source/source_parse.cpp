#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "db/events.h"
#include "db/format.h"
#include "db/record_text.h"
#include "text/ascii.h"
#include "text/cp437.h"
#include "text/quote.h"
#include "text/romanize/romanize.h"
#include "text/translit.h"
#include "text/utf8.h"
#include "tool/check/rules.h"
#include "tool/source/source.h"

namespace vrd::tool {
namespace {

constexpr int kFields = 9;
constexpr int kMaxNumber = db::kMaxCount;
// What a day or month field can hold: value div 1000 of a 16-bit word.
constexpr int kMaxPackedDay = kMaxNumber / db::kDayWeight;
constexpr int kMaxPackedMonth = kMaxNumber / db::kMonthWeight;

std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// The next line of `in`, by default not an empty one, the byte order mark of a first line dropped;
// a line longer than kMaxLineBytes is reported and given as an empty line, so that one huge line
// costs one message.
bool next_line(LineSource& in, Line& l, SourceFile file, const std::string& label,
               Findings& findings, bool skip_empty = true) {
  if (!in.next(l, skip_empty)) return false;
  if (l.too_long) {
    findings.error(
        source_place(file, label, static_cast<int>(l.number)), "line too long",
        "line of " + std::to_string(l.length) + " bytes; at most " + std::to_string(kMaxLineBytes));
  }
  if (l.number == 1 && l.text.starts_with("\xEF\xBB\xBF")) l.text.remove_prefix(3);
  return true;
}

// More lines of records and surnames than a database can hold, or more names: the rest of the
// file is not read, so that its size bounds neither memory nor time.
constexpr long kMostEventLines = 2L * db::kMaxCount + 1;  // the header, surnames, records
constexpr long kMostNameLines = db::kMaxCount;

void too_many_lines(const Place& at, long most, const char* what, Findings& findings) {
  findings.error(at, "too many lines",
                 "more than " + std::to_string(most) + " lines of " + what +
                     "; the rest of the file is not read");
}

// Why a line is left out; the parse loops record it as an error at the line.
struct LineError {
  std::string kind;
  std::string message;
};

constexpr std::size_t kListedCharacters = 10;

// What code page 437 has nearest to a character it lacks, for a message: ` (nearest "r")`, or ""
// when it has nothing like it.
std::string nearest(char32_t c) {
  const text::Converted t = text::to_cp437(c);
  if (t.change != text::Change::kNearest && t.change != text::Change::kSeveral) return "";
  return " (nearest " + text::quoted_cp437(t.bytes) + ")";
}

// Every character of a line that code page 437 lacks, each with its column (characters from 1)
// and the nearest character it has, so that one run names them all: "" when there is none. Tabs
// separate fields in events.tsv.
std::string outside_cp437(std::string_view line, bool tabs) {
  std::vector<std::string> listed, suggested;
  std::size_t count = 0, column = 0;
  for (std::size_t i = 0; i < line.size();) {
    ++column;
    const std::optional<char32_t> cp = text::next_utf8(line, i);
    if (!cp) return "malformed UTF-8 at column " + std::to_string(column);
    if (text::glyph_byte(*cp) || (tabs && *cp == U'\t')) continue;
    if (++count <= kListedCharacters) {
      listed.push_back(text::describe(*cp) + " at column " + std::to_string(column));
      suggested.push_back(nearest(*cp));
    }
  }
  if (count == 0) return "";
  if (count == 1) return "character " + listed[0] + " is not in code page 437" + suggested[0];
  std::string out = std::to_string(count) + " characters are not in code page 437: ";
  for (std::size_t k = 0; k < listed.size(); ++k) {
    out += (k ? ", " : "") + listed[k] + suggested[k];
  }
  if (count > listed.size()) out += " and " + std::to_string(count - listed.size()) + " more";
  return out;
}

// Fails a line that holds a character code page 437 lacks, naming each.
void all_cp437(std::string_view line, bool tabs = false) {
  if (std::string why = outside_cp437(line, tabs); !why.empty()) throw LineError{"bad text", why};
}

// A field's text for a message: at most 80 characters, control characters as U+XXXX.
std::string quoted_field(std::string_view text) {
  return text::quoted(text);
}

// Reads the fields of one line; every problem ends the line with a LineError.
class LineReader {
 public:
  [[noreturn]] void fail(const std::string& kind, const std::string& what) const {
    throw LineError{kind, what};
  }

  std::string cp437(std::string_view utf8) const {
    std::string why;
    std::optional<std::string> text = text::utf8_to_cp437(utf8, why);
    if (!text) fail("bad text", why);
    return *text;
  }

  // A name of the name list: at most as long as the viewer takes.
  std::string name_text(std::string_view utf8, std::string_view what) const {
    std::string text = cp437(utf8);
    if (text.size() > db::kMaxNameChars) {
      fail("text too long", std::string(what) + " of " + std::to_string(text.size()) +
                                " characters; at most " + std::to_string(db::kMaxNameChars));
    }
    return text;
  }

  // A decimal field; empty reads as 0 unless required. Leading zeros do not count; values too
  // long to matter read as a number past every limit, so the range check names them.
  int number(std::string_view text, std::string_view what, bool required = false) const {
    if (text.empty()) {
      if (required) fail("missing field", std::string(what) + " missing");
      return 0;
    }
    for (char c : text) {
      if (c < '0' || c > '9')
        fail("bad number", std::string(what) + " " + quoted_field(text) + " is not a number");
    }
    text.remove_prefix(std::min(text.find_first_not_of('0'), text.size() - 1));
    if (text.size() > 9) return kMaxNumber + 1;
    int v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
  }

  void in_range(int v, std::string_view text, std::string_view what, int lo, int hi) const {
    if (v < lo || v > hi) {
      fail("out of range", std::string(what) + " " + std::string(text) + " is outside " +
                               std::to_string(lo) + ".." + std::to_string(hi));
    }
  }

  // A name field: empty, "#N" (a name number), or a text with one leading backslash dropped.
  NameField name(std::string_view text, std::string_view what) const {
    NameField n;
    if (text.empty()) return n;
    const std::string_view digits = text.substr(1);
    if (text.front() == '#' && !digits.empty() &&
        digits.find_first_not_of("0123456789") == std::string_view::npos) {
      n.number = number(digits, what);
      in_range(n.number, digits, std::string(what) + " number", 1, kMaxNumber);
      return n;
    }
    n.present = true;
    n.text = name_text(unescape_leading(text), what);
    return n;
  }
};

int event_code(std::string_view letter, const LineReader& in) {
  if (const int code = db::event_code(letter); code >= 0) return code;
  std::string letters;
  for (std::size_t code = 1; code < db::kEventCodes; ++code) {
    letters += (letters.empty() ? "" : " ") + std::string(db::kEventLetters[code]);
  }
  in.fail("unknown event letter", "unknown event letter " + quoted_field(letter) +
                                      "; the letters are " + letters + " (lower case), or none");
}

// A surname alone on a line: a warning when it holds a blank, which is more likely fields that
// should have been separated by tabs.
void judge_surname_alone(std::string_view field, const Place& at, Findings& findings) {
  const std::string name = db::trim(field);
  const std::size_t blank = name.find(' ');
  if (blank == std::string::npos) return;
  const std::string first = name.substr(0, blank), rest = db::trim(name.substr(blank));
  findings.warning(at, "line without tabs",
                   "a line without tabs declares the surname " + quoted_field(field) +
                       " with no records; if " + quoted_field(first) + " and " +
                       quoted_field(rest) +
                       " are fields, separate them with tabs (a surname with no records may be "
                       "followed by one tab to say so)");
}

EventRow parse_event(const std::vector<std::string_view>& f, const Place& at, int sources,
                     Findings& findings) {
  const LineReader in;
  EventRow row;
  row.line = static_cast<int>(at.number);
  row.surname = in.cp437(unescape_leading(f[0]));
  if (row.surname.empty()) in.fail("empty surname", "empty surname");
  if (f.size() <= 2) {  // a surname alone, or followed by one tab (as dump writes it)
    const db::PackResult p = db::pack(row.surname, db::PackTarget::kSurname);
    if (!p.ok) {
      in.fail("field count",
              "a surname alone on a line declares it, but " + quoted_field(f[0]) +
                  " cannot be one: " + p.error +
                  (p.error.starts_with("packs to ") ? db::surname_fit(row.surname) : "") +
                  " (fields are separated by tabs)");
    }
    if (f.size() == 1) judge_surname_alone(f[0], at, findings);
    return row;
  }
  row.has_event = true;
  row.given = in.name(f[1], "given name");
  row.day = in.number(f[2], "day");
  row.month = in.number(f[3], "month");
  row.year = in.number(f[4], "year", true);
  row.event = event_code(f[5], in);
  row.second = in.name(f[6], "second name");
  row.extra = in.number(f[7], "extra number");
  row.source = in.number(f[8], "source");
  in.in_range(row.day, f[2], "day", 0, kMaxPackedDay);
  in.in_range(row.month, f[3], "month", 0, kMaxPackedMonth);
  in.in_range(row.year, f[4], "year", db::kMinYear, db::kMaxYear);
  in.in_range(row.extra, f[7], "extra number", 0, kMaxNumber);
  in.in_range(row.source, f[8], "source", 0, db::kMaxCitedSource);
  for (const std::string& fault :
       {packed_date_fault(row.day, row.year), event_word_fault(row.month, row.source, row.event)}) {
    if (!fault.empty()) in.fail("word overflow", fault);
  }
  judge_source(row.source, sources, at, findings);
  judge_date(row.day, row.month, row.year, at, findings);
  return row;
}

// The fields of a line in lower case, sorted when asked.
std::vector<std::string> columns(const std::vector<std::string_view>& fields, bool sorted) {
  std::vector<std::string> out;
  for (std::string_view f : fields) out.push_back(text::ascii_lower(f));
  if (sorted) std::sort(out.begin(), out.end());
  return out;
}

// A first line that names a column "surname" first, or the header's columns in any order and
// case.
bool header_like(const std::vector<std::string_view>& fields) {
  return text::ascii_lower(fields[0]) == "surname" ||
         columns(fields, true) == columns(split_fields(kEventsHeader), true);
}

// The header line: the expected one, or the same columns in another case (a warning: it is read
// as the header) or in another order (an error: the columns are read by their place).
void judge_header(const std::vector<std::string_view>& fields, const Place& at,
                  Findings& findings) {
  const std::vector<std::string_view> expected = split_fields(kEventsHeader);
  std::string written, wanted;
  for (std::string_view f : fields) written += (written.empty() ? "" : ", ") + std::string(f);
  for (std::string_view e : expected) wanted += (wanted.empty() ? "" : ", ") + std::string(e);
  if (std::equal(fields.begin(), fields.end(), expected.begin(), expected.end())) return;
  if (columns(fields, false) == columns(expected, false)) {
    findings.warning(at, "header",
                     "the header line names the columns in another case (" + quoted_field(written) +
                         "); read as the header " + wanted);
    return;
  }
  if (columns(fields, true) == columns(expected, true)) {
    throw LineError{"header", "the header line names the columns in another order (" +
                                  quoted_field(written) + "); they are read in the order " +
                                  wanted + ": put the columns in that order"};
  }
  throw LineError{"header", "the header line must name the columns " + wanted +
                                ", in that order (tab-separated)"};
}

std::vector<EventRow> parse_events(LineSource& in, const std::string& label, int sources,
                                   Findings& findings) {
  std::vector<EventRow> rows;
  bool first = true;
  long content = 0;
  for (Line line; next_line(in, line, kEventsRank, label, findings);) {
    std::string_view l = line.text;
    if (l.empty() || l.front() == '#') continue;
    const Place at = source_place(kEventsRank, label, static_cast<int>(line.number));
    if (++content > kMostEventLines) {
      too_many_lines(at, kMostEventLines, "surnames and records", findings);
      break;
    }
    std::vector<std::string_view> f = split_fields(l);
    try {
      const bool is_first = std::exchange(first, false);
      all_cp437(l, true);
      if (is_first && header_like(f)) {
        judge_header(f, at, findings);
        continue;
      }
      const bool surname_alone = f.size() == 1 || (f.size() == 2 && f[1].empty());
      if (!surname_alone && f.size() != kFields) {
        LineReader().fail("field count",
                          "expected 9 tab-separated fields or a surname alone, found " +
                              std::to_string(f.size()));
      }
      rows.push_back(parse_event(f, at, sources, findings));
    } catch (const LineError& e) {
      findings.error(at, e.kind, e.message);
    }
  }
  return rows;
}

// Groups of four lines, one blank line between groups (and optionally after the last). The lines
// of the first 100 groups are kept, enough to judge the count; the rest are only counted.
std::vector<SourceGroup> parse_sources(LineSource& in, const std::string& label,
                                       Findings& findings) {
  constexpr std::size_t kGroup = db::kLinesPerSource;
  constexpr std::size_t kKept = (db::kMaxCitedSource + 1) * (kGroup + 1);
  std::vector<std::string> lines;
  std::size_t total = 0;
  for (Line l; next_line(in, l, kSourcesRank, label, findings, false); ++total) {
    if (lines.size() < kKept) lines.emplace_back(l.text);
  }
  std::vector<SourceGroup> groups;
  for (std::size_t i = 0; i < lines.size(); i += kGroup + 1) {
    const int first = static_cast<int>(i) + 1;
    const std::string number = std::to_string(groups.size() + 1);
    // An incomplete group still counts, so that the records citing it are not reported too.
    const std::size_t have = std::min(lines.size() - i, kGroup);
    if (have < kGroup) {
      findings.error(source_place(kSourcesRank, label, first), "source lines",
                     "source " + number + " has " + std::to_string(have) + " of its four lines");
    }
    SourceGroup g;
    g.line = first;
    for (std::size_t k = 0; k < have; ++k) {
      const int line = first + static_cast<int>(k);
      try {
        all_cp437(lines[i + k]);
        g.lines[k] = LineReader().cp437(lines[i + k]);
        if (g.lines[k].size() > db::kMaxSourceLineChars) {
          LineReader().fail("text too long", "source line of " + std::to_string(g.lines[k].size()) +
                                                 " characters; at most " +
                                                 std::to_string(db::kMaxSourceLineChars));
        }
      } catch (const LineError& e) {
        findings.error(source_place(kSourcesRank, label, line), e.kind, e.message);
      }
    }
    if (i + kGroup < lines.size() && !lines[i + kGroup].empty()) {
      findings.error(source_place(kSourcesRank, label, first + static_cast<int>(kGroup)),
                     "source lines",
                     "expected a blank line after the four lines of source " + number);
    }
    groups.push_back(std::move(g));
  }
  // The count is judged where the group it is about starts.
  const std::size_t n = (total + kGroup) / (kGroup + 1);
  const std::size_t judged = n > db::kMaxCitedSource ? db::kMaxCitedSource : db::kMaxSources;
  const int line = n == 0 ? 0 : n > judged ? groups[judged].line : groups.back().line;
  judge_source_count(static_cast<long>(n), source_place(kSourcesRank, label, line), findings);
  return groups;
}

std::vector<NameRow> parse_names(LineSource* in, const std::string& label, Findings& findings) {
  std::vector<NameRow> names;
  if (in == nullptr) return names;
  long content = 0;
  for (Line l; next_line(*in, l, kNamesRank, label, findings);) {
    if (l.text.empty() || l.text.front() == '#') continue;
    const int line = static_cast<int>(l.number);
    if (++content > kMostNameLines) {
      too_many_lines(source_place(kNamesRank, label, line), kMostNameLines, "names", findings);
      break;
    }
    try {
      all_cp437(l.text);
      names.push_back({line, LineReader().name_text(unescape_leading(l.text), "name")});
    } catch (const LineError& e) {
      findings.error(source_place(kNamesRank, label, line), e.kind, e.message);
    }
  }
  return names;
}

}  // namespace

Place source_place(SourceFile file, const std::string& label, int line) {
  return {file, 0, line, line > 0 ? label + ":" + std::to_string(line) : label};
}

SourceLabels SourceLabels::in(const std::string& dir) {
  auto join = [&](std::string_view file) { return dir + "/" + std::string(file); };
  return {join(kEventsFile), join(kSourcesFile), join(kNamesFile)};
}

std::string escape_leading(std::string_view text) {
  const bool escape = text.starts_with('#') || text.starts_with('\\');
  return (escape ? "\\" : "") + std::string(text);
}

std::string_view unescape_leading(std::string_view text) {
  if (text.starts_with('\\')) text.remove_prefix(1);
  return text;
}

namespace {

// The lines of another source with each character code page 437 lacks replaced by the nearest it
// has (words of another script romanized), field by field so that the tabs between them stay; the
// tally counts the changes by kind and `first` gets the place of the line where each kind was first
// made.
class TransliteratedLines : public LineSource {
 public:
  TransliteratedLines(LineSource& in, SourceFile file, const std::string& label, bool tabs,
                      text::Tally& tally, std::array<Place, text::kChanges>& first)
      : in_(in), file_(file), label_(label), tabs_(tabs), tally_(tally), first_(first) {}

  bool next(Line& line, bool skip_empty = false) override {
    if (!in_.next(line, skip_empty)) return false;
    std::string_view text = line.text;
    const bool bom = line.number == 1 && text.starts_with("\xEF\xBB\xBF");
    if (bom) text.remove_prefix(3);
    if (line.too_long || outside_cp437(text, tabs_).empty()) return true;
    const text::Tally before = tally_;
    out_ = bom ? "\xEF\xBB\xBF" : "";
    for (;;) {
      const std::size_t tab = tabs_ ? text.find('\t') : std::string_view::npos;
      out_ += text::cp437_to_utf8(romanizer_.to_cp437(text.substr(0, tab), &tally_));
      if (tab == std::string_view::npos) break;
      out_ += '\t';
      text.remove_prefix(tab + 1);
    }
    for (std::size_t k = 0; k < text::kChanges; ++k) {
      if (before.by_change[k].count == 0 && tally_.by_change[k].count > 0) {
        first_[k] = source_place(file_, label_, static_cast<int>(line.number));
      }
    }
    line.text = out_;
    line.length = out_.size();
    return true;
  }

 private:
  LineSource& in_;
  SourceFile file_;
  const std::string& label_;
  bool tabs_;
  text::Tally& tally_;
  std::array<Place, text::kChanges>& first_;
  text::Romanizer romanizer_;
  std::string out_;
};

}  // namespace

Source parse_source(LineSource& events, LineSource& sources, LineSource* names,
                    const SourceLabels& labels, Findings& findings, bool transliterate) {
  if (transliterate) {
    // Each file keeps its own tally, so that the first change of a kind is the first by place
    // (events.tsv, then sources.txt, then names.txt), whatever order the files are parsed in.
    std::array<text::Tally, 3> tally;
    std::array<std::array<Place, text::kChanges>, 3> first{};
    TransliteratedLines e(events, kEventsRank, labels.events, true, tally[0], first[0]);
    TransliteratedLines s(sources, kSourcesRank, labels.sources, false, tally[1], first[1]);
    std::optional<TransliteratedLines> n;
    if (names != nullptr) n.emplace(*names, kNamesRank, labels.names, false, tally[2], first[2]);
    Source out = parse_source(e, s, n ? &*n : nullptr, labels, findings, false);
    for (std::size_t k = 0; k < text::kChanges; ++k) {
      long count = 0;
      const text::Tally::Entry* example = nullptr;
      const Place* at = nullptr;
      for (std::size_t f = 0; f < tally.size(); ++f) {
        const text::Tally::Entry& entry = tally[f].by_change[k];
        count += entry.count;
        if (entry.count > 0 && example == nullptr) {
          example = &entry;
          at = &first[f][k];
        }
      }
      if (example == nullptr) continue;
      // A word of another script is romanized whole: counted and quoted as a word.
      const bool words = !example->word.empty();
      const char* one = words ? " word changed (" : " character changed (";
      const char* many = words ? " words changed (" : " characters changed (";
      findings.warning(
          *at, "transliterated",
          "--transliterate: " + std::to_string(count) + (count == 1 ? one : many) +
              std::string(text::change_name(static_cast<text::Change>(k))) + "), the first " +
              (words ? text::quoted(example->word) : text::describe(example->example)) + " to " +
              text::quoted_cp437(example->replaced));
    }
    return out;
  }
  Source s;
  s.sources = parse_sources(sources, labels.sources, findings);
  s.rows = parse_events(events, labels.events, static_cast<int>(s.sources.size()), findings);
  s.names = parse_names(names, labels.names, findings);
  return s;
}

Source parse_source(const SourceTexts& texts, const SourceLabels& labels, Findings& findings) {
  TextLines events(texts.events, kMaxLineBytes);
  TextLines sources(texts.sources, kMaxLineBytes);
  TextLines names(texts.names, kMaxLineBytes);
  return parse_source(events, sources, &names, labels, findings, false);
}

}  // namespace vrd::tool
