// Turns a database source into the database it describes.
#pragma once

#include "db/raw.h"
#include "tool/source.h"

namespace vrd::tool {

// Surnames and names are sorted by their code page 437 bytes; records are grouped by surname in
// surname order and, within a surname, ordered by given name number, keeping their source order
// otherwise; the index tables follow from that. Throws Failure for whatever the five files cannot
// hold: counts past 32767, texts that cannot be packed, no records, a last surname without records.
db::RawDatabase build_database(const Source& source, const SourceLabels& labels);

// Parses, then builds.
db::RawDatabase build_database(const SourceTexts& texts, const SourceLabels& labels);

}  // namespace vrd::tool
