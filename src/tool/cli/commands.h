// The handlers of vrdtool's subcommands.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tool/common/args.h"

namespace vrd::tool {

// Each returns the exit status or throws Failure.
int build_command(const Args& a, std::ostream& out, std::ostream& err);
int dump_command(const Args& a, std::ostream& out, std::ostream& err);
int check_command(const Args& a, std::ostream& out, std::ostream& err);
int demo_command(const Args& a, std::ostream& out, std::ostream& err);

}  // namespace vrd::tool
