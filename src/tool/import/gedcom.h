// Reading a GEDCOM file (5.5, 5.5.1, 5.5.5, 7.0) into the rows of a database: one record per
// event, as docs/import.md maps them.
#pragma once

#include <string>

#include "tool/import/gedcom_date.h"
#include "tool/import/imported.h"
#include "tool/import/report.h"

namespace vrd::tool {

// True when the text's first line (after a byte order mark, in UTF-8 or UTF-16) is "0 HEAD".
bool looks_like_gedcom(std::string_view bytes);

// Reads the file's bytes; what it finds goes to `report` at "LABEL:LINE". With `keep_case`,
// names keep the case they are written in; `dates` says how numeric dates whose day and month
// could swap are read.
Imported import_gedcom(std::string bytes, const std::string& label, ImportReport& report,
                       bool keep_case = false, const DateOptions& dates = {});

}  // namespace vrd::tool
