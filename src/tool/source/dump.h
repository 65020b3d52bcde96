// A database back as its readable source.
#pragma once

#include "db/raw.h"
#include "tool/source/source.h"

namespace vrd::tool {

// The source of a database, UTF-8: events.tsv with its header line and one line per record in
// record order (a surname that owns no records gets a line of its own where its records would
// be), sources.txt, and names.txt listing the name list entries no record uses (empty when there
// are none). Building the result gives the same database back. Throws Error with the first
// error that check finds ("TAL1A.VRD: record 3: extra number -1 is negative"), since such a
// database would not come back the same.
SourceTexts dump_database(const db::DatabaseRead& read);
SourceTexts dump_database(const db::RawDatabase& db);

}  // namespace vrd::tool
