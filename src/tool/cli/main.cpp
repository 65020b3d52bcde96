#include <iostream>

#include "tool/cli/cli.h"

int main(int argc, char** argv) {
  return vrd::tool::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
