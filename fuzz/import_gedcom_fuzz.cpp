// vrdtool import of GEDCOM bytes, through build and check: import never fails but with findings;
// build gives a database exactly when it finds no error; check finds no error in that database;
// no finding quotes a control character.
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/fuzz_support.h"
#include "support/round_trip.h"
#include "tool/import/gedcom.h"

namespace tool = vrd::tool;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  tool::Findings findings;
  tool::ImportReport report(findings);
  const tool::Imported im = tool::import_gedcom(std::move(input), "in.ged", report);
  vrd::fuzz::expect_clean_lines(findings);
  FUZZ_CHECK(findings.errors() == 0, "reading GEDCOM reports an error");
  if (im.source.rows.empty()) return 0;
  vrd::fuzz::expect_builds_clean(im.source, tool::SourceLabels{"in.ged", "in.ged", "in.ged"},
                                 findings);
  return 0;
}
