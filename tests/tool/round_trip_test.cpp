// dump then build gives every database that check finds no error in back: the same records,
// texts and tables, whatever values the fields hold and whatever its size.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "db/format.h"
#include "db/raw.h"
#include "support/read_database.h"
#include "support/test_db.h"
#include "tool/check/check.h"
#include "tool_fixture.h"

namespace vrd::test {
namespace {

// Each field at its extremes: months 13 and 32, day 32 with year 1867, source 99, extra 32767, a
// name number past the list, the name list's empty entry used by a record, texts that start with
// "#" or "\", a surname without records, no event letter, 99 sources.
void extremes(TestDb& t) {
  for (int s = 1; s <= 99; ++s) t.source({"Source " + std::to_string(s), "", "#x", "\\y"});
  const auto empty = static_cast<std::int16_t>(t.name(""));
  const auto hash = static_cast<std::int16_t>(t.name("#5"));
  const auto ann = static_cast<std::int16_t>(t.name("Ann"));
  t.name("\\Back");  // used by no record
  t.surname("#Hash");
  t.record({empty, date(32, 1867), ann, word(32, 76, 7), 32767});
  t.record({hash, date(0, 1100), 0, word(13, 99, 0), 0});
  t.record({ann, date(31, 2099), 9, word(4, 0, 9), 1});  // 31 April, second name past the list
  t.surname("Moss");                                     // no records
  t.surname("\\Back");
  t.record({5, date(29, 1801), hash, word(2, 1, 1), 0});  // given name past the list
}

// The empty name list entry used by no record, with just one record.
void one_record(TestDb& t) {
  t.source({"Only", "", "", ""});
  t.name("");
  t.name("Ann");
  t.surname("Zuniga");
  t.record({2, date(1, 1850), 0, word(1, 1, 2), 0});
}

// Names that check and build both warn about: blanks at an end, double quotes around.
void odd_names(TestDb& t) {
  t.source({"Register", "", "", ""});
  const auto quoted = static_cast<std::int16_t>(t.name("\"Dupr\x82\""));
  const auto jean = static_cast<std::int16_t>(t.name("Jean "));
  t.surname(" Bell");
  t.record({jean, date(1, 1850), quoted, word(1, 1, 2), 0});
}

// No warning: a surname with a blank inside that owns no records, which dump writes with a tab
// after it.
void blank_inside(TestDb& t) {
  t.source({"Register", "", "", ""});
  const auto ann = static_cast<std::int16_t>(t.name("Ann Mary"));
  t.surname("Adams");
  t.record({ann, date(1, 1850), 0, word(1, 1, 2), 0});
  t.surname("Van Dyke");
  t.surname("Young");
  t.record({ann, date(2, 1851), 0, word(2, 1, 2), 0});
}

std::function<void(TestDb&)> sized(int records) {
  return [records](TestDb& t) {
    t.source({"Register", "", "", ""});
    t.name("Ann");
    t.name("John");
    const char* surnames[] = {"Abel", "Baker", "Cole"};
    for (int k = 0; k < 3; ++k) {
      t.surname(surnames[k]);
      const int own = k < 2 ? records / 3 : records - 2 * (records / 3);
      for (int i = 0; i < own; ++i) {
        t.record({static_cast<std::int16_t>(i < own / 2 ? 1 : 2), date(i % 33, 1100 + i % 767), 0,
                  word(i % 33, 1, i % 10), static_cast<std::int16_t>(i)});
      }
    }
  };
}

TEST(RoundTrip, DumpThenBuildGivesTheSameDatabase) {
  struct Case {
    const char* name;
    std::function<void(TestDb&)> fill;
  } cases[] = {
      {"extremes", extremes},           {"one record", one_record}, {"odd names", odd_names},
      {"a blank inside", blank_inside}, {"14 records", sized(14)},  {"30000 records", sized(30000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb t;
    c.fill(t);
    t.write();
    const tool::CheckReport report = tool::check_database(t.dir());
    ASSERT_EQ(report.findings.errors(), 0) << report.findings.lines().front();
    TempDir tmp;
    ToolRun dump = run_tool({"dump", t.dir(), tmp.path("src")});
    ASSERT_EQ(dump.status, 0) << dump.err;
    ToolRun build = run_tool({"build", tmp.path("src"), tmp.path("db")});
    ASSERT_EQ(build.status, 0) << build.err;
    EXPECT_EQ(build.err.empty(), report.findings.warnings() == 0) << build.err;
    if (report.findings.warnings() == 0) {
      ToolRun strict = run_tool({"build", "--strict", tmp.path("src"), tmp.path("strict")});
      EXPECT_EQ(strict.status, 0) << strict.err;
    } else {  // the same findings, one rule for each
      const int n = report.findings.warnings();
      EXPECT_NE(build.err.find(" " + std::to_string(n) + (n == 1 ? " warning" : " warnings")),
                std::string::npos)
          << build.err;
    }
    EXPECT_TRUE(test::read_database(t.dir()) == test::read_database(tmp.path("db")));
  }
}

TEST(RoundTrip, TheExtremesAreWrittenAsAPersonCanReadThem) {
  TestDb t;
  extremes(t);
  t.write();
  TempDir tmp;
  ASSERT_EQ(run_tool({"dump", t.dir(), tmp.path("src")}).status, 0);
  EXPECT_EQ(read_file(tmp.path("src/events.tsv")),
            "surname\tgiven\tday\tmonth\tyear\tevent\tsecond\textra\tsource\n"
            "\\#Hash\t\\\t32\t32\t1867\tr\tAnn\t32767\t76\n"
            "\\#Hash\t\\#5\t\t13\t1100\t\t\t\t99\n"
            "\\#Hash\tAnn\t31\t4\t2099\tk\t#9\t1\t\n"
            "Moss\t\n"
            "\\\\Back\t#5\t29\t2\t1801\tm\t\\#5\t\t1\n");
  EXPECT_EQ(read_file(tmp.path("src/names.txt")), "\\\\Back\n");
  // The name list's empty entry, used by no record, is kept in names.txt.
  TestDb one;
  one_record(one);
  one.write();
  ASSERT_EQ(run_tool({"dump", one.dir(), tmp.path("one")}).status, 0);
  EXPECT_EQ(read_file(tmp.path("one/names.txt")), "\\\n");
}

}  // namespace
}  // namespace vrd::test
