// A folder written in one step: its files go into a temporary folder beside it, which is then
// renamed into place, so a failure part-way leaves nothing half-written.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vrd::tool {

class OutputFolder {
 public:
  // Refuses with Failure unless `out` is absent or an empty folder, or, with `force`, a folder
  // holding only regular files named in `replaceable` (so --force never deletes anything else).
  // Its parent folder must exist.
  OutputFolder(const std::string& out, bool force, std::vector<std::string_view> replaceable);

  // Lets `fill` write the files into a fresh temporary folder, then puts that folder in place of
  // `out`. Whatever `fill` throws is passed on after the temporary folder is removed.
  void publish(const std::function<void(const std::string& dir)>& fill);

 private:
  std::string shown_;  // `out` as given, for messages
  std::filesystem::path out_;
  bool exists_ = false;
};

}  // namespace vrd::tool
