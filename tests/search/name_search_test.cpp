#include "search/name_search.h"
#include "support/screen_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "search/search_run.h"

namespace vrd::search {
namespace {

using records::BrowserPosition;
using test::at;
using test::kEsc;
using test::keys_of;

TEST(PlaceFoundRecord, KeepsTheFoundRecordHighlightedWithinTheFile) {
  const db::Dimensions dims;  // 21284 records
  const struct {
    int found;
    BrowserPosition want;
  } cases[] = {
      {1, at(1, 1)},          {5, at(5, 1)},          {7, at(7, 1)},
      {8, at(1, 8)},          {100, at(93, 8)},       {21278, at(21271, 8)},
      {21279, at(21271, 14)}, {21280, at(21271, 14)}, {21284, at(21271, 14)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(place_found_record(static_cast<std::int16_t>(c.found), dims), c.want)
        << "found " << c.found;
}

// Five surnames over 121 records. Name list: 1 Anne, 2 John, 3 Mary, 4 Zoe.
//   Abbot   1..4     John John Mary Mary
//   Adams   5..99    Anne x10 (5..14), John x40 (15..54), Mary x45 (55..99)
//   Baker   100..105 John
//   Parker  106..115 Anne x3 (106..108), Mary x7 (109..115)
//   Young   116..121 Anne, John, Mary x3, Zoe
class NameSearch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    db_ = new test::TestDb;
    const int anne = db_->name("Anne");
    const int john = db_->name("John");
    const int mary = db_->name("Mary");
    const int zoe = db_->name("Zoe");
    db_->source({"Parish register", "", "", ""});
    auto add = [](const char* surname, std::initializer_list<std::pair<int, int>> runs) {
      db_->surname(surname);
      for (auto [given, count] : runs)
        for (int i = 0; i < count; ++i)
          db_->record({static_cast<std::int16_t>(given), 750, 0, 12, 0});
    };
    add("Abbot", {{john, 2}, {mary, 2}});
    add("Adams", {{anne, 10}, {john, 40}, {mary, 45}});
    add("Baker", {{john, 6}});
    add("Parker", {{anne, 3}, {mary, 7}});
    add("Young", {{anne, 1}, {john, 1}, {mary, 3}, {zoe, 1}});
    db_->write();
  }
  static void TearDownTestSuite() { delete db_; }

  static test::SearchRun search(std::string_view surname, std::string_view given,
                                bool browser = true) {
    auto keys = keys_of({surname, "\r", given, "\r"});
    if (browser) keys.emplace_back(kEsc);
    return test::run_search(*db_, std::move(keys), run_name_search);
  }

  static test::TestDb* db_;
};
test::TestDb* NameSearch::db_ = nullptr;

TEST_F(NameSearch, PlacesTheBrowserOnTheClosestRecord) {
  const struct {
    const char* surname;
    const char* given;
    test::Shown want;
    const char* why;
  } cases[] = {
      {"Adams", "", {5, 1}, "exact surname, no given name: its first record (5)"},
      {"Adams", "Mary", {48, 8}, "first Mary of Adams (55)"},
      {"Adams", "Lucy", {48, 8}, "given name not in the list: the next one, Mary (55)"},
      {"Adams", "Zoe", {93, 8}, "no Adams Zoe: the next surname's first record (100)"},
      {"adams", "John", {8, 8}, "lower-case surname matches Adams; first John (15)"},
      {"ADAMS", "Mary", {1, 1}, "capitals sort before Abbot: no refinement (1)"},
      {"Abbot", "Mary", {3, 1}, "first surname of a letter is found exactly (3)"},
      {"Baker", "", {93, 8}, "first surname of B (100)"},
      {"Adz", "John", {93, 8}, "after the last A surname: runs on to Baker (100)"},
      {"Abb\xE9", "", {5, 1}, "bytes compare unsigned: after Abbot, so Adams (5)"},
      {"Adams", "anne", {93, 8}, "lower-case given name sorts after all: next surname (100)"},
      {"Young", "John", {108, 14}, "found record 117 = records-4 lies on the last page"},
      {"Young", "zed", {108, 14}, "last surname: stepping stops at the last record"},
      {"Zz", "Anne", {108, 14}, "after every surname: the last one, not refined (116)"},
  };
  for (const auto& c : cases) {
    const test::SearchRun run = search(c.surname, c.given);
    EXPECT_EQ(test::shown(run.pos), c.want) << c.surname << " / " << c.given << ": " << c.why;
    EXPECT_EQ(run.keys_left, 0u) << c.surname << " / " << c.given;
  }
}

TEST_F(NameSearch, BrowserHighlightsTheFoundRecord) {
  const test::SearchRun run = search("Parker", "Mary");  // record 109, line 8
  ASSERT_EQ(test::shown(run.pos), (test::Shown{102, 8}));
  // The last wait is the browser's; list line 8 is row 12.
  const std::string line = run.row_at(run.snapshots.size() - 1, 12);
  EXPECT_NE(line.find("Parker"), std::string::npos) << line;
  EXPECT_NE(line.find("Mary"), std::string::npos) << line;
  EXPECT_EQ(run.open_after, 0);
}

// Its screens, panel and prompts are in the name_search transcript.
TEST_F(NameSearch, AsksWithTheSurnameFileAloneOpen) {
  const test::SearchRun run = search("Baker", "John");
  // Wait 0 is the first key of the surname, wait 6 the first of the given name.
  EXPECT_EQ(run.open_at_wait.at(0), 1);
  EXPECT_EQ(run.open_at_wait.at(6), 1);
}

TEST_F(NameSearch, ReturnsWithAllFilesClosed) {
  // A blank surname returns at once, without asking for the given name.
  const test::SearchRun blank = search("", "", false);
  EXPECT_EQ(blank.open_after, 0);
  EXPECT_EQ(blank.keys_left, 1u);  // the given name's Enter was never read
  EXPECT_EQ(blank.final_screen.find("Firstname?"), std::string::npos);

  // A surname not starting with a letter returns after "WORKING..." alone on the screen.
  for (const char* typed : {"1abc", "[x", "`x", "{x", "\xE9t"}) {
    const test::SearchRun run = search(typed, "John", false);
    EXPECT_EQ(run.open_after, 0) << typed;
    EXPECT_EQ(run.keys_left, 0u) << typed;
    EXPECT_EQ(test::dump_row(run.final_screen, 1), "WORKING..." + std::string(70, ' ')) << typed;
    EXPECT_EQ(
        run.final_screen.find_first_not_of(" \n", test::dump_rows(run.final_screen, 1).size()),
        std::string::npos)
        << typed;
  }
}

// Damaged index tables must not send the scans outside the files. Adams, Baker and Carter own
// ten records each, all of given name 1 (John); the name list also holds 2 (Mary).
class NameSearchDamage : public ::testing::Test {
 protected:
  void SetUp() override {
    const int john = db.name("John");
    db.name("Mary");
    db.source({"Parish register", "", "", ""});
    for (const char* surname : {"Adams", "Baker", "Carter"}) {
      db.surname(surname);
      for (int i = 0; i < 10; ++i) db.record({static_cast<std::int16_t>(john), 750, 0, 12, 0});
    }
    db.write();
  }
  test::TestDb db;
};

TEST_F(NameSearchDamage, LetterSurnameEntryOutsideTheFileIsClamped) {
  const struct {
    std::int16_t entry;
    test::Shown want;
  } cases[] = {
      {-5, {4, 8}},   // below the table: from surname 1 on, Baker is found (record 11)
      {99, {14, 8}},  // past the last surname: the last one, Carter (record 21)
  };
  for (const auto& c : cases) {
    db.set_word(db::kIndexFile, db.letter_surname_offset('B' - 'A' + 1), c.entry);
    const test::SearchRun run = test::run_search(db, keys_of({"Baker\r\r", kEsc}), run_name_search);
    EXPECT_EQ(test::shown(run.pos), c.want) << "entry " << c.entry;
  }
}

TEST_F(NameSearchDamage, RecordSteppingStopsAtTheLastRecord) {
  // Carter's first record beyond the file: stepping through Baker for Mary ends at record 30.
  db.set_word(db::kIndexFile, db.first_record_offset(3), 500);
  const test::SearchRun run =
      test::run_search(db, keys_of({"Baker\rMary\r", kEsc}), run_name_search);
  EXPECT_EQ(test::shown(run.pos), (test::Shown{17, 14}));
}

}  // namespace
}  // namespace vrd::search
