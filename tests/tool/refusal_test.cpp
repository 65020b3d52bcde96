// vrdtool build refuses a faulty source with the file, the line and the reason, and writes
// nothing: no output folder, no temporary folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "tool_fixture.h"

namespace vrd::testing {
namespace {

const std::string kHeader = "surname\tgiven\tday\tmonth\tyear\tevent\tsecond\textra\tsource\n";

// A source whose line 2 is `line`.
std::string event_line(const std::string& line) {
  return kHeader + line + "\n";
}

// "A" followed by the base-26 digits of n: distinct short names.
std::string nth_name(int n) {
  std::string s = "A";
  for (int i = 0; i < 4; ++i, n /= 26) s += static_cast<char>('a' + n % 26);
  return s;
}

struct Refusal {
  std::string file;     // replaced in the sample source
  std::string content;  // kRemoved: the file is deleted
  std::string message;  // after "vrdtool: error: SRC/"
};
const std::string kRemoved = "\x01removed";

std::vector<Refusal> refusals() {
  const std::string e = "events.tsv";
  std::vector<Refusal> cases = {
      {e, event_line("Bell\tAnn\t\t\t1800\tx\t\t\t"), "events.tsv:2: unknown event letter \"x\""},
      {e, event_line("Bell\tAnn\t\t\t1099\t\t\t\t"), "events.tsv:2: year 1099 outside 1100..2099"},
      {e, event_line("Bell\tAnn\t\t\t2100\t\t\t\t"), "events.tsv:2: year 2100 outside 1100..2099"},
      {e, event_line("Bell\tAnn\t\t\t\t\t\t\t"), "events.tsv:2: year missing"},
      {e, event_line("Bell\tAnn\t32\t\t1800\t\t\t\t"), "events.tsv:2: day 32 outside 0..31"},
      {e, event_line("Bell\tAnn\t\t13\t1800\t\t\t\t"), "events.tsv:2: month 13 outside 0..12"},
      {e, event_line("Bell\tAnn\t31\t4\t1850\t\t\t\t"),
       "events.tsv:2: day 31 does not exist in month 4 of 1850"},
      {e, event_line("Bell\tAnn\t29\t2\t1801\t\t\t\t"),
       "events.tsv:2: day 29 does not exist in month 2 of 1801"},
      {e, event_line("Bell\tAnn\t1st\t\t1800\t\t\t\t"),
       "events.tsv:2: day \"1st\" is not a number"},
      {e, event_line("Bell\tAnn\t\t-1\t1800\t\t\t\t"),
       "events.tsv:2: month \"-1\" is not a number"},
      {e, event_line("Bell\tAnn\t\t\t1800\t\t\t32768\t"),
       "events.tsv:2: extra number 32768 outside 0..32767"},
      {e, event_line("Bell\tAnn\t\t00000000013\t1800\t\t\t\t"),
       "events.tsv:2: month 00000000013 outside 0..12"},
      {e, event_line("Bell\tAnn\t\t\t1800\t\t\t0000099999999999\t"),
       "events.tsv:2: extra number 0000099999999999 outside 0..32767"},
      {e, event_line("\\\tAnn\t\t\t1800\t\t\t\t"), "events.tsv:2: empty surname"},
      {e, event_line("Bell\tAnn\t\t\t1800\t\t\t\t3"),
       "events.tsv:2: source 3 beyond the 2 sources given"},
      {e, event_line("Bell\tAnn\t1800"),
       "events.tsv:2: expected 9 tab-separated fields or a surname alone, found 3"},
      {e, "surname\tgiven\tyear\nBell\n",
       "events.tsv:1: the header line must name the columns surname, given, day, month, year, "
       "event, second, extra, source, in that order"},
      {e, event_line("Bell\t李\t\t\t1800\t\t\t\t"),
       "events.tsv:2: character \"李\" (U+674E) is not in code page 437"},
      {e, event_line("Bell\tA\x07nn\t\t\t1800\t\t\t\t"),
       "events.tsv:2: character U+0007 is not in code page 437"},
      {e, event_line("Bell\tA\xC3(\t\t\t1800\t\t\t\t"), "events.tsv:2: malformed UTF-8"},
      {e, event_line("\tAnn\t\t\t1800\t\t\t\t"), "events.tsv:2: empty surname"},
      {e, event_line("Qwxzqwxzqwxz\tAnn\t\t\t1800\t\t\t\t"),
       "events.tsv:2: surname \"Qwxzqwxzqwxz\" cannot be stored: packs to 12 bytes; a surname "
       "record holds 10"},
      {e, event_line("Bell\tA→B\t\t\t1800\t\t\t\t"),
       "events.tsv:2: given name \"A→B\" cannot be stored: character 26 (end of file mark) cannot "
       "be stored"},
      {e, event_line("Bell\tAnn\t\t\t1800\t\tA→B\t\t"),
       "events.tsv:2: second name \"A→B\" cannot be stored: character 26 (end of file mark) "
       "cannot be stored"},
      {e, event_line("Bell\tAnn\t\t\t1800\t\t\t\t") + "Zed\n",
       "events.tsv:3: surname \"Zed\" sorts last but owns no records; the last surname must own at "
       "least one"},
      {e, event_line("Bell"), "events.tsv: no records; at least one is needed"},
      {e, kRemoved, "events.tsv: cannot read"},
      {"names.txt", "Ann\n\n→\n",
       "names.txt:3: name \"→\" cannot be stored: character 26 (end of file mark) cannot be "
       "stored"},
      {"sources.txt", "Title\nPlace\n19→20\nNotes\n\nb\nc\nd\ne\n",
       "sources.txt:3: source line cannot be stored: character 26 (end of file mark) cannot be "
       "stored"},
      {"sources.txt", "a\nb\nc\nd\n\ne\nf\ng\n", "sources.txt:6: source 2 has 3 of its four lines"},
      {"sources.txt", "a\nb\nc\nd\ne\nf\ng\nh\n",
       "sources.txt:5: expected a blank line after the four lines of source 1"},
      {"sources.txt", "", "sources.txt: no sources; at least one is needed"},
      {"sources.txt", kRemoved, "sources.txt: cannot read"},
  };
  std::string sources;
  for (int s = 1; s <= 26; ++s) sources += "Title " + std::to_string(s) + "\nb\nc\nd\n\n";
  cases.push_back({"sources.txt", sources, "sources.txt:126: more than 25 sources"});

  // The 16-bit counts: the first entry past 32767 is named.
  std::string records = kHeader, surnames = kHeader, names;
  for (int i = 0; i < 32768; ++i) {
    records += "Bell\tAnn\t\t\t1800\t\t\t\t\n";
    surnames += nth_name(i) + "\n";
    names += nth_name(i) + "\n";
  }
  surnames += "Zz\tAnn\t\t\t1800\t\t\t\t\n";
  cases.push_back({e, records, "events.tsv:32769: more than 32767 records"});
  cases.push_back({e, surnames, "events.tsv:32769: more than 32767 surnames"});
  // The sample's events already name three.
  cases.push_back({"names.txt", names, "names.txt:32765: more than 32767 names"});
  return cases;
}

TEST(BuildRefuses, EachFaultWithItsFileLineAndReasonAndWritesNothing) {
  for (const Refusal& c : refusals()) {
    SCOPED_TRACE(c.message);
    TempDir tmp;
    const std::string src = tmp.path("src");
    write_source(src);
    if (c.content == kRemoved) {
      std::filesystem::remove(src + "/" + c.file);
    } else {
      write_file(src + "/" + c.file, c.content);
    }
    ToolRun r = run_tool({"build", src, tmp.path("out")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vrdtool: error: " + src + "/" + c.message + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{"src"});
  }
}

}  // namespace
}  // namespace vrd::testing
