#include "tool/import/csv.h"

#include <charconv>
#include <limits>
#include <map>

#include "db/events.h"
#include "text/ascii.h"
#include "text/cp437.h"
#include "text/quote.h"
#include "tool/check/rules.h"
#include "tool/export/csv.h"
#include "tool/import/charset.h"
#include "tool/import/names.h"

namespace vrd::tool {
namespace {

struct Row {
  int line = 0;
  std::vector<std::string> cells;
};

// RFC 4180 rows: quoted cells may hold the separator, quotes doubled and line ends.
std::vector<Row> split_rows(std::string_view text, char separator) {
  std::vector<Row> rows;
  int line = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    Row row;
    row.line = line;
    std::string cell;
    bool quoted = false, end = false;
    while (!end) {
      if (i == text.size()) {
        end = true;
        break;
      }
      const char c = text[i];
      if (quoted) {
        if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
          cell += '"';
          i += 2;
        } else if (c == '"') {
          quoted = false;
          ++i;
        } else {
          if (c == '\n') ++line;
          cell += c;
          ++i;
        }
      } else if (c == '"' && cell.empty()) {
        quoted = true;
        ++i;
      } else if (c == separator) {
        row.cells.push_back(std::move(cell));
        cell.clear();
        ++i;
      } else if (c == '\r' || c == '\n') {
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        ++i;
        ++line;
        end = true;
      } else {
        cell += c;
        ++i;
      }
    }
    row.cells.push_back(std::move(cell));
    if (row.cells.size() == 1 && row.cells[0].empty()) continue;  // a blank line
    rows.push_back(std::move(row));
  }
  return rows;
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
  std::string text;
  if (valid_utf8(b)) {
    text = std::string(b);
    out.format = "CSV, UTF-8";
  } else {
    text = Decoder(Charset::kCp1252).utf8(b, report, input_place(label, 0));
    out.format = "CSV, CP1252";
    report.add(ReportKind::kCharset, input_place(label, 0),
               std::string("the sheet is not UTF-8") +
                   (bom ? " though it starts with a byte order mark" : "") + "; read as CP1252");
  }
  const std::size_t header_end = text.find_first_of("\r\n");
  const std::string_view header = std::string_view(text).substr(0, header_end);
  const std::size_t sep = header.find_first_of(",;");
  const char separator = sep == std::string_view::npos ? ',' : header[sep];
  const bool ours = header == kCsvHeader;
  if (ours) names.read_as_written();
  std::vector<Row> rows = split_rows(text, separator);
  if (rows.empty()) return std::nullopt;
  std::map<std::string, std::size_t> column;
  for (std::size_t k = 0; k < rows[0].cells.size(); ++k) {
    column.try_emplace(text::ascii_lower(trimmed(rows[0].cells[k])), k);
  }
  if (!column.contains("surname") || !column.contains("year")) return std::nullopt;
  auto cell = [&](const Row& r, std::string_view name) -> std::string {
    auto it = column.find(std::string(name));
    if (it == column.end() || it->second >= r.cells.size()) return "";
    std::string c = r.cells[it->second];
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
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const Row& r = rows[i];
    const Place at = input_place(label, r.line);
    ++out.rows;
    try {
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
