// Reading a CSV sheet (one row per record, columns by header name) into the rows of a database.
#pragma once

#include <optional>
#include <string>

#include "tool/import/gedcom_date.h"
#include "tool/import/imported.h"
#include "tool/import/report.h"

namespace vrd::tool {

// Reads the sheet's bytes: UTF-8 with or without a byte order mark, else CP1252 (a warning);
// tab-separated when the header holds a tab or the file is a .tsv, else "," or ";" as the
// header's first separator shows. Columns by header name (docs/import.md has the names); Gramps'
// CSV export by its tables. `sources`, when given, is the text of a sources.txt whose sources the
// `source` column numbers. Returns nullopt when the first line names no column a sheet has (not
// a sheet), unless `told` (--format csv); throws a data error naming the columns found and the
// ones expected when no column gives a surname or none a date. A sheet whose header is our
// export's is read as written, and our export of a volume set's gives each row's volume and each
// volume's sources (row_volume, source_volume); with `keep_case`, names keep the case they are
// written in.
std::optional<Imported> import_csv(std::string bytes, const std::string& label,
                                   const std::optional<std::string>& sources,
                                   const std::string& sources_label, ImportReport& report,
                                   bool keep_case = false, bool told = false,
                                   const DateOptions& dates = {});

}  // namespace vrd::tool
