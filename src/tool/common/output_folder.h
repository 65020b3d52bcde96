// A folder written in one step: its files go into a temporary folder beside it, synced to disk,
// which then takes the place of the old folder in one exchange (or two renames where the file
// system cannot exchange), so a failure or a power loss leaves either the old or the new folder.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vrd::tool {

class OutputFolder {
 public:
  // Refuses with Error unless `out` is absent or an empty folder, or, with `force`, a folder
  // holding only regular files named in `replaceable` (so --force never deletes anything else).
  // Its parent folder must exist.
  OutputFolder(const std::string& out, bool force, std::vector<std::string_view> replaceable);

  // Removes the temporary folders beside `out` that a killed run of ours left (named after
  // `out`, of a process that has ended, holding only files we write); returns their paths.
  std::vector<std::string> remove_stale() const;

  // Lets `fill` write the files into a fresh temporary folder, checks `out` again as the
  // constructor did, then puts the new folder in its place. Only the files named in
  // `replaceable` and our own temporary folders are ever removed. Whatever `fill` throws is
  // passed on after the temporary folder is removed.
  void publish(const std::function<void(const std::string& dir)>& fill);

 private:
  void check_replaceable();
  void discard(const std::filesystem::path& tmp, bool swapped) const;

  std::string shown_;  // `out` as given, for messages
  std::filesystem::path out_;
  bool force_ = false;
  std::vector<std::string_view> replaceable_;
  bool exists_ = false;
};

}  // namespace vrd::tool
