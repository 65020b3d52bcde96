// vrdtool find: folded comparison, its output forms on a small database, its refusals and grep's
// exit statuses. tests/agree holds what it shares with the viewer.
#include <gtest/gtest.h>

#include <algorithm>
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
      "usage: vrdtool find DIR [SURNAME] [FILTER...] [--format lines|csv|tsv|json] [--count] "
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
       "--event \"bx\" is no event letter or word; use the letters m b c d l p r a k (- for "
       "none) or the words birth, born, baptism, baptised, baptized, christening, christened, "
       "marriage, married, death, died, burial, buried, cremation, cremated, residence, "
       "resided, lived, census, parented"},
      {{"--event", "bap"},
       "--event \"bap\" is ambiguous: the event letters b,a,p, or the start of \"baptism\", "
       "\"baptised\" or \"baptized\"; give --event b,a,p for the letters or the whole word"},
      {{"--event", "MA"},
       "--event \"ma\" is ambiguous: the event letters m,a, or the start of \"marriage\" or "
       "\"married\"; give --event m,a for the letters or the whole word"},
      {{"--event", "bu"},
       "--event \"bu\" is no event letter or word (it starts \"burial\" or \"buried\"); use the "
       "letters m b c d l p r a k (- for none) or the words birth, born, baptism, baptised, "
       "baptized, christening, christened, marriage, married, death, died, burial, buried, "
       "cremation, cremated, residence, resided, lived, census, parented"},
      {{"--event", "b,,m"}, "--event \"b,,m\": nothing between two commas"},
      {{"--event="}, "--event needs event letters or words"},
      {{"parker", "--surname", "parker"},
       "--surname given twice: the argument after DIR is the surname"},
      {{"--surname", "a", "--surname", "b"}, "--surname given twice"},
      {{"--surname", "Br\xFCn"}, "--surname \"Br\\xFCn\" is not UTF-8"},
      {{"--source-title=\xC3("}, "--source-title \"\\xC3(\" is not UTF-8"},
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

// --event takes the words of the event table beside the letters, and a surname after DIR is
// --surname.
TEST_F(FindCommand, EventWordsAndASurnameAfterTheFolder) {
  const struct {
    std::vector<std::string> args;
    std::string records;
  } cases[] = {
      {{"--event", "baptism"}, "1"},
      {{"--event", "Married."}, "3"},
      {{"--event", "marriage,death"}, "2 3"},
      {{"--event", "b,m"}, "1 3"},
      {{"--event", "bm"}, "1 3"},
      {{"--event", "k-"}, "5"},
      {{"--event", "census,k"}, "5 6"},
      {{"delong"}, "2 3 4 5"},
      {{"delong", "--given", "ann"}, "3 4"},
      {{"DeLong", "--exact", "--case-sensitive"}, "2"},
  };
  for (const auto& c : cases) {
    const ToolRun r = find(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string records;
    for (std::size_t at = 0; at < r.out.size(); at = r.out.find('\n', at) + 1) {
      records += (records.empty() ? "" : " ") + r.out.substr(at, r.out.find('\t', at) - at);
    }
    EXPECT_EQ(records, c.records) << testing::PrintToString(c.args);
  }
}

// find reads each record by itself: a fault of order that check reports does not stop it, but
// damage it meets (files not of whole records, a field no split reads) fails clearly.
TEST_F(FindCommand, ReadsWhatItNeedsAndFailsClearlyOnDamageItMeets) {
  const std::string records = tmp.path("db") + "/TAL1A.VRD";
  const std::string surnames = tmp.path("db") + "/TAL1B.VRD";
  const std::string whole_records = read_file(records);
  std::string names = read_file(surnames);
  std::rotate(names.begin(), names.begin() + 10, names.begin() + 20);  // 1 and 2 swapped
  write_file(surnames, names);
  EXPECT_NE(run_tool({"check", tmp.path("db")}).out.find("surname order"), std::string::npos);
  ToolRun r = find({"--count"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "6\n");

  std::string negative = whole_records;
  negative[12] = negative[13] = '\xFF';  // record 2's date
  write_file(records, negative);
  r = find({"--year", "1850"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "vrdtool: error: TAL1A.VRD: record 2: date -1 is negative (vrdtool check "
            "lists every fault)\n");

  write_file(records, whole_records.substr(0, 15));
  r = find({});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("TAL1A.VRD: 15 bytes, not a whole number of 10-byte records"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace vrd::test
