// The 1990 census name frequency lists in data/: "NAME freq cum rank" a line, names in capitals.
#pragma once

#include <string>
#include <vector>

namespace vrd::tool {

struct CensusName {
  std::string name;   // in capitals, as published
  int frequency = 0;  // in thousandths of a percent: "1.006" is 1006
  int rank = 0;
};

// The lines of `path` in file order. Throws Error naming the line of a malformed one.
std::vector<CensusName> read_census(const std::string& path);

// "SMITH" -> "Smith".
std::string title_case(std::string_view caps);

}  // namespace vrd::tool
