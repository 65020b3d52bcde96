// A command's arguments as the command line parsed them.
#pragma once

#include <string>
#include <vector>

namespace vrd::tool {

struct Args {
  std::vector<std::string> positional;
  bool force = false;
  bool strict = false;  // warnings fail too
  std::string data;     // --data DIR, "" when not given
  std::string format;   // --format NAME, "" when not given
  bool bom = false;     // --bom
  std::string sources;  // --sources FILE, "" when not given
};

}  // namespace vrd::tool
