// vrdtool import of a CSV sheet and, after the cut line, a sources.txt for --sources: build gives
// a database exactly when it finds no error, check finds no error in it, and no finding quotes a
// control character.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "db/raw.h"
#include "support/fuzz_support.h"
#include "support/round_trip.h"
#include "tool/check/check.h"
#include "tool/import/csv.h"
#include "tool/source/build.h"

namespace tool = vrd::tool;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto pieces = vrd::fuzz::cut(input, 2);
  std::optional<std::string> sources;
  if (pieces.size() > 1) sources = std::string(pieces[1]);
  tool::Findings findings;
  std::optional<tool::Imported> im =
      tool::import_csv(std::string(pieces[0]), "in.csv", sources, "sources.txt", findings);
  vrd::fuzz::expect_clean_lines(findings);
  if (!im || im->source.rows.empty()) return 0;
  const std::optional<vrd::db::RawDatabase> built = tool::build_database(
      im->source, tool::SourceLabels{"in.csv", "sources.txt", "in.csv"}, findings);
  vrd::fuzz::expect_clean_lines(findings);
  FUZZ_CHECK(built.has_value() == (findings.errors() == 0),
             std::to_string(findings.errors()) + " errors");
  if (!built) return 0;
  const std::string& dir = vrd::fuzz::scratch("imported");
  vrd::db::write_database(*built, dir);
  const tool::CheckReport report = tool::check_read(vrd::db::read_files(dir));
  std::string lines;
  for (const std::string& l : report.findings.lines()) lines += l + "\n";
  FUZZ_CHECK(report.findings.errors() == 0, "check finds errors in what import made:\n" + lines);
  return 0;
}
