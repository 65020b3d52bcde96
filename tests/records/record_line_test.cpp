/*
 * Checks how a record's packed numbers and its record number become the 80-character list line.
 * The fixture writes a small database; a test may alter its files before open() loads the tables.
 * line() formats one record, keeps its separate texts in `texts` and returns them joined. The
 * formatter lives through a test and remembers its place in the surname index, so later calls
 * start from what earlier ones left.
 */
#include "records/record_line.h"
#include "support/inspect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/error.h"
#include "db/files.h"
#include "db/format.h"
#include "db/tables.h"
#include "support/test_db.h"

namespace vrd::records {
namespace {

using test::TestDb;

std::string padded(std::string s) {
  s.resize(kLineWidth, ' ');
  return s;
}

// Adams owns records 1..3, Baker none, Clark 4..6, Young (the last surname) 7..8.
class Formatter : public ::testing::Test {
 protected:
  void SetUp() override {
    // Numbers follow the order of the calls, from 1: John is 1 and Mary 2, and Parish register is
    // source 1. Records belong to the surname added last, so the loops below decide who owns what.
    db.name("John");
    db.name("Mary");
    db.source({"Parish register", "", "", ""});
    db.source({"Register of baptisms, marriages and burials of the parish of St Mary", "", "", ""});
    for (const char* s : {"Adams", "Baker", "Clark", "Young"}) {
      db.surname(s);
      int owned = std::string(s) == "Baker" ? 0 : std::string(s) == "Young" ? 2 : 3;
      for (int i = 0; i < owned; ++i) db.record({1, 15750, 2, 3012, 0});
    }
    db.write();
  }

  // Loads the tables (again, after damage) and opens the surname file.
  void open() {
    tables = db::Tables(db.dims());
    // Closed first, so that a reload starts from the altered files and file number 1 is free for
    // the surnames.
    files.close_all();
    db::load_database(files, tables);
    files.open_random(1, db::kSurnameFile);
  }

  std::string line(int number, db::EventRecord r) {
    texts = f.format(static_cast<std::int16_t>(number), r, files, tables);
    return db::record_line(texts);
  }

  // Declared before files, which is built from its directory.
  TestDb db;
  db::Files files{db.dir()};
  db::Tables tables;
  RecordFormatter f;
  db::RecordTexts texts;
};

TEST_F(Formatter, JoinsPiecesIntoExactlyEightyCharacters) {
  open();
  const struct {
    const char* what;
    // The fields are given name, date, second name, event word and extra. 15750 is day 15 and 750
    // years after 1100, so 1850. 3012 is month 3, source 1, event code 2. Division keeps the sign:
    // -15750 gives day -15 and year 1100 - 750 = 350.
    db::EventRecord r;
    // Separators stay where a text is empty, hence the doubled blanks. A positive extra has a
    // blank in the place of the minus sign, and 0 prints nothing. In the case cut at 80, 41
    // characters precede the title, which leaves room for 39 of its own.
    std::string line;
  } cases[] = {
      {"extra 12",
       {1, 15750, 2, 3012, 12},
       "Adams, John; b; 15 MAR 1850; Mary;  12 - Parish register"},
      {"extra 0", {1, 15750, 2, 3012, 0}, "Adams, John; b; 15 MAR 1850; Mary;  - Parish register"},
      {"extra -3",
       {1, 15750, 2, 3012, -3},
       "Adams, John; b; 15 MAR 1850; Mary; -3 - Parish register"},
      {"packed date 0", {1, 0, 2, 12, 0}, "Adams, John; b;   1100; Mary;  - Parish register"},
      {"day 0, JAN", {1, 750, 2, 1012, 0}, "Adams, John; b;  JAN 1850; Mary;  - Parish register"},
      {"month 0", {1, 15750, 2, 12, 0}, "Adams, John; b; 15  1850; Mary;  - Parish register"},
      {"month 13",
       {1, 15750, 2, 13012, 0},
       "Adams, John; b; 15 ERROR 1850; Mary;  - Parish register"},
      {"event code 0",
       {1, 15750, 2, 3010, 0},
       "Adams, John; ; 15 MAR 1850; Mary;  - Parish register"},
      {"event code 1 is m",
       {1, 15750, 0, 3011, 0},
       "Adams, John; m; 15 MAR 1850; ;  - Parish register"},
      {"source 0", {1, 15750, 2, 3002, 0}, "Adams, John; b; 15 MAR 1850; Mary;  - "},
      {"cut at 80",
       {1, 15750, 2, 3022, 12},
       "Adams, John; b; 15 MAR 1850; Mary;  12 - Register of baptisms, marriages and bur"},
      // Values no table holds give empty pieces, or "ERROR" for the month.
      {"given beyond list",
       {3, 15750, 2, 3012, 0},
       "Adams, ; b; 15 MAR 1850; Mary;  - Parish register"},
      {"negative names", {-1, 15750, -2, 3012, 0}, "Adams, ; b; 15 MAR 1850; ;  - Parish register"},
      {"source not loaded", {1, 15750, 2, 3032, 0}, "Adams, John; b; 15 MAR 1850; Mary;  - "},
      {"source 99", {1, 15750, 2, 3992, 0}, "Adams, John; b; 15 MAR 1850; Mary;  - "},
      {"negative event word", {1, 15750, 2, -1012, 0}, "Adams, John; ; 15 ERROR 1850; Mary;  - "},
      {"negative date",
       {1, -15750, 2, 3012, 0},
       "Adams, John; b; -15 MAR 350; Mary;  - Parish register"},
  };
  for (const auto& c : cases) EXPECT_EQ(line(1, c.r), padded(c.line)) << c.what;
}

TEST_F(Formatter, GivesEachTextOfTheLine) {
  open();
  const auto fields = [](const db::RecordTexts& t) {
    return std::vector<std::string>{t.surname, t.given, t.letter, t.date,
                                    t.second,  t.extra, t.title};
  };
  line(1, {1, 15750, 2, 3012, 12});
  EXPECT_EQ(fields(texts), (std::vector<std::string>{"Adams", "John", "b", "15 MAR 1850", "Mary",
                                                     " 12", "Parish register"}));
  // Two texts survive all zeros: the surname, which comes from the record number, and the date,
  // with two blanks before 1100 where day and month are missing.
  line(1, {0, 0, 0, 0, 0});
  EXPECT_EQ(fields(texts), (std::vector<std::string>{"Adams", "", "", "  1100", "", "", ""}));
}

TEST_F(Formatter, FindsSurnameOfEachRecordWhateverTheOrder) {
  open();
  const struct {
    int record;
    const char* surname;
    // The surname index the formatter keeps. Records 4 to 6 leave it at 3, Clark; finding Young,
    // the fourth, does not move it on, and a record of Adams brings it back to 1.
    int remembered;
  } steps[] = {
      {1, "Adams", 1}, {3, "Adams", 1},  // last record of a group
      {4, "Clark", 3},                   // Baker owns no records
      {6, "Clark", 3}, {7, "Young", 3},  // the last surname leaves the index as it was
      {8, "Young", 3}, {2, "Adams", 1},  // far back: the scan starts again
      {5, "Clark", 3}, {3, "Adams", 1},
  };
  for (const auto& st : steps) {
    line(st.record, {1, 15750, 2, 3012, 0});
    EXPECT_EQ(texts.surname, st.surname) << "record " << st.record;
    EXPECT_EQ(test::remembered(f), st.remembered) << "record " << st.record;
  }
}

TEST_F(Formatter, SurnameComesFromTheSurnameFileWithBlanksStripped) {
  // Adams becomes ten bytes 32: all stripped, an empty surname.
  for (long off = 0; off < db::kRecordSize; off += 2) db.set_word(db::kSurnameFile, off, 0x2020);
  open();
  EXPECT_EQ(line(2, {1, 15750, 2, 3012, 0}),
            padded(", John; b; 15 MAR 1850; Mary;  - Parish register"));
  EXPECT_EQ(line(4, {1, 15750, 2, 3012, 0}).substr(0, 7), "Clark, ");
}

TEST_F(Formatter, RecordBeforeFirstSurnameHasNoSurname) {
  db.set_word(db::kIndexFile, db.first_record_offset(1), 3);  // Adams now starts at record 3
  open();
  EXPECT_EQ(line(1, {1, 15750, 2, 3012, 0}).substr(0, 8), ", John; ");
  EXPECT_EQ(line(3, {1, 15750, 2, 3012, 0}).substr(0, 7), "Adams, ");
  // Asked after record 3: the Adams just found must not be reused for an earlier record.
  EXPECT_EQ(line(2, {1, 15750, 2, 3012, 0}).substr(0, 8), ", John; ");
}

TEST(FormatterSources, SourceBeyondTwentyFiveGivesNoTitle) {
  TestDb db;
  // With 27 sources number 26 exists in the file, so its missing title comes from the limit of 25
  // and not from missing data.
  for (int s = 1; s <= 27; ++s) db.source({"Source " + std::to_string(s), "", "", ""});
  db.surname("Adams");
  db.record({0, 0, 0, 0, 0});
  db.write();
  db::Files files(db.dir());
  db::Tables tables(db.dims());
  db::load_database(files, tables);
  files.open_random(1, db::kSurnameFile);
  RecordFormatter f;
  // 250 is month 0, source 25, event code 0; 260 below differs in the source alone.
  EXPECT_EQ(db::record_line(f.format(1, {0, 0, 0, 250, 0}, files, tables)),
            padded("Adams, ; ;   1100; ;  - Source 25"));
  EXPECT_EQ(db::record_line(f.format(1, {0, 0, 0, 260, 0}, files, tables)),
            padded("Adams, ; ;   1100; ;  - "));
}

}  // namespace
}  // namespace vrd::records
