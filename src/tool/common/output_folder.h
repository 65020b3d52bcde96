// A folder written in one step: its files go into a temporary folder beside it, synced to disk,
// which then takes the place of the old folder in one exchange (or two renames where the file
// system cannot exchange), so a failure or a power loss leaves either the old or the new folder.
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vrd::tool {

// Names beside an output OUT for our temporary folders and files: ".OUT.TAG-" before "PID-N".
// Where that would pass the file system's 255-byte limit of a name, OUT is cut and a hash of all
// of it added (".OU~0123456789abcdef.TAG-"), so that the name keeps the PID and still belongs to
// OUT alone.
inline constexpr std::size_t kNameMax = 255;
inline constexpr std::size_t kPidRoom = 24;  // "PID-N": two numbers of up to 11 digits and a dash
std::string temporary_prefix(const std::string& name, std::string_view tag);

// Whether `entry` is a temporary name of one of `tags` for `name`, in either form, of a process
// that has ended.
bool is_stale(const std::string& entry, const std::string& name,
              std::initializer_list<std::string_view> tags);

// `name` in the folder that holds `path` ("." for a bare name); the folder itself for "".
std::filesystem::path beside(const std::filesystem::path& path, const std::string& name);

// Throws a file error unless the folder that holds `path` is there: "folder DIR does not exist",
// or why it cannot be used (a name too long, no permission), or that it is no folder.
void need_parent_folder(const std::filesystem::path& path);

// Among the names an output folder may replace: the numbered folders of a volume set ("1", "2",
// ...), each holding only the other names' regular files.
inline constexpr std::string_view kVolumeFolders = "#/";

class OutputFolder {
 public:
  // Refuses with Error unless `out` is absent or an empty folder, or, with `force`, a folder
  // holding only regular files named in `replaceable` (so --force never deletes anything else).
  // Its parent folder must exist.
  OutputFolder(const std::string& out, bool force, std::vector<std::string_view> replaceable);

  // Removes the temporary folders beside `out` that a killed run of ours left (named after
  // `out`, either form, of a process that has ended, holding only files we write): those a build
  // writes into, and those the two-rename replace keeps the old folder in. Returns their paths.
  std::vector<std::string> remove_stale() const;

  // Lets `fill` write the files into a fresh temporary folder, checks `out` again as the
  // constructor did, then puts the new folder in its place. Only the files named in
  // `replaceable` and our own temporary folders are ever removed. Whatever `fill` throws is
  // passed on after the temporary folder is removed.
  void publish(const std::function<void(const std::string& dir)>& fill);

 private:
  void check_replaceable();
  void discard(const std::filesystem::path& tmp, bool swapped) const;

  std::string display_;  // `out` as given, for messages
  std::filesystem::path out_;
  bool force_ = false;
  std::vector<std::string_view> replaceable_;
  bool exists_ = false;
};

}  // namespace vrd::tool
