// Turns a database source into the database it describes.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "db/raw.h"
#include "tool/common/command.h"
#include "tool/common/findings.h"
#include "tool/source/source.h"

namespace vrd::tool {

// Surnames and names are sorted by their code page 437 bytes; records are grouped by surname in
// surname order and, within a surname, ordered by given name number, keeping their source order
// otherwise; the index tables follow from that. Records every error and warning in `findings`
// (what the five files cannot hold: counts past 32767, texts that cannot be packed, no records, a
// last surname without records, a name number inside the name list) and gives no database when
// there is an error.
std::optional<db::RawDatabase> build_database(const Source& source, const SourceLabels& labels,
                                              Findings& findings);

// Parses, then builds.
std::optional<db::RawDatabase> build_database(const SourceTexts& texts, const SourceLabels& labels,
                                              Findings& findings);

// Parses and builds a source that must have no error (the demo, tests): throws Error with the
// first error.
db::RawDatabase build_database(const SourceTexts& texts, const SourceLabels& labels);

// The five database files, the only ones --force replaces in a database folder.
std::vector<std::string_view> database_files();

// vrdtool build and vrdtool dump.
extern const Command kBuildCommand;
extern const Command kDumpCommand;

}  // namespace vrd::tool
