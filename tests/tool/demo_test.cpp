// vrdtool demo: the bundled database, the same bytes on every run, sound, of the standard size.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "db/format.h"
#include "db/raw.h"
#include "support/read_database.h"
#include "text/error.h"
#include "tool/demo/census.h"
#include "tool/demo/demo.h"
#include "tool_fixture.h"

namespace vrd::test {
namespace {

namespace fs = std::filesystem;
// The byte-for-byte comparisons loop over this list, so a file left out of it would go uncompared.
constexpr std::string_view kFiles[] = {db::kRecordFile, db::kSurnameFile, db::kNameFile,
                                       db::kSourceFile, db::kIndexFile};

// Generates the database once and shares it between the tests. They must treat the demo folder as
// read-only and write their own output under other names, as with "again", "src" and "rebuilt", so
// that they can run in any order.
class Demo : public ::testing::Test {
 protected:
  // Made once for the suite: in this process, and again by the binary.
  static void SetUpTestSuite() {
    // Has to come first, since dir() reads tmp_.
    tmp_ = std::make_unique<TempDir>();
    ToolRun r = run_tool({"demo", dir(), "--data", VRD_DATA_DIR});
    ASSERT_EQ(r.status, 0) << r.err;
    // Fixes the exact dimensions: a change to the generator or to the census lists that alters a
    // count shows up here, before any test runs.
    ASSERT_EQ(r.out, "wrote " + dir() + ": surnames 3545, names 1795, records 21284, sources 25\n");
  }
  // Lets go of the folder when the suite ends instead of at program exit.
  static void TearDownTestSuite() { tmp_.reset(); }
  static std::string dir() { return tmp_->path("demo"); }
  static std::string path(std::string_view file) { return dir() + "/" + std::string(file); }

  static std::unique_ptr<TempDir> tmp_;
};
std::unique_ptr<TempDir> Demo::tmp_;

TEST_F(Demo, IsTheSameBytesOnEveryRun) {
  // A second process with the same data folder would expose output that depends on the state of
  // one process.
  ToolRun again = run_binary({"demo", tmp_->path("again"), "--data", VRD_DATA_DIR});
  ASSERT_EQ(again.status, 0) << again.err;
  for (std::string_view f : kFiles) {
    // A plain truth test, so that a difference reports the file name and does not print two large
    // binary files.
    EXPECT_TRUE(read_file(path(f)) == read_file(tmp_->path("again/" + std::string(f)))) << f;
  }
  fs::remove_all(tmp_->path("again"));
}

TEST_F(Demo, PassesCheckWithTheStandardDimensionsAndFileSizes) {
  ToolRun r = run_tool({"check", "--strict", dir()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "found surnames 3545, names 1795, records 21284, sources 25\nno errors, no warnings\n");
  // The sizes follow from the counts: 21284 records of 10 bytes, 3545 surnames of 10 bytes, and
  // for the index 108 + 4 * 3545 = 14288.
  EXPECT_EQ(fs::file_size(path(db::kRecordFile)), 212840u);
  EXPECT_EQ(fs::file_size(path(db::kSurnameFile)), 35450u);
  EXPECT_EQ(fs::file_size(path(db::kIndexFile)), 14288u);
}

TEST_F(Demo, HoldsTheSurnamesNamesAndKindsOfRecordTheViewerIsTriedWith) {
  db::RawDatabase db = test::read_database(dir());
  const auto& s = db.surnames;
  // The comparison is exact, so pairs such as DeLong and Delong must both be present as separate
  // surnames.
  for (std::string_view wanted : {"Parker", "Leyton", "Smith", "Smyth", "MacDonald", "Mcdonald",
                                  "D'Arcy", "Phillips", "Vaughan", "Hagen", "Hann", "DeLong",
                                  "Delong", "Wagner", "Bell", "Hughes", "Biggs", "Banning"}) {
    EXPECT_TRUE(std::find(s.begin(), s.end(), wanted) != s.end()) << wanted;
  }
  // Starts at 1 because entry 0 of the letter tables is unused. A nonzero entry means that the
  // letter has at least one surname.
  for (int l = 1; l <= db::kLetters; ++l) EXPECT_NE(db.letter_surname[l], 0) << l;

  // Parker's records include a John and a Mary.
  const std::size_t parker = std::find(s.begin(), s.end(), "Parker") - s.begin();
  std::vector<std::string> given;
  // Parker's records run up to, but not including, the first record of the next surname. Record
  // and name numbers count from 1 and the vectors from 0, hence the two subtractions.
  for (int r = db.first_record[parker]; r < db.first_record[parker + 1]; ++r) {
    given.push_back(db.names[db.records[r - 1].given - 1]);
  }
  EXPECT_TRUE(std::find(given.begin(), given.end(), "John") != given.end());
  EXPECT_TRUE(std::find(given.begin(), given.end(), "Mary") != given.end());

  std::array<int, 10> codes{};
  int seconds = 0, extras = 0, empty_surnames = 0;
  for (const db::EventRecord& r : db.records) {
    // The last decimal digit of the event word is its code: 12014 counts towards code 4.
    ++codes[r.event % 10];
    seconds += r.second != 0;
    extras += r.extra != 0;
  }
  for (int c = 0; c < 10; ++c) EXPECT_GT(codes[c], 0) << "event code " << c;
  EXPECT_GT(seconds, 1000);
  EXPECT_GT(extras, 1000);
  for (std::size_t k = 0; k + 1 < s.size(); ++k) {
    // Two neighbouring surnames with the same first record mean that the former owns none. The
    // loop stops before the last surname, which has no successor to compare with.
    empty_surnames += db.first_record[k] == db.first_record[k + 1];
  }
  EXPECT_GT(empty_surnames, 0);
  EXPECT_LT(empty_surnames, 10);
  EXPECT_EQ(s[0].substr(0, 2), "Aa");  // capital and lower case, not the census capitals
}

// Closes the circle from database to source and back: anything dump lost or build arranged
// differently would change a byte in one of the files.
TEST_F(Demo, DumpsToASourceThatBuildsTheSameBytes) {
  ASSERT_EQ(run_tool({"dump", dir(), tmp_->path("src")}).status, 0);
  ASSERT_EQ(run_tool({"build", tmp_->path("src"), tmp_->path("rebuilt")}).status, 0);
  for (std::string_view f : kFiles) {
    EXPECT_TRUE(read_file(path(f)) == read_file(tmp_->path("rebuilt/" + std::string(f)))) << f;
  }
}

TEST(DemoData, TheDefaultListsAreThoseOfTheSourceTree) {
  // canonical resolves links and relative parts, so two spellings of the same folder compare
  // equal. It throws if either folder does not exist.
  EXPECT_EQ(fs::canonical(tool::default_data_dir()), fs::canonical(VRD_DATA_DIR));
}

}  // namespace
}  // namespace vrd::test

namespace vrd::test {
namespace {

// Numbers read from a census list are range-checked before any arithmetic is done with them.
TEST(DemoData, RefusesCensusLinesOutOfRange) {
  // The values sit at or beyond a limit: 2147484.000 percent is 2147484000 thousandths, above the
  // int limit of 2147483647, and 60.000 + 40.001 is just past 100 although each line is valid by
  // itself.
  const struct {
    const char* what;
    std::string lines;
    std::string message;  // after "PATH:LINE: "
  } cases[] = {
      {"a percentage whose thousandths pass int", "SMITH 2147484.000 1.000 1\n",
       "expected NAME, frequency (0.000 to 100.000 percent), cumulative frequency and rank"},
      {"a huge percentage", "SMITH 99999999999.000 1.000 1\n",
       "expected NAME, frequency (0.000 to 100.000 percent), cumulative frequency and rank"},
      {"past 100 percent", "SMITH 100.001 1.000 1\n",
       "expected NAME, frequency (0.000 to 100.000 percent), cumulative frequency and rank"},
      {"a rank past int", "SMITH 1.006 1.006 99999999999\n",
       "expected NAME, frequency (0.000 to 100.000 percent), cumulative frequency and rank"},
      {"frequencies adding up past 100", "SMITH 60.000 60.000 1\nJONES 40.001 100.001 2\n",
       "the frequencies add up to more than 100 percent"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    write_file(tmp.path("list.txt"), c.lines);
    try {
      tool::read_census(tmp.path("list.txt"));
      // Reached only if the list was accepted; without it a case that throws nothing would pass.
      ADD_FAILURE() << "read without an error";
    } catch (const text::Error& e) {
      const std::string what = e.what();
      // Cuts the text after the first ": ", because the path in front of it changes with each
      // temporary folder.
      EXPECT_EQ(what.substr(what.find(": ") + 2), c.message);
    }
  }
}

}  // namespace
}  // namespace vrd::test
