// A database back as its readable source.
#pragma once

#include "db/raw.h"
#include "tool/source.h"

namespace vrd::tool {

// The source of `db`, UTF-8: events.tsv with its header line and one line per record in record
// order (a surname that owns no records gets a line of its own where its records would be),
// sources.txt, and names.txt listing the name list entries no record uses (empty when there are
// none). Building the result gives `db` back when `db` is in the order the build writes.
// Throws Failure when the first-record table does not give every record a surname, or a field
// cannot be written so that it reads back as the same number (negative values, name numbers
// outside the name list).
SourceTexts dump_database(const db::RawDatabase& db);

}  // namespace vrd::tool
