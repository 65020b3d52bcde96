// vrdtool build refuses a faulty source with the file, the line and the reason, and writes
// nothing: no output folder, no temporary folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "db/raw.h"
#include "support/names.h"
#include "tool/source/dump.h"
#include "tool_fixture.h"

namespace vrd::test {
namespace {

const std::string kHeader = "surname\tgiven\tday\tmonth\tyear\tevent\tsecond\textra\tsource\n";

// A source whose line 2 is `line`.
std::string event_line(const std::string& line) {
  return kHeader + line + "\n";
}

struct Refusal {
  std::string file;     // replaced in the sample source
  std::string content;  // kRemoved: the file is deleted
  std::string finding;  // the first line on standard error, after "SRC/"
};
const std::string kRemoved = "\x01removed";

std::vector<Refusal> refusals() {
  const std::string e = "events.tsv";
  std::vector<Refusal> cases = {
      {e, event_line("Bell\tAnn\t\t\t1800\tx\t\t\t"),
       "events.tsv:2: error: unknown event letter \"x\"; the letters are m b c d l p r a k (lower "
       "case), or none"},
      {e, event_line("Bell\tAnn\t\t\t1099\t\t\t\t"),
       "events.tsv:2: error: year 1099 is outside 1100..2099"},
      {e, event_line("Bell\tAnn\t\t\t2100\t\t\t\t"),
       "events.tsv:2: error: year 2100 is outside 1100..2099"},
      {e, event_line("Bell\tAnn\t\t\t\t\t\t\t"), "events.tsv:2: error: year missing"},
      {e, event_line("Bell\tAnn\t33\t\t1800\t\t\t\t"),
       "events.tsv:2: error: day 33 is outside 0..32"},
      {e, event_line("Bell\tAnn\t\t33\t1800\t\t\t\t"),
       "events.tsv:2: error: month 33 is outside 0..32"},
      // Every value a packed word can hold is accepted, and no more.
      {e, event_line("Bell\tAnn\t32\t\t1868\t\t\t\t"),
       "events.tsv:2: error: day 32 with year 1868 does not fit the packed date (day * 1000 + "
       "year - 1100 must be at most 32767)"},
      {e, event_line("Bell\tAnn\t\t32\t1800\tb\t\t\t77"),
       "events.tsv:2: error: month 32 with source 77 does not fit the event word (month * 1000 + "
       "source * 10 + code must be at most 32767)"},
      {e, event_line("Bell\tAnn\t1st\t\t1800\t\t\t\t"),
       "events.tsv:2: error: day \"1st\" is not a number"},
      {e, event_line("Bell\tAnn\t\t-1\t1800\t\t\t\t"),
       "events.tsv:2: error: month \"-1\" is not a number"},
      // Control characters from the input never reach the terminal: each is named, with its
      // column.
      {e, event_line("Adams\tJohn\t\x1B]0;X\x07\t\t1845\tb\t\t\t1"),
       "events.tsv:2: error: 2 characters are not in code page 437: U+001B at column 12, U+0007 "
       "at column 17"},
      {e, event_line("Adams\tJohn\t\t\t1845\t\x1B[2J\t\t\t1"),
       "events.tsv:2: error: character U+001B at column 19 is not in code page 437"},
      {e, event_line("Bell\tAnn\t\t\t1800\tB\t\t\t"),
       "events.tsv:2: error: unknown event letter \"B\"; the letters are m b c d l p r a k (lower "
       "case), or none"},
      {e, event_line("Bell\tAnn\t\t\t1800\t\t\t32768\t"),
       "events.tsv:2: error: extra number 32768 is outside 0..32767"},
      {e, event_line("Bell\tAnn\t\t00000000033\t1800\t\t\t\t"),
       "events.tsv:2: error: month 00000000033 is outside 0..32"},
      {e, event_line("Bell\tAnn\t\t\t1800\t\t\t0000099999999999\t"),
       "events.tsv:2: error: extra number 0000099999999999 is outside 0..32767"},
      {e, event_line("\\\tAnn\t\t\t1800\t\t\t\t"), "events.tsv:2: error: empty surname"},
      {e, event_line("Bell\tAnn\t\t\t1800\t\t\t\t3"),
       "events.tsv:2: error: source 3 is past the 2 sources"},
      {e, event_line("Bell\tAnn\t\t\t1800\t\t\t\t100"),
       "events.tsv:2: error: source 100 is outside 0..99"},
      {e, event_line("Bell\t#0\t\t\t1800\t\t\t\t"),
       "events.tsv:2: error: given name number 0 is outside 1..32767"},
      {e, event_line("Bell\tAnn\t\t\t1800\t\t#2\t\t"),
       "events.tsv:2: error: second name #2 is entry 2 \"Xavier\" of the 2 names; write the name, "
       "or leave the field empty"},
      {e, event_line("Bell\tAnn\t1800"),
       "events.tsv:2: error: expected 9 tab-separated fields or a surname alone, found 3"},
      {e, event_line("Parker, John, 1 Feb 1845, b"),
       "events.tsv:2: error: a surname alone on a line declares it, but \"Parker, John, 1 Feb "
       "1845, b\" cannot be one: packs to 20 bytes; a surname record holds 10: its first 15 "
       "characters fit, \"Parker, John, 1\" (fields are separated by tabs)"},
      {e, "surname\tgiven\tyear\nBell\n",
       "events.tsv:1: error: the header line must name the columns surname, given, day, month, "
       "year, event, second, extra, source, in that order (tab-separated)"},
      {e, "given\tsurname\tday\tmonth\tyear\tevent\tsecond\textra\tsource\nBell\n",
       "events.tsv:1: error: the header line names the columns in another order (\"given, "
       "surname, day, month, year, event, second, extra, source\"); they are read in the order "
       "surname, given, day, month, year, event, second, extra, source: put the columns in that "
       "order"},
      {e, event_line("Bell\t李\t\t\t1800\t\t\t\t"),
       "events.tsv:2: error: character \"李\" (U+674E) at column 6 is not in code page 437"},
      {e, event_line("Dvořák\tFrantišek\t\t\t1841\tb\t\t\t"),
       "events.tsv:2: error: 2 characters are not in code page 437: \"ř\" (U+0159) at column 4 "
       "(nearest \"r\"), \"š\" (U+0161) at column 14 (nearest \"s\")"},
      {e, event_line("Bell\tChlo\u00eb\t\t\t1800\t\t\t\t") + "Bœuf\tAnn\t\t\t1800\t\t\t\t\n",
       "events.tsv:3: error: character \"œ\" (U+0153) at column 2 is not in code page 437 "
       "(nearest \"oe\")"},
      {e, event_line("Bell\tA\x07nn\t\t\t1800\t\t\t\t"),
       "events.tsv:2: error: character U+0007 at column 7 is not in code page 437"},
      {e, event_line("Bell\tA\xC3(\t\t\t1800\t\t\t\t"),
       "events.tsv:2: error: malformed UTF-8 at column 7"},
      {e, event_line("\tAnn\t\t\t1800\t\t\t\t"), "events.tsv:2: error: empty surname"},
      {e, event_line("Qwxzqwxzqwxz\tAnn\t\t\t1800\t\t\t\t"),
       "events.tsv:2: error: surname \"Qwxzqwxzqwxz\" cannot be stored: packs to 12 bytes; a "
       "surname record holds 10: its first 10 characters fit, \"Qwxzqwxzqw\""},
      {e, event_line("Bell\tA→B\t\t\t1800\t\t\t\t"),
       "events.tsv:2: error: given name \"A→B\" cannot be stored: character 26 (end of file mark) "
       "cannot be stored"},
      {e, event_line("Bell\tAnn\t\t\t1800\t\tA→B\t\t"),
       "events.tsv:2: error: second name \"A→B\" cannot be stored: character 26 (end of file "
       "mark) cannot be stored"},
      {e, event_line("Bell\tAnn\t\t\t1800\t\t\t\t") + "Zed\n",
       "events.tsv:3: error: surname \"Zed\" sorts last but owns no records; the last surname must "
       "own at least one"},
      {e, event_line("Bell"), "events.tsv: error: no records; at least one is needed"},
      {"names.txt", "Ann\n\n→\n",
       "names.txt:3: error: name \"→\" cannot be stored: character 26 (end of file mark) cannot "
       "be stored"},
      {"sources.txt", "Title\nPlace\n19→20\nNotes\n\nb\nc\nd\ne\n",
       "sources.txt:3: error: source line 3 \"19→20\" cannot be stored: character 26 (end of file "
       "mark) cannot "
       "be stored"},
      {"sources.txt", "a\nb\nc\nd\n\ne\nf\ng\n",
       "sources.txt:6: error: source 2 has 3 of its four lines"},
      {"sources.txt", "a\nb\nc\nd\ne\nf\ng\nh\n",
       "sources.txt:5: error: expected a blank line after the four lines of source 1"},
      {"sources.txt", "", "sources.txt: error: no sources; at least one is needed"},
      // A huge line costs one message, and a bad value is quoted to 80 characters.
      {e, event_line("Bell\tAnn\t" + std::string(5000, '1') + "\t\t1800\t\t\t\t"),
       "events.tsv:2: error: line of 5019 bytes; at most 4096"},
      {"names.txt", "Ann\n" + std::string(4097, 'x') + "\n",
       "names.txt:2: error: line of 4097 bytes; at most 4096"},
      // Texts no longer than the viewer takes: names of 255 characters, source lines of 1000.
      {"names.txt", "Ann\n" + std::string(256, 'x') + "\n",
       "names.txt:2: error: name of 256 characters; at most 255"},
      {e, event_line("Bell\t" + std::string(256, 'y') + "\t\t\t1800\t\t\t\t"),
       "events.tsv:2: error: given name of 256 characters; at most 255"},
      {"sources.txt", "a\nb\n" + std::string(1001, 'z') + "\nd\n\ne\nf\ng\nh\n",
       "sources.txt:3: error: source line of 1001 characters; at most 1000"},
      {e, event_line("Bell\tAnn\t" + std::string(100, 'x') + "\t\t1800\t\t\t\t"),
       "events.tsv:2: error: day \"" + std::string(80, 'x') + "\"... is not a number"},
  };
  std::string sources;
  for (int s = 1; s <= 100; ++s) sources += "Title " + std::to_string(s) + "\nb\nc\nd\n\n";
  cases.push_back(
      {"sources.txt", sources, "sources.txt:496: error: 100 sources; records can cite at most 99"});

  // The 16-bit counts that no volume set helps: the first entry past 32767 is named. (Records
  // past 32767 make a set.)
  std::string surnames = kHeader, names;
  for (int i = 0; i < 32768; ++i) {
    surnames += coded("A", i, 4) + "\n";
    names += coded("A", i, 4) + "\n";
  }
  surnames += "Zz\tAnn\t\t\t1800\t\t\t\t\n";
  cases.push_back({e, surnames, "events.tsv:32769: error: more than 32767 surnames"});
  // The sample's events already name three.
  cases.push_back({"names.txt", names, "names.txt:32765: error: more than 32767 names"});
  return cases;
}

std::string first_line(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

void write_case(const std::string& src, const std::string& file, const std::string& content) {
  write_source(src);
  if (content == kRemoved) {
    std::filesystem::remove(src + "/" + file);
  } else {
    write_file(src + "/" + file, content);
  }
}

TEST(BuildRefuses, EachFaultWithItsFileLineAndReasonAndWritesNothing) {
  for (const Refusal& c : refusals()) {
    SCOPED_TRACE(c.finding);
    TempDir tmp;
    const std::string src = tmp.path("src");
    write_case(src, c.file, c.content);
    ToolRun r = run_tool({"build", src, tmp.path("out")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(first_line(r.err), src + "/" + c.finding);
    EXPECT_NE(r.err.find("\nvrdtool: error: " + src + ": "), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{"src"});
  }
}

TEST(BuildRefuses, AMissingFileOrFolderSaysSo) {
  for (const std::string file : {"events.tsv", "sources.txt"}) {
    TempDir tmp;
    const std::string src = tmp.path("src");
    write_case(src, file, kRemoved);
    ToolRun r = run_tool({"build", src, tmp.path("out")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vrdtool: error: " + src + "/" + file + ": no such file or folder\n");
  }
  TempDir fifo;
  write_case(fifo.path("src"), "events.tsv", kRemoved);
  ::mkfifo(fifo.path("src/events.tsv").c_str(), 0600);
  ToolRun blocked = run_tool({"build", fifo.path("src"), fifo.path("out")});
  EXPECT_EQ(blocked.err,
            "vrdtool: error: " + fifo.path("src") + "/events.tsv: not a regular file\n");
  TempDir tmp;
  ToolRun r = run_tool({"build", tmp.path("none"), tmp.path("out")});
  EXPECT_EQ(r.err, "vrdtool: error: " + tmp.path("none") + ": no such file or folder\n");
}

TEST(BuildRefuses, EveryErrorInPlaceOrderWithTheCountsByKind) {
  TempDir tmp;
  const std::string src = tmp.path("src");
  write_case(src, "events.tsv",
             kHeader + "Bell\tAnn\t\t\t1800\tx\t\t\t\n" + "Bell\tAnn\t\t13\t1800\t\t\t\t\n" +
                 "Bell\tAnn\t\t\t1800\t\t\t\t3\n" + "Bell\tAnn\t\t\t1800\ty\t\t\t\n");
  ToolRun r = run_tool({"build", src, tmp.path("out")});
  EXPECT_EQ(r.status, 1);
  const std::string at = src + "/events.tsv:";
  EXPECT_EQ(r.err, at +
                       "2: error: unknown event letter \"x\"; the letters are m b c d l p r a k "
                       "(lower case), or none\n" +
                       at + "3: warning: month 13 is shown as \"ERROR\"\n" + at +
                       "4: error: source 3 is past the 2 sources\n" + at +
                       "5: error: unknown event letter \"y\"; the letters are m b c d l p r a k "
                       "(lower case), or none\n"
                       "3 errors (1 source past the sources, 2 unknown event letter), 1 warning (1 "
                       "month above 12)\n"
                       "vrdtool: error: " +
                       src + ": 3 errors, 1 warning\n");
  EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{"src"});
}

// What the viewer shows but a genealogist should look at builds, with a warning; --strict refuses.
// --transliterate stores what code page 437 has nearest, with one warning per kind of change at
// the line where it was first made; the tabs between the fields stay.
TEST(BuildTransliterates, TheNearestCharacterWithAWarningPerKind) {
  TempDir tmp;
  const std::string src = tmp.path("src");
  write_source(src,
               std::string(kHeader) + "Dvořák\tFrantišek\t\t\t1841\tb\t\t\t1\n" +
                   "Bœuf\tŁucja\t\t\t1850\t\t中\t\t\n",
               "Kraków €\n\n\n\n", "");
  ToolRun refused = run_tool({"build", src, tmp.path("refused")});
  EXPECT_EQ(refused.status, 1);
  ToolRun r = run_tool({"build", "--transliterate", src, tmp.path("db")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string at = src + "/events.tsv:";
  EXPECT_EQ(r.err, at +
                       "2: warning: --transliterate: 3 characters changed (transliterated), the "
                       "first \"ř\" (U+0159) to \"r\"\n" +
                       at +
                       "3: warning: --transliterate: 2 characters changed (transliterated to "
                       "several characters), the first \"œ\" (U+0153) to \"oe\"\n" +
                       at +
                       "3: warning: --transliterate: 1 word changed (words of another script "
                       "romanized), the first \"中\" to \"Zhong\"\n"
                       "0 errors, 3 warnings (3 transliterated)\n");
  const tool::SourceTexts back = tool::dump_database(db::read_files(tmp.path("db")));
  EXPECT_EQ(back.events, std::string(kHeader) + "Boeuf\tLucja\t\t\t1850\t\tZhong\t\t\n" +
                             "Dvorák\tFrantisek\t\t\t1841\tb\t\t\t1\n");
  EXPECT_EQ(back.sources, "Kraków EUR\n\n\n\n");
  EXPECT_EQ(run_tool({"build", "--strict", "--transliterate", src, tmp.path("strict")}).status, 1);
}

TEST(BuildWarns, AndStrictRefuses) {
  struct Case {
    std::string line, warning;
    std::string events = "";  // the whole of events.tsv, when not the header and `line`
  } cases[] = {
      {"Adams Mary",
       "events.tsv:2: warning: a line without tabs declares the surname \"Adams Mary\" with no "
       "records; if \"Adams\" and \"Mary\" are fields, separate them with tabs (a surname with no "
       "records may be followed by one tab to say so)",
       kHeader + "Adams Mary\nBell\tAnn\t\t\t1800\t\t\t\t\n"},
      {"\"Dupré\"\tAnn\t\t\t1800\t\t\t\t",
       "events.tsv:2: warning: surname \"Dupré\" stands in double quotes, which are stored as part "
       "of it; if a spreadsheet added them, remove them"},
      {"Bell\tJean \t\t\t1800\t\t\t\t",
       "events.tsv:2: warning: given name \"Jean \" ends with a blank, which makes it another name "
       "than \"Jean\""},
      {"Bell\tAnn\t\t\t1800\tm\t  John\t\t",
       "events.tsv:2: warning: second name \"  John\" starts with a blank, which makes it another "
       "name than \"John\""},
      {"Surname\tGiven\tDay\tMonth\tYear\tEvent\tSecond\tExtra\tSource",
       "events.tsv:1: warning: the header line names the columns in another case (\"Surname, "
       "Given, Day, Month, Year, Event, Second, Extra, Source\"); read as the header surname, "
       "given, day, month, year, event, second, extra, source",
       "Surname\tGiven\tDay\tMonth\tYear\tEvent\tSecond\tExtra\tSource\nBell\tAnn\t\t\t1800\t\t\t\t"
       "\n"},
      {"Bell\tAnn\t32\t\t1800\t\t\t\t", "events.tsv:2: warning: day 32 is past 31"},
      {"Bell\tAnn\t\t13\t1800\t\t\t\t", "events.tsv:2: warning: month 13 is shown as \"ERROR\""},
      {"Bell\tAnn\t31\t4\t1850\t\t\t\t",
       "events.tsv:2: warning: day 31 does not exist in month 4 of 1850"},
      {"Bell\tAnn\t29\t2\t1801\t\t\t\t",
       "events.tsv:2: warning: day 29 does not exist in month 2 of 1801"},
      {"Bell\t#5\t\t\t1800\t\t\t\t",
       "events.tsv:2: warning: given name 5 is past the 1 name of the name list (shown empty)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    TempDir tmp;
    const std::string src = tmp.path("src");
    write_case(src, "events.tsv", c.events.empty() ? event_line(c.line) : c.events);
    ToolRun r = run_tool({"build", src, tmp.path("out")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(first_line(r.err), src + "/" + c.warning);
    ToolRun strict = run_tool({"build", "--strict", src, tmp.path("strict")});
    EXPECT_EQ(strict.status, 1);
    EXPECT_TRUE(strict.err.ends_with(": 0 errors, 1 warning (--strict)\n")) << strict.err;
    EXPECT_EQ(entries(tmp.path()), (std::vector<std::string>{"out", "src"}));
  }
  std::string sources;
  for (int s = 1; s <= 26; ++s) sources += "Title " + std::to_string(s) + "\nb\nc\nd\n\n";
  TempDir tmp;
  write_case(tmp.path("src"), "sources.txt", sources);
  ToolRun r = run_tool({"build", tmp.path("src"), tmp.path("out")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(first_line(r.err), tmp.path("src") +
                                   "/sources.txt:126: warning: 26 sources; the "
                                   "record line shows the titles of the first 25 only");
}

}  // namespace
}  // namespace vrd::test
