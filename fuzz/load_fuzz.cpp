// The viewer's loader on five files cut from one input (TAL1A..TAL1E in that order; pieces not
// given are missing files). It either fills the tables, closing every file, or throws the fatal
// file error naming one of the five files; what it loads agrees with vrdtool's reader of the same
// files.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/error.h"
#include "db/files.h"
#include "db/format.h"
#include "db/packed.h"
#include "db/raw.h"
#include "db/tables.h"
#include "support/fuzz_support.h"
#include "support/inspect.h"

namespace {

namespace db = vrd::db;

// The name, title, first-record and sound-alike tables in t start at entry 1, so entry i + 1 there
// answers to entry i in raw; the letter tables use the same index on both sides.
void expect_agrees_with_reader(const db::Tables& t, const db::DatabaseRead& read) {
  const db::RawDatabase& raw = read.db;
  // Equality means that a load succeeds only on whole records, with no bytes left over; the
  // product is taken in the wide type so that it cannot overflow int.
  FUZZ_CHECK(read.records.size == static_cast<std::uintmax_t>(t.dims.records) * db::kRecordSize,
             "record count");
  FUZZ_CHECK(raw.surnames.size() == static_cast<std::size_t>(t.dims.surnames), "surname count");
  FUZZ_CHECK(raw.names.size() == static_cast<std::size_t>(t.dims.names), "name count");
  FUZZ_CHECK(t.names.size() == raw.names.size() + 1 && t.names[0].empty(), "name table size");
  for (std::size_t i = 0; i < raw.names.size(); ++i) {
    FUZZ_CHECK(t.names[i + 1] == raw.names[i], "name " + std::to_string(i + 1));
  }
  FUZZ_CHECK(read.source_lines % db::kLinesPerSource == 0, "loaded a part source");
  // The reader keeps only the sources check can judge, but counts every line.
  FUZZ_CHECK(t.source_count == static_cast<int>(read.source_lines / db::kLinesPerSource),
             "source count");
  // Runs over every slot and not only the loaded sources: with two sources, slots 3 and up must
  // unpack to empty text. The tables hold titles packed and the raw side holds them readable,
  // hence the unpack.
  for (std::size_t s = 0; s < db::kMaxSources; ++s) {
    const std::string expected = s < raw.sources.size() ? raw.sources[s][0] : "";
    FUZZ_CHECK(db::unpack(t.source_titles[s + 1]) == expected, "title " + std::to_string(s + 1));
  }
  FUZZ_CHECK(t.first_record[0] == 0 && t.soundalike[0] == 0, "entry 0");
  for (std::size_t k = 0; k < raw.first_record.size(); ++k) {
    FUZZ_CHECK(t.first_record[k + 1] == raw.first_record[k], "first record " + std::to_string(k));
    FUZZ_CHECK(t.soundalike[k + 1] == raw.soundalike[k], "sound-alike " + std::to_string(k));
  }
  FUZZ_CHECK(t.letter_record[0] == raw.letter_record[0], "letter record 0");
  FUZZ_CHECK(t.letter_surname[0] == raw.letter_surname[0], "letter surname 0");
  for (int l = 1; l <= db::kLetters; ++l) {
    // Where the files hold 0 for a letter, the loader puts the last record or surname instead.
    // With 120 records, a raw 0 must load as 120 and a raw 57 as 57. Slot 0 gets no such filling,
    // so it is compared as it stands above the loop.
    const auto raw_record = raw.letter_record[static_cast<std::size_t>(l)];
    const auto raw_surname = raw.letter_surname[static_cast<std::size_t>(l)];
    FUZZ_CHECK(t.letter_record[l] == (raw_record != 0 ? raw_record : t.dims.records),
               "letter record " + std::to_string(l));
    FUZZ_CHECK(t.letter_surname[l] == (raw_surname != 0 ? raw_surname : t.dims.surnames),
               "letter surname " + std::to_string(l));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& dir = vrd::fuzz::scratch("load");
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The folder serves every run in the process, so what the previous input left there has to be
  // replaced or removed first.
  vrd::fuzz::write_database_files(dir, vrd::fuzz::cut(input, 5));
  db::Files files(dir);
  try {
    const db::Tables t = db::load_database(files);
    // Counted while files is still alive, so the loader itself must have closed them.
    FUZZ_CHECK(vrd::test::open_count(files) == 0, "a file left open after loading");
    expect_agrees_with_reader(t, db::read_files(dir));
  } catch (const db::FatalFileError& e) {
    const std::string_view names[] = {db::kRecordFile, db::kSurnameFile, db::kNameFile,
                                      db::kSourceFile, db::kIndexFile};
    FUZZ_CHECK(std::find(std::begin(names), std::end(names), e.file()) != std::end(names),
               "fatal error names " + e.file());
    FUZZ_CHECK(db::report_lines(e).size() == 3, e.what());
  }
  return 0;
}
