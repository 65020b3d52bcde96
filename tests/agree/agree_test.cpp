// vrdtool and the viewer agree: find's record lines are the browser's lines and its sound-alike
// filter finds the surnames the viewer's sound-alike list shows; the fields export decodes give the
// record line's date and surname. These link both programs' layers, so they stand apart from
// vrdtool's own tests.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/scripted.h"
#include "db/files.h"
#include "db/format.h"
#include "db/raw.h"
#include "db/record_text.h"
#include "db/tables.h"
#include "records/browser.h"
#include "records/record_line.h"
#include "records/session.h"
#include "screens/menu.h"
#include "search/soundalike_search.h"
#include "support/temp_dir.h"
#include "support/test_db.h"
#include "text/cp437.h"
#include "tool_fixture.h"

namespace vrd::test {
namespace {

// The demo database, made once for the suite.
class FindOnDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tmp_ = std::make_unique<TempDir>();
    ASSERT_EQ(run_tool({"demo", dir(), "--data", VRD_DATA_DIR}).status, 0);
  }
  static void TearDownTestSuite() { tmp_.reset(); }
  static std::string dir() { return tmp_->path("demo"); }

  // record number -> line of `vrdtool find DIR ARGS`.
  static std::map<long, std::string> lines(std::vector<std::string> args) {
    args.insert(args.begin(), {"find", dir()});
    const ToolRun r = run_tool(args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<long, std::string> out;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
      const std::size_t tab = line.find('\t');
      out[std::stol(line.substr(0, tab))] = line.substr(tab + 1);
    }
    return out;
  }

  static std::unique_ptr<TempDir> tmp_;
};
std::unique_ptr<TempDir> FindOnDemo::tmp_;

// The viewer's screen after `keys` in `run(session)`: keys run out at the next wait.
template <class Run>
console::Screen viewer_screen(const std::string& dir, std::vector<std::string> keys, Run run,
                              screens::MenuTables& menu) {
  console::ScriptedBackend backend(std::move(keys));
  console::Console con(backend);
  db::Files files(dir);
  const db::Tables tables = db::load_database(files);
  records::Session s(con, files, tables, menu);
  try {
    run(s);
  } catch (const console::ScriptExhausted&) {
  }
  return con.screen();
}

TEST_F(FindOnDemo, EachLineIsTheBrowsersLineForTheSameRecord) {
  const std::map<long, std::string> all = lines({});
  ASSERT_EQ(all.size(), 21284u);
  for (int top : {1, 10635, 21271}) {
    screens::MenuTables menu;
    const console::Screen screen = viewer_screen(
        dir(), {},
        [&](records::Session& s) {
          records::open_for_browser(s.files);
          s.pos = {static_cast<std::int16_t>(top), static_cast<std::int16_t>(top), 1};
          records::run_browser(s);
        },
        menu);
    for (int line = 1; line <= 14; ++line) {
      const std::string shown = text::cp437_to_utf8(screen.row_text(line + 4));
      EXPECT_EQ(all.at(top + line - 1), shown) << "record " << top + line - 1;
    }
  }
}

TEST_F(FindOnDemo, SoundsLikeFindsTheSurnamesOfTheViewersSoundAlikeList) {
  for (const std::string name : {"Parker", "leighton", "MacDonald", "Smyth"}) {
    screens::MenuTables menu;
    std::vector<std::string> keys;
    for (char c : name) keys.emplace_back(1, c);
    keys.emplace_back("\r");
    viewer_screen(dir(), keys, search::run_soundalike_search, menu);
    ASSERT_NE(menu.items[0].find("Sound-Alike List 1 of 1"), std::string::npos)
        << name << ": " << menu.items[0];
    std::vector<std::string> listed;
    // The choice menu ends the list with its own item.
    for (int i = 1; i < 24 && !menu.items[i].empty(); ++i) listed.push_back(menu.items[i]);
    ASSERT_EQ(listed.back(), "Return to Previous Menu") << name;
    listed.pop_back();
    ASSERT_FALSE(listed.empty()) << name;

    std::vector<std::string> found;
    for (const auto& [r, line] : lines({"--sounds-like", name})) {
      const std::string surname = line.substr(0, line.find(", "));
      if (found.empty() || found.back() != surname) found.push_back(surname);
    }
    EXPECT_EQ(found, listed) << name;
  }
}

// Each record of the written database as the viewer's record line formats it and as vrdtool
// decodes it.
std::vector<std::pair<db::RecordTexts, db::DecodedRecord>> viewer_and_tool(const TestDb& t) {
  const db::RawDatabase raw = db::read_files(t.dir()).db;
  db::Files files(t.dir());
  db::Tables tables(t.dims());
  db::load_database(files, tables);
  files.open_random(1, db::kSurnameFile);
  records::RecordFormatter f;
  db::SurnameScan scan;
  std::vector<std::pair<db::RecordTexts, db::DecodedRecord>> out;
  for (long n = 1; n <= static_cast<long>(raw.records.size()); ++n) {
    const db::EventRecord& r = raw.records[static_cast<std::size_t>(n - 1)];
    out.emplace_back(f.format(static_cast<std::int16_t>(n), r, files, tables),
                     db::decode_record(raw, n, scan));
  }
  return out;
}

// Every day and month a record can hold: the fields export decodes give the record line's date.
TEST(ExportDates, DecodedFieldsGiveTheRecordLinesDate) {
  TestDb t;
  t.source({"S", "", "", ""});
  t.name("Ann");
  t.surname("Bell");
  for (int year : {1800, 1845}) {
    for (int day = 0; day <= 32; ++day) {
      for (int month = 0; month <= 32; ++month)
        t.record({1, date(day, year), 0, word(month, 1, 2), 0});
    }
  }
  t.write();
  for (const auto& [texts, d] : viewer_and_tool(t)) {
    ASSERT_EQ(db::date_text(d.day, d.month, d.year), texts.date)
        << d.day << "/" << d.month << "/" << d.year;
  }
}

// vrdtool names the surname of a record as the viewer's record line does, also when a damaged
// first-record table is out of order (a binary search would name others).
TEST(ExportDates, DecodedSurnameIsTheRecordLinesOnAnyFirstRecordTable) {
  TestDb t;
  t.source({"S", "", "", ""});
  t.name("Ann");
  for (const char* s : {"Adams", "Baker", "Clark", "Young"}) {
    t.surname(s);
    for (int i = 0; i < 5; ++i) t.record({1, date(1, 1845), 0, word(1, 1, 2), 0});
  }
  t.write();
  const std::int16_t first[] = {1, 11, 6, 16};
  for (int k = 1; k <= 4; ++k) t.set_word(db::kIndexFile, t.first_record_offset(k), first[k - 1]);
  std::string owners;
  for (const auto& [texts, d] : viewer_and_tool(t)) {
    ASSERT_EQ(text::cp437_to_utf8(d.surname), texts.surname) << d.number;
    owners += d.surname[0];
  }
  EXPECT_EQ(owners, "AAAAAAAAAACCCCCYYYYY");
}

}  // namespace
}  // namespace vrd::test
