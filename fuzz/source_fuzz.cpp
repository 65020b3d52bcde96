// vrdtool's readable source, cut from one input into events.tsv, sources.txt and names.txt, through
// build -> check -> dump -> build. Build gives a database exactly when it finds no error, and the
// files it writes hold that database; check finds no error in it; its dump builds back to it and
// dumps to the same text again. No finding quotes a control character.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/raw.h"
#include "support/fuzz_support.h"
#include "support/read_database.h"
#include "support/round_trip.h"
#include "tool/check/check.h"
#include "tool/source/build.h"
#include "tool/source/dump.h"

namespace tool = vrd::tool;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto pieces = vrd::fuzz::cut(input, 3);
  tool::SourceTexts texts;
  texts.events = pieces[0];
  if (pieces.size() > 1) texts.sources = pieces[1];
  if (pieces.size() > 2) texts.names = pieces[2];

  tool::Findings findings;
  const std::optional<vrd::db::RawDatabase> built =
      tool::build_database(texts, tool::SourceLabels::in("src"), findings);
  vrd::fuzz::expect_clean_lines(findings);
  FUZZ_CHECK(built.has_value() == (findings.errors() == 0),
             std::to_string(findings.errors()) + " errors");
  if (!built) return 0;

  const std::string& dir = vrd::fuzz::scratch("built");
  vrd::db::write_database(*built, dir);
  FUZZ_CHECK(vrd::test::read_database(dir) == *built, "the files hold another database");
  const vrd::db::DatabaseRead read = vrd::db::read_files(dir);
  const tool::CheckReport report = tool::check_read(read);
  std::string lines;
  for (const std::string& l : report.findings.lines()) lines += l + "\n";
  FUZZ_CHECK(report.findings.errors() == 0, "check finds errors in what build made:\n" + lines);
  const tool::SourceTexts dumped = vrd::fuzz::expect_round_trip(dir, read, "rebuilt");
  const tool::SourceTexts again =
      tool::dump_database(vrd::db::read_files(vrd::fuzz::scratch("rebuilt")));
  FUZZ_CHECK(again.events == dumped.events && again.sources == dumped.sources &&
                 again.names == dumped.names,
             "the rebuilt database dumps to other text");
  return 0;
}
