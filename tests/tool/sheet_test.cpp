// vrdtool import of sheets as people type them: headers in their own words, a date column, event
// words, tabs, and every column the import does not read named in its summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "db/events.h"
#include "text/error.h"
#include "tool/import/csv.h"
#include "tool/import/gramps_csv.h"
#include "tool_fixture.h"

namespace vrd::test {
namespace {

struct Read {
  std::vector<std::string> records;  // "Surname|Given|letter|day.month.year|second|extra|source"
  std::vector<std::string> sources;  // titles
  std::vector<std::string> not_imported;  // "Name (N)"
  std::vector<std::string> findings;      // "line: kind"
};

// The columns the report names as not imported: "Notes (30)".
std::vector<std::string> columns_not_imported(const tool::ImportReport& report) {
  std::vector<std::string> out;
  for (const tool::ImportReport::Entry& e : report.entries()) {
    if (e.kind != tool::ReportKind::kNotImported || !e.detail.starts_with("column \"")) continue;
    const std::string name = e.detail.substr(8, e.detail.find('\t') - 9);
    out.push_back(name + " (" + std::to_string(e.count) + ")");
  }
  return out;
}

Read read_sheet(const std::string& text, const std::string& label = "t.csv") {
  tool::Findings f;
  tool::ImportReport report(f);
  std::optional<tool::Imported> im =
      tool::import_csv(text, label, std::nullopt, "", report, false, true);
  Read r;
  if (!im) return r;
  for (const tool::EventRow& e : im->source.rows) {
    r.records.push_back(e.surname + "|" + e.given.text + "|" +
                        std::string(db::kEventLetters[static_cast<std::size_t>(e.event)]) + "|" +
                        std::to_string(e.day) + "." + std::to_string(e.month) + "." +
                        std::to_string(e.year) + "|" + e.second.text + "|" +
                        std::to_string(e.extra) + "|" + std::to_string(e.source));
  }
  for (const tool::SourceGroup& g : im->source.sources) r.sources.push_back(g.lines[0]);
  r.not_imported = columns_not_imported(report);
  for (const tool::Finding& x : f.sorted()) {
    r.findings.push_back(x.place.text.substr(x.place.text.rfind(':') + 1) + ": " + x.message);
  }
  return r;
}

using Lines = std::vector<std::string>;

// Thirty register rows typed into a spreadsheet: the date in the forms people type (12 Mar 1851,
// March 1851, 1852, abt 1850, 05/06/1840, 1830-10-10, 2 Feb. 1857), an accented name, a place
// column beside the source, and one row whose date was never filled in.
TEST(ImportSheet, RegisterTranscriptionsImportWhole) {
  const std::string sheet =
      "Surname,Given name,Event,Date,Place,Source\n"
      "Parker,John,Baptism,12 Mar 1851,Ashcombe,St Mary baptisms\n"
      "Parker,Mary,Baptism,March 1851,Ashcombe,St Mary baptisms\n"
      "Parker,Ann,baptised,1852,Ashcombe,St Mary baptisms\n"
      "Parker,Thomas,Bapt,abt 1850,Ashcombe,Parker register\n"
      "Parker,William,Burial,3 Jan 1853,Ashcombe,St Mary burials\n"
      "Parker,John,Marriage,14 Feb 1875,Dunmere,Dunmere marriages\n"
      "Parker,Jane,married,14 FEB 1875,Dunmere,Dunmere marriages\n"
      "Müller,Zoë,Birth,1 April 1860,Dunmere,Dunmere baptisms\n"
      "Müller,Hans,Death,2 May 1861,Dunmere,Dunmere burials\n"
      "Müller,Hans,Buried,4 May 1861,Dunmere,Dunmere burials\n"
      "Smith,Ann,b,05/06/1840,Ashcombe,St Mary baptisms\n"
      "Smith,Bob,B,June 1841,Ashcombe,St Mary baptisms\n"
      "Smith,Cyril,christened,1842,Ashcombe,St Mary baptisms\n"
      "Smith,Dora,Christening,abt 1843,Ashcombe,St Mary baptisms\n"
      "Smith,Ann,d,7 Jul 1899,Ashcombe,St Mary burials\n"
      "Smith,Ann,Census,1881,Ashcombe,Census 1881\n"
      "Smith,Bob,Residence,1881,Ashcombe,Census 1881\n"
      "Smith,Cyril,lived,1891,Ashcombe,Census 1891\n"
      "Smith,Dora,Cremation,9 Sep 1950,Dunmere,\n"
      "Jones,Evan,Baptism,1830-10-10,Dunmere,Dunmere baptisms\n"
      "Jones,Evan,Marriage,11 Nov 1855,Dunmere,Dunmere marriages\n"
      "Jones,Evan,Death,12 Dec 1890,Dunmere,Dunmere burials\n"
      "Jones,Gwen,Baptism,,Dunmere,Dunmere baptisms\n"
      "Jones,Gwen,Marriage,11 Nov 1855,Dunmere,Dunmere marriages\n"
      "Jones,Gwen,Burial,1 Jan 1900,Dunmere,Dunmere burials\n"
      "Jones,Huw,Baptism.,2 Feb. 1857,Dunmere,Dunmere baptisms\n"
      "Jones,Ifor,BAPTISM,3 Mar 1859,Dunmere,Dunmere baptisms\n"
      "Jones,Jac,Baptized,April 1861,Dunmere,Dunmere baptisms\n"
      "Jones,Kit,Birth,1863,Dunmere,Dunmere baptisms\n"
      "Jones,Lyn,Born,abt 1865,Dunmere,Dunmere baptisms\n";
  const Read r = read_sheet(sheet);
  std::map<std::string, int> by_letter;
  for (const std::string& rec : r.records) {
    ++by_letter[rec.substr(rec.find('|', rec.find('|') + 1) + 1, 1)];
  }
  // 28 records: "Bapt" is no event word and Gwen's baptism has no date.
  EXPECT_EQ(by_letter, (std::map<std::string, int>{{"b", 14}, {"d", 7}, {"m", 4}, {"l", 3}}))
      << testing::PrintToString(r.records);
  ASSERT_EQ(r.records.size(), 28u);
  const Lines some = {r.records[0], r.records[1], r.records[2],  r.records[3],
                      r.records[6], r.records[9], r.records[18], r.records[23]};
  EXPECT_EQ(some, (Lines{"Parker|John|b|12.3.1851||0|1", "Parker|Mary|b|0.3.1851||0|1",
                         "Parker|Ann|b|0.0.1852||0|1", "Parker|William|d|3.1.1853||0|5",
                         "M\x81ller|Zo\x89|b|1.4.1860||0|2", "Smith|Ann|b|5.6.1840||0|1",
                         "Jones|Evan|b|10.10.1830||0|2", "Jones|Huw|b|2.2.1857||0|2"}));
  // Sources by use: St Mary baptisms (7 records) first, then Dunmere baptisms (7, met later).
  EXPECT_EQ(r.sources[0], "St Mary baptisms");
  EXPECT_EQ(r.sources[1], "Dunmere baptisms");
  EXPECT_EQ(r.records[17], "Smith|Dora|d|9.9.1950||0|0");  // no source: none cited
  // Thomas's row is skipped: its source, cited by no record, is none of the database's.
  EXPECT_EQ(std::count(r.sources.begin(), r.sources.end(), "Parker register"), 0);
  EXPECT_EQ(r.not_imported, Lines{"Place (30)"});
  ASSERT_EQ(r.findings.size(), 2u);
  EXPECT_TRUE(r.findings[0].starts_with("5: row skipped: unknown event \"Bapt\": use a letter"))
      << r.findings[0];
  EXPECT_EQ(r.findings[1], "24: row skipped: no date");
}

// Each header word for each column, in the case and spelling people type.
TEST(ImportSheet, HeaderSynonymsNameTheirColumns) {
  struct Case {
    std::string sheet;
    Lines records;
    Lines not_imported;
  };
  const Case cases[] = {
      {"Last name,First name,Year\nBell,Ann,1851\n", {"Bell|Ann||0.0.1851||0|0"}, {}},
      {"FAMILY_NAME;FIRST-NAMES;DATE\nBell;Ann Mary;12 Mar 1851\n",
       {"Bell|Ann Mary||12.3.1851||0|0"},
       {}},
      {"Nachname,Vorname,Date\nBell,Ann,1851\n", {"Bell|Ann||0.0.1851||0|0"}, {}},
      {"Nom,Prénom,Date\nBell,Ann,1851\n", {"Bell|Ann||0.0.1851||0|0"}, {}},
      {"Surname,Forename(s),Day,Month,Year\nBell,Ann,12,March,1851\nBell,Bo,1,feb,1852\n",
       {"Bell|Ann||12.3.1851||0|0", "Bell|Bo||1.2.1852||0|0"},
       {}},
      {"Surname,Given names,Type,Date,Spouse\nBell,Ann,m,1851,John\n",
       {"Bell|Ann|m|0.0.1851|John|0|0"},
       {}},
      {"Surname,Christian name,Event type,Date,Father\nBell,Ann,b,1851,John\n",
       {"Bell|Ann|b|0.0.1851|John|0|0"},
       {}},
      {"Surname,Forename,Born,Died,Mother,Age\nBell,Ann,1851,3 Mar 1900,Jane,49\n",
       {"Bell|Ann|b|0.0.1851|Jane|49|0", "Bell|Ann|d|3.3.1900|Jane|49|0"},
       {}},
      {"surname,given,baptised,buried,other name,number\nBell,Ann,1851,,Jo,7\n",
       {"Bell|Ann|b|0.0.1851|Jo|7|0"},
       {}},
      {"Surname,Given,Birth date,Death date,Second name,Extra\nBell,Ann,1851,1900,,\n",
       {"Bell|Ann|b|0.0.1851||0|0", "Bell|Ann|d|0.0.1900||0|0"},
       {}},
      {"Surname,Given,Baptism date,Burial date,Christened,Married\nBell,Ann,1851,1900,1852,1875\n",
       {"Bell|Ann|b|0.0.1851||0|0", "Bell|Ann|d|0.0.1900||0|0", "Bell|Ann|b|0.0.1852||0|0",
        "Bell|Ann|m|0.0.1875||0|0"},
       {}},
      {"Surname,Given,Baptized,Register\nBell,Ann,1851,St Mary\n",
       {"Bell|Ann|b|0.0.1851||0|1"},
       {}},
      {"Surname,Given,Year,Parish,Place\nBell,Ann,1851,St Mary,Ashcombe\n",
       {"Bell|Ann||0.0.1851||0|1"},
       {"Place (1)"}},
      {"Surname,Given,Year,Source title,Place\nBell,Ann,1851,St Mary,Ashcombe\n",
       {"Bell|Ann||0.0.1851||0|1"},
       {"Place (1)"}},
      // Numbers 1 to 99 in the source column number the sources, as before; a title elsewhere
      // titles them.
      {"Surname,Year,Source,Source_title,Register\nBell,1851,2,St Mary,Reg\n",
       {"Bell|||0.0.1851||0|2"},
       {"Register (1)"}},
      // Any other text there is the title.
      {"Surname,Year,Source,Source title\nBell,1851,St Mary,x\nBell,1852,100,\n",
       {"Bell|||0.0.1851||0|1", "Bell|||0.0.1852||0|2"},
       {"Source title (1)"}},
      {"Surname,Year,Notes,Given,First name,Father,Mother\nBell,1851,a note,Ann,Annie,Jo,Jane\n"
       "Bell,1852,,Bo,,,\n",
       {"Bell|Ann||0.0.1851|Jo|0|0", "Bell|Bo||0.0.1852||0|0"},
       {"Notes (1)", "First name (1)", "Mother (1)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet);
    const Read r = read_sheet(c.sheet);
    EXPECT_EQ(r.records, c.records);
    EXPECT_EQ(r.not_imported, c.not_imported);
    EXPECT_EQ(r.findings, Lines{});
  }
}

// The event words of the English the registers are written in, in any case, with a full stop;
// anything else is refused with the list.
TEST(ImportSheet, EventWordsAreTheEventLetters) {
  const std::map<std::string, std::string> words = {
      {"birth", "b"},    {"born", "b"},        {"baptism", "b"},    {"baptised", "b"},
      {"baptized", "b"}, {"christening", "b"}, {"christened", "b"}, {"marriage", "m"},
      {"married", "m"},  {"death", "d"},       {"died", "d"},       {"burial", "d"},
      {"buried", "d"},   {"cremation", "d"},   {"cremated", "d"},   {"residence", "l"},
      {"resided", "l"},  {"lived", "l"},       {"census", "l"},     {"BAPTISM.", "b"},
      {"Married.", "m"}, {"K", "k"},           {"p", "p"},          {"", ""},
  };
  for (const auto& [word, letter] : words) {
    SCOPED_TRACE(word);
    const Read r = read_sheet("surname,event,year\nBell," + word + ",1851\n");
    EXPECT_EQ(r.records, Lines{"Bell||" + letter + "|0.0.1851||0|0"});
  }
  tool::Findings f;
  tool::ImportReport report(f);
  std::optional<tool::Imported> im =
      tool::import_csv("surname,event,year\nBell,Bapt,1851\nBell,baptism..,1851\n", "t.csv",
                       std::nullopt, "", report);
  ASSERT_TRUE(im.has_value());
  EXPECT_TRUE(im->source.rows.empty());
  ASSERT_EQ(f.sorted().size(), 2u);
  EXPECT_EQ(f.sorted()[0].message,
            "row skipped: unknown event \"Bapt\": use a letter (m b c d l p r a k) or a word "
            "(birth, born, baptism, baptised, baptized, christening, christened, marriage, "
            "married, death, died, burial, buried, cremation, cremated, residence, resided, "
            "lived, census, parented)");
}

// Tabs: by the header or by the file's name; a comma then belongs to its cell.
TEST(ImportSheet, TabSeparatedSheetsReadAsCommaSeparatedOnes) {
  EXPECT_EQ(read_sheet("Surname\tGiven\tYear\n\"Bell, Jr\"\tAnn, Mary\t1851\n").records,
            Lines{"Bell, Jr|Ann, Mary||0.0.1851||0|0"});
  const Read tsv = read_sheet("Surname\tYear\nBell\t1851\n", "t.tsv");
  EXPECT_EQ(tsv.records, Lines{"Bell|||0.0.1851||0|0"});
}

// A sheet without a surname or a date column is refused, naming what it has and what it needs.
TEST(ImportSheet, SheetsWithoutSurnameOrDateAreRefusedByTheirColumns) {
  struct Case {
    std::string sheet;
    bool told;
    std::string message;  // "" when the sheet is not taken for one
  };
  const Case cases[] = {
      {"Name,Born\nAnn,1851\n", false,
       "a sheet with no surname column: the header has \"Name\", \"Born\"; a surname column is "
       "headed surname, last name, family name, nachname or nom"},
      {"Surname,Given,Place\nBell,Ann,Ashcombe\n", false,
       "a sheet with no year or date column: the header has \"Surname\", \"Given\", \"Place\"; a "
       "date column is headed date, year, born, birth date, baptised, baptized, baptism "
       "date, christened, married, marriage date, died, death date, buried or burial date"},
      {"id,text\n1,x\n", true,
       "a sheet with no surname column and no year or date column: the header has \"id\", "
       "\"text\"; a surname column is headed surname, last name, family name, nachname or nom; "
       "a date column is headed date, year, born, birth date, baptised, baptized, baptism "
       "date, christened, married, marriage date, died, death date, buried or burial date"},
      {"id,text\n1,x\n", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet);
    tool::Findings f;
    tool::ImportReport report(f);
    try {
      const bool taken =
          tool::import_csv(c.sheet, "t.csv", std::nullopt, "", report, false, c.told).has_value();
      EXPECT_FALSE(taken);
      EXPECT_EQ(c.message, "");
    } catch (const text::Error& e) {
      EXPECT_EQ(e.message(), c.message);
      EXPECT_EQ(e.kind(), text::ErrorKind::kData);
    }
  }
  TempDir dir;
  write_file(dir.path("t.csv"), "id,text\n1,x\n");
  const ToolRun r = run_tool({"import", "--format", "csv", dir.path("t.csv"), dir.path("out")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.find("neither GEDCOM nor CSV"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("a sheet with no surname column and no year or date column"),
            std::string::npos)
      << r.err;
}

// The summary names each column not read, with its values.
TEST(ImportSheet, SummaryNamesTheColumnsNotImported) {
  TempDir dir;
  std::string sheet = "Surname,Year,Notes,Occupation\n";
  for (int i = 0; i < 30; ++i) sheet += "Bell,1851,note " + std::to_string(i) + ",\n";
  write_file(dir.path("t.csv"), sheet);
  const ToolRun r = run_tool({"import", dir.path("t.csv"), dir.path("out")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("not imported:\n  column \"Notes\": 30, values of a column the import does "
                       "not read (first: " +
                       dir.path("t.csv") + ":2: \"note 0\")\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  column \"Occupation\": 0, values of a column the import does not read "
                       "(first: " +
                       dir.path("t.csv") + ":1: no value)\n"),
            std::string::npos)
      << r.out;
}

// Our own export's header names no column as not imported: its record column is the order.
TEST(ImportSheet, OurExportNamesNoColumn) {
  TempDir dir;
  write_source(dir.path());
  ASSERT_EQ(run_tool({"build", dir.path(), dir.path("db")}).status, 0);
  ASSERT_EQ(run_tool({"export", dir.path("db"), dir.path("t.csv"), "--format", "csv"}).status, 0);
  tool::Findings f;
  tool::ImportReport report(f);
  std::optional<tool::Imported> im =
      tool::import_csv(read_file(dir.path("t.csv")), "t.csv", std::nullopt, "", report);
  ASSERT_TRUE(im.has_value());
  EXPECT_EQ(im->source.rows.size(), 6u);
  EXPECT_TRUE(columns_not_imported(report).empty());
}

// Gramps' dates as the GEDCOM DATE values they mean.
TEST(ImportSheet, GrampsDatesAreReadAsGedcomDates) {
  const std::pair<std::string, std::string> cases[] = {
      {"1851-03-12", "12 MAR 1851"},
      {"1670-08-00", "AUG 1670"},
      {"1670-00-00", "1670"},
      {"about 1700-10-26", "ABT 26 OCT 1700"},
      {"between 1746 and 1755", "BET 1746 AND 1755"},
      {"estimated from 1800 to 1805", "FROM 1800 TO 1805"},
      {"estimated about 1700", "ABT 1700"},
      {"1826/7-04-24 (Julian)", "@#DJULIAN@ 24 APR 1826/7"},
      {"1916-02-05 (Mar25)", "5 FEB 1916"},
      {"164-03-00 (Islamic)", "_ISLAMIC MAR 164"},
      {"text only", "text only"},
  };
  for (const auto& [gramps, gedcom] : cases) {
    EXPECT_EQ(tool::gedcom_date_of_gramps(gramps), gedcom) << gramps;
  }
}

// Gramps' four tables in little: places title the sources, each dated event a record, marriages
// a record per spouse and children parentage records per parent.
TEST(ImportSheet, GrampsTablesGiveTheRecordsOfTheirTree) {
  const std::string sheet =
      "Place,Title,Name,Type,Latitude,Longitude,Code,Enclosed_by,Date\n"
      "[P0001],\"Ashcombe, Kent\",Ashcombe,City,,,,,\n"
      "\n"
      "Person,Surname,Given,Call,Suffix,Prefix,Title,Gender,Birth date,Birth place,Birth source,"
      "Baptism date,Baptism place,Baptism source,Death date,Death place,Death source,Burial date,"
      "Burial place,Burial source,Note\n"
      "[I0001],Bell,John,,,,,male,1820-05-00,[P0001],,,,,1890,,Register,,,,\n"
      "[I0002],Bell,Ann,,,,,female,,,,about 1822,,,,,,,,,\n"
      "[I0003],Bell,Cy,,,,,male,1850-01-02,,Register,,,,,,,,,,\n"
      "[I0004],,Dee,,,,,female,,,,,,,,,,,,,\n"
      "\n"
      "Marriage,Husband,Wife,Date,Place,Source,Note\n"
      "[F0001],[I0001],[I0002],1849-06-00,[P0001],,\n"
      "\n"
      "Family,Child\n"
      "[F0001],[I0003]\n"
      "[F0001],[I0004]\n";
  const Read r = read_sheet(sheet);
  EXPECT_EQ(r.records, (Lines{"Bell|John|b|0.5.1820||0|2", "Bell|John|d|0.0.1890||0|1",
                              "Bell|Ann|b|0.0.1822||0|0", "Bell|Cy|b|2.1.1850||0|1",
                              "Bell|John|m|0.6.1849|Ann|0|2", "Bell|Ann|m|0.6.1849|John|0|2",
                              "Bell|John|p|2.1.1850|Cy|0|1", "Bell|Ann|p|2.1.1850|Cy|0|1"}));
  EXPECT_EQ(r.sources, (Lines{"Register", "Ashcombe, Kent"}));
  EXPECT_EQ(
      r.not_imported,
      (Lines{"Place: Name (1)", "Place: Type (1)", "Place: Latitude (0)", "Place: Longitude (0)",
             "Place: Code (0)", "Place: Enclosed_by (0)", "Place: Date (0)", "Person: Call (0)",
             "Person: Suffix (0)", "Person: Prefix (0)", "Person: Title (0)", "Person: Gender (4)",
             "Person: Note (0)", "Marriage: Note (0)"}));
}

}  // namespace
}  // namespace vrd::test
