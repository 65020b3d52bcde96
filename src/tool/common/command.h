// A vrdtool command: its row of the command table, the arguments it is run with, and what the
// commands share (reading source files, publishing an output folder, failing on findings).
#pragma once

#include <cstddef>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/error.h"

namespace vrd::db {
struct RawDatabase;
}

namespace vrd::tool {

class Findings;
class OutputFolder;

using text::Error;
using text::ErrorKind;
using text::kExitOk;

// A command's arguments as the command line parsed them.
struct Args {
  std::vector<std::string> positional;
  bool force = false;
  bool strict = false;  // warnings fail too
  std::string data;     // --data DIR, "" when not given
  std::string format;   // --format NAME, "" when not given
  bool bom = false;     // --bom
  std::string sources;  // --sources FILE, "" when not given
  // The command's own options (Takes::options) in the order given: name and value ("" for a
  // flag).
  std::vector<std::pair<std::string, std::string>> options;
};

// An option of one command alone: "--surname" with a value, "--count" without.
struct Option {
  std::string_view name;
  bool value = false;
};

// The options a command takes besides --help.
struct Takes {
  bool force = false, strict = false, data = false, bom = false, sources = false;
  // The names --format takes (none: the command takes no --format), the names of the command's
  // format table; the first is the default where the command has one.
  std::span<const std::string_view> formats{};
  std::span<const Option> options{};  // the command's own
};

// One row of the command table. The handler returns the exit status or throws Error.
struct Command {
  std::string_view name;
  std::string_view summary;  // one line, for the list of commands
  std::string_view usage;    // the arguments, after "vrdtool NAME "
  std::string_view help;     // for --help, below the usage and the summary
  int (*handler)(const Args& a, std::ostream& out, std::ostream& err);
  std::size_t min_args = 1, max_args = 1;
  Takes takes{};
  int failure_status = 0;  // the exit status of every usage, data and file error; 0: by kind
};

// Throws a usage error naming the command: "NAME: MESSAGE".
[[noreturn]] void usage_error(std::string_view command, const std::string& message);

// Writes `bytes` as the file `path`, replacing it; throws a file error naming the path with the
// system's reason ("No space left on device") when any of it cannot be written or the close fails.
void write_file(const std::string& path, std::string_view bytes);

// Throws a file error unless `dir` is a folder.
void need_folder(const std::string& dir);

// "surnames 3545, names 1795, records 21284, sources 25".
std::string dimensions(long surnames, long names, long records, long sources);
std::string dimensions(const db::RawDatabase& d);

// Removes what a killed run left beside the output folder, says so on `err`, then writes the
// database into the folder and says "wrote OUT: DIMENSIONS" on `out`.
void publish_database(const db::RawDatabase& d, const std::string& out_dir, OutputFolder& folder,
                      std::ostream& out, std::ostream& err);
void remove_stale(const OutputFolder& folder, std::ostream& err);

// The error of a command that fails on its findings: "DIR: 2 errors, 1 warning".
Error findings_failure(const std::string& dir, const Findings& f);

}  // namespace vrd::tool
