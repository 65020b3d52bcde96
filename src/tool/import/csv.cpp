#include "tool/import/csv.h"

#include <charconv>
#include <limits>
#include <map>
#include <new>

#include "db/events.h"
#include "text/ascii.h"
#include "text/cp437.h"
#include "text/error.h"
#include "text/quote.h"
#include "tool/check/rules.h"
#include "tool/export/csv.h"
#include "tool/import/charset.h"
#include "tool/import/names.h"

namespace vrd::tool {
namespace {

using text::Error;
using text::ErrorKind;

struct Row {
  int line = 0;
  std::vector<std::string> cells;
  std::size_t bytes = 0;  // the row's length, line ends inside quotes included
  int open_quote = 0;     // the line of a quote the file ends inside, or 0
  bool too_long() const { return bytes > kMaxRowBytes; }
};

// RFC 4180 rows, one at a time: quoted cells may hold the separator, quotes doubled and line ends.
// Of a row longer than kMaxRowBytes nothing is kept past that, and of any row at most `keep`
// cells, so memory stays within a row's cap whatever the sheet.
class Rows {
 public:
  Rows(std::string_view text, char separator) : text_(text), separator_(separator) {}
  void keep(std::size_t cells) { keep_ = cells; }
  // The next row that is not blank; false after the last.
  bool next(Row& row);

 private:
  std::string_view text_;
  char separator_;
  std::size_t i_ = 0;
  int line_ = 1;
  std::size_t keep_ = kMaxRowBytes;
};

bool Rows::next(Row& row) {
  while (i_ < text_.size()) {
    row.line = line_;
    row.cells.clear();
    row.open_quote = 0;
    const std::size_t start = i_;
    std::string cell;
    std::size_t length = 0;  // of the cell, kept or not
    bool quoted = false, end = false;
    int quote_line = 0;
    auto push = [&] {
      if (row.cells.size() < keep_ && i_ - start <= kMaxRowBytes) row.cells.push_back(cell);
      cell.clear();
      length = 0;
    };
    auto add = [&](char c) {
      if (i_ - start < kMaxRowBytes) cell += c;
      ++length;
    };
    while (!end) {
      if (i_ == text_.size()) {
        if (quoted) row.open_quote = quote_line;
        break;
      }
      const char c = text_[i_];
      if (quoted) {
        if (c == '"' && i_ + 1 < text_.size() && text_[i_ + 1] == '"') {
          add('"');
          i_ += 2;
        } else if (c == '"') {
          quoted = false;
          ++i_;
        } else {
          if (c == '\n') ++line_;
          add(c);
          ++i_;
        }
      } else if (c == '"' && length == 0) {
        quoted = true;
        quote_line = line_;
        ++i_;
      } else if (c == separator_) {
        push();
        ++i_;
      } else if (c == '\r' || c == '\n') {
        row.bytes = i_ - start;
        if (c == '\r' && i_ + 1 < text_.size() && text_[i_ + 1] == '\n') ++i_;
        ++i_;
        ++line_;
        end = true;
      } else {
        add(c);
        ++i_;
      }
    }
    if (!end) row.bytes = i_ - start;
    if (row.too_long()) cell.clear();
    push();
    if (!row.too_long() && row.cells.size() == 1 && row.cells[0].empty()) continue;  // blank
    return true;
  }
  return false;
}

struct LineError {
  std::string kind, message;
};

int number(const std::string& cell, const char* what, int lo, int hi) {
  const std::string t = trimmed(cell);
  if (t.empty()) return 0;
  int v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || p != t.data() + t.size()) {
    throw LineError{"bad number", std::string(what) + " " + text::quoted(t) + " is not a number"};
  }
  if (v < lo || v > hi) {
    throw LineError{"out of range", std::string(what) + " " + t + " is outside " +
                                        std::to_string(lo) + ".." + std::to_string(hi)};
  }
  return v;
}

}  // namespace

std::optional<Imported> import_csv(std::string bytes, const std::string& label,
                                   const std::optional<std::string>& sources,
                                   const std::string& sources_label, ImportReport& report,
                                   bool keep_case) {
  Findings& findings = report.findings();
  Imported out;
  ImportNames names(report, out.text, keep_case);
  std::string_view b = bytes;
  const bool bom = b.starts_with("\xEF\xBB\xBF");
  if (bom) b.remove_prefix(3);
  // The cells are decoded one by one as they are used: the sheet is held once.
  std::optional<Decoder> cp1252;
  if (valid_utf8(b)) {
    out.format = "CSV, UTF-8";
  } else {
    cp1252.emplace(Charset::kCp1252);
    out.format = "CSV, CP1252";
    report.add(ReportKind::kCharset, input_place(label, 0),
               std::string("the sheet is not UTF-8") +
                   (bom ? " though it starts with a byte order mark" : "") + "; read as CP1252");
  }
  // A cell of the row being read, in UTF-8.
  Row r;
  auto decoded = [&](const std::string& c) {
    return cp1252 ? cp1252->utf8(c, report, input_place(label, r.line)) : c;
  };
  const std::size_t header_end = b.find_first_of("\r\n");
  const std::string_view header = b.substr(0, header_end);
  const std::size_t sep = header.find_first_of(",;");
  const char separator = sep == std::string_view::npos ? ',' : header[sep];
  const bool ours = header == kCsvHeader;
  if (ours) names.read_as_written();
  Rows rows(b, separator);
  if (!rows.next(r)) return std::nullopt;
  if (r.too_long()) {
    throw Error(ErrorKind::kData, label + ":" + std::to_string(r.line),
                "a header row of " + std::to_string(r.bytes) + " bytes; at most " +
                    std::to_string(kMaxRowBytes) + " are read");
  }
  std::map<std::string, std::size_t> column;
  for (std::size_t k = 0; k < r.cells.size(); ++k) {
    column.try_emplace(text::ascii_lower(trimmed(decoded(r.cells[k]))), k);
  }
  rows.keep(r.cells.size());  // cells past the header's are ignored
  if (!column.contains("surname") || !column.contains("year")) return std::nullopt;
  auto cell = [&](const Row& r, std::string_view name) -> std::string {
    auto it = column.find(std::string(name));
    if (it == column.end() || it->second >= r.cells.size()) return "";
    std::string c = decoded(r.cells[it->second]);
    // Our export guards cells that a spreadsheet would take for a formula with one "'".
    if (ours && c.size() >= 2 && c[0] == '\'' &&
        std::string_view("=+-@'").find(c[1]) != std::string_view::npos) {
      c.erase(0, 1);
    }
    return c;
  };
  const char* second_column = column.contains("second_name") ? "second_name" : "second";

  std::vector<SourceGroup> given_sources;
  if (sources) {
    Source parsed = parse_source({"", *sources, ""}, SourceLabels{"", sources_label, ""}, findings);
    given_sources = std::move(parsed.sources);
  }
  std::map<int, std::pair<std::string, int>> titles;  // number -> title, line
  RowFitter fitter(label);
  int highest = 0;
  for (;;) {
    try {
      if (!rows.next(r)) break;
    } catch (const std::bad_alloc&) {
      throw Error(ErrorKind::kInternal, label + ":" + std::to_string(r.line),
                  "out of memory reading this row");
    }
    const Place at = input_place(label, r.line);
    ++out.rows;
    try {
      if (r.open_quote > 0) {
        throw LineError{"unterminated quote", "the quote opened on line " +
                                                  std::to_string(r.open_quote) +
                                                  " is not closed before the end of the file"};
      }
      if (r.too_long()) {
        throw LineError{"row too long", "row of " + std::to_string(r.bytes) + " bytes; at most " +
                                            std::to_string(kMaxRowBytes) + " are read"};
      }
      EventRow e;
      e.line = r.line;
      e.has_event = true;
      const std::string surname = cell(r, "surname");
      e.surname = names.surname(surname, at);
      if (e.surname.empty()) throw LineError{"empty surname", "empty surname"};
      const std::string given = names.given(cell(r, "given"), at);
      const std::string second = names.given(cell(r, second_column), at);
      e.given = {!given.empty(), given, 0};
      e.second = {!second.empty(), second, 0};
      // Day, month and extra number as written: what the fields cannot hold is left out when
      // the row is fitted.
      constexpr int kAny = std::numeric_limits<int>::max();
      e.day = number(cell(r, "day"), "day", -kAny, kAny);
      e.month = number(cell(r, "month"), "month", -kAny, kAny);
      if (trimmed(cell(r, "year")).empty()) throw LineError{"missing field", "year missing"};
      e.year = number(cell(r, "year"), "year", db::kMinYear, db::kMaxYear);
      e.extra = number(cell(r, "extra"), "extra number", -kAny, kAny);
      const std::string letter = trimmed(cell(r, "event"));
      e.event = db::event_code(text::ascii_lower(letter));
      if (e.event < 0) {
        throw LineError{"unknown event letter", "unknown event letter " + text::quoted(letter)};
      }
      e.source = number(cell(r, "source"), "source", 0, db::kMaxCitedSource);
      fitter.fit(e, report, trimmed(surname));
      if (e.source > 0 && !sources) {
        const std::string title = names.text(cell(r, "source_title"));
        auto [it, fresh] = titles.try_emplace(e.source, title, r.line);
        if (!fresh && it->second.first.empty() && !title.empty()) {
          it->second = {title, r.line};
        } else if (!fresh && !title.empty() && title != it->second.first) {
          report.add(ReportKind::kConflictingTitle, at,
                     "source " + std::to_string(e.source) + " is titled " +
                         text::quoted_cp437(title) + " here but " +
                         text::quoted_cp437(it->second.first) + " on line " +
                         std::to_string(it->second.second) + "; the first is kept");
        }
        highest = std::max(highest, e.source);
      }
      judge_date(e.day, e.month, e.year, at, findings);
      if (sources) judge_source(e.source, static_cast<long>(given_sources.size()), at, findings);
      out.source.rows.push_back(std::move(e));
    } catch (const LineError& e) {
      report.add(ReportKind::kRowSkipped, at, "row skipped: " + e.message, e.kind);
    }
  }
  if (sources) {
    out.source.sources = std::move(given_sources);
  } else {
    for (int n = 1; n <= highest; ++n) {
      SourceGroup g;
      auto it = titles.find(n);
      if (it != titles.end()) {
        g.line = it->second.second;
        g.lines[0] = fit_text(it->second.first, db::kMaxSourceLineChars, "source title",
                              input_place(label, g.line), report);
      } else {
        report.add(ReportKind::kSourceWithoutTitle, input_place(label, 0),
                   "source " + std::to_string(n));
      }
      out.source.sources.push_back(std::move(g));
    }
    if (out.source.sources.empty()) {
      out.source.sources.push_back(placeholder_source(label));
    }
    const std::size_t n = out.source.sources.size();
    judge_source_count(static_cast<long>(n), input_place(label, 0), findings);
  }
  out.events = static_cast<long>(out.source.rows.size());
  out.written_order = ours;
  return out;
}

}  // namespace vrd::tool
