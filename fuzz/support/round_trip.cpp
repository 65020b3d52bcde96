/*
 * Checks that readable source and database files turn into each other without loss. Source is
 * built, written to a scratch folder, read back from disk and given to check; a database is dumped
 * and built into a second folder, and the two folders are read and compared. A broken promise ends
 * the process through fail, with the findings or texts in the message.
 */
#include "support/round_trip.h"
#include "support/read_database.h"

#include <optional>
#include <stdexcept>

#include "support/fuzz_support.h"
#include "text/error.h"
#include "tool/check/check.h"
#include "tool/source/build.h"
#include "tool/source/dump.h"

namespace vrd::fuzz {
namespace {

bool has_control(std::string_view text, std::string_view allowed) {
  for (char ch : text) {
    // Without the cast, bytes from 128 up, as in UTF-8 text, would count as below 32 where char is
    // signed.
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 32 || c == 127) && allowed.find(ch) == std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

void expect_clean_lines(const tool::Findings& findings) {
  for (const std::string& line : findings.lines()) {
    FUZZ_CHECK(!has_control(line, ""), "finding \"" + printable(line) + "\"");
  }
  FUZZ_CHECK(!has_control(findings.summary(), ""), printable(findings.summary()));
}

void expect_builds_clean(const tool::Source& source, const tool::SourceLabels& labels,
                         tool::Findings& findings) {
  const std::optional<db::RawDatabase> built = tool::build_database(source, labels, findings);
  expect_clean_lines(findings);
  FUZZ_CHECK(built.has_value() == (findings.errors() == 0),
             std::to_string(findings.errors()) + " errors");
  // Refusing the source is a valid outcome once the errors account for it.
  if (!built) return;
  const std::string& dir = scratch("imported");
  db::write_database(*built, dir);
  const tool::CheckReport report = tool::check_read(db::read_files(dir));
  std::string lines;
  for (const std::string& l : report.findings.lines()) lines += l + "\n";
  FUZZ_CHECK(report.findings.errors() == 0, "check finds errors in what import made:\n" + lines);
}

void expect_clean_dump(const tool::SourceTexts& texts) {
  for (const std::string* t : {&texts.events, &texts.sources, &texts.names}) {
    FUZZ_CHECK(!has_control(*t, "\t\n"), "dump \"" + printable(*t) + "\"");
  }
}

// The folder for name must not be dir: the rebuilt database is written before the original is read
// again, so with one folder the comparison would set it against itself.
tool::SourceTexts expect_round_trip(const std::string& dir, const db::DatabaseRead& read,
                                    const std::string& name) {
  tool::SourceTexts texts;
  try {
    texts = tool::dump_database(read);
  } catch (const text::Error& e) {
    fail("dump refuses what check accepts", e.what());
  }
  expect_clean_dump(texts);
  tool::Findings findings;
  const std::optional<db::RawDatabase> built =
      tool::build_database(texts, tool::SourceLabels::in("dump"), findings);
  // The errors are tested as well as the result, so a database built despite an error fails too.
  if (!built || findings.errors() > 0) {
    std::string lines;
    for (const std::string& l : findings.lines()) lines += l + "\n";
    fail("the dump does not build", lines + "--- events.tsv\n" + texts.events +
                                        "--- sources.txt\n" + texts.sources + "--- names.txt\n" +
                                        texts.names);
  }
  const std::string& again = scratch(name);
  db::write_database(*built, again);
  db::RawDatabase original, rebuilt;
  try {
    // Both sides come from disk through the same reader, so the comparison covers what
    // write_database stored, not only what build held in memory.
    original = test::read_database(dir);
  } catch (const std::runtime_error& e) {
    fail("read_database refuses what check accepts", e.what());
  }
  rebuilt = test::read_database(again);
  FUZZ_CHECK(rebuilt == original, "the dump builds another database\n--- events.tsv\n" +
                                      texts.events + "--- sources.txt\n" + texts.sources +
                                      "--- names.txt\n" + texts.names);
  return texts;
}

}  // namespace vrd::fuzz
