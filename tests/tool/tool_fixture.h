// Temporary folders, a small canonical database source, and ways of running vrdtool.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"

namespace vrd::test {

void write_file(const std::string& path, std::string_view text);
std::string read_file(const std::string& path);
// Names in a folder, sorted; hidden ones (temporary folders) included.
std::vector<std::string> entries(const std::string& dir);

// A source in the form dump writes: sorted, header line, a surname without records, a name no
// record uses, characters beyond ASCII, ties within a surname.
inline constexpr std::string_view kSampleEvents =
    "surname\tgiven\tday\tmonth\tyear\tevent\tsecond\textra\tsource\n"
    "D'Arcy\tAnn\t1\t1\t1700\tb\tJohn\t\t1\n"
    "Dabney\t\n"
    "DeLong\tJohn\t29\t2\t1704\td\t\t71\t2\n"
    "Delong\tAnn\t\t\t1800\tm\tJohn\t\t\n"
    "Delong\tAnn\t5\t\t1801\tc\t\t\t1\n"
    "Delong\tZoë\t31\t12\t1899\tk\tAnn\t32767\t2\n"
    "Müller\tJohn\t15\t6\t1850\tl\t\t\t2\n";
inline constexpr std::string_view kSampleSources =
    "St Mary, Ashcombe PR\nParish of Ashcombe\n1598-1837\nBaptisms and burials.\n"
    "\n"
    "Église française\nDunmere\n\nEntries in French.\n";
inline constexpr std::string_view kSampleNames = "Xavier\n";

// Writes the three files into `dir` (names.txt only when `names` is not empty).
void write_source(const std::string& dir, std::string_view events = kSampleEvents,
                  std::string_view sources = kSampleSources, std::string_view names = kSampleNames);

struct ToolRun {
  int status = -1;
  std::string out, err;
};
// vrdtool's entry point, in this process.
ToolRun run_tool(const std::vector<std::string>& args);
// The built vrdtool binary.
ToolRun run_binary(const std::vector<std::string>& args);

}  // namespace vrd::test
