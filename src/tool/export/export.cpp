#include "tool/export/export.h"

#include <filesystem>
#include <string>

#include "db/raw.h"
#include "tool/check/check.h"
#include "text/quote.h"
#include "tool/common/failure.h"
#include "tool/export/csv.h"
#include "tool/export/gedcom.h"
#include "tool/export/output_file.h"

namespace vrd::tool {

namespace fs = std::filesystem;

int export_command(const Args& a, std::ostream& out, std::ostream&) {
  const std::string format = a.format.empty() ? "gedcom" : a.format;
  if (format != "gedcom" && format != "csv") {
    throw Failure("export: unknown format " + text::quoted(format) + "; use gedcom or csv",
                  kExitUsage);
  }
  if (a.bom && format != "csv") throw Failure("export: --bom needs --format csv", kExitUsage);
  const std::string& dir = a.positional[0];
  const std::string file = a.positional.size() > 1 ? a.positional[1] : "-";
  if (a.force && file == "-") throw Failure("export: --force needs an output file", kExitUsage);
  const OutputFile target(file, a.force);

  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw Failure(shown_path(dir) + ": no such file or folder");
  const db::DatabaseRead read = db::read_files(dir);
  const CheckReport report = check_read(read);
  if (report.findings.errors() > 0) {
    const Finding f = report.findings.first_error();
    throw Failure(shown_path(dir) + "/" + f.place.text + ": " + f.message +
                  " (vrdtool check lists every fault)");
  }
  target.write(format == "csv" ? csv_text(read.db, a.bom) : gedcom_text(read.db), out);
  if (!target.standard_output()) {
    const std::size_t records = read.db.records.size(), sources = read.db.sources.size();
    out << "wrote " << shown_path(file) << ": " << records
        << (records == 1 ? " record, " : " records, ") << sources
        << (sources == 1 ? " source\n" : " sources\n");
  }
  return kExitOk;
}

}  // namespace vrd::tool
