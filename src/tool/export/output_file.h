// Where export writes: standard output, a regular file written whole or not at all, or a pipe
// or device written directly.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

namespace vrd::tool {

// A path for a message: as given, or in quotes with its control characters as U+XXXX.
std::string display_path(const std::string& path);

class OutputFile {
 public:
  // `file` "" or "-" is standard output. Refuses with Error, before anything is written, an
  // existing regular file or a symbolic link to nothing without `force` and a folder (status 2),
  // and a file in a folder that does not exist (status 1). A link to a file is followed; a link to
  // nothing is replaced itself.
  OutputFile(const std::string& file, bool force);

  bool standard_output() const { return kind_ == Kind::kStandardOutput; }

  // Writes `bytes` to `out` for standard output (checked when the command ends, as all of it is);
  // to a new or regular file through a temporary file beside it, renamed over it at the end
  // (keeping the mode of the file it replaces); directly to anything else. Throws Error when
  // writing fails, leaving no temporary file.
  void write(std::string_view bytes, std::ostream& out) const;

 private:
  enum class Kind { kStandardOutput, kReplaced, kDirect };
  std::string display_;  // `file` as given, for messages
  std::filesystem::path path_;
  Kind kind_ = Kind::kStandardOutput;
  bool exists_ = false;
};

}  // namespace vrd::tool
