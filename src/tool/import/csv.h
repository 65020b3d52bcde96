// Reading a CSV sheet (one row per record, columns by header name) into the rows of a database.
#pragma once

#include <optional>
#include <string>

#include "tool/import/imported.h"
#include "tool/import/report.h"

namespace vrd::tool {

// Reads the sheet's bytes: UTF-8 with or without a byte order mark, else CP1252 (a warning);
// "," or ";" as the header's first separator shows. `sources`, when given, is the text of a
// sources.txt whose sources the `source` column numbers; otherwise `source_title` titles them.
// Returns nullopt when the first line names no `surname` and `year` column (not a sheet). A
// sheet whose header is our export's is read as written; with `keep_case`, names keep the case
// they are written in.
std::optional<Imported> import_csv(std::string bytes, const std::string& label,
                                   const std::optional<std::string>& sources,
                                   const std::string& sources_label, ImportReport& report,
                                   bool keep_case = false);

}  // namespace vrd::tool
