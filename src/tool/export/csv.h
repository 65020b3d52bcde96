// A database as CSV (RFC 4180: CRLF line ends, cells quoted where needed), UTF-8, for
// spreadsheets and scripts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/raw.h"

namespace vrd::tool {

// The first column of a volume set's rows, before the others.
inline constexpr std::string_view kCsvVolumeColumn = "volume";
inline constexpr std::string_view kCsvHeader =
    "record,surname,given,event,day,month,year,date,second_name,extra,source,source_title";

// The header, then one row per record in record order: the texts as the viewer shows them
// (code page 437 glyphs as UTF-8; a name number past the name list gives an empty name), the
// event letter, day, month and source as numbers (empty for none), the extra number (empty for
// 0), the record line's date text trimmed, and the title of the cited source (empty for none).
// A cell beginning with "=", "+", "-", "@" or "'" gets one "'" before it, so that a spreadsheet
// shows it as text; dropping one leading "'" from every cell that has one gives the text back.
// `bom` starts the text with a UTF-8 byte order mark. Every field is taken as it is: the caller
// refuses a database that check finds an error in.
std::string csv_text(const db::RawDatabase& db, bool bom);
// A volume set: a first column "volume" with each row's volume number, the rows of each volume
// in turn.
std::string csv_set_text(const std::vector<const db::RawDatabase*>& volumes, bool bom);

// The pieces of csv_text: the header line (after the mark with `bom`), the cells of record r
// (one per column of kCsvHeader, before quoting; `scan` serves the records in order), and one row
// of cells quoted and guarded, appended to `out` with its line end.
std::string csv_header(bool bom);
// The header of a volume set's CSV, without its line end: "volume," and kCsvHeader.
std::string csv_set_columns();
std::vector<std::string> csv_cells(const db::RawDatabase& db, long r, db::SurnameScan& scan);
// The first `quoted` cells are quoted whatever they hold (stats quotes every text field).
void csv_row(std::string& out, const std::vector<std::string>& cells, std::size_t quoted = 0);

}  // namespace vrd::tool
