// Reading a GEDCOM file (5.5, 5.5.1, 5.5.5, 7.0) into the rows of a database: one record per
// event, as docs/import.md maps them.
#pragma once

#include <string>

#include "tool/common/findings.h"
#include "tool/import/gedcom_date.h"
#include "tool/import/imported.h"

namespace vrd::tool {

// True when the text's first line (after a byte order mark, in UTF-8 or UTF-16) is "0 HEAD".
bool looks_like_gedcom(std::string_view bytes);

// Reads the file's bytes; warnings and errors go to `findings` at "LABEL:LINE". `dates` says how
// numeric dates whose day and month could swap are read.
Imported import_gedcom(std::string bytes, const std::string& label, Findings& findings,
                       const DateOptions& dates = {});

}  // namespace vrd::tool
