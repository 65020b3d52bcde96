// check on five files cut from one input (TAL1A..TAL1E; pieces not given are missing files). It
// reports without crashing, quotes no control character, and what it finds no error in dumps and
// builds back to the same database.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/raw.h"
#include "support/fuzz_support.h"
#include "support/round_trip.h"
#include "tool/check/check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& dir = vrd::fuzz::scratch("check");
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  vrd::fuzz::write_database_files(dir, vrd::fuzz::cut(input, 5));
  const vrd::db::DatabaseRead read = vrd::db::read_files(dir);
  const vrd::tool::CheckReport report = vrd::tool::check_read(read);
  vrd::fuzz::expect_clean_lines(report.findings);
  if (report.findings.errors() == 0) vrd::fuzz::expect_round_trip(dir, read, "rebuilt");
  return 0;
}
