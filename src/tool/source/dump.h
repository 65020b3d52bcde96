// A database back as its readable source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/raw.h"
#include "tool/source/source.h"

namespace vrd::tool {

// The lines of events.tsv, one record each: its surname and eight fields, tab-separated, LF
// ended; a name number past the name list as "#N". Remembers which name list entries the rows
// name, for names.txt.
class EventWriter {
 public:
  explicit EventWriter(const db::RawDatabase& db);
  std::string row(const std::string& surname, std::size_t r);
  // Entries no row so far names, one a line.
  std::string unused_names() const;

 private:
  std::string name(std::int16_t n);

  const db::RawDatabase& db_;
  std::vector<bool> used_;
};

// The source of a database, UTF-8: events.tsv with its header line and one line per record in
// record order (a surname that owns no records gets a line of its own where its records would
// be), sources.txt, and names.txt listing the name list entries no record uses (empty when there
// are none). Building the result gives the same database back. Throws Error with the first
// error that check finds ("TAL1A.VRD: record 3: extra number -1 is negative"), since such a
// database would not come back the same.
SourceTexts dump_database(const db::DatabaseRead& read);
SourceTexts dump_database(const db::RawDatabase& db);

}  // namespace vrd::tool
