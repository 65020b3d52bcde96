// vrdtool's command line: one table of subcommands, which also prints the usage.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vrd::tool {

// Runs vrdtool with the arguments after the program name and returns the exit status: 0 ok,
// 1 bad data or a file that cannot be read or written (or a failed check), 2 bad usage, 70 an
// internal fault. Errors go to `err` as "vrdtool: error: ...". What goes to `out` is checked at
// the end, for every command: when it could not all be written (`out` over an FdOutput also gives
// the reason, and is closed), that is the error and the status is 1 at least.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vrd::tool
