// Checks a database folder against every rule the viewer relies on, reading the files the way the
// viewer does, and reports each violation found without stopping at the first. It also reports
// texts that no database source can hold, so that dump takes every database it accepts. A missing
// file stops only the checks that need it.
#pragma once

#include <string>
#include <vector>

namespace vrd::tool {

struct CheckReport {
  // Each "FILE: where: what", e.g. "TAL1A.VRD: record 17: month 13 outside 0..12".
  std::vector<std::string> violations;
  // What the files hold (whole records, lines, four-line groups); 0 for a missing file.
  long surnames = 0, names = 0, records = 0, sources = 0;
};

CheckReport check_database(const std::string& dir);

}  // namespace vrd::tool
