// vrdtool export: a database as GEDCOM 5.5.1 or CSV, to a file or standard output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/raw.h"
#include "tool/common/command.h"

namespace vrd::tool {

// One row per format: its name, what writes it and the paragraph of --help that describes it.
struct ExportFormat {
  std::string_view name;
  std::string (*write)(const db::RawDatabase& db, bool bom);
  // A volume set as one text.
  std::string (*write_set)(const std::vector<const db::RawDatabase*>& volumes, bool bom);
  std::string_view help;
  bool takes_bom = false;
};

// The formats, the default first.
extern const ExportFormat kExportFormats[2];

// vrdtool export: writes the database a.positional[0] in a.format ("" for the default) to
// a.positional[1] (absent or "-": standard output). Throws a usage error for bad options or an
// existing file without --force, a data error for a database that check finds an error in.
extern const Command kExportCommand;

}  // namespace vrd::tool
