// A folder written in one step: its files go into a temporary folder beside it, synced to disk,
// which then takes the place of the old folder in one exchange (or two renames where the file
// system cannot exchange), so a failure or a power loss leaves either the old or the new folder.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "db/raw.h"

namespace vrd::tool {

// The five files of a database folder: what --force lets build, demo and import replace.
std::vector<std::string_view> database_files();

class OutputFolder {
 public:
  // Refuses with Failure unless `out` is absent or an empty folder, or, with `force`, a folder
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

// "surnames N, names N, records N, sources N".
std::string dimensions(long surnames, long names, long records, long sources);
std::string dimensions(const db::RawDatabase& d);

// Writes `d` into `folder` (after removing what a killed run of ours left beside it, said on
// `err`) and says "wrote OUT: DIMENSIONS" on `out`.
void publish_database(const db::RawDatabase& d, const std::string& out_dir, OutputFolder& folder,
                      std::ostream& out, std::ostream& err);

// Removes what a killed run left beside the output folder, and says so on `err`.
void remove_stale(const OutputFolder& folder, std::ostream& err);

}  // namespace vrd::tool
