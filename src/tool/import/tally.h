// What an import skipped or changed, counted by kind with the first example, for its summary.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vrd::tool {

class Tallies {
 public:
  struct Entry {
    std::string kind;
    long count = 0;
    std::string example;  // UTF-8, as the summary quotes it
  };

  void add(const std::string& kind, const std::string& example, long n = 1);
  long count(const std::string& kind) const;
  // In the order the kinds were first met.
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  std::map<std::string, std::size_t> index_;
};

}  // namespace vrd::tool
