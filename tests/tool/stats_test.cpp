// vrdtool stats: the counts of a small database in each form, warnings counted by kind, and a
// database check finds an error in refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/format.h"
#include "support/test_db.h"
#include "tool_fixture.h"

namespace vrd::test {
namespace {

class Stats : public ::testing::Test {
 protected:
  void SetUp() override {
    write_source(src.path());
    ASSERT_EQ(run_tool({"build", src.path(), src.path("db")}).status, 0);
  }
  ToolRun stats(std::vector<std::string> more = {}) {
    more.insert(more.begin(), {"stats", src.path("db")});
    return run_tool(more);
  }
  TempDir src;
};

TEST_F(Stats, TextIsAnAlignedTableOfEveryCount) {
  const ToolRun r = stats();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "database\n"
            "        6  records\n"
            "        5  surnames\n"
            "        4  names\n"
            "        2  sources\n"
            "\n"
            "records by event letter\n"
            "        1  m  married\n"
            "        1  b  born or baptized\n"
            "        1  c\n"
            "        1  d  died\n"
            "        1  l  lived\n"
            "        1  k\n"
            "\n"
            "records by initial letter of the surname\n"
            "        5  D\n"
            "        1  M\n"
            "\n"
            "records by decade\n"
            "        2  1700s\n"
            "        2  1800s\n"
            "        1  1850s\n"
            "        1  1890s\n"
            "\n"
            "records by source\n"
            "        2  1  St Mary, Ashcombe PR\n"
            "        3  2  Église française\n"
            "        1  -  no source\n"
            "\n"
            "surnames with most records\n"
            "        3  Delong\n"
            "        1  D'Arcy\n"
            "        1  DeLong\n"
            "        1  Müller\n"
            "\n"
            "check warnings\n"
            "           none\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(Stats, CsvAndJsonHoldTheSameCounts) {
  ToolRun r = stats({"--format", "csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Every text field quoted, the count bare.
  EXPECT_TRUE(
      r.out.starts_with("\"section\",\"item\",\"title\",\"count\"\r\n\"total\",\"records\","
                        "\"\",6\r\n\"total\",\"surnames\",\"\",5\r\n"))
      << r.out;
  EXPECT_NE(r.out.find("\r\n\"source\",\"1\",\"St Mary, Ashcombe PR\",2\r\n\"source\",\"2\","
                       "\"Église française\",3\r\n\"source\",\"'-\",\"\",1\r\n\"surname\","
                       "\"Delong\",\"\",3\r\n"),
            std::string::npos)
      << r.out;

  r = stats({"--format=json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out.starts_with(
      "{\"records\":6,\"surnames\":5,\"names\":4,\"sources\":2,\"by_event\":[{\"item\":\"m\","
      "\"count\":1},{\"item\":\"b\","))
      << r.out;
  EXPECT_NE(r.out.find("\"by_source\":[{\"item\":\"1\",\"title\":\"St Mary, Ashcombe PR\","
                       "\"count\":2},{\"item\":\"2\",\"title\":\"Église française\",\"count\":3},"
                       "{\"item\":\"-\",\"count\":1}]"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - 15), "\"warnings\":[]}\n");
}

// With find's filters every count is of the records that pass them, the total find --count's;
// --by shows one table, most first.
TEST_F(Stats, FindsFiltersChooseTheRecordsAndByOneTable) {
  const std::vector<std::vector<std::string>> filters = {
      {"--event", "m"},     {"--year", "1700-1799"}, {"delong"},
      {"--source", "2"},    {"--event", "b,death"},  {"--given", "ann", "--year", "1800-1899"},
      {"--surname", "zzz"},
  };
  for (const auto& f : filters) {
    std::vector<std::string> args = {"find", src.path("db"), "--count"};
    args.insert(args.end(), f.begin(), f.end());
    const std::string count = run_tool(args).out;
    std::vector<std::string> more = f;
    more.insert(more.end(), {"--format", "csv"});
    const ToolRun r = stats(more);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(
        r.out.find("\"total\",\"records\",\"\"," + count.substr(0, count.size() - 1) + "\r\n"),
        std::string::npos)
        << testing::PrintToString(f) << r.out;
  }

  ToolRun r = stats({"--by", "source"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "database\n"
            "        6  records\n"
            "        5  surnames\n"
            "        4  names\n"
            "        2  sources\n"
            "\n"
            "records by source\n"
            "        3  2  Église française\n"
            "        2  1  St Mary, Ashcombe PR\n"
            "        1  -  no source\n");
  r = stats({"delong", "--by", "decade", "--format", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "{\"records\":4,\"surnames\":5,\"names\":4,\"sources\":2,\"by_decade\":[{\"item\":"
            "\"1800\",\"count\":2},{\"item\":\"1700\",\"count\":1},{\"item\":\"1890\","
            "\"count\":1}]}\n");
  // Every surname with --by surname, not the 20 most.
  r = stats({"--by", "surname", "--format", "csv"});
  EXPECT_NE(r.out.find("\"surname\",\"Delong\",\"\",3\r\n\"surname\",\"D'Arcy\",\"\",1\r\n"
                       "\"surname\",\"DeLong\",\"\",1\r\n\"surname\",\"Müller\",\"\",1\r\n"),
            std::string::npos)
      << r.out;

  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--by", "year"},
                                              {"--by", "event", "--by", "source"},
                                              {"--event", "bap"},
                                              {"--source", "3"}}) {
    r = stats(bad);
    EXPECT_EQ(r.status, 2) << testing::PrintToString(bad);
    EXPECT_TRUE(r.err.starts_with("vrdtool: error: stats: --")) << r.err;
  }
  EXPECT_NE(
      stats({"--by", "year"})
          .err.find("--by \"year\": no such table; use source, surname, decade, initial or event"),
      std::string::npos);
}

TEST(StatsCommand, CountsWarningsByKindAndRefusesErrors) {
  TestDb t;
  t.source({"S", "", "", ""});
  t.surname("Bell");
  for (int month : {13, 14, 2}) {
    t.record({0, static_cast<std::int16_t>(db::packed_date(30, 1845)), 0,
              static_cast<std::int16_t>(db::event_word(month, 1, 2)), 0});
  }
  t.write();
  ToolRun r = run_tool({"stats", t.dir()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(
      r.out.find("check warnings\n        1  day its month lacks\n        2  month above 12\n"),
      std::string::npos)
      << r.out;

  t.set_word(db::kIndexFile, t.first_record_offset(1), 2);
  r = run_tool({"stats", t.dir()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("(vrdtool check lists every fault)"), std::string::npos) << r.err;

  r = run_tool({"stats", t.dir(), "--format", "xml"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(
      r.err,
      "vrdtool: error: stats: unknown format \"xml\"; use text, csv or json\n"
      "usage: vrdtool stats DIR [SURNAME] [FILTER...] [--by TABLE] [--format text|csv|json]\n");
}

// The initial is the letter number the viewer's letter tables file a surname under: one that
// starts with a small letter or no letter is reachable only by scrolling, so it counts as other.
TEST(StatsCommand, InitialIsTheLetterTablesLetter) {
  TestDb t;
  t.source({"S", "", "", ""});
  for (const char* surname : {"Bell", "d'Arcy", "van Dyke"}) {
    t.surname(surname);
    t.record({0, static_cast<std::int16_t>(db::packed_date(0, 1845)), 0,
              static_cast<std::int16_t>(db::event_word(0, 1, 2)), 0});
  }
  t.write();
  const ToolRun r = run_tool({"stats", t.dir()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(
      r.out.find("records by initial letter of the surname\n        1  B\n        2  other\n\n"),
      std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace vrd::test
