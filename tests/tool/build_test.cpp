// vrdtool build: from a readable source to the five files, and back again with dump.
#include <gtest/gtest.h>

#include "db/raw.h"
#include "search/soundalike/soundalike.h"
#include "support/read_database.h"
#include "text/error.h"
#include "tool/check/check.h"
#include "tool/source/build.h"
#include "tool/source/dump.h"
#include "tool_fixture.h"

namespace vrd::test {
namespace {

tool::SourceTexts sample() {
  return {std::string(kSampleEvents), std::string(kSampleSources), std::string(kSampleNames)};
}

db::RawDatabase build(const tool::SourceTexts& t) {
  return tool::build_database(t, tool::SourceLabels::in("src"));
}

// Runs the whole cycle through files: source folder, database, second source folder. The texts can
// match byte for byte only because the sample is already in the sorted form that dump writes.
TEST(Build, BuildThenCheckThenDumpGivesTheSourceBack) {
  TempDir tmp;
  write_source(tmp.path("src"));
  ToolRun r = run_tool({"build", tmp.path("src"), tmp.path("db")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "wrote " + tmp.path("db") + ": surnames 5, names 4, records 6, sources 2\n");

  tool::CheckReport report = tool::check_database(tmp.path("db"));
  EXPECT_TRUE(report.findings.empty()) << report.findings.summary();

  ASSERT_EQ(run_tool({"dump", tmp.path("db"), tmp.path("back")}).status, 0);
  EXPECT_EQ(read_file(tmp.path("back/events.tsv")), kSampleEvents);
  EXPECT_EQ(read_file(tmp.path("back/sources.txt")), kSampleSources);
  EXPECT_EQ(read_file(tmp.path("back/names.txt")), kSampleNames);
}

// Records refer to given names by position in the sorted list, counted from 1, so a change of sort
// order changes the stored numbers too.
TEST(Build, SortsByCodePage437BytesAndFillsTheIndexTables) {
  db::RawDatabase db = build(sample());
  // ' < a < e and L < l; ü is byte 0x81, after every ASCII letter.
  EXPECT_EQ(db.surnames,
            (std::vector<std::string>{"D'Arcy", "Dabney", "DeLong", "Delong", "M\x81ller"}));
  EXPECT_EQ(db.names, (std::vector<std::string>{"Ann", "John", "Xavier", "Zo\x89"}));
  // Dabney owns no records, so its first record is DeLong's.
  EXPECT_EQ(db.first_record, (std::vector<std::int16_t>{1, 2, 2, 3, 6}));
  for (std::size_t k = 0; k < db.surnames.size(); ++k) {
    EXPECT_EQ(db.soundalike[k], search::soundalike_code(db.surnames[k])) << db.surnames[k];
  }
  // A letter's slot is its place in the alphabet, D in 4 and M in 13; slot 0 and letters without
  // surnames stay 0.
  std::array<std::int16_t, 27> letter_surname{}, letter_record{};
  letter_surname['D' - 'A' + 1] = 1, letter_record['D' - 'A' + 1] = 1;
  letter_surname['M' - 'A' + 1] = 5, letter_record['M' - 'A' + 1] = 6;
  EXPECT_EQ(db.letter_surname, letter_surname);
  EXPECT_EQ(db.letter_record, letter_record);
  // D'Arcy, Ann, 1 JAN 1700, b, John, source 1.
  EXPECT_EQ(db.records[0], (db::EventRecord{1, 1000 + 600, 2, 1000 + 10 + 2, 0}));
  // Delong, Zoë, 31 DEC 1899, k, Ann, extra 32767, source 2.
  EXPECT_EQ(db.records[4], (db::EventRecord{4, 31000 + 799, 1, 12000 + 20 + 9, 32767}));
}

// The year differs in each row and so shows where the row ended up. Abel, Bo keeps 1802 before
// 1801 as in the source, which needs a sort that leaves ties in place; sorting by date as well
// would swap them.
TEST(Build, GroupsBySurnameThenGivenNameKeepingTheSourceOrderOfTies) {
  tool::SourceTexts t = sample();
  t.events =
      "\xEF\xBB\xBF# a byte order mark, comments, blank lines, CR LF and no header\r\n"
      "\r\n"
      "Bell\tZed\t\t\t1790\t\t\t\t\r\n"
      "Abel\tBo\t\t\t1802\t\t\t\t\r\n"
      "Bell\tAl\t\t\t1795\t\t\t\t\r\n"
      "Abel\tBo\t\t\t1801\t\t\t\t\r\n"
      "Abel\tAl\t\t\t1803\t\t\t\t\r\n";
  db::RawDatabase db = build(t);
  std::vector<int> years;
  // Undoes the packing: the last three digits of the date are the year counted from 1100.
  for (const db::EventRecord& r : db.records) years.push_back(1100 + r.date % 1000);
  EXPECT_EQ(years, (std::vector<int>{1803, 1802, 1801, 1795, 1790}));
  EXPECT_EQ(db.first_record, (std::vector<std::int16_t>{1, 4}));
}

TEST(Build, DumpOfTheBuildOfAnUnsortedSourceIsTheSortedSource) {
  tool::SourceTexts shuffled = sample();
  // These variations must leave no trace in the dump: zeros in front of numbers, 0 for an empty
  // field, and Dabney given twice. Delong, Ann of 1800 has to stay ahead of 1801, because rows
  // with equal names keep their order.
  shuffled.events =
      "Müller\tJohn\t15\t6\t1850\tl\t\t\t2\n"
      "Delong\tZoë\t31\t12\t1899\tk\tAnn\t32767\t2\n"
      "Dabney\n"
      "Delong\tAnn\t\t\t1800\tm\tJohn\t\t\n"
      "DeLong\tJohn\t29\t2\t1704\td\t\t71\t2\n"
      "D'Arcy\tAnn\t1\t1\t1700\tb\tJohn\t\t1\n"
      "Delong\tAnn\t00000000005\t0000000000\t1801\tc\t\t0\t00000000001\n"
      "Dabney\n";
  tool::SourceTexts back = tool::dump_database(build(shuffled));
  EXPECT_EQ(back.events, kSampleEvents);
  EXPECT_EQ(back.sources, kSampleSources);
  EXPECT_EQ(back.names, kSampleNames);
}

TEST(Build, ALetterWhoseSurnamesOwnNoRecordsGetsFirstRecordZero) {
  TempDir tmp;
  write_source(tmp.path("src"),
               "Abel\tAnn\t\t\t1800\t\t\t\t\nBaker\nBond\nCole\tAnn\t\t\t1801\t\t\t\t\n");
  ASSERT_EQ(run_tool({"build", tmp.path("src"), tmp.path("db")}).status, 0);
  db::RawDatabase db = test::read_database(tmp.path("db"));
  std::array<std::int16_t, 27> letter_surname{}, letter_record{};
  letter_surname[1] = 1, letter_record[1] = 1;  // Abel
  // By the first-record rule Baker and Bond would both get 2, which is Cole's record; the letter
  // table holds 0 instead, since no surname under B owns one.
  letter_surname[2] = 2, letter_record[2] = 0;  // Baker and Bond own none
  letter_surname[3] = 4, letter_record[3] = 2;  // Cole
  EXPECT_EQ(db.letter_surname, letter_surname);
  EXPECT_EQ(db.letter_record, letter_record);
  EXPECT_TRUE(tool::check_database(tmp.path("db")).findings.empty());
}

TEST(Build, TextsThatWouldReadAsCommentsAreEscapedByDumpAndTakenBackByBuild) {
  tool::SourceTexts t = sample();
  // In a source a leading # is written \# and a leading backslash is doubled, also in the name
  // columns inside a row. The rows are already in byte order, # before the letters and backslash
  // after the capitals, so the dump can be compared with the input directly.
  t.events = std::string(tool::kEventsHeader) +
             "\n"
             "\\#Abc\t\n"
             "Bell\t\\#Hash\t\t\t1800\t\t\\#Too\t\t\n"
             "\\\\Cole\tAnn\t\t\t1801\t\t\t\t\n";
  t.names = "\\#Unused\n\\\\Back\n";
  db::RawDatabase db = build(t);
  EXPECT_EQ(db.surnames, (std::vector<std::string>{"#Abc", "Bell", "\\Cole"}));
  EXPECT_EQ(db.names, (std::vector<std::string>{"#Hash", "#Too", "#Unused", "Ann", "\\Back"}));
  tool::SourceTexts back = tool::dump_database(db);
  EXPECT_EQ(back.events, t.events);
  EXPECT_EQ(back.names, t.names);
  db::RawDatabase again = build(back);
  EXPECT_EQ(again.surnames, db.surnames);
  EXPECT_EQ(again.names, db.names);
  EXPECT_EQ(again.records, db.records);
}

TEST(Build, NamesTxtIsOptionalAndDumpWritesItOnlyForUnusedNames) {
  tool::SourceTexts t = sample();
  // Xavier is used by no event and came from names.txt alone, so it goes when that text is empty,
  // and dump then has no unused name to list.
  t.names.clear();
  db::RawDatabase db = build(t);
  EXPECT_EQ(db.names, (std::vector<std::string>{"Ann", "John", "Zo\x89"}));
  EXPECT_EQ(tool::dump_database(db).names, "");
}

TEST(Build, SourcesMayHaveEmptyLinesAndNoTrailingSeparator) {
  tool::SourceTexts t = sample();
  // Five line feeds follow Title: the first ends it, three end empty lines, and the last ends the
  // empty separator line.
  t.sources = "Title\n\n\n\n\nSecond\nb\nc\nd";  // source 1 has three empty lines
  db::RawDatabase db = build(t);
  ASSERT_EQ(db.sources.size(), 2u);
  EXPECT_EQ(db.sources[0], (std::array<std::string, 4>{"Title", "", "", ""}));
  EXPECT_EQ(db.sources[1], (std::array<std::string, 4>{"Second", "b", "c", "d"}));
}

// Spoils one value at a time and expects the exact message. Indexes count from 0 but messages from
// 1, so records[2] is record 3. A given name of 9 is not refused by itself; the failure comes at
// record 4, whose 1 breaks the ascending order.
TEST(Dump, RefusesRecordsItCannotWriteFaithfully) {
  const std::string see = " (vrdtool check lists every fault)";
  struct Case {
    void (*damage)(db::RawDatabase&);
    std::string message;
  } cases[] = {
      {[](db::RawDatabase& d) { d.records[2].given = -3; },
       "TAL1A.VRD: record 3 (Delong): given name -3 is negative" + see},
      {[](db::RawDatabase& d) { d.records[2].second = -2; },
       "TAL1A.VRD: record 3 (Delong, Ann): second name -2 is negative" + see},
      {[](db::RawDatabase& d) { d.records[0].extra = -1; },
       "TAL1A.VRD: record 1 (D'Arcy, Ann): extra number -1 is negative" + see},
      // A name number past the list is a warning, but build would put the record last.
      {[](db::RawDatabase& d) { d.records[2].given = 9; },
       "TAL1A.VRD: record 4 (Delong, Ann): given name 1 comes after 9 within surname \"Delong\"" +
           see},
      {[](db::RawDatabase& d) { d.first_record[0] = 2; },
       "TAL1E.VRD: entry 1: first record 2 of surname \"D'Arcy\", should be 1" + see},
      {[](db::RawDatabase& d) { d.first_record[3] = 1; },  // Delong would own records 1 to 5
       "TAL1A.VRD: record 3 (Delong, Ann): given name 1 comes after 2 within surname \"Delong\"" +
           see},
      // Texts no source can hold.
      {[](db::RawDatabase& d) { d.surnames[1] = ""; }, "TAL1B.VRD: record 2: empty surname" + see},
      {[](db::RawDatabase& d) { d.surnames[1] = std::string("Dab\0ey", 6); },
       "TAL1B.VRD: record 2: surname \"DabU+0000ey\" cannot be stored: character 0 has no "
       "form "
       "in a source" +
           see},
      {[](db::RawDatabase& d) { d.surnames[2] = "De\rLong"; },
       "TAL1B.VRD: record 3: surname \"De♪Long\" cannot be stored: character 13 (carriage "
       "return) can only be stored followed by a line feed" +
           see},
      {[](db::RawDatabase& d) { d.names[2] = "Xa\x1Avier"; },
       "TAL1C.VRD: entry 3: name \"Xa→vier\" cannot be stored: character 26 (end of "
       "file mark) cannot be stored" +
           see},
      {[](db::RawDatabase& d) { d.sources[1][3] = "x\x1A"; },
       "TAL1D.VRD: entry 2: source line 4 \"x→\" cannot be stored: character 26 (end of "
       "file mark) cannot be stored" +
           see},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so one case's damage does not reach the next.
    db::RawDatabase db = build(sample());
    c.damage(db);
    try {
      tool::dump_database(db);
      // Reached only if dump accepts the damage; the failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "no failure, expected " << c.message;
    } catch (const text::Error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(Dump, WritesToStandardOutputWithFileHeadings) {
  TempDir tmp;
  write_source(tmp.path("src"));
  ASSERT_EQ(run_tool({"build", tmp.path("src"), tmp.path("db")}).status, 0);
  // Without a target folder the texts go to standard output.
  ToolRun r = run_tool({"dump", tmp.path("db")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "==> events.tsv <==\n" + std::string(kSampleEvents) + "==> sources.txt <==\n" +
                       std::string(kSampleSources) + "==> names.txt <==\n" +
                       std::string(kSampleNames));
}

}  // namespace
}  // namespace vrd::test
