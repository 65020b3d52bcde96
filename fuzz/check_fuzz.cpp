// check on five files cut from one input (TAL1A..TAL1E; pieces not given are missing files). It
// reports without crashing and quotes no control character. What it finds no error in dumps and
// builds back to the same database, and the viewer goes through every screen of it without a
// fatal report: each letter with PgDn to the end, the source of every record, the name search and
// the sound-alike search of every surname.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "console/console.h"
#include "console/keys.h"
#include "console/scripted.h"
#include "db/files.h"
#include "db/raw.h"
#include "support/fuzz_support.h"
#include "support/round_trip.h"
#include "tool/check/check.h"

namespace {

namespace key = vrd::console::key;

const std::string kEnter = key::chr(key::kEnter);
const std::string kEsc = key::chr(key::kEscape);

// The keys that type `text` at a prompt as its exact value: in double quotes, so that blanks and
// commas stay; none when the text holds a quote or a key the line editor takes for editing.
bool type_exactly(const std::string& text, std::vector<std::string>& keys) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 32 || c == 127 || c == '"') return false;
  }
  keys.push_back("\"");
  for (char ch : text) keys.push_back(key::chr(ch));
  keys.push_back("\"");
  keys.push_back(kEnter);
  return true;
}

// The keys of one whole run from the title screen to End Program that visit every screen.
std::vector<std::string> every_screen(const vrd::db::RawDatabase& db) {
  const std::size_t records = db.records.size();
  const std::size_t pages = records / 13 + 2;
  std::vector<std::string> keys = {"x"};
  auto add = [&keys](std::initializer_list<std::string> more) { keys.insert(keys.end(), more); };
  for (char l = 'a'; l <= 'z'; ++l) {
    add({"1", kEnter, std::string(1, l)});
    keys.insert(keys.end(), pages, key::ext(key::kPgDn));
    add({kEsc});
  }
  add({"1", kEnter, "a"});
  keys.insert(keys.end(), pages, key::ext(key::kPgUp));
  for (std::size_t r = 0; r < records; ++r) add({kEnter, key::ext(key::kDown)});
  add({kEsc});
  const std::string given = db.names.empty() ? "" : db.names[0];
  for (const std::string& surname : db.surnames) {
    // A name search ends in the browser, or in the menu at once for a surname not starting with
    // a letter, where Escape is refused. A sound-alike search ends in the list (Enter opens the
    // first surname's records) or in "No Sound-Alikes found" (Enter returns).
    const std::size_t mark = keys.size();
    add({"2", kEnter});
    if (!type_exactly(surname, keys) || !type_exactly(given, keys)) {
      keys.resize(mark);
      continue;
    }
    add({kEsc, "3", kEnter});
    type_exactly(surname, keys);
    add({kEnter, kEsc});
  }
  add({"4", kEnter});
  return keys;
}

void expect_viewer_shows_all(const std::string& dir, const vrd::db::RawDatabase& db) {
  vrd::console::ScriptedBackend backend(every_screen(db));
  vrd::console::Console con(backend);
  vrd::db::Files files(dir);
  int status = -1;
  try {
    status = vrd::app::run(con, files);
  } catch (const vrd::console::ScriptExhausted&) {
    vrd::fuzz::fail("the viewer ran out of keys", con.screen().dump());
  }
  FUZZ_CHECK(status == 0, "the viewer ends with a fatal report on what check accepts:\n" +
                              backend.snapshots().back());
  FUZZ_CHECK(backend.keys_left() == 0, "End Program came early:\n" + con.screen().dump());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& dir = vrd::fuzz::scratch("check");
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  vrd::fuzz::write_database_files(dir, vrd::fuzz::cut(input, 5));
  const vrd::db::DatabaseRead read = vrd::db::read_files(dir);
  const vrd::tool::CheckReport report = vrd::tool::check_read(read);
  vrd::fuzz::expect_clean_lines(report.findings);
  if (report.findings.errors() > 0) return 0;
  vrd::fuzz::expect_round_trip(dir, read, "rebuilt");
  expect_viewer_shows_all(dir, read.db);
  return 0;
}
