#include "tool/export/csv.h"

#include <vector>

#include "db/events.h"
#include "text/cp437.h"
#include "text/quote.h"
#include "tool/export/dates.h"
#include "tool/source/source.h"

namespace vrd::tool {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kCrLf = "\r\n";

std::string number_or_empty(int v) {
  return v == 0 ? std::string() : std::to_string(v);
}

// One cell: guarded against formulas, then quoted when it holds a comma, a quote or a line end,
// or begins or ends with a blank (which some readers trim).
void cell(std::string& out, std::string text, bool always) {
  if (!text.empty() && std::string_view("=+-@'").find(text[0]) != std::string_view::npos) {
    text.insert(0, 1, '\'');
  }
  const bool quoted = always || text.find_first_of(",\"\r\n") != std::string::npos ||
                      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quoted) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

void csv_row(std::string& out, const std::vector<std::string>& cells, std::size_t quoted) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += ',';
    cell(out, cells[i], i < quoted);
  }
  out += kCrLf;
}

std::vector<std::string> csv_cells(const db::RawDatabase& db, long r, db::SurnameScan& scan) {
  const db::DecodedRecord d = db::decode_record(db, r, scan);
  const bool cited = d.source >= 1 && static_cast<std::size_t>(d.source) <= db.sources.size();
  return {std::to_string(r),
          text::cp437_to_utf8(d.surname),
          text::cp437_to_utf8(d.given),
          std::string(db::kEventLetters[static_cast<std::size_t>(d.code)]),
          number_or_empty(d.day),
          number_or_empty(d.month),
          std::to_string(d.year),
          db::trim(db::date_text(d.day, d.month, d.year)),
          text::cp437_to_utf8(d.second),
          number_or_empty(d.extra),
          number_or_empty(d.source),
          cited ? text::cp437_to_utf8(db.sources[static_cast<std::size_t>(d.source) - 1][0])
                : std::string()};
}

std::string csv_header(bool bom) {
  return (bom ? std::string(kBom) : std::string()) + std::string(kCsvHeader) + std::string(kCrLf);
}

std::string csv_set_columns() {
  return std::string(kCsvVolumeColumn) + "," + std::string(kCsvHeader);
}

std::string csv_text(const db::RawDatabase& db, bool bom) {
  std::string out = csv_header(bom);
  db::SurnameScan scan;
  for (long r = 1; r <= static_cast<long>(db.records.size()); ++r) {
    csv_row(out, csv_cells(db, r, scan));
  }
  return out;
}

std::string csv_set_text(const std::vector<const db::RawDatabase*>& volumes, bool bom) {
  std::string out =
      (bom ? std::string(kBom) : std::string()) + csv_set_columns() + std::string(kCrLf);
  for (std::size_t v = 0; v < volumes.size(); ++v) {
    db::SurnameScan scan;
    for (long r = 1; r <= static_cast<long>(volumes[v]->records.size()); ++r) {
      std::vector<std::string> cells = csv_cells(*volumes[v], r, scan);
      cells.insert(cells.begin(), std::to_string(v + 1));
      csv_row(out, cells);
    }
  }
  return out;
}

}  // namespace vrd::tool
