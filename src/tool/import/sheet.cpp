#include "tool/import/sheet.h"

#include "db/format.h"
#include "text/cp437.h"
#include "text/quote.h"
#include "tool/check/rules.h"

namespace vrd::tool {

std::vector<SheetRow> split_rows(std::string_view text, char separator) {
  std::vector<SheetRow> rows;
  int line = 1, table = 0;
  std::size_t i = 0, cells = 0;
  while (i < text.size()) {
    SheetRow row;
    row.line = line;
    const std::size_t start = i;
    std::string cell;
    std::size_t length = 0;  // of the cell, kept or not
    bool quoted = false, end = false, was_quoted = false;
    int quote_line = 0;
    auto push = [&] {
      if (i - start > kMaxRowBytes) {
        std::vector<std::string>().swap(row.cells);  // the row is skipped: nothing of it is kept
      } else if (row.cells.size() < kMaxRowCells) {
        row.cells.push_back(std::move(cell));
      }
      cell.clear();
      length = 0;
    };
    auto add = [&](char c) {
      if (i - start < kMaxRowBytes) cell += c;
      ++length;
    };
    while (!end) {
      if (i == text.size()) {
        if (quoted) row.open_quote = quote_line;
        break;
      }
      const char c = text[i];
      if (quoted) {
        if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
          add('"');
          i += 2;
        } else if (c == '"') {
          quoted = false;
          ++i;
        } else {
          if (c == '\n') ++line;
          add(c);
          ++i;
        }
      } else if (c == '"' && length == 0) {
        quoted = was_quoted = true;
        quote_line = line;
        ++i;
      } else if (c == separator) {
        push();
        ++i;
      } else if (c == '\r' || c == '\n') {
        row.bytes = i - start;
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        ++i;
        ++line;
        end = true;
      } else {
        add(c);
        ++i;
      }
    }
    if (!end) row.bytes = i - start;
    if (row.too_long()) cell.clear();
    push();
    if (!row.too_long() && row.cells.size() == 1 && row.cells[0].empty() && !was_quoted) {
      if (!rows.empty() && rows.back().table == table) ++table;  // a blank line
      continue;
    }
    row.table = table;
    cells += row.cells.size();
    row.past_cells = cells > kMaxSheetCells;
    rows.push_back(std::move(row));
    if (rows.back().past_cells) break;
  }
  return rows;
}

std::string column_key(std::string_view header) {
  std::string key;
  for (char c : header) {
    if (std::string_view(" \t_-().").find(c) != std::string_view::npos) continue;
    key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return key;
}

DateRead read_sheet_date(std::string_view text, const DateOptions& options) {
  return read_date(text, options);
}

void report_column_not_read(ImportReport& report, const std::string& label, std::string_view name,
                            long values, int first_line, const std::string& first) {
  const std::string detail =
      "column " + text::quoted(name) + "\tvalues of a column the import does not read";
  report.add(ReportKind::kNotImported, input_place(label, first_line),
             values == 0 ? "no value" : text::quoted(first), detail, values);
}

int SheetTitles::cite(const std::string& cp437_title, int line) {
  if (cp437_title.empty()) return -1;
  auto [it, fresh] = index_.try_emplace(cp437_title, static_cast<int>(titles_.size()));
  if (fresh) titles_.push_back({cp437_title, line});
  return it->second;
}

void SheetTitles::finish(Imported& out, const std::vector<int>& cited, const std::string& label,
                         ImportReport& report) const {
  std::vector<long> cites(titles_.size(), 0);
  std::vector<int> lines;
  for (int c : cited) {
    if (c >= 0) ++cites[static_cast<std::size_t>(c)];
  }
  for (const Title& t : titles_) lines.push_back(t.line);
  const std::vector<std::size_t> order = source_order(cites, lines);
  std::vector<int> number(titles_.size(), 0);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const Title& t = titles_[order[k]];
    if (cites[order[k]] == 0) break;  // met only on rows that gave no record: no source
    // Every source is numbered: a volume set cites them all, one database the first 99
    // (leave_out_citations_past).
    number[order[k]] = static_cast<int>(k) + 1;
    SourceGroup g;
    g.line = t.line;
    g.lines[0] = fit_text(t.text, db::kMaxSourceLineChars, "source title",
                          input_place(label, t.line), report);
    out.source.sources.push_back(std::move(g));
  }
  if (out.source.sources.empty()) out.source.sources.push_back(placeholder_source(label));
  for (std::size_t i = 0; i < cited.size() && i < out.source.rows.size(); ++i) {
    if (cited[i] < 0) continue;
    EventRow& row = out.source.rows[i];
    const int source = number[static_cast<std::size_t>(cited[i])];
    // A month the event word cannot hold with this source (a month column past 12) is left out,
    // as the row's fitting leaves it out with a source given.
    const std::string fault =
        source <= db::kMaxCitedSource ? event_word_fault(row.month, source, row.event) : "";
    if (!fault.empty()) {
      report.add(ReportKind::kNumberLeftOut, input_place(label, row.line),
                 fault + "; the month is left out");
      row.month = 0;
    }
    row.source = source;
  }
  const std::size_t n = out.source.sources.size();
  if (n > static_cast<std::size_t>(db::kMaxCitedSource)) return;  // judged once the rest are out
  judge_source_count(
      static_cast<long>(n),
      input_place(label, n > db::kMaxSources ? out.source.sources[db::kMaxSources].line : 0),
      report.findings());
}

}  // namespace vrd::tool
