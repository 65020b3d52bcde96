// The handlers of vrdtool's subcommands.
#pragma once

#include <ostream>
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
};

// Each returns the exit status or throws Failure.
int build_command(const Args& a, std::ostream& out, std::ostream& err);
int dump_command(const Args& a, std::ostream& out, std::ostream& err);
int check_command(const Args& a, std::ostream& out, std::ostream& err);
int demo_command(const Args& a, std::ostream& out, std::ostream& err);

}  // namespace vrd::tool
