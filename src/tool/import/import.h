// vrdtool import: a GEDCOM family tree or a CSV sheet as a database.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tool/common/command.h"
#include "tool/common/findings.h"
#include "tool/import/gedcom_date.h"
#include "tool/import/imported.h"
#include "tool/import/report.h"

namespace vrd::tool {

// What a reader is given besides the file's bytes.
struct ImportInput {
  std::string label;                   // the file as messages name it
  std::optional<std::string> sources;  // the text of --sources FILE
  std::string sources_label;
  bool keep_case = false;  // --keep-case: names as written
  DateOptions dates;       // --month-first
  bool told = false;       // the format was named by --format
};

// One row per format: its name, what reads it (nullopt when the bytes are not of the format)
// and the paragraph of --help that describes it.
struct ImportFormat {
  std::string_view name;
  std::optional<Imported> (*read)(std::string bytes, const ImportInput& in, ImportReport& report);
  std::string_view help;
  bool takes_sources = false;
};

// The formats; without --format, a file whose first line is "0 HEAD" is the first, any other the
// second.
extern const ImportFormat kImportFormats[2];

// vrdtool import: reads a.positional[0] as a.format ("" to tell by the first line) and writes the
// database to a.positional[1], as build does. Throws a usage error for bad options or an output
// that may not be replaced, a data error for a file with nothing to import or that is neither
// format.
extern const Command kImportCommand;

}  // namespace vrd::tool
