// Volume sets from vrdtool: the split at surname boundaries (fill, given names, sources), build
// and import writing a set, check on each kind of damage, and the dump/build round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "db/raw.h"
#include "db/volumes.h"
#include "tool/common/findings.h"
#include "tool/source/volumes.h"
#include "tool_fixture.h"

namespace vrd::test {
namespace {

namespace fs = std::filesystem;
using tool::EventRow;
using tool::Source;
using tool::VolumeLimits;

// `count` records of `surname` with the given name `given` ("" for none), citing `source`.
void add(Source& s, const std::string& surname, const std::string& given, int count,
         int source = 1) {
  for (int i = 0; i < count; ++i) {
    EventRow r;
    r.line = static_cast<int>(s.rows.size()) + 2;
    r.surname = surname;
    r.has_event = true;
    if (!given.empty()) r.given = {true, given, 0};
    r.year = 1800;
    r.event = 2;
    r.source = source;
    s.rows.push_back(r);
  }
}

Source with_sources(int n) {
  Source s;
  for (int i = 1; i <= n; ++i)
    s.sources.push_back({4 * i - 3, {"Source " + std::to_string(i), "", "", ""}});
  return s;
}

// The rows of volumes.tsv that building the split gives, checked against the set's rules.
std::vector<db::VolumeRow> built_rows(tool::SplitSource split) {
  tool::Findings findings;
  const auto volumes =
      tool::build_volumes(split, {"events.tsv", "sources.txt", "names.txt"}, findings);
  EXPECT_TRUE(volumes.has_value()) << findings.first_error().line();
  if (!volumes) return {};
  const std::vector<db::VolumeRow> rows = tool::volume_rows(*volumes);
  for (const db::VolumeFault& f : db::volume_table_faults(rows)) ADD_FAILURE() << f.message;
  return rows;
}

// "First..Last r/s" per volume, the givens in brackets where a range names them.
std::string ranges(const std::vector<db::VolumeRow>& rows) {
  std::string out;
  for (const db::VolumeRow& r : rows) {
    if (!out.empty()) out += " | ";
    out += r.first_surname + (r.first_given.empty() ? "" : "(" + r.first_given + ")") + ".." +
           r.last_surname + (r.last_given.empty() ? "" : "(" + r.last_given + ")") + " " +
           std::to_string(r.records);
  }
  return out;
}

TEST(SplitSource, ClosesAtSurnameBoundariesFullEnoughOrSplitsBySurnameThenGivenName) {
  const struct {
    const char* what;
    std::function<void(Source&)> fill;
    long records;  // per volume
    std::string want;
  } cases[] = {
      {"surnames that fill each volume to 95% break between them",
       [](Source& s) {
         add(s, "Abel", "Ann", 60);
         add(s, "Bell", "Ann", 36);
         add(s, "Cole", "Ann", 97);
         add(s, "Dunn", "Ann", 10);
       },
       100, "Abel..Bell 96 | Cole..Cole 97 | Dunn..Dunn 10"},
      {"a volume below 95% takes the next surname's first given names",
       [](Source& s) {
         add(s, "Abel", "Ann", 50);
         add(s, "Bell", "Ann", 30);
         add(s, "Bell", "Joe", 15);
         add(s, "Bell", "Tom", 40);
       },
       100, "Abel..Bell(Joe) 95 | Bell(Tom)..Bell 40"},
      {"a surname larger than a volume is split by given name",
       [](Source& s) {
         add(s, "Abel", "Ann", 40);
         add(s, "Abel", "Bob", 58);
         add(s, "Abel", "Cid", 40);
         add(s, "Abel", "Dan", 60);
         add(s, "Bell", "", 5);
       },
       100, "Abel..Abel(Bob) 98 | Abel(Cid)..Abel 100 | Bell..Bell 5"},
      {"a given name larger than a volume is split between its records",
       [](Source& s) {
         add(s, "Abel", "", 3);
         add(s, "Abel", "Ann", 250);
       },
       100, "Abel..Abel(Ann) 100 | Abel(Ann)..Abel(Ann) 100 | Abel(Ann)..Abel 53"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Source s = with_sources(1);
    c.fill(s);
    VolumeLimits limits;
    limits.records = c.records;
    EXPECT_FALSE(tool::fits_one_database(s, limits));
    EXPECT_EQ(ranges(built_rows(tool::split_source(s, limits))), c.want);
  }
}

TEST(SplitSource, EachVolumeNumbersTheSourcesItsRecordsCiteAndClosesBeforeTheHundredth) {
  Source s = with_sources(150);
  // Surname k has one record citing source k and one citing source 1.
  for (int k = 1; k <= 150; ++k) {
    const std::string surname = "S" + std::to_string(1000 + k);
    add(s, surname, "Ann", 1, k);
    add(s, surname, "Bob", 1, 1);
  }
  const tool::SplitSource split = tool::split_source(s, VolumeLimits{});
  ASSERT_EQ(split.volumes.size(), 2u);
  for (const Source& v : split.volumes) {
    EXPECT_LE(v.sources.size(), 99u);
    // Source 1 of the input, cited by every surname's second record, is the volume's source 1;
    // each record still names its own source's title.
    EXPECT_EQ(v.sources.front().lines[0], "Source 1");
    std::map<int, int> cites;
    for (const EventRow& r : v.rows) ++cites[r.source];
    for (const EventRow& r : v.rows) {
      const std::string& title = v.sources.at(static_cast<std::size_t>(r.source - 1)).lines[0];
      const int original = r.given.text == "Bob" ? 1 : std::stoi(r.surname.substr(1)) - 1000;
      EXPECT_EQ(title, "Source " + std::to_string(original));
      if (r.source > 1) {
        EXPECT_LE(cites[r.source], cites[r.source - 1]);
      }
    }
  }
  EXPECT_EQ(split.volumes[0].sources.size(), 99u);
  EXPECT_EQ(split.uncited_sources, 0);
}

TEST(SplitSource, SurnamesWithoutRecordsGoWithTheNextAndDeclaredNamesWithTheFirst) {
  Source s = with_sources(1);
  add(s, "Abel", "Ann", 96);
  EventRow bare;
  bare.surname = "Bond";
  s.rows.push_back(bare);
  add(s, "Cole", "Ann", 30);
  s.names.push_back({1, "Xavier"});
  VolumeLimits limits;
  limits.records = 100;
  const tool::SplitSource split = tool::split_source(s, limits);
  EXPECT_EQ(ranges(built_rows(split)), "Abel..Abel 96 | Bond..Cole 30");
  ASSERT_EQ(split.volumes.size(), 2u);
  EXPECT_EQ(split.volumes[0].names.size(), 1u);
  EXPECT_TRUE(split.volumes[1].names.empty());
}

// A source folder of `records` records over surnames of `per` records each.
void write_big_source(const std::string& dir, int records, int per) {
  std::string events = "surname\tgiven\tday\tmonth\tyear\tevent\tsecond\textra\tsource\n";
  for (int i = 0; i < records; ++i) {
    events += "S" + std::to_string(100000 + i / per) + "\tAnn\t\t\t1850\tb\t\t\t1\n";
  }
  fs::create_directories(dir);
  write_source(dir, events, "Register\n\n\n\n", "");
}

TEST(BuildVolumes, MoreThanOneDatabaseHoldsIsASetThatChecksAndComesBackFromItsDump) {
  TempDir tmp;
  write_big_source(tmp.path("src"), 32768, 32768);
  ToolRun r = run_tool({"build", tmp.path("src"), tmp.path("set")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "wrote " + tmp.path("set") +
                       ": 2 volumes\n"
                       "  volume 1: \"S100000\" .. \"S100000\" \"Ann\": surnames 1, names 1, "
                       "records 32767, sources 1\n"
                       "  volume 2: \"S100000\" \"Ann\" .. \"S100000\": surnames 1, names 1, "
                       "records 1, sources 1\n");
  r = run_tool({"check", tmp.path("set")});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("found surnames 2, names 2, records 32768, sources 2\n"), std::string::npos);
  ASSERT_EQ(run_tool({"dump", tmp.path("set"), tmp.path("dumped")}).status, 0);
  ASSERT_EQ(run_tool({"build", tmp.path("dumped"), tmp.path("again")}).status, 0);
  for (const char* file : {"volumes.tsv", "1/TAL1A.VRD", "1/TAL1B.VRD", "1/TAL1C.VRD",
                           "1/TAL1D.VRD", "1/TAL1E.VRD", "2/TAL1A.VRD", "2/TAL1E.VRD"}) {
    EXPECT_EQ(read_file(tmp.path("set/") + file), read_file(tmp.path("again/") + file)) << file;
  }
}

TEST(BuildVolumes, VolumeRecordsSetsTheSizeAndInputThatFitsStaysOneDatabase) {
  TempDir tmp;
  write_big_source(tmp.path("src"), 300, 20);
  ToolRun r = run_tool({"build", tmp.path("src"), tmp.path("set"), "--volume-records", "100"});
  ASSERT_EQ(r.status, 0) << r.err;
  const db::VolumeTable t = db::read_volume_table(tmp.path("set"));
  EXPECT_TRUE(t.faults.empty());
  ASSERT_EQ(t.rows.size(), 3u);
  for (const db::VolumeRow& row : t.rows) EXPECT_EQ(row.records, 100);
  r = run_tool({"build", tmp.path("src"), tmp.path("one"), "--volume-records", "300"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(tmp.path("one/volumes.tsv")));
  EXPECT_TRUE(fs::exists(tmp.path("one/TAL1A.VRD")));
  for (const char* bad : {"0", "32768", "x", ""}) {
    r = run_tool({"build", tmp.path("src"), tmp.path("bad"), "--volume-records", bad});
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.err.find("--volume-records needs a number of records 1..32767"), std::string::npos)
        << r.err;
  }
  // --force replaces a set, and nothing else beside it.
  r = run_tool({"build", tmp.path("src"), tmp.path("set"), "--volume-records", "150", "--force"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(tmp.path("set/3")));
  write_file(tmp.path("set/2/notes.txt"), "mine");
  r = run_tool({"build", tmp.path("src"), tmp.path("set"), "--force"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("holds 2/notes.txt, which this command did not write"), std::string::npos)
      << r.err;
}

TEST(ImportVolumes, ACsvOfMoreRecordsThanAVolumeHoldsIsASet) {
  TempDir tmp;
  std::string csv = "surname,given,year,event\n";
  for (int i = 0; i < 250; ++i) csv += "S" + std::to_string(100 + i / 10) + ",Ann,1850,b\n";
  write_file(tmp.path("in.csv"), csv);
  const ToolRun r =
      run_tool({"import", tmp.path("in.csv"), tmp.path("set"), "--volume-records", "100"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("wrote " + tmp.path("set") + ": 3 volumes\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  volume 3: \"S120\" .. \"S124\": surnames 5, names 1, records 50, "
                       "sources 1\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(run_tool({"check", tmp.path("set")}).status, 0);
}

TEST(ImportVolumes, ASetKeepsEveryCitationThatOneDatabaseLeavesOut) {
  TempDir tmp;
  std::string ged = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
  for (int s = 1; s <= 150; ++s) {
    ged += "0 @S" + std::to_string(s) + "@ SOUR\n1 TITL Source " + std::to_string(s) + "\n";
  }
  for (int i = 0; i < 300; ++i) {
    ged += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Ann /S" + std::to_string(100 + i / 3) +
           "/\n1 BIRT\n2 DATE 1850\n2 SOUR @S" + std::to_string(i % 150 + 1) + "@\n";
  }
  write_file(tmp.path("tree.ged"), ged + "0 TRLR\n");
  ToolRun r = run_tool({"import", tmp.path("tree.ged"), tmp.path("one")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("citations left out: source past the 99 a record can cite: 102"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(run_tool({"find", tmp.path("one"), "--source-title", "Source", "--count"}).out,
            "198\n");
  r = run_tool({"import", tmp.path("tree.ged"), tmp.path("set"), "--volume-records", "200"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("citation left out"), std::string::npos) << r.out;
  const db::VolumeTable t = db::read_volume_table(tmp.path("set"));
  ASSERT_GE(t.rows.size(), 2u);
  for (const db::VolumeRow& row : t.rows) EXPECT_LE(row.sources, 99);
  EXPECT_EQ(run_tool({"find", tmp.path("set"), "--source-title", "Source", "--count"}).out,
            "300\n");
  EXPECT_EQ(run_tool({"check", tmp.path("set")}).status, 0);
}

TEST(CheckVolumes, NamesEachKindOfDamage) {
  TempDir tmp;
  write_big_source(tmp.path("src"), 300, 20);
  ASSERT_EQ(
      run_tool({"build", tmp.path("src"), tmp.path("good"), "--volume-records", "100"}).status, 0);
  const std::string table = read_file(tmp.path("good/volumes.tsv"));
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = table;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  const struct {
    const char* what;
    std::function<void(const std::string&)> damage;
    std::string finding;
  } cases[] = {
      {"a volume missing", [](const std::string& d) { fs::remove_all(d + "/2"); },
       "volumes.tsv:3: error: volume 2: no folder 2"},
      {"a damaged volume", [](const std::string& d) { fs::resize_file(d + "/3/TAL1A.VRD", 15); },
       "3/TAL1A.VRD: error: 15 bytes, not a whole number of 10-byte records"},
      {"counts that disagree",
       [&](const std::string& d) {
         write_file(d + "/volumes.tsv", replaced("\t100\t5\t1\t1\n3", "\t99\t5\t1\t1\n3"));
       },
       "volumes.tsv:3: error: volume 2 holds 100 records, the table says 99"},
      {"ranges out of order",
       [&](const std::string& d) {
         write_file(d + "/volumes.tsv", replaced("2\tS100005\t\tS100009", "2\tS100005\t\tS100019"));
       },
       "volumes.tsv:4: error: the range starts at \"S100010\", before the end of volume 2's "
       "\"S100019\""},
      {"a surname outside its range",
       [&](const std::string& d) {
         write_file(d + "/volumes.tsv", replaced("2\tS100005", "2\tS100006"));
       },
       "volumes.tsv:3: error: volume 2's first surname \"S100005\" is before its range's "
       "\"S100006\""},
      {"a folder out of its place",
       [&](const std::string& d) { write_file(d + "/volumes.tsv", replaced("\n2\t", "\n7\t")); },
       "volumes.tsv:3: error: folder \"7\"; volume 2 is in folder \"2\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(tmp.path("set"));
    fs::copy(tmp.path("good"), tmp.path("set"), fs::copy_options::recursive);
    c.damage(tmp.path("set"));
    const ToolRun r = run_tool({"check", tmp.path("set")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(c.finding), std::string::npos) << r.out;
  }
}

// A source of surnames of 7 records each (given names Ann x3, Bob x3, Cid), every third record
// citing source 2, so that volumes of 10 records split most surnames. With `last_third`, the
// others of the second half cite source 3 instead of source 1.
void write_split_source(const std::string& dir,
                        std::string_view sources = "Register\n\n\n\n\nCensus\nDistrict 4\n\n\n",
                        bool last_third = false) {
  std::string events = "surname\tgiven\tday\tmonth\tyear\tevent\tsecond\textra\tsource\n";
  const char* givens[] = {"Ann", "Bob", "Cid"};
  for (int i = 0; i < 70; ++i) {
    events += "S" + std::to_string(100 + i / 7) + "\t" + givens[i % 7 / 3] + "\t\t\t" +
              std::to_string(1800 + i) + "\t" + (i % 2 ? "b" : "d") + "\tZoe\t" +
              std::to_string(i) + "\t" +
              (i % 3 == 0              ? "2"
               : last_third && i >= 35 ? "3"
                                       : "1") +
              "\n";
  }
  fs::create_directories(dir);
  write_source(dir, events, sources, "");
}

class OnASet : public ::testing::Test {
 protected:
  void SetUp() override {
    write_split_source(tmp.path("src"));
    ASSERT_EQ(run_tool({"build", tmp.path("src"), plain()}).status, 0);
    const ToolRun r = run_tool({"build", tmp.path("src"), set(), "--volume-records", "10"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(db::read_volume_table(set()).rows.size(), 7u);
  }
  std::string plain() const { return tmp.path("plain"); }
  std::string set() const { return tmp.path("set"); }
  TempDir tmp;
};

TEST_F(OnASet, FindNumbersRecordsAsVolumeAndRecordAndCountsTheWholeSet) {
  ToolRun r = run_tool({"find", set(), "--surname", "S101"});
  ASSERT_EQ(r.status, 0) << r.err;
  const ToolRun whole = run_tool({"find", plain(), "--surname", "S101"});
  // S101 is records 8..14 of the whole: 8..10 of volume 1, 1..4 of volume 2.
  std::string want;
  for (std::size_t at = 0; at < whole.out.size();) {
    const std::size_t tab = whole.out.find('\t', at), end = whole.out.find('\n', at) + 1;
    const long n = std::stol(whole.out.substr(at, tab - at));
    want += (n <= 10 ? "1:" + std::to_string(n) : "2:" + std::to_string(n - 10)) +
            whole.out.substr(tab, end - tab);
    at = end;
  }
  EXPECT_EQ(r.out, want);
  for (const char* filter : {"--given", "--year", "--event", "--source-title"}) {
    const std::string value = std::string(filter) == "--given"   ? "Bob"
                              : std::string(filter) == "--year"  ? "1810-1850"
                              : std::string(filter) == "--event" ? "d"
                                                                 : "census";
    EXPECT_EQ(run_tool({"find", set(), filter, value, "--count"}).out,
              run_tool({"find", plain(), filter, value, "--count"}).out)
        << filter;
  }
  const std::vector<std::vector<std::string>> name_filters = {
      {"--sounds-like", "Sue", "--code", "daitch-mokotoff"},
      {"--sounds-like", "Sue", "--code", "soundex", "--surname", "s10?"},
      {"--given", "b*"},
      {"--year", "1850~5"}};
  for (std::vector<std::string> args : name_filters) {
    args.insert(args.begin(), {"find", set(), "--count"});
    const std::string of_set = run_tool(args).out;
    args[1] = plain();
    EXPECT_EQ(of_set, run_tool(args).out) << args[3];
  }
  r = run_tool({"find", set(), "--surname", "S101", "--format", "csv"});
  EXPECT_TRUE(r.out.starts_with("volume,record,surname,given,"));
  EXPECT_NE(r.out.find("\r\n1,10,S101,Ann,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\r\n2,1,S101,Bob,"), std::string::npos) << r.out;
  r = run_tool({"find", set(), "--surname", "S109", "--format", "json"});
  EXPECT_TRUE(r.out.starts_with("{\"volume\":7,\"record\":4,\"surname\":\"S109\""));
  r = run_tool({"find", set(), "--surname", "S101", "--format", "tsv"});
  EXPECT_EQ(r.out, run_tool({"find", plain(), "--surname", "S101", "--format", "tsv"}).out);
  EXPECT_EQ(run_tool({"find", set(), "--surname", "T"}).status, 1);
}

// find reads each volume's records by themselves, as on one database: a fault of order that
// check reports does not stop it, damage it meets fails naming the volume's file (the first
// volume's when several are damaged), and volumes.tsv must agree with the volumes.
TEST_F(OnASet, FindReadsWhatItNeedsAndNamesTheVolumeOfDamageItMeets) {
  const auto records = [&](int v) { return set() + "/" + std::to_string(v) + "/TAL1A.VRD"; };
  const auto negative_date = [&](int v) {  // record 2's date
    std::string r = read_file(records(v));
    r[12] = r[13] = '\xFF';
    write_file(records(v), r);
  };
  const std::string see = " (vrdtool check lists every fault)\n";
  const struct {
    const char* what;
    std::function<void()> damage;
    std::string err;  // "" when find counts the whole set
  } cases[] = {
      {"surnames out of order",
       [&] {
         const std::string file = set() + "/3/TAL1B.VRD";
         std::string s = read_file(file);
         std::rotate(s.begin(), s.begin() + 10, s.begin() + 20);
         write_file(file, s);
       },
       ""},
      {"a negative date", [&] { negative_date(3); },
       "vrdtool: error: " + records(3) + ": record 2: date -1 is negative" + see},
      {"two volumes damaged",
       [&] {
         negative_date(5);
         negative_date(2);
       },
       "vrdtool: error: " + records(2) + ": record 2: date -1 is negative" + see},
      {"a file not of whole records", [&] { fs::resize_file(records(3), 15); },
       "vrdtool: error: " + records(3) + ": 15 bytes, not a whole number of 10-byte records" + see},
      {"counts that disagree",
       [&] {
         std::string t = read_file(set() + "/volumes.tsv");
         const std::size_t row = t.find("\n3\t");
         const std::size_t tab = t.find("\t10\t", row);
         t.replace(tab, 4, "\t11\t");
         write_file(set() + "/volumes.tsv", t);
       },
       "vrdtool: error: " + set() + "/volumes.tsv:4: volume 3 holds 10 records, the table says 11" +
           see},
  };
  const std::string good = tmp.path("good");
  fs::copy(set(), good, fs::copy_options::recursive);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(set());
    fs::copy(good, set(), fs::copy_options::recursive);
    c.damage();
    EXPECT_EQ(run_tool({"check", set()}).status, 1);
    const ToolRun r = run_tool({"find", set(), "--count"});
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.err.empty() ? 0 : 2);
    EXPECT_EQ(r.out, c.err.empty() ? "70\n" : "");
  }
}

TEST_F(OnASet, StatsCountTheSetAsTheOneDatabaseOfTheSameRecords) {
  const std::string whole = run_tool({"stats", plain(), "--format", "json"}).out;
  const std::string of_set = run_tool({"stats", set(), "--format", "json"}).out;
  // The same but for the names (each volume's list counted) and the sources (V:N).
  auto without = [](std::string json) {
    for (const char* key : {"\"names\":", "\"sources\":"}) {
      const std::size_t at = json.find(key);
      json.erase(at, json.find(',', at) + 1 - at);
    }
    const std::size_t at = json.find("\"by_source\":");
    if (at != std::string::npos) json.erase(at, json.find("]", at) + 2 - at);
    return json;
  };
  EXPECT_EQ(without(of_set), without(whole));
  EXPECT_NE(of_set.find("\"surnames\":10,"), std::string::npos);
  EXPECT_NE(of_set.find("{\"item\":\"7:1\",\"title\":\"Register\""), std::string::npos) << of_set;
  // With find's filters, a surname after the folder and --by, the same again.
  for (const std::vector<std::string>& filters : {std::vector<std::string>{"--event", "d"},
                                                  {"S101", "--year", "1810-1850"},
                                                  {"--by", "decade"},
                                                  {"--given", "Bob", "--by", "event"},
                                                  {"--by", "surname"}}) {
    std::vector<std::string> on_plain = {"stats", plain(), "--format", "json"};
    std::vector<std::string> on_set = {"stats", set(), "--format", "json"};
    on_plain.insert(on_plain.end(), filters.begin(), filters.end());
    on_set.insert(on_set.end(), filters.begin(), filters.end());
    EXPECT_EQ(without(run_tool(on_set).out), without(run_tool(on_plain).out))
        << testing::PrintToString(filters);
  }
}

TEST_F(OnASet, BuildRefusesTreesWhoseRangesNoLongerKeepTheSetsRules) {
  ASSERT_EQ(run_tool({"dump", set(), tmp.path("src2")}).status, 0);
  const std::string events = tmp.path("src2/3/events.tsv");
  write_file(events, read_file(events) + "A000\tAnn\t\t\t1800\tb\t\t\t1\n");
  const ToolRun r = run_tool({"build", tmp.path("src2"), tmp.path("bad")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(tmp.path("src2") + ": volume 3: the range starts at \"A000\", before the "
                                          "end of volume 2's \"S102\""),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(tmp.path("bad")));
}

TEST_F(OnASet, ExportThenImportGivesTheSetAgain) {
  ToolRun r = run_tool({"export", set(), tmp.path("set.ged")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string ged = read_file(tmp.path("set.ged"));
  EXPECT_NE(ged.find("0 @I2_4@ INDI\n"), std::string::npos);
  EXPECT_NE(ged.find("1 REFN 2:4\n"), std::string::npos);
  EXPECT_NE(ged.find("0 @S7_2@ SOUR\n"), std::string::npos);
  r = run_tool({"import", tmp.path("set.ged"), tmp.path("again")});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const db::VolumeRow& row : db::read_volume_table(set()).rows) {
    for (const char* file : {"TAL1A.VRD", "TAL1B.VRD", "TAL1C.VRD", "TAL1D.VRD", "TAL1E.VRD"}) {
      EXPECT_EQ(read_file(set() + "/" + row.folder + "/" + file),
                read_file(tmp.path("again/") + row.folder + "/" + file))
          << row.folder << "/" << file;
    }
  }
  EXPECT_EQ(read_file(set() + "/volumes.tsv"), read_file(tmp.path("again/volumes.tsv")));
  r = run_tool({"export", set(), "--format", "csv"});
  EXPECT_TRUE(r.out.starts_with("volume,record,surname,"));
  EXPECT_NE(r.out.find("\r\n7,10,S109,Cid,"), std::string::npos);
}

// Every file of a dump, by its path within the dump.
std::map<std::string, std::string> dumped(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = read_file(e.path());
  }
  return files;
}

// Our CSV export carries a source's title alone (GEDCOM the whole source), so the set's sources
// here are titles. A surname split over two volumes comes back, and each volume's own source
// numbers: source 1 is Register in the first volumes, Parish in the last.
TEST(ImportVolumes, OurCsvExportOfASetGivesTheSetAgain) {
  TempDir tmp;
  write_split_source(tmp.path("src"), "Register\n\n\n\n\nCensus\n\n\n\n\nParish\n\n\n\n", true);
  ASSERT_EQ(run_tool({"build", tmp.path("src"), tmp.path("set"), "--volume-records", "10"}).status,
            0);
  ASSERT_EQ(run_tool({"dump", tmp.path("set"), tmp.path("dump")}).status, 0);
  const std::map<std::string, std::string> original = dumped(tmp.path("dump"));
  ASSERT_EQ(original.at("7/sources.txt"), "Parish\n\n\n\n\nCensus\n\n\n\n");
  for (const bool bom : {false, true}) {
    const std::string csv = tmp.path(bom ? "bom.csv" : "set.csv");
    std::vector<std::string> args = {"export", tmp.path("set"), csv, "--format", "csv"};
    if (bom) args.push_back("--bom");
    ASSERT_EQ(run_tool(args).status, 0);
    const std::string again = tmp.path(bom ? "again-bom" : "again");
    const ToolRun r = run_tool({"import", csv, again});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << bom;
    EXPECT_NE(r.out.find("wrote " + again + ": 7 volumes\n"), std::string::npos) << r.out;
    ASSERT_EQ(run_tool({"dump", again, again + "-dump"}).status, 0);
    EXPECT_EQ(dumped(again + "-dump"), original) << bom;
  }
  // A row without a volume is skipped, named; --sources cannot number a set's sources.
  write_file(tmp.path("bad.csv"),
             read_file(tmp.path("set.csv")) + ",1,S109,Cid,b,,,1900,1900,,,1,Register\r\n");
  ToolRun r = run_tool({"import", tmp.path("bad.csv"), tmp.path("bad")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("bad.csv:72: warning: row skipped: volume missing"), std::string::npos)
      << r.err;
  write_file(tmp.path("sources.txt"), "Register\n");
  r = run_tool(
      {"import", tmp.path("set.csv"), tmp.path("no"), "--sources", tmp.path("sources.txt")});
  EXPECT_EQ(r.status, 2);
  EXPECT_FALSE(fs::exists(tmp.path("no")));
}

}  // namespace
}  // namespace vrd::test
