// vrdtool check: every rule of the five files, each violation with its place, all of them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "db/format.h"
#include "db/packed.h"
#include "search/soundalike/soundalike.h"
#include "support/test_db.h"
#include "tool/check/check.h"
#include "tool_fixture.h"

namespace vrd::test {
namespace {

using db::kIndexFile;

constexpr std::int16_t date(int day, int year) {
  return static_cast<std::int16_t>(day * 1000 + year - 1100);
}
constexpr std::int16_t word(int month, int source, int code) {
  return static_cast<std::int16_t>(month * 1000 + source * 10 + code);
}

// Names 1 Ann, 2 John, 3 Zoe; two sources; surnames Abel (records 1-2), Baker (none), Bell
// (3-4), Cole (5). `before_write` may change the raw tables first.
void fill(TestDb& t, const std::function<void(TestDb&)>& before_write = nullptr) {
  t.source({"Parish register", "Ashcombe", "1600-1800", ""});
  t.source({"Census", "Kelsford", "1841", ""});
  int ann = t.name("Ann"), john = t.name("John"), zoe = t.name("Zoe");
  t.surname("Abel");
  t.record({static_cast<std::int16_t>(ann), date(1, 1800), 0, word(1, 1, 2), 0});
  t.record({static_cast<std::int16_t>(john), date(0, 1801), static_cast<std::int16_t>(ann),
            word(0, 2, 1), 3});
  t.surname("Baker");
  t.surname("Bell");
  t.record({static_cast<std::int16_t>(ann), date(31, 1850), 0, word(12, 1, 4), 0});
  t.record({static_cast<std::int16_t>(zoe), date(29, 1704), 0, word(2, 0, 0), 0});
  t.surname("Cole");
  t.record({static_cast<std::int16_t>(john), date(0, 1700), 0, word(0, 0, 9), 0});
  if (before_write) before_write(t);
  t.write();
}

TEST(Check, ASoundDatabaseHasNoViolationsAndItsDimensionsAreShown) {
  TestDb t;
  fill(t);
  tool::CheckReport r = tool::check_database(t.dir());
  EXPECT_TRUE(r.findings.empty()) << r.findings.summary();
  EXPECT_EQ((std::vector<long>{r.surnames, r.names, r.records, r.sources}),
            (std::vector<long>{4, 3, 5, 2}));
  ToolRun run = run_tool({"check", t.dir()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "found surnames 4, names 3, records 5, sources 2\n"
            "no errors, no warnings\n");
}

std::string code(const char* surname) {
  return std::to_string(search::soundalike_code(surname));
}

struct Damage {
  std::function<void(TestDb&)> raw;    // before writing
  std::function<void(TestDb&)> files;  // after writing
  std::vector<std::string> findings;   // sorted by place
};

auto records(std::function<void(std::vector<db::EventRecord>&)> f) {
  return [f](TestDb& t) { f(t.raw().records); };
}

// Replaces surname record k of the written file with `packed`, padded with blanks.
auto surname_record(int k, std::string packed) {
  return [k, packed](TestDb& t) mutable {
    std::string file = read_file(t.path(db::kSurnameFile));
    packed.resize(db::kRecordSize, ' ');
    file.replace(static_cast<std::size_t>(k - 1) * db::kRecordSize, db::kRecordSize, packed);
    t.write_bytes(db::kSurnameFile, file);
  };
}

std::string packed(std::string_view text) {
  return db::pack(text, db::PackTarget::kLine).bytes;
}

std::vector<Damage> damages() {
  return {
      {nullptr,
       [](TestDb& t) { t.truncate(db::kRecordFile, 47); },
       {"TAL1A.VRD: error: 47 bytes, not a whole number of 10-byte records",
        "TAL1E.VRD: entry 4: error: first record 5 of surname \"Cole\" is outside 1..4",
        "TAL1E.VRD: letter C: error: first record 5, should be 0"}},
      {nullptr,
       [](TestDb& t) { t.truncate(kIndexFile, 122); },
       {"TAL1E.VRD: error: 122 bytes; 4 surnames need 124 (the values past its end are not "
        "checked)"}},
      {nullptr, [](TestDb& t) { t.remove(db::kNameFile); }, {"TAL1C.VRD: error: no such file"}},
      // A record file too large for the format is refused by its size, without being read.
      {nullptr,
       [](TestDb& t) { t.write_bytes(db::kRecordFile, std::string(327680, '\0')); },
       {"TAL1A.VRD: error: 327680 bytes: more than 32767 records"}},
      // A FIFO would block a reader; it is refused without being read.
      {nullptr,
       [](TestDb& t) {
         t.remove(db::kNameFile);
         ::mkfifo(t.path(db::kNameFile).c_str(), 0600);
       },
       {"TAL1C.VRD: error: cannot be read (not a regular file)"}},
      // A missing file stops only the checks that need it.
      {nullptr, [](TestDb& t) { t.remove(db::kRecordFile); }, {"TAL1A.VRD: error: no such file"}},
      {nullptr,
       [](TestDb& t) {
         t.remove(db::kRecordFile);
         t.set_word(kIndexFile, t.first_record_offset(1), 2);
         t.set_word(kIndexFile, t.letter_surname_offset(2), 3);
         t.set_word(kIndexFile, t.soundalike_offset(1), 1234);
       },
       {"TAL1A.VRD: error: no such file",
        "TAL1E.VRD: entry 1: error: first record 2 of surname \"Abel\", should be 1",
        "TAL1E.VRD: entry 1: error: sound-alike code 1234 of surname \"Abel\", computed " +
            code("Abel"),
        "TAL1E.VRD: letter A: error: first record 1, should be 2",
        "TAL1E.VRD: letter B: error: first surname 3, should be 2"}},
      {nullptr, [](TestDb& t) { t.remove(db::kSurnameFile); }, {"TAL1B.VRD: error: no such file"}},
      {nullptr,
       [](TestDb& t) {
         t.remove(db::kSurnameFile);
         t.set_word(kIndexFile, t.first_record_offset(3), 2);
       },
       {"TAL1A.VRD: record 3 (?, Ann): error: given name 1 comes after 2 within surname 3",
        "TAL1B.VRD: error: no such file",
        "TAL1E.VRD: entry 3: error: first record 2 is below entry 2's 3"}},
      {nullptr,
       [](TestDb& t) {
         t.remove(db::kSurnameFile);
         t.truncate(kIndexFile, 122);
       },
       {"TAL1B.VRD: error: no such file",
        "TAL1E.VRD: error: 122 bytes, not 108 plus 4 for each surname"}},
      {[](TestDb& t) { t.raw().surnames[3] = "Able"; },
       nullptr,
       {"TAL1B.VRD: record 4: error: \"Able\" does not sort after record 3 \"Bell\"",
        "TAL1B.VRD: record 4: error: \"Able\": letter A comes again after other letters"}},
      {[](TestDb& t) { t.raw().surnames[0] = ""; },
       nullptr,
       {"TAL1B.VRD: record 1: error: empty surname"}},
      // Names that are likely not what was meant, by the rule build judges them by too.
      {[](TestDb& t) { t.raw().surnames[1] = "Baker "; },
       nullptr,
       {"TAL1B.VRD: record 2: warning: surname \"Baker \" ends with a blank, which makes it "
        "another name than \"Baker\""}},
      {[](TestDb& t) { t.raw().names[1] = "John "; },
       nullptr,
       {"TAL1C.VRD: entry 2: warning: name \"John \" ends with a blank, which makes it another "
        "name than \"John\""}},
      {[](TestDb& t) { t.raw().names[0] = "\"Ann\""; },
       nullptr,
       {"TAL1C.VRD: entry 1: warning: name \"Ann\" stands in double quotes, which are stored as "
        "part of it; if a spreadsheet added them, remove them"}},
      // Texts that no database source can hold, so dump would refuse them.
      {[](TestDb& t) { t.raw().surnames[1] = std::string("Ba\0ker", 6); },
       nullptr,
       {"TAL1B.VRD: record 2: error: surname \"BaU+0000ker\" cannot be stored: character 0 "
        "has no form in a source"}},
      {nullptr,
       surname_record(2, db::pack("Baker", db::PackTarget::kSurname).bytes + "\x01\x0D"),
       {"TAL1B.VRD: record 2: error: surname \"Baker♪\" cannot be stored: character 13 "
        "(carriage return) can only be stored followed by a line feed"}},
      {nullptr,
       [](TestDb& t) {  // the last line ends in an escaped line feed and the file
         t.write_bytes(db::kNameFile,
                       packed("Ann") + "\r\n" + packed("John") + "\r\n" + packed("Zoe") + "\x01\n");
       },
       {"TAL1C.VRD: entry 3: error: name \"Zoe◙\" cannot be stored: character 10 "
        "(line feed) cannot end a text line"}},
      {[](TestDb& t) { t.raw().names[2] = "Al"; },
       nullptr,
       {"TAL1C.VRD: entry 3: error: \"Al\" does not sort after entry 2 \"John\""}},
      {nullptr,
       [](TestDb& t) {
         t.write_bytes(db::kSourceFile, "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\n");
       },
       {"TAL1D.VRD: error: 9 lines, not whole sources of 4 lines"}},
      {nullptr,
       [](TestDb& t) {
         std::string lines;
         for (int i = 0; i < 26 * 4; ++i) lines += "a\r\n";
         t.write_bytes(db::kSourceFile, lines);
       },
       {"TAL1D.VRD: warning: 26 sources; the record line shows the titles of the first 25 only"}},
      // First-record table.
      {nullptr,
       [](TestDb& t) { t.set_word(kIndexFile, t.first_record_offset(1), 2); },
       {"TAL1E.VRD: entry 1: error: first record 2 of surname \"Abel\", should be 1",
        "TAL1E.VRD: letter A: error: first record 1, should be 2"}},
      {nullptr,
       [](TestDb& t) { t.set_word(kIndexFile, t.first_record_offset(3), 2); },
       {"TAL1A.VRD: record 3 (Bell, Ann): error: given name 1 comes after 2 within surname "
        "\"Bell\"",
        "TAL1E.VRD: entry 3: error: first record 2 of surname \"Bell\" is below entry 2's 3"}},
      {[](TestDb& t) { t.surname("Dunn"); },
       nullptr,  // a last surname owning no records
       {"TAL1E.VRD: entry 5: error: first record 6 of surname \"Dunn\" is outside 1..5"}},
      {records([](auto& r) { std::swap(r[2], r[3]); }),
       nullptr,
       {"TAL1A.VRD: record 4 (Bell, Ann): error: given name 1 comes after 3 within surname "
        "\"Bell\""}},
      // Letter tables and sound-alike codes.
      {nullptr,
       [](TestDb& t) { t.set_word(kIndexFile, t.letter_surname_offset(2), 3); },
       {"TAL1E.VRD: letter B: error: first surname 3, should be 2"}},
      {nullptr,
       [](TestDb& t) { t.set_word(kIndexFile, t.letter_record_offset(3), 4); },
       {"TAL1E.VRD: letter C: error: first record 4, should be 5"}},
      {nullptr,
       [](TestDb& t) { t.set_word(kIndexFile, t.letter_record_offset(2), 0); },
       {"TAL1E.VRD: letter B: error: first record 0, should be 3"}},
      {nullptr,
       [](TestDb& t) { t.set_word(kIndexFile, t.letter_surname_offset(26), 4); },
       {"TAL1E.VRD: letter Z: error: first surname 4, should be 0"}},
      {nullptr,
       [](TestDb& t) { t.set_word(kIndexFile, t.letter_record_offset(0), 5); },
       {"TAL1E.VRD: letter 0: error: entry 0 holds first record 5 and first surname 0; it is not "
        "used and should be 0"}},
      {nullptr,
       [](TestDb& t) { t.set_word(kIndexFile, t.soundalike_offset(1), 1234); },
       {"TAL1E.VRD: entry 1: error: sound-alike code 1234 of surname \"Abel\", computed " +
        code("Abel")}},
      // Record fields.
      {records([](auto& r) { r[4].given = 4; }),
       nullptr,
       {"TAL1A.VRD: record 5 (Cole): warning: given name 4 is past the 3 names of the name list "
        "(shown "
        "empty)"}},
      {records([](auto& r) { r[4].second = -1; }),
       nullptr,
       {"TAL1A.VRD: record 5 (Cole, John): error: second name -1 is negative"}},
      {records([](auto& r) { r[4].event = word(0, 3, 2); }),
       nullptr,
       {"TAL1A.VRD: record 5 (Cole, John): error: source 3 is past the 2 sources"}},
      {records([](auto& r) { r[4].event = word(13, 1, 2); }),
       nullptr,
       {"TAL1A.VRD: record 5 (Cole, John): warning: month 13 is shown as \"ERROR\""}},
      {records([](auto& r) { r[4].event = -5; }),
       nullptr,
       {"TAL1A.VRD: record 5 (Cole, John): error: event word -5 is negative"}},
      {records([](auto& r) { r[4].date = date(32, 1800); }),
       nullptr,
       {"TAL1A.VRD: record 5 (Cole, John): warning: day 32 is past 31"}},
      {records([](auto& r) { r[4].date = date(31, 1850), r[4].event = word(4, 1, 2); }),
       nullptr,
       {"TAL1A.VRD: record 5 (Cole, John): warning: day 31 does not exist in month 4 of 1850"}},
      {records([](auto& r) { r[4].date = -1; }),
       nullptr,
       {"TAL1A.VRD: record 5 (Cole, John): error: date -1 is negative"}},
      {records([](auto& r) { r[4].extra = -7; }),
       nullptr,
       {"TAL1A.VRD: record 5 (Cole, John): error: extra number -7 is negative"}},
  };
}

TEST(Check, FindsEachKindOfDamageWithItsPlaceAndNothingElse) {
  int n = 0;
  for (const Damage& d : damages()) {
    SCOPED_TRACE("damage " + std::to_string(++n) + ": " + d.findings.front());
    TestDb t;
    fill(t, d.raw);
    if (d.files) d.files(t);
    EXPECT_EQ(tool::check_database(t.dir()).findings.lines(), d.findings);
  }
}

TEST(Check, KeepsGoingAndFailsWithTheCount) {
  TestDb t;
  fill(t, records([](auto& r) { r[4].given = 9, r[4].extra = -1; }));
  t.set_word(kIndexFile, t.soundalike_offset(4), 0);
  ToolRun run = run_tool({"check", t.dir()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(
      run.out,
      "TAL1A.VRD: record 5 (Cole): error: extra number -1 is negative\n"
      "TAL1A.VRD: record 5 (Cole): warning: given name 9 is past the 3 names of the name list "
      "(shown empty)\n"
      "TAL1E.VRD: entry 4: error: sound-alike code 0 of surname \"Cole\", computed " +
          code("Cole") +
          "\n"
          "found surnames 4, names 3, records 5, sources 2\n"
          "2 errors (1 negative field, 1 sound-alike code), 1 warning (1 name past the list)\n");
  EXPECT_EQ(run.err, "vrdtool: error: " + t.dir() + ": 2 errors, 1 warning\n");
}

TEST(Check, ALetterWhoseSurnamesOwnNoRecordsHasFirstRecordZeroAndNoOtherDoes) {
  TestDb t;
  fill(t, [](TestDb& t) { t.raw().surnames[1] = "Bak"; });  // Bak, Bell: B keeps records
  t.set_word(kIndexFile, t.letter_record_offset(2), 0);
  EXPECT_EQ(tool::check_database(t.dir()).findings.lines(),
            std::vector<std::string>{"TAL1E.VRD: letter B: error: first record 0, should be 3"});

  TestDb lone;  // Abel, Baker (no records), Cole: B owns none
  lone.source({"Census", "", "", ""});
  lone.name("Ann");
  lone.surname("Abel");
  lone.record({1, date(0, 1800), 0, 0, 0});
  lone.surname("Baker");
  lone.surname("Cole");
  lone.record({1, date(0, 1800), 0, 0, 0});
  lone.write();
  EXPECT_TRUE(tool::check_database(lone.dir()).findings.empty());
  lone.set_word(kIndexFile, lone.letter_record_offset(2), 2);  // the next letter's first record
  EXPECT_EQ(tool::check_database(lone.dir()).findings.lines(),
            std::vector<std::string>{"TAL1E.VRD: letter B: error: first record 2, should be 0"});
}

TEST(Check, WarningsPassUnlessStrictAndPast100OfOneKindAreCounted) {
  TestDb t;
  t.source({"Register", "", "", ""});
  t.name("Ann");
  t.surname("Abel");
  for (int i = 0; i < 150; ++i) t.record({1, date(0, 1800), 0, word(13, 1, 2), 0});
  t.write();
  ToolRun run = run_tool({"check", t.dir()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(run.out.substr(at, end - at));
  }
  ASSERT_EQ(lines.size(), 103u);
  EXPECT_EQ(lines[0], "TAL1A.VRD: record 1 (Abel, Ann): warning: month 13 is shown as \"ERROR\"");
  EXPECT_EQ(lines[99],
            "TAL1A.VRD: record 100 (Abel, Ann): warning: month 13 is shown as \"ERROR\"");
  EXPECT_EQ(lines[100], "... 50 more \"month above 12\" warnings not shown");
  EXPECT_EQ(lines[102], "0 errors, 150 warnings (150 month above 12)");

  ToolRun strict = run_tool({"check", "--strict", t.dir()});
  EXPECT_EQ(strict.status, 1);
  EXPECT_EQ(strict.err, "vrdtool: error: " + t.dir() + ": 0 errors, 150 warnings (--strict)\n");
}

// Of each kind only those printed are kept, whatever the order they are found in: the first 100
// by place, then one line per kind cut short, placed as its first finding not shown; the counts
// are of all.
TEST(Findings, OnlyThoseOfAKindThatArePrintedAreKept) {
  tool::Findings f;
  auto at = [](long n) { return tool::Place{0, 0, n, "f:" + std::to_string(n)}; };
  for (long n = 1000; n >= 1; --n) f.warning(at(n), "late", "w");  // found last place first
  for (long n = 1; n <= 300; ++n) f.error(at(2 * n), "even", "e");
  f.warning(at(150), "even", "a warning of the same kind");
  const std::vector<std::string> lines = f.lines();
  ASSERT_EQ(lines.size(), 202u);
  EXPECT_EQ(lines[0], "f:1: warning: w");
  EXPECT_EQ(lines[1], "f:2: warning: w");
  EXPECT_EQ(lines[2], "f:2: error: e");
  EXPECT_EQ(lines[174], "f:150: error: e");
  EXPECT_EQ(lines[175], "f:150: warning: a warning of the same kind");  // found after it
  EXPECT_EQ(lines[199], "f:198: error: e");  // the 100th: the warning took a place
  EXPECT_EQ(lines[200], "... 900 more \"late\" warnings not shown");
  EXPECT_EQ(lines[201], "... 201 more \"even\" errors not shown");
  EXPECT_EQ(f.summary(), "300 errors (300 even), 1001 warnings (1 even, 1000 late)");
  EXPECT_EQ(f.first_error().line(), "f:2: error: e");
  EXPECT_LE(f.sorted().size(), 202u);
}

}  // namespace
}  // namespace vrd::test
