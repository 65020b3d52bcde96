// The viewer on a volume set shows what it shows on one database of the same records: every
// transcript, and every screen of key scripts through each way into the records, compared screen
// by screen with the plain database; and a damaged set ends in the fatal report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "console/scripted.h"
#include "db/files.h"
#include "support/forty.h"
#include "support/inspect.h"
#include "support/screen_rows.h"
#include "support/transcript.h"
#include "support/volume_set.h"

namespace vrd::app {
namespace {

namespace fs = std::filesystem;

// The screens at every key wait of one run, and how it ended.
struct Outcome {
  std::vector<std::string> screens;
  int status = -1;
  bool files_left_open = false;
};

Outcome run_keys(const std::string& dir, const std::vector<std::string>& keys, long record = 0) {
  console::ScriptedBackend backend(keys);
  console::Console con(backend);
  db::Files files(dir);
  Outcome r;
  try {
    r.status = run(con, files, record);
  } catch (const console::ScriptExhausted&) {
  }
  r.screens = backend.snapshots();
  r.screens.push_back(con.screen().dump());
  r.files_left_open = test::open_count(files) != 0;
  return r;
}

TEST(VolumeSetTranscripts, EveryTranscriptShowsTheSameOnASet) {
  test::TestDb db;
  test::build_forty(db);
  // One volume; every surname split over two volumes (Adams 1..10, Baker 11..20, Clark 21..30,
  // Dodge 31..40); a surname a volume.
  for (const std::vector<int>& starts :
       {std::vector<int>{}, std::vector<int>{8, 15, 23, 35}, std::vector<int>{11, 21, 31}}) {
    const test::TestSet set(db.raw(), starts);
    SCOPED_TRACE(std::to_string(set.volumes().size()) + " volumes");
    for (const std::string& name : test::transcript_names()) {
      SCOPED_TRACE(name);
      test::expect_transcript(name, [&](console::Console& con) {
        db::Files files(set.dir());
        run(con, files);
      });
    }
  }
}

// Five surnames over 121 records. Name list: Anne, John, Mary, Zoe.
//   Abbot 1..4 John x2 Mary x2; Adams 5..99 Anne x10, John x40, Mary x45; Baker 100..105 John;
//   Parker 106..115 Anne x3, Mary x7; Young 116..121 Anne, John, Mary x3, Zoe
void fill(test::TestDb& db) {
  const int anne = db.name("Anne");
  const int john = db.name("John");
  const int mary = db.name("Mary");
  const int zoe = db.name("Zoe");
  db.source({"Parish register", "St Mary, Ayton", "", ""});
  db.source({"Census 1851", "", "Enumeration district 4", ""});
  int n = 0;
  auto add = [&](const char* surname, std::initializer_list<std::pair<int, int>> runs) {
    db.surname(surname);
    for (auto [given, count] : runs) {
      for (int i = 0; i < count; ++i) {
        ++n;
        db.record({static_cast<std::int16_t>(given), static_cast<std::int16_t>(750 + n), 0,
                   static_cast<std::int16_t>(db::event_word(0, 1 + n % 2, 2)),
                   static_cast<std::int16_t>(n)});
      }
    }
  };
  add("Abbot", {{john, 2}, {mary, 2}});
  add("Adams", {{anne, 10}, {john, 40}, {mary, 45}});
  add("Baker", {{john, 6}});
  add("Parker", {{anne, 3}, {mary, 7}});
  add("Young", {{anne, 1}, {john, 1}, {mary, 3}, {zoe, 1}});
  db.write();
}

class AsOneDatabase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    db_ = new test::TestDb;
    fill(*db_);
    // Adams over three volumes (cut within Anne..John and within Mary), Baker and Parker split,
    // Young alone in the last.
    set_ = new test::TestSet(db_->raw(), {12, 60, 103, 110, 116});
  }
  static void TearDownTestSuite() {
    delete set_;
    delete db_;
  }

  // Every screen of `keys` on the set equals the plain database's.
  static void expect_same(const std::string& keys, long record = 0, long set_record = 0) {
    SCOPED_TRACE(keys);
    const std::vector<std::string> k = test::parse_keys(keys);
    const Outcome plain = run_keys(db_->dir(), k, record);
    const Outcome set = run_keys(set_->dir(), k, set_record == 0 ? record : set_record);
    ASSERT_EQ(plain.screens.size(), set.screens.size());
    for (std::size_t i = 0; i < plain.screens.size(); ++i) {
      EXPECT_EQ(plain.screens[i], set.screens[i]) << "screen " << i + 1;
    }
    EXPECT_EQ(plain.status, set.status);
    EXPECT_FALSE(set.files_left_open);
  }

  static test::TestDb* db_;
  static test::TestSet* set_;
};
test::TestDb* AsOneDatabase::db_ = nullptr;
test::TestSet* AsOneDatabase::set_ = nullptr;

TEST_F(AsOneDatabase, TheBrowserCrossesEveryVolumeBoundaryBothWays) {
  std::string keys = "x 1 <Enter> a";
  for (int i = 0; i < 125; ++i) keys += " <Down>";
  keys += " <Enter>";
  for (int i = 0; i < 125; ++i) keys += " <Up>";
  keys += " <Enter> <Esc> 4 <Enter>";
  expect_same(keys);
}

TEST_F(AsOneDatabase, PagingAndTheEndsWorkOnTheWholeSet) {
  for (const char* keys : {
           "x 1 <Enter> a <PgDn> <PgDn> <PgDn> <PgDn> <PgDn> <PgDn> <PgDn> <PgDn> <PgDn> <PgDn> "
           "<End> <Enter> <PgUp> <Home> <Enter> <PgUp> <PgUp> <PgUp> <Esc> 4 <Enter>",
           "x 1 <Enter> y <End> <Down> <Down> <Enter> <Esc> 4 <Enter>",
           "x 1 <Enter> p <PgUp> <Up> <Up> <Home> <Up> <Esc> 4 <Enter>",
           "x 1 <Enter> b <Esc> 1 <Enter> z <Esc> 1 <Enter> 7 <Esc> 4 <Enter>",
       }) {
    expect_same(keys);
  }
}

TEST_F(AsOneDatabase, NameSearchLandsOnTheSameRecord) {
  // Surnames split over volumes, given names in the first, a middle and the last part, names
  // between and past the list, surnames between and past them all.
  for (const char* names :
       {"Adams <Enter> Anne", "Adams <Enter> John", "Adams <Enter> Mary", "Adams <Enter> Carl",
        "Adams <Enter> Zed", "Adams <Enter> <Space>", "Baker <Enter> Zoe", "Parker <Enter> Bob",
        "Parker <Enter> Mary", "Young <Enter> Zoe", "Young <Enter> Zz", "Adamson <Enter> John",
        "Ab <Enter> <Space>", "Zimmer <Enter> Ann", "Bell <Enter> John"}) {
    expect_same(std::string("x 2 <Enter> ") + names + " <Enter> <Enter> <Esc> 4 <Enter>");
  }
}

TEST_F(AsOneDatabase, TheSoundAlikeListHasASplitSurnameOnce) {
  for (const char* keys : {"x 3 <Enter> Adems <Enter> 1 <Enter> <PgDn> <Esc> 4 <Enter>",
                           "x 3 <Enter> Parker <Enter> 1 <Enter> <Esc> 4 <Enter>",
                           "x 3 <Enter> Young <Enter> 1 <Enter> <End> <Down> <Esc> 4 <Enter>",
                           "x 3 <Enter> Baker <Enter> <Down> <Enter> <Esc> 4 <Enter>"}) {
    expect_same(keys);
  }
}

TEST_F(AsOneDatabase, RecordOpensOnTheSameRecordOfTheWholeSet) {
  for (long record : {1L, 11L, 12L, 59L, 60L, 103L, 115L, 116L, 121L}) {
    SCOPED_TRACE(record);
    expect_same("x <Down> <Up> <PgDn> <Esc> 4 <Enter>", record);
  }
}

// The fatal report a damaged set ends with: what failed, the file line and the folder line, each
// of them joined from the rows it wraps over. A fault of the table or of a volume's record
// counts shows after loading; one inside a later volume when that volume is first read, here by
// the sound-alike search, which reads them all.
std::vector<std::string> report_of(const std::string& dir) {
  const Outcome r = run_keys(dir, test::parse_keys("x 3 <Enter> a <Enter> x"));
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(r.files_left_open);
  if (r.screens.size() < 2) return {};
  const std::string& report = r.screens[r.screens.size() - 2];
  std::vector<std::string> lines(1);
  for (int row = 1; row <= 25; ++row) {
    const std::string text = test::dump_row(report, row);
    if (text == test::blanks(80)) break;
    if (row == 2 || text.starts_with("Looked for in: ")) lines.emplace_back();
    lines.back() += text;
  }
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

TEST(DamagedVolumeSet, EndsWithTheFatalReportNamingTheFileAndFolder) {
  test::TestDb db;
  test::build_forty(db);
  const std::vector<int> split = {8, 15, 23, 35};  // every surname in two volumes
  const std::vector<int> whole = {11, 21, 31};     // a surname a volume
  const struct {
    const char* what;
    std::vector<int> starts;
    std::function<void(test::TestSet&)> damage;
    std::string message, file, folder;  // folder: inside the set, "" for the set itself
  } cases[] = {
      {"a volume folder missing", split, [](test::TestSet& s) { fs::remove_all(s.path("2")); },
       "File not found", "File: TAL1A.VRD", "2"},
      {"a volume file missing", split, [](test::TestSet& s) { fs::remove(s.path("3/TAL1E.VRD")); },
       "File not found", "File: TAL1E.VRD", "3"},
      {"a volume's record file cut", split,
       [](test::TestSet& s) { fs::resize_file(s.path("2/TAL1A.VRD"), 15); }, "Bad file length",
       "File: TAL1A.VRD", "2"},
      {"a count that disagrees", split,
       [](test::TestSet& s) {
         s.rows()[1].records += 1;
         s.write_table();
       },
       "Bad volume table", "File: volumes.tsv (line 3: volume 2 holds 7 records, the table says 8)",
       ""},
      {"ranges out of order", whole,
       [](test::TestSet& s) {
         std::swap(s.rows()[1], s.rows()[2]);
         std::swap(s.rows()[1].folder, s.rows()[2].folder);
         s.write_table();
       },
       "Bad volume table",
       "File: volumes.tsv (line 4: the range starts at \"Baker\", before the end of volume 2's "
       "\"Clark\")",
       ""},
      {"a surname outside its range", whole,
       [](test::TestSet& s) {
         s.rows()[1].first_surname = "Bab";
         s.rows()[1].last_surname = "Bail";
         s.write_table();
       },
       "Bad volume table",
       "File: volumes.tsv (line 3: volume 2's last surname \"Baker\" is after its range's "
       "\"Bail\")",
       ""},
      {"a given name where no surname is split", whole,
       [](test::TestSet& s) {
         s.rows()[2].first_given = "John";
         s.write_table();
       },
       "Bad volume table",
       "File: volumes.tsv (line 4: a first given name, but the first surname does not continue "
       "the volume before)",
       ""},
      {"a header that is not", whole,
       [](test::TestSet& s) {
         std::ofstream(s.path("volumes.tsv")) << "volumes\n1\tAdams\t\tDodge\t\t40\t4\t2\t3\n";
       },
       "Bad volume table",
       "File: volumes.tsv (line 1: the first line is not the header of a volume table)", ""},
      {"no volumes", whole, [](test::TestSet& s) { std::ofstream(s.path("volumes.tsv")) << ""; },
       "Bad volume table", "File: volumes.tsv (no volumes)", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestSet set(db.raw(), c.starts);
    c.damage(set);
    const std::vector<std::string> lines = report_of(set.dir());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], c.message);
    EXPECT_EQ(lines[1], c.file);
    const std::string folder = c.folder.empty() ? set.dir() : set.path(c.folder);
    EXPECT_EQ(lines[2], "Looked for in: " + folder);
  }
}

TEST(DamagedVolumeSet, OneVolumeEndsAfterLoadingAsItsDatabaseDoes) {
  test::TestDb db;
  test::build_forty(db);
  const test::TestSet set(db.raw(), {});
  fs::remove(set.path("1/TAL1E.VRD"));
  db.remove(db::kIndexFile);
  const Outcome plain = run_keys(db.dir(), test::parse_keys("x x"));
  const Outcome one = run_keys(set.dir(), test::parse_keys("x x"));
  EXPECT_EQ(plain.status, 1);
  EXPECT_EQ(one.status, 1);
  ASSERT_EQ(one.screens.size(), plain.screens.size());
  // The report after the title screen, "File not found" naming the file, in the volume's folder.
  EXPECT_EQ(test::dump_row(one.screens[1], 1), test::dump_row(plain.screens[1], 1));
  EXPECT_EQ(test::dump_row(one.screens[1], 2), test::dump_row(plain.screens[1], 2));
  EXPECT_EQ(test::dump_row(one.screens[1], 3), test::row80("Looked for in: " + set.path("1")));
}

}  // namespace
}  // namespace vrd::app
