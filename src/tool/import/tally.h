// What an import skipped or changed, counted by kind with the first example, for its summary.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vrd::tool {

class Tallies {
 public:
  struct Entry {
    std::string kind;
    long count = 0;
    std::string example;  // UTF-8, as the summary quotes it
  };

  // At most this many kinds are told apart; the rest are counted together as kFurtherKinds,
  // with the first of them as the example, so that memory stays bounded whatever the file.
  static constexpr std::size_t kMaxKinds = 1000;
  static constexpr std::string_view kFurtherKinds = "of further kinds";

  void add(const std::string& kind, const std::string& example, long n = 1);
  long count(const std::string& kind) const;
  // In the order the kinds were first met.
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  std::map<std::string, std::size_t> index_;
};

}  // namespace vrd::tool
