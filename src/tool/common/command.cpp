#include "tool/common/command.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/raw.h"
#include "text/quote.h"
#include "tool/common/findings.h"
#include "tool/common/output_folder.h"

namespace vrd::tool {

namespace fs = std::filesystem;

void usage_error(std::string_view command, const std::string& message) {
  throw Error(ErrorKind::kUsage, std::string(command), message);
}

void need_folder(const std::string& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw Error(ErrorKind::kFile, dir, "no such file or folder");
}

std::string dimensions(long surnames, long names, long records, long sources) {
  return "surnames " + std::to_string(surnames) + ", names " + std::to_string(names) +
         ", records " + std::to_string(records) + ", sources " + std::to_string(sources);
}

std::string dimensions(const db::RawDatabase& d) {
  return dimensions(static_cast<long>(d.surnames.size()), static_cast<long>(d.names.size()),
                    static_cast<long>(d.records.size()), static_cast<long>(d.sources.size()));
}

void remove_stale(const OutputFolder& folder, std::ostream& err) {
  for (const std::string& p : folder.remove_stale()) {
    err << "vrdtool: removed the temporary folder " << p << " that an interrupted run left\n";
  }
}

void publish_database(const db::RawDatabase& d, const std::string& out_dir, OutputFolder& folder,
                      std::ostream& out, std::ostream& err) {
  remove_stale(folder, err);
  folder.publish([&](const std::string& dir) { db::write_database(d, dir); });
  out << "wrote " << text::shown(out_dir) << ": " << dimensions(d) << '\n';
}

Error findings_failure(const std::string& dir, const Findings& f) {
  return Error(ErrorKind::kData, dir,
               std::to_string(f.errors()) + (f.errors() == 1 ? " error, " : " errors, ") +
                   std::to_string(f.warnings()) + (f.warnings() == 1 ? " warning" : " warnings") +
                   (f.errors() == 0 ? " (--strict)" : ""));
}

}  // namespace vrd::tool
