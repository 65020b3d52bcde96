/*
 * Runs the tool on the arguments after the program name, with buffered standard output, and
 * returns its status.
 */
#include <unistd.h>

#include <iostream>

#include "tool/cli/cli.h"
#include "tool/cli/output.h"

int main(int argc, char** argv) {
  vrd::tool::FdOutput buffer(STDOUT_FILENO);
  std::ostream out(&buffer);
  return vrd::tool::run(std::vector<std::string>(argv + 1, argv + argc), out, std::cerr);
}
