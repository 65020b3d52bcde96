// What the two sheet readers share (a spreadsheet's own columns, Gramps' CSV export): rows of
// cells, header names compared loosely, dates of one cell, and sources titled by a text.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tool/common/findings.h"
#include "tool/import/gedcom_date.h"
#include "tool/import/imported.h"
#include "tool/import/report.h"

namespace vrd::tool {

// The longest row read, line ends inside quotes included: of a longer one no cell is kept past
// that, and it is skipped with a warning (a longer header refuses the sheet).
inline constexpr std::size_t kMaxRowBytes = 65536;
// The most cells kept of a row (the rest are extra columns, ignored) and of a sheet (at some 40
// bytes each): a sheet with more is refused at the row that passes them.
inline constexpr std::size_t kMaxRowCells = 1024;
inline constexpr std::size_t kMaxSheetCells = std::size_t{1} << 22;

struct SheetRow {
  int line = 0;
  int table = 0;  // tables are separated by blank lines
  std::vector<std::string> cells;
  std::size_t bytes = 0;  // the row's length, line ends inside quotes included
  int open_quote = 0;     // the line of a quote the file ends inside, or 0
  bool too_long() const { return bytes > kMaxRowBytes; }
  bool past_cells = false;  // the sheet's cells pass kMaxSheetCells here: the last row split
};

// RFC 4180 rows: quoted cells may hold the separator, doubled quotes and line ends. A blank line
// starts the next table. Memory stays within kMaxRowBytes a row and kMaxSheetCells in all
// whatever the sheet.
std::vector<SheetRow> split_rows(std::string_view text, char separator);

// A header cell as it is compared: ASCII letters lowered; blanks, "_", "-", "(", ")" and "."
// dropped, so that "Given name(s)", "GIVEN_NAMES" and "given-names" are one name.
std::string column_key(std::string_view header);

// The date of one cell ("12 Mar 1851", "12/03/1851", "1851-03-12", "March 1851", "abt 1850"),
// as the import's date reader reads it.
DateRead read_sheet_date(std::string_view text, const DateOptions& options);

// A column the import does not read, as the summary names it: its `values` (cells that hold one)
// and the first of them, at `first_line` (the header's line when it has none).
void report_column_not_read(ImportReport& report, const std::string& label, std::string_view name,
                            long values, int first_line, const std::string& first);

// Sources titled by a text of the sheet (a source, register or place column): each distinct
// title one source, numbered by how many records cite it, most first, as GEDCOM import numbers
// its sources.
class SheetTitles {
 public:
  // The title's index; -1 for an empty title (no source).
  int cite(const std::string& cp437_title, int line);
  // Numbers the sources by the rows that cite them, sets each row's source from `cited` (an index
  // per row of out.source.rows, -1 for none) and adds the sources to `out`; a sheet without
  // titles gets the placeholder.
  void finish(Imported& out, const std::vector<int>& cited, const std::string& label,
              ImportReport& report) const;

 private:
  struct Title {
    std::string text;
    int line = 0;
  };
  std::vector<Title> titles_;
  std::map<std::string, int> index_;
};

}  // namespace vrd::tool
