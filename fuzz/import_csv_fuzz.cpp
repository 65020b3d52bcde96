// vrdtool import of a CSV sheet and, after the cut line, a sources.txt for --sources: build gives
// a database exactly when it finds no error, check finds no error in it, and no finding quotes a
// control character. A sheet refused whole (no surname or date column) is an error of its own.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "db/raw.h"
#include "support/fuzz_support.h"
#include "support/round_trip.h"
#include "text/error.h"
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
  tool::ImportReport report(findings);
  std::optional<tool::Imported> im;
  try {
    im = tool::import_csv(std::string(pieces[0]), "in.csv", sources, "sources.txt", report);
  } catch (const vrd::text::Error&) {
    return 0;
  }
  vrd::fuzz::expect_clean_lines(findings);
  if (!im || im->source.rows.empty()) return 0;
  vrd::fuzz::expect_builds_clean(im->source, tool::SourceLabels{"in.csv", "sources.txt", "in.csv"},
                                 findings);
  return 0;
}
