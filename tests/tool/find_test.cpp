// vrdtool find: folded comparison, its output forms on a small database, its refusals and grep's
// exit statuses. tests/agree holds what it shares with the viewer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "text/cp437.h"
#include "text/translit.h"
#include "tool/find/fold.h"
#include "tool_fixture.h"

namespace vrd::test {
namespace {

TEST(Fold, GlyphsTransliteratedAndLowered) {
  const struct {
    std::string utf8, cp437, folded;
  } cases[] = {
      {"Ñúñez",
       "\xA5\xA3\xA4"
       "ez",
       "nunez"},
      {"Dvořák", "Dvor\xA0k", "dvorak"},
      {"Jørgensen", "Jorgensen", "jorgensen"},
      {"Straße",
       "Stra\xE1"
       "e",
       "strasse"},
      {"PARKER", "PARKER", "parker"},
      {"a\tb", "a b", "a b"},
      {"\xFF", "?", "?"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::to_cp437(c.utf8), c.cp437) << c.utf8;
    EXPECT_EQ(tool::fold(text::to_cp437(c.utf8)), c.folded) << c.utf8;
  }
}

std::string padded(std::string line) {
  line.resize(80, ' ');
  return line;
}

// The sample database: 1 D'Arcy Ann 1700 b, 2 DeLong John 1704 d, 3 Delong Ann 1800 m, 4 Delong
// Ann 1801 c, 5 Delong Zoë 1899 k, 6 Müller John 1850 l.
class FindCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    write_source(tmp.path());
    ASSERT_EQ(run_tool({"build", tmp.path(), tmp.path("db")}).status, 0);
  }
  ToolRun find(std::vector<std::string> args) {
    args.insert(args.begin(), {"find", tmp.path("db")});
    return run_tool(args);
  }
  TempDir tmp;
};

TEST_F(FindCommand, EachFormatOfTheMatches) {
  ToolRun r = find({"--surname", "delong", "--given", "ann"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "3\t" + padded("Delong, Ann; m;   1800; John;  - ") + "\n4\t" +
                       padded("Delong, Ann; c; 5  1801; ;  - St Mary, Ashcombe PR") + "\n");

  r = find({"--surname=Delong", "--case-sensitive", "--format", "csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(
      r.out,
      "record,surname,given,event,day,month,year,date,second_name,extra,source,source_title\r\n"
      "3,Delong,Ann,m,,,1800,1800,John,,,\r\n"
      "4,Delong,Ann,c,5,,1801,5  1801,,,1,\"St Mary, Ashcombe PR\"\r\n"
      "5,Delong,Zoë,k,31,12,1899,31 DEC 1899,Ann,32767,2,Église française\r\n");

  r = find({"--year", "1850-2099", "--format", "tsv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "surname\tgiven\tday\tmonth\tyear\tevent\tsecond\textra\tsource\n"
            "Delong\tZoë\t31\t12\t1899\tk\tAnn\t32767\t2\n"
            "Müller\tJohn\t15\t6\t1850\tl\t\t\t2\n");

  r = find({"--event", "bd", "--format=json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "{\"record\":1,\"surname\":\"D'Arcy\",\"given\":\"Ann\",\"event\":\"b\",\"day\":1,"
            "\"month\":1,\"year\":1700,\"date\":\"1 JAN 1700\",\"second_name\":\"John\","
            "\"source\":1,\"source_title\":\"St Mary, Ashcombe PR\"}\n"
            "{\"record\":2,\"surname\":\"DeLong\",\"given\":\"John\",\"event\":\"d\",\"day\":29,"
            "\"month\":2,\"year\":1704,\"date\":\"29 FEB 1704\",\"extra\":71,\"source\":2,"
            "\"source_title\":\"Église française\"}\n");

  r = find({"--source-title", "eglise", "--count"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "3\n");
}

TEST_F(FindCommand, NoMatchExitsWithOneAndBadFiltersWithTwo) {
  ToolRun r = find({"--surname", "delong", "--exact", "--case-sensitive"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  r = find({"--given", "zz", "--count"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "0\n");

  const std::string usage =
      "usage: vrdtool find DIR [FILTER...] [--format lines|csv|tsv|json] [--count] "
      "[--case-sensitive]\n";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--year", "1800-1700"}, "--year 1800-1700 cannot match: 1800 is after 1700"},
      {{"--year", "1099"}, "--year 1099 cannot match: it is outside 1100..2099"},
      {{"--year", "18x0"}, "--year needs a number, not \"18x0\""},
      {{"--year", "1800-"}, "--year needs a number, not \"\""},
      {{"--year", "1850~x"}, "--year needs a number, not \"x\""},
      {{"--year", "1850~123456"}, "--year needs a number, not \"123456\""},
      {{"--month", "0"}, "--month 0 cannot match: it is outside 1..32"},
      {{"--month", "33"}, "--month 33 cannot match: it is outside 1..32"},
      {{"--source", "3"}, "--source 3 cannot match: the database has 2 sources"},
      {{"--source", "-1"}, "--source needs a number, not \"-1\""},
      {{"--event", "bx"},
       "--event \"bx\": \"x\" is no event letter (b m d l p c r a k, - for none)"},
      {{"--event="}, "--event needs letters"},
      {{"--surname", "a", "--surname", "b"}, "--surname given twice"},
      {{"--surname"}, "--surname needs a value"},
      {{"--count=1"}, "--count takes no value"},
      {{"--count", "--format", "csv"}, "--count prints a number; it takes no --format"},
      {{"--format", "xml"}, "unknown format \"xml\"; use lines, csv, tsv or json"},
      {{"--frob"}, "unknown option --frob"},
      {{"--sounds-like", "a", "--code", "Soundex"},
       "unknown code \"Soundex\"; use viewer, soundex, daitch-mokotoff, nysiis or metaphone"},
      {{"--code", "nysiis"}, "--code chooses the code of --sounds-like, which is not given"},
      {{"--sounds-like", "a", "--code", "viewer", "--code", "nysiis"}, "--code given twice"},
      {{"--sounds-like", "'-", "--code", "metaphone"},
       "--sounds-like \"'-\" cannot match: it has no letter to code"},
  };
  for (const auto& c : cases) {
    r = find(c.args);
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.err, "vrdtool: error: find: " + c.err + "\n" + usage);
    EXPECT_EQ(r.out, "");
  }

  r = run_tool({"find", tmp.path("none")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "vrdtool: error: " + tmp.path("none") + ": no such file or folder\n");
  r = run_tool({"find", tmp.path()});  // the source folder holds no database
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("(vrdtool check lists every fault)"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace vrd::test
