// vrdtool import: the character sets and line ends of real GEDCOM files, their dates, the
// mapping of individuals and families to records, damaged input, and the way back from export.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "db/packed.h"
#include "db/raw.h"
#include "tool/export/csv.h"
#include "tool/import/charset.h"
#include "tool/import/csv.h"
#include "tool/import/gedcom.h"
#include "tool/import/gedcom_date.h"
#include "tool/source/build.h"
#include "tool/source/dump.h"
#include "tool_fixture.h"

namespace vrd::test {
namespace {

namespace fs = std::filesystem;
using tool::Charset;

std::string ansel(std::string_view bytes) {
  tool::Findings f;
  tool::ImportReport r(f);
  return tool::Decoder(Charset::kAnsel).utf8(bytes, r, {});
}

// Bytes of the ANSEL table, written by hand: each combining mark stands before its letter.
TEST(ImportCharset, AnselMarksComposeWithTheLetterAfterThem) {
  EXPECT_EQ(ansel("\xE2"
                  "e"),
            "\u00E9");  // acute, e
  EXPECT_EQ(ansel("\xF0"
                  "c"),
            "\u00E7");                 // cedilla, c
  EXPECT_EQ(ansel("\xA1"), "\u0141");  // Ł
  EXPECT_EQ(ansel("\xE8"
                  "u"),
            "\u00FC");  // umlaut, u
  EXPECT_EQ(ansel("\xE9"
                  "r"),
            "\u0159");  // caron, r
  EXPECT_EQ(ansel("\xE8\xE2"
                  "u"),
            "\u01D8");  // umlaut and acute on u: ǘ
  EXPECT_EQ(ansel("\xB2"
                  "resund"),
            "\u00F8resund");
  tool::Findings f;
  tool::ImportReport t(f);
  EXPECT_EQ(tool::Decoder(Charset::kAnsel).utf8("\xE9q a\xE2", t, {}), "q a");
  ASSERT_EQ(t.entries().size(), 2u);
  EXPECT_EQ(t.entries()[0].detail, "no precomposed form");
  EXPECT_EQ(t.entries()[1].detail, "no letter after it");
}

TEST(ImportCharset, SingleByteSetsComeFromTheCLibrary) {
  struct Case {
    Charset set;
    std::string bytes, utf8;
  };
  const Case cases[] = {
      {Charset::kCp1252, "\x80\xE9\x9C", "\u20AC\u00E9\u0153"},
      {Charset::kCp1252, "\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
      {Charset::kLatin1, "\xE9\xFC", "\u00E9\u00FC"},
      {Charset::kCp437, "\x82\x81\xE1", "\u00E9\u00FC\u00DF"},
      {Charset::kMacintosh, "\x8E\x9F", "\u00E9\u00FC"},
  };
  tool::Findings f;
  tool::ImportReport t(f);
  for (const Case& c : cases) {
    EXPECT_EQ(tool::Decoder(c.set).utf8(c.bytes, t, {}), c.utf8) << tool::charset_name(c.set);
  }
  EXPECT_EQ(t.count(tool::ReportKind::kUndefinedByte), 5);  // each undefined byte counted
  EXPECT_EQ(f.warnings(), 5);
}

std::string utf16(std::string_view utf8, bool big) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    char32_t cp = c;
    std::size_t n = 1;
    if (c >= 0xF0) {
      cp = (c & 0x07) << 18 | (utf8[i + 1] & 0x3F) << 12 | (utf8[i + 2] & 0x3F) << 6 |
           (utf8[i + 3] & 0x3F);
      n = 4;
    } else if (c >= 0xE0) {
      cp = (c & 0x0F) << 12 | (utf8[i + 1] & 0x3F) << 6 | (utf8[i + 2] & 0x3F);
      n = 3;
    } else if (c >= 0xC0) {
      cp = (c & 0x1F) << 6 | (utf8[i + 1] & 0x3F);
      n = 2;
    }
    i += n;
    const auto unit = [&](char32_t u) {
      const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
      out += big ? std::string{hi, lo} : std::string{lo, hi};
    };
    if (cp > 0xFFFF) {  // a surrogate pair
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return out;
}

struct Read {
  tool::Imported im;
  tool::Findings findings;
  std::vector<tool::ImportReport::Entry> reported;
  // How many findings of `kind` the report counted whose detail starts with `detail`.
  long count(tool::ReportKind kind, std::string_view detail = {}) const {
    long n = 0;
    for (const auto& e : reported) {
      if (e.kind == kind && e.detail.substr(0, e.detail.find('\t')) == detail) n += e.count;
    }
    return n;
  }
};

Read read_gedcom(std::string bytes, bool keep_case = false) {
  Read r;
  tool::ImportReport report(r.findings);
  r.im = tool::import_gedcom(std::move(bytes), "t.ged", report, keep_case);
  r.reported = report.entries();
  return r;
}

// One small tree in each character set and line end: the same code page 437 names come out.
TEST(ImportGedcom, EveryCharacterSetAndLineEndGivesTheSameNames) {
  struct Case {
    const char* what;
    std::string head;            // what stands before "0 HEAD"
    std::string char_line;       // "1 CHAR ..." or ""
    std::string surname, given;  // in the file's bytes
    int warnings;
  };
  const std::string m_utf8 = "M\xC3\xBCller", j_utf8 = "Jos\xC3\xA9";
  const Case cases[] = {
      {"UTF-8", "", "1 CHAR UTF-8", m_utf8, j_utf8, 0},
      {"UTF8", "", "1 CHAR UTF8", m_utf8, j_utf8, 0},
      {"UTF-8 with a BOM over CHAR ANSEL", "\xEF\xBB\xBF", "1 CHAR ANSEL", m_utf8, j_utf8, 0},
      {"ANSEL", "", "1 CHAR ANSEL", "M\xE8uller",
       "Jos\xE2"
       "e",
       0},
      {"ANSI", "", "1 CHAR ANSI", "M\xFCller", "Jos\xE9", 0},
      {"WINDOWS-1252", "", "1 CHAR WINDOWS-1252", "M\xFCller", "Jos\xE9", 0},
      {"ISO-8859-1", "", "1 CHAR ISO-8859-1", "M\xFCller", "Jos\xE9", 0},
      {"LATIN1", "", "1 CHAR latin1", "M\xFCller", "Jos\xE9", 0},
      {"IBMPC", "", "1 CHAR IBMPC", "M\x81ller", "Jos\x82", 0},
      {"MSDOS", "", "1 CHAR MSDOS", "M\x81ller", "Jos\x82", 0},
      {"MACINTOSH", "", "1 CHAR MACINTOSH", "M\x9Fller", "Jos\x8E", 0},
      {"no CHAR, CP1252 bytes", "", "", "M\xFCller", "Jos\xE9", 1},
      {"no CHAR, UTF-8 bytes", "", "", m_utf8, j_utf8, 1},
      {"CHAR UTF-8 over CP1252 bytes", "", "1 CHAR UTF-8", "M\xFCller", "Jos\xE9", 1},
      {"CHAR ASCII over UTF-8 bytes", "", "1 CHAR ASCII", m_utf8, j_utf8, 1},
      {"unknown CHAR", "", "1 CHAR KOI8", m_utf8, j_utf8, 1},
      // A CHAR line the bytes belie: they decide, with one warning.
      {"CHAR ANSEL over UTF-8 bytes", "", "1 CHAR ANSEL", m_utf8, j_utf8, 1},
      {"CHAR ANSI over UTF-8 bytes", "", "1 CHAR ANSI", m_utf8, j_utf8, 1},
      {"CHAR ISO-8859-1 over UTF-8 bytes", "", "1 CHAR ISO-8859-1", m_utf8, j_utf8, 1},
      {"CHAR ANSEL over CP1252 bytes", "", "1 CHAR ANSEL", "M\xFCller", "Jos\xE9", 1},
  };
  for (const Case& c : cases) {
    for (const char* end : {"\n", "\r", "\r\n"}) {
      std::string ged = c.head + "0 HEAD" + end + "1 GEDC" + end + "2 VERS 5.5.1" + end;
      if (!c.char_line.empty()) ged += c.char_line + end;
      ged += std::string("0 @I1@ INDI") + end + "1 NAME " + c.given + " /" + c.surname + "/" + end +
             end + "1   BIRT" + end + "2 DATE 12 MAR 1845" + end + "0 TRLR" + end;
      const Read r = read_gedcom(ged);
      const std::string label =
          std::string(c.what) + (end[0] == '\r' ? end[1] ? " CRLF" : " CR" : " LF");
      ASSERT_EQ(r.im.source.rows.size(), 1u) << label;
      EXPECT_EQ(r.im.source.rows[0].surname, "M\x81ller") << label;
      EXPECT_EQ(r.im.source.rows[0].given.text, "Jos\x82") << label;
      EXPECT_EQ(r.findings.warnings(), c.warnings) << label;
    }
  }
  for (bool big : {false, true}) {
    for (bool bom : {false, true}) {
      const std::string text = "0 HEAD\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n1 NAME " + j_utf8 +
                               " /" + m_utf8 + "/\r\n1 BIRT\r\n2 DATE 1845\r\n0 TRLR\r\n";
      const std::string mark = bom ? (big ? "\xFE\xFF" : "\xFF\xFE") : "";
      const Read r = read_gedcom(mark + utf16(text, big));
      ASSERT_EQ(r.im.source.rows.size(), 1u) << big << bom;
      EXPECT_EQ(r.im.source.rows[0].surname, "M\x81ller");
      EXPECT_EQ(r.im.source.rows[0].given.text, "Jos\x82");
      EXPECT_EQ(r.findings.warnings(), 0);
      EXPECT_TRUE(tool::looks_like_gedcom(mark + utf16(text, big)));
    }
  }
  // A character above U+FFFF is two UTF-16 units: read as the one character, in either order.
  for (bool big : {false, true}) {
    const std::string text =
        "0 HEAD\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n1 NAME \xF0\x9F\x98\x80 Jos\xC3\xA9 /" +
        m_utf8 + "/\r\n1 BIRT\r\n2 DATE 1845\r\n0 TRLR\r\n";
    const Read r = read_gedcom(utf16(text, big));
    ASSERT_EQ(r.im.source.rows.size(), 1u) << big;
    EXPECT_EQ(r.im.source.rows[0].surname, "M\x81ller") << big;
    EXPECT_EQ(r.im.source.rows[0].given.text.substr(1), " Jos\x82") << big;
    EXPECT_TRUE(r.reported.empty()) << big;
    EXPECT_EQ(r.im.text.total(), 1) << big;
    for (const text::Tally::Entry& e : r.im.text.by_change) {
      if (e.count > 0) {
        EXPECT_EQ(e.example, U'\U0001F600') << big;
      }
    }
  }
}

// Every INDI tag the mapping reads, and the EVEN types, give their event code; a tag it does not
// read is counted as not imported.
TEST(ImportGedcom, EachEventTagGivesItsCode) {
  const struct {
    const char* lines;  // the event's lines under the INDI
    int code;           // -1: not imported
  } cases[] = {
      {"1 BIRT", 2},
      {"1 CHR", 2},
      {"1 BAPM", 2},
      {"1 DEAT", 4},
      {"1 BURI", 4},
      {"1 CREM", 4},
      {"1 RESI", 5},
      {"1 CENS", 5},
      {"1 EVEN\n2 TYPE Marriage", 1},
      {"1 EVEN\n2 TYPE parented", 6},
      {"1 EVEN\n2 TYPE Record", 0},
      {"1 EVEN\n2 TYPE k", 9},
      {"1 EVEN\n2 TYPE Born or baptized", -1},
      {"1 EVEN\n2 TYPE Feast", -1},
      {"1 GRAD", -1},
  };
  for (const auto& c : cases) {
    const Read r =
        read_gedcom(std::string("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Bell/\n") +
                    c.lines + "\n2 DATE 1845\n0 TRLR\n");
    if (c.code < 0) {
      EXPECT_EQ(r.im.source.rows.size(), 0u) << c.lines;
      continue;
    }
    ASSERT_EQ(r.im.source.rows.size(), 1u) << c.lines;
    EXPECT_EQ(r.im.source.rows[0].event, c.code) << c.lines;
  }
}

// The warning of a CHAR line that lies names the set the file is read in; a file without bytes
// above 127 never warns, whatever CHAR says.
TEST(ImportGedcom, ACharLineThatLiesIsCaughtByTheBytes) {
  struct Case {
    std::string char_value, name;
    std::string warning;  // "" for none
  };
  const Case cases[] = {
      {"ANSEL", "Ann /M\xC3\xBCller/",
       "t.ged: warning: CHAR says ANSEL but the bytes are UTF-8; read as UTF-8"},
      {"ANSI", "Ann /M\xC3\xBCller/",
       "t.ged: warning: CHAR says CP1252 but the bytes are UTF-8; read as UTF-8"},
      {"ANSEL", "Ren\xE9 /M\xFCller/",
       "t.ged: warning: CHAR says ANSEL but the bytes are CP1252; read as CP1252"},
      {"ANSEL",
       "Ren\xE2"
       "e /M\xE8uller/",
       ""},  // real ANSEL: marks before their letters
      {"ANSEL", "Ann /Muller/", ""},
      {"ANSI", "Ann /Muller/", ""},
  };
  for (const Case& c : cases) {
    const Read r = read_gedcom("0 HEAD\n1 CHAR " + c.char_value + "\n0 @I1@ INDI\n1 NAME " +
                               c.name + "\n1 BIRT\n2 DATE 1845\n0 TRLR\n");
    std::vector<std::string> lines;
    for (const tool::Finding& f : r.findings.sorted()) lines.push_back(f.line());
    EXPECT_EQ(lines,
              c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning})
        << c.char_value << " " << c.name;
  }
}

// CONC and CONT are joined as bytes, so a character split over two lines is whole again.
TEST(ImportGedcom, ACharacterSplitOverConcLinesSurvives) {
  const Read r = read_gedcom(
      "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jos\xC3\n2 CONC \xA9 /M@@ller/\n1 BIRT\n"
      "2 DATE 1845\n0 TRLR\n");
  ASSERT_EQ(r.im.source.rows.size(), 1u);
  EXPECT_EQ(r.im.source.rows[0].given.text, "Jos\x82");
  EXPECT_EQ(r.im.source.rows[0].surname, "M@ller");
  EXPECT_EQ(r.findings.warnings(), 0);
}

// CONC and CONT lines join their value with "@@" read as "@" on every line, also when lines under
// the value stand between them.
TEST(ImportGedcom, ContinuedValuesJoinWhateverTheEscapes) {
  struct Case {
    const char* version;
    const char* name;  // the NAME line and what continues it
    const char* surname;
    const char* given;
  };
  const Case cases[] = {
      {"5.5.1", "1 NAME Jo@@\n2 CONC hn /Sm@@ith/", "Sm@ith", "Jo@hn"},
      {"5.5.1", "1 NAME J@@o\n2 NSFX Q\n2 CONC @@hn\n2 NOTE x@@y\n2 CONC  /S@@@@/", "S@@",
       "J@o@hn"},
      {"5.5.1", "1 NAME @@Al\n2 CONT Bo /Cy/", "Cy", "@Al Bo"},  // a line end becomes a blank
      {"7.0", "1 NAME @@Jo@@\n2 CONC @@hn /S@@/", "S@@", "@Jo@@@hn"},
  };
  for (const Case& c : cases) {
    const Read r =
        read_gedcom(std::string("0 HEAD\n1 GEDC\n2 VERS ") + c.version +
                    "\n1 CHAR UTF-8\n0 @I1@ INDI\n" + c.name + "\n1 BIRT\n2 DATE 1845\n0 TRLR\n");
    ASSERT_EQ(r.im.source.rows.size(), 1u) << c.name;
    EXPECT_EQ(r.im.source.rows[0].surname, c.surname) << c.name;
    EXPECT_EQ(r.im.source.rows[0].given.text, c.given) << c.name;
  }
}

// Every date form the import reads, with what it stores or why it skips it: the qualifier dropped
// and how a date that is no plain Gregorian date was read are counted.
TEST(ImportDate, EveryFormGivesDayMonthAndYearOrAReasonToSkip) {
  struct Case {
    const char* value;
    int day, month, year;
    const char* skipped;  // "" when usable
    const char* dropped;  // the first qualifier dropped, or ""
    const char* read_as;  // how it was read, or ""
    bool month_first = false;
  };
  constexpr const char* kDual = "dual year read as the later year";
  constexpr const char* kDayFirst = "numeric date read day first (day and month could swap)";
  constexpr const char* kMonthFirst = "numeric date read month first (day and month could swap)";
  constexpr const char* kFrench = "French Republican date converted to Gregorian";
  constexpr const char* kHebrew = "Hebrew date converted to Gregorian";
  constexpr const char* kJulian = "Julian date kept as written";
  const Case cases[] = {
      // GEDCOM's own forms
      {"12 MAR 1845", 12, 3, 1845, "", "", ""},
      {"MAR 1845", 0, 3, 1845, "", "", ""},
      {"1845", 0, 0, 1845, "", "", ""},
      {"12 mar 1845", 12, 3, 1845, "", "", ""},
      {"12 March 1845", 12, 3, 1845, "", "", ""},
      {"Tuesday, 9th November 1841", 9, 11, 1841, "", "", ""},
      {"Friday, 20th November 1992", 20, 11, 1992, "", "", ""},
      {"Saturday, 1st March 1845", 1, 3, 1845, "", "", ""},
      {"Wednesday, 22nd September 1830", 22, 9, 1830, "", "", ""},
      {"ABT    1957", 0, 0, 1957, "", "ABT", ""},
      {"CAL 1845", 0, 0, 1845, "", "CAL", ""},
      {"EST 1845", 0, 0, 1845, "", "EST", ""},
      {"BEF 23 JUL 1930", 23, 7, 1930, "", "BEF", ""},
      {"AFT 1 OCT 1737", 1, 10, 1737, "", "AFT", ""},
      {"INT 1845 (as told)", 0, 0, 1845, "", "date phrase", ""},
      {"TO 1850", 0, 0, 1850, "", "TO", ""},
      {"FROM 1850", 0, 0, 1850, "", "FROM", ""},
      {"BET 1746 AND 1755", 0, 0, 1746, "", "BET...AND", ""},
      {"FROM 1800 TO 1805", 0, 0, 1800, "", "FROM...TO", ""},
      {"1745/46", 0, 0, 1746, "", "", kDual},
      {"@#DJULIAN@ 29 FEB 1700", 29, 2, 1700, "", "", kJulian},
      {"JULIAN 1 JAN 1700", 1, 1, 1700, "", "", kJulian},
      {"@#DGREGORIAN@ 1 JAN 1900", 1, 1, 1900, "", "", ""},
      {"31 APR 1845", 31, 4, 1845, "", "", ""},  // kept: build warns about the day
      {"", 0, 0, 0, "no date", "", ""},
      {"(about then)", 0, 0, 0, "date phrase only", "", ""},
      {"20", 0, 0, 0, "year outside 1100..2099", "", ""},
      {"1 JAN 2100", 0, 0, 0, "year outside 1100..2099", "", ""},
      {"44 BC", 0, 0, 0, "BCE", "", ""},
      {"1845 (B.C.)", 0, 0, 0, "BCE", "", ""},  // the phrase says so
      {"12 MAR 1845 b.c.", 0, 0, 0, "BCE", "", ""},
      {"ABT 1845 BCE", 0, 0, 0, "BCE", "", ""},
      {"1845 B.C.E.", 0, 0, 0, "BCE", "", ""},
      {"1845BC", 0, 0, 0, "BCE", "", ""},
      {"(1845 BC)", 0, 0, 0, "BCE", "", ""},
      {"@#DHEBREW@ 5600", 0, 9, 1839, "", "", kHebrew},
      {"@#DFRENCH R@ 1 VEND 10", 23, 9, 1801, "", "", kFrench},
      {"HEBREW 5600", 0, 9, 1839, "", "", kHebrew},
      {"@#DROMAN@ 1000", 0, 0, 0, "another calendar", "", ""},
      {"0 MAR 1845", 0, 0, 0, "day 0 or past 31", "", ""},
      {"32 MAR 1845", 0, 0, 0, "day 0 or past 31", "", ""},
      {"12 FOO 1845", 0, 0, 0, "unreadable date", "", ""},
      {"MAR", 0, 0, 0, "unreadable date", "", ""},
      // Qualifiers as people write them
      {"Abt. 1850", 0, 0, 1850, "", "ABT", ""},
      {"ABT. 1850", 0, 0, 1850, "", "ABT", ""},
      {"about 1850", 0, 0, 1850, "", "ABT", ""},
      {"circa 1850", 0, 0, 1850, "", "ABT", ""},
      {"c. 1850", 0, 0, 1850, "", "ABT", ""},
      {"c.1850", 0, 0, 1850, "", "ABT", ""},
      {"Ca 1850", 0, 0, 1850, "", "ABT", ""},
      {"cir. 1850", 0, 0, 1850, "", "ABT", ""},
      {"Bef. 1850", 0, 0, 1850, "", "BEF", ""},
      {"before 3 May 1850", 3, 5, 1850, "", "BEF", ""},
      {"aft. 1850", 0, 0, 1850, "", "AFT", ""},
      {"After 1850", 0, 0, 1850, "", "AFT", ""},
      {"est. 1850", 0, 0, 1850, "", "EST", ""},
      {"Cal. 1850", 0, 0, 1850, "", "CAL", ""},
      {"bet. 1850 and 1860", 0, 0, 1850, "", "BET...AND", ""},
      {"Bet 1850 - 1860", 0, 0, 1850, "", "BET...AND", ""},
      {"from 1850 to 1860", 0, 0, 1850, "", "FROM...TO", ""},
      {"ABT @#DJULIAN@ 1700", 0, 0, 1700, "", "ABT", kJulian},
      {"um 1850", 0, 0, 1850, "", "ABT", ""},
      {"vor 3 Mai 1850", 3, 5, 1850, "", "BEF", ""},
      {"nach 1850", 0, 0, 1850, "", "AFT", ""},
      {"zwischen 1850 und 1860", 0, 0, 1850, "", "BET...UND", ""},
      // Month names: full stops, seven languages, Latin genitives, any case
      {"12 Mar. 1850", 12, 3, 1850, "", "", ""},
      {"12 Sep. 1850", 12, 9, 1850, "", "", ""},
      {"12 Sept. 1850", 12, 9, 1850, "", "", ""},
      {"11 Juni 1871", 11, 6, 1871, "", "", ""},
      {"14 Juli 1942", 14, 7, 1942, "", "", ""},
      {"12. M\u00e4rz 1850", 12, 3, 1850, "", "", ""},
      {"12 M\u00c4RZ 1850", 12, 3, 1850, "", "", ""},
      {"1 Dez. 1850", 1, 12, 1850, "", "", ""},
      {"3 f\u00e9vrier 1790", 3, 2, 1790, "", "", ""},
      {"3 Fevrier 1790", 3, 2, 1790, "", "", ""},
      {"15 ao\u00fbt 1850", 15, 8, 1850, "", "", ""},
      {"2 juil. 1850", 2, 7, 1850, "", "", ""},
      {"1 mei 1850", 1, 5, 1850, "", "", ""},
      {"1 mrt 1850", 1, 3, 1850, "", "", ""},
      {"5 okt 1850", 5, 10, 1850, "", "", ""},
      {"2 enero 1800", 2, 1, 1800, "", "", ""},
      {"2 DICIEMBRE 1800", 2, 12, 1800, "", "", ""},
      {"4 gennaio 1800", 4, 1, 1800, "", "", ""},
      {"4 luglio 1800", 4, 7, 1800, "", "", ""},
      {"1 Januarii 1750", 1, 1, 1750, "", "", ""},
      {"3 Maii 1750", 3, 5, 1750, "", "", ""},
      {"13 Septembris 1750", 13, 9, 1750, "", "", ""},
      {"25 Decembris 1750", 25, 12, 1750, "", "", ""},
      {"Augusti 1750", 0, 8, 1750, "", "", ""},
      {"1 jui 1850", 0, 0, 0, "unreadable date", "", ""},  // juin or juillet
      {"1 ma 1850", 0, 0, 0, "unreadable date", "", ""},
      // Month first with a name, ISO, numeric
      {"Mar 12, 1850", 12, 3, 1850, "", "", ""},
      {"MAR 12 1850", 12, 3, 1850, "", "", ""},
      {"March 12th, 1850", 12, 3, 1850, "", "", ""},
      {"1850-03-12", 12, 3, 1850, "", "", ""},
      {"1850-03", 0, 3, 1850, "", "", ""},
      {"1850-13-01", 0, 0, 0, "unreadable date", "", ""},
      {"12.3.1850", 12, 3, 1850, "", "", kDayFirst},
      {"12/03/1850", 12, 3, 1850, "", "", kDayFirst},
      {"12-03-1850", 12, 3, 1850, "", "", kDayFirst},
      {"12/03/1850", 3, 12, 1850, "", "", kMonthFirst, true},
      {"25/12/1850", 25, 12, 1850, "", "", ""},
      {"25/12/1850", 25, 12, 1850, "", "", "", true},  // the only order that is a date
      {"12/25/1850", 25, 12, 1850, "", "", ""},
      {"3.3.1850", 3, 3, 1850, "", "", ""},
      {"13/13/1850", 0, 0, 0, "unreadable date", "", ""},
      {"32.1.1850", 0, 0, 0, "unreadable date", "", ""},
      // Dual years
      {"1750/51", 0, 0, 1751, "", "", kDual},
      {"1750/1", 0, 0, 1751, "", "", kDual},
      {"1750/1751", 0, 0, 1751, "", "", kDual},
      {"12 MAR 1750/51", 12, 3, 1751, "", "", kDual},
      {"1799/00", 0, 0, 1800, "", "", kDual},
      {"1701/99", 0, 0, 0, "unreadable date", "", ""},
      {"1751/3", 0, 0, 0, "unreadable date", "", ""},
      {"1750/1752", 0, 0, 0, "unreadable date", "", ""},
      // French Republican, the sextile years III, VII and XI, Romme's rule from XX
      {"@#DFRENCH R@ 1 VEND 2", 22, 9, 1793, "", "", kFrench},
      {"FRENCH_R 1 PRAI 3", 20, 5, 1795, "", "", kFrench},
      {"@#DFRENCH R@ 27 MESS 7", 15, 7, 1799, "", "", kFrench},
      {"@#DFRENCH R@ 18 BRUM 8", 9, 11, 1799, "", "", kFrench},
      {"@#DFRENCH R@ 6 COMP 11", 23, 9, 1803, "", "", kFrench},
      {"@#DFRENCH R@ 11 FRIM 13", 2, 12, 1804, "", "", kFrench},
      {"@#DFRENCH R@ 10 NIVO 14", 31, 12, 1805, "", "", kFrench},
      {"FRENCH_R 1 VEND 20", 23, 9, 1811, "", "", kFrench},
      {"@#DFRENCH R@ VEND 2", 0, 9, 1793, "", "", kFrench},
      {"@#DFRENCH R@ 2", 0, 9, 1793, "", "", kFrench},
      {"ABT @#DFRENCH R@ 2", 0, 9, 1793, "", "ABT", kFrench},
      {"@#DFRENCH R@ 6 COMP 2", 0, 0, 0, "unreadable date", "", ""},
      {"@#DFRENCH R@ 1 MAR 2", 0, 0, 0, "unreadable date", "", ""},
      {"@#DFRENCH R@ 1 VEND 9999", 0, 0, 0, "year outside 1100..2099", "", ""},
      // Hebrew
      {"@#DHEBREW@ 1 TSH 5600", 9, 9, 1839, "", "", kHebrew},
      {"HEBREW 1 TSH 5784", 16, 9, 2023, "", "", kHebrew},
      {"HEBREW 15 NSN 5784", 23, 4, 2024, "", "", kHebrew},
      {"@#DHEBREW@ 14 ADS 5784", 24, 3, 2024, "", "", kHebrew},  // Adar II of a leap year
      {"@#DHEBREW@ 14 ADR 5783", 7, 3, 2023, "", "", kHebrew},
      {"@#DHEBREW@ NSN 5784", 0, 4, 2024, "", "", kHebrew},
      {"@#DHEBREW@ 1 ADS 5783", 0, 0, 0, "unreadable date", "", ""},  // no Adar II
      {"@#DHEBREW@ 30 TVT 5784", 0, 0, 0, "unreadable date", "", ""},
      {"@#DHEBREW@ 3000", 0, 0, 0, "year outside 1100..2099", "", ""},
      {"_MAYAN 1 POP 100", 0, 0, 0, "another calendar", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + (c.month_first ? " --month-first" : ""));
    const tool::DateRead d = tool::read_date(c.value, {.month_first = c.month_first});
    EXPECT_EQ(d.skipped, c.skipped);
    EXPECT_EQ(d.usable, std::string_view(c.skipped).empty());
    if (d.usable) {
      EXPECT_EQ((std::array<int, 3>{d.day, d.month, d.year}),
                (std::array<int, 3>{c.day, c.month, c.year}));
      EXPECT_EQ(d.dropped.empty() ? "" : d.dropped[0], std::string(c.dropped));
      EXPECT_EQ(d.read_as.empty() ? "" : d.read_as[0], std::string(c.read_as));
    }
  }
  // Our export writes a date no calendar has as a phrase of the record line's date text.
  EXPECT_TRUE(tool::read_date("(15  1845)").skipped == "date phrase only");
  const tool::DateRead day_only = tool::read_date("(15  1845)", {.ours = true});
  EXPECT_TRUE(day_only.usable);
  EXPECT_EQ(day_only.day, 15);
  EXPECT_EQ(day_only.month, 0);
  const tool::DateRead april = tool::read_date("(31 APR 1845)", {.ours = true});
  EXPECT_EQ(april.day * 100 + april.month, 3104);
  EXPECT_TRUE(tool::read_date("(15 ERROR 1845)", {.ours = true}).usable);
}

// Individuals' events, then families' marriages and parentage, with their names, sources and
// citations as the mapping gives them.
TEST(ImportGedcom, IndividualsAndFamiliesBecomeOneRecordPerEvent) {
  const Read r = read_gedcom(
      "0 HEAD\n1 CHAR UTF-8\n"
      "0 @S1@ SOUR\n1 TITL Parish register\n1 AUTH Vicar\n1 PUBL 1850\n1 TEXT First line\n"
      "2 CONT second line\n"
      "0 @S2@ SOUR\n1 ABBR Census 1851\n"
      "0 @I1@ INDI\n1 NAME John /Smith/ Jr\n2 NSFX Jr\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1820\n"
      "2 SOUR @S2@\n1 DEAT\n2 DATE 1880\n1 OCCU Miller\n1 SOUR @S1@\n"
      "0 @I2@ INDI\n1 NAME Mary Ann /Jones/\n2 GIVN Mary Ann\n2 SURN Jones, Brown\n1 CHR\n"
      "2 DATE 5 MAY 1822\n"
      "0 @I3@ INDI\n1 NAME Tom /Smith/\n1 BIRT\n2 PLAC nowhere\n1 BAPM\n2 DATE 3 JUN 1845\n"
      "2 SOUR told by the vicar\n1 EVEN\n2 TYPE parented\n2 DATE 1870\n"
      "0 @I4@ INDI\n1 NAME Alone //\n1 BURI\n2 DATE ABT 1900\n1 _UID 123\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I9@\n1 MARR\n"
      "2 DATE 10 JUN 1844\n2 SOUR @S1@\n1 DIV N\n"
      "0 @N1@ NOTE a note\n0 TRLR\n");
  struct Row {
    std::string surname, given, second;
    int day, month, year, code, source;
  };
  // Sources by citations: S1 three (John's death by his own SOUR, the two marriage records),
  // the inline one three (Tom's baptism, the two parentage records; later in the file), S2 one.
  const Row expected[] = {
      {"Smith", "John", "", 1, 1, 1820, 2, 3},
      {"Smith", "John", "", 0, 0, 1880, 4, 1},
      {"Jones", "Mary Ann", "", 5, 5, 1822, 2, 0},
      {"Smith", "Tom", "", 3, 6, 1845, 2, 2},
      {"Smith", "Tom", "", 0, 0, 1870, 6, 0},
      {"(unknown)", "Alone", "", 0, 0, 1900, 4, 0},
      {"Smith", "John", "Mary Ann", 10, 6, 1844, 1, 1},
      {"Jones", "Mary Ann", "John", 10, 6, 1844, 1, 1},
      {"Smith", "John", "Tom", 3, 6, 1845, 6, 2},
      {"Jones", "Mary Ann", "Tom", 3, 6, 1845, 6, 2},
  };
  const auto& rows = r.im.source.rows;
  ASSERT_EQ(rows.size(), std::size(expected));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& e = expected[i];
    const tool::EventRow& g = rows[i];
    EXPECT_EQ(g.surname, e.surname) << i;
    EXPECT_EQ(g.given.text, e.given) << i;
    EXPECT_EQ(g.second.text, e.second) << i;
    EXPECT_EQ(g.day * 10000 + g.month * 100 + g.year % 100,
              e.day * 10000 + e.month * 100 + e.year % 100)
        << i;
    EXPECT_EQ(g.year, e.year) << i;
    EXPECT_EQ(g.event, e.code) << i;
    EXPECT_EQ(g.source, e.source) << i;
  }
  const auto& sources = r.im.source.sources;
  ASSERT_EQ(sources.size(), 3u);
  EXPECT_EQ(sources[0].lines,
            (std::array<std::string, 4>{"Parish register", "Vicar", "1850", "First line"}));
  EXPECT_EQ(sources[1].lines[0], "told by the vicar");
  EXPECT_EQ(sources[2].lines[0], "Census 1851");
  EXPECT_EQ(r.im.individuals, 4);
  EXPECT_EQ(r.im.families, 1);
  using enum tool::ReportKind;
  EXPECT_EQ(r.count(kEventSkipped, "no date"), 1);
  EXPECT_EQ(r.count(kFurtherSurnames), 1);
  EXPECT_EQ(r.count(kQualifierDropped, "ABT"), 1);
  EXPECT_EQ(r.count(kNotImported, "sexes (SEX)"), 1);
  EXPECT_EQ(r.count(kBookkeeping, "_UID"), 1);
  EXPECT_EQ(r.count(kNotImported, "divorces (DIV)"), 1);
  EXPECT_EQ(r.count(kNotImported, "note records (NOTE)"), 1);
  ASSERT_EQ(r.findings.warnings(), 1);  // the child that is no individual
  EXPECT_EQ(r.findings.sorted()[0].line(),
            "t.ged:47: warning: CHIL \"@I9@\" names no INDI record; left out");
}

// A parent-child link counts when either side writes it, once; every HUSB and WIFE is a spouse;
// @VOID@ points to nothing without a word, a pointer to no record is a warning.
TEST(ImportGedcom, EveryFamilyLinkGivesItsRecordsOnce) {
  const Read r = read_gedcom(
      "0 HEAD\n1 GEDC\n2 VERS 7.0\n"
      "0 @I1@ INDI\n1 NAME Adam /Ash/\n"
      "0 @I2@ INDI\n1 NAME Bert /Birch/\n"
      "0 @I3@ INDI\n1 NAME Cora /Cedar/\n"
      "0 @I4@ INDI\n1 NAME Dan /Ash/\n1 BIRT\n2 DATE 1850\n1 FAMC @F1@\n"
      "0 @I5@ INDI\n1 NAME Eve /Ash/\n1 BIRT\n2 DATE 1852\n1 FAMC @F1@\n"
      "0 @I6@ INDI\n1 NAME Finn /Ash/\n1 BIRT\n2 DATE 1854\n1 FAMC @F9@\n1 FAMC @VOID@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 HUSB @I2@\n1 WIFE @I3@\n1 WIFE @VOID@\n1 CHIL @I4@\n"
      "1 MARR\n2 DATE 1849\n"
      "0 @F2@ FAM\n1 HUSB @I2@\n1 HUSB @I1@\n1 CHIL @I6@\n1 CHIL @I6@\n1 MARR\n2 DATE 1853\n"
      "0 @F3@ FAM\n1 HUSB @VOID@\n1 WIFE @I7@\n1 CHIL @VOID@\n0 TRLR\n");
  struct Row {
    std::string given, second;
    int year, code;
  };
  const Row expected[] = {
      {"Dan", "", 1850, 2},
      {"Eve", "", 1852, 2},
      {"Finn", "", 1854, 2},
      // F1: three spouses, each with the first other one; Dan by CHIL and FAMC, Eve by FAMC
      {"Adam", "Bert", 1849, 1},
      {"Bert", "Adam", 1849, 1},
      {"Cora", "Adam", 1849, 1},
      {"Adam", "Dan", 1850, 6},
      {"Bert", "Dan", 1850, 6},
      {"Cora", "Dan", 1850, 6},
      {"Adam", "Eve", 1852, 6},
      {"Bert", "Eve", 1852, 6},
      {"Cora", "Eve", 1852, 6},
      // F2: two husbands; Finn's second CHIL line counts once
      {"Bert", "Adam", 1853, 1},
      {"Adam", "Bert", 1853, 1},
      {"Bert", "Finn", 1854, 6},
      {"Adam", "Finn", 1854, 6},
  };
  const auto& rows = r.im.source.rows;
  ASSERT_EQ(rows.size(), std::size(expected));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].given.text, expected[i].given) << i;
    EXPECT_EQ(rows[i].second.text, expected[i].second) << i;
    EXPECT_EQ(rows[i].year, expected[i].year) << i;
    EXPECT_EQ(rows[i].event, expected[i].code) << i;
  }
  std::vector<std::string> warnings;
  for (const tool::Finding& f : r.findings.sorted()) warnings.push_back(f.line());
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "t.ged:24: warning: FAMC \"@F9@\" names no FAM record; left out",
                          "t.ged:43: warning: WIFE \"@I7@\" names no INDI record; left out"}));
  EXPECT_EQ(r.count(tool::ReportKind::kBookkeeping, "FAMC"), 0);
}

// An input that names no source gets one that says where the records came from, in every
// reader alike.
TEST(ImportSources, AnInputWithoutSourcesCitesWhereItCameFrom) {
  tool::Findings findings;
  tool::ImportReport report(findings);
  const tool::Imported ged = tool::import_gedcom(
      "0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Bell/\n1 BIRT\n2 DATE 1845\n0 TRLR\n", "in/t.ged", report);
  const std::optional<tool::Imported> csv =
      tool::import_csv("surname,year\nBell,1845\n", "in/t.csv", std::nullopt, "", report);
  ASSERT_TRUE(csv);
  const std::pair<const tool::Imported*, std::string> cases[] = {{&ged, "Imported from t.ged"},
                                                                 {&*csv, "Imported from t.csv"}};
  for (const auto& [im, title] : cases) {
    ASSERT_EQ(im->source.sources.size(), 1u) << title;
    EXPECT_EQ(im->source.sources[0].lines[0], title);
  }
}

// GEDCOM 7: no CHAR (UTF-8 without a warning), "@@" read as "@" only at the start of a value, the
// calendar written as a word.
TEST(ImportGedcom, Version7ReadsItsOwnForms) {
  const Read r = read_gedcom(
      "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NAME @@Ann M@@ry /B\xC3\xA9ll/\n1 BIRT\n"
      "2 DATE JULIAN 29 FEB 1700\n0 TRLR\n");
  ASSERT_EQ(r.im.source.rows.size(), 1u);
  EXPECT_EQ(r.im.source.rows[0].given.text, "@Ann M@@ry");
  EXPECT_EQ(r.im.source.rows[0].surname, "B\x82ll");
  EXPECT_EQ(r.im.source.rows[0].day * 100 + r.im.source.rows[0].month, 2902);
  EXPECT_EQ(r.findings.warnings(), 0);
  EXPECT_EQ(r.im.format, "GEDCOM 7.0, UTF-8");
}

// Our export's NOTE parts, whatever their order and with parts this import does not read; a date
// no calendar has as exports write it now (the part that is a date, and the date as recorded) and
// as they wrote it before (a date phrase).
TEST(ImportGedcom, OurExportsNoteGivesBackWhatTheEventHadNoPlaceFor) {
  const Read r = read_gedcom(
      "0 HEAD\n1 SOUR VRDTOOL\n1 CHAR UTF-8\n0 @S1@ SOUR\n1 TITL Register\n1 TEXT\n"
      "2 CONT b\n2 CONT\n0 @S2@ SOUR\n1 TITL Uncited\n"
      "0 @I1@ INDI\n1 NAME  Ann /Bell/\n2 GIVN  Ann\n2 SURN Bell\n1 REFN 1\n2 TYPE record\n"
      "1 EVEN\n2 TYPE k\n2 DATE 1845\n"
      "2 NOTE Date as recorded: 15 ERROR 1845; Month: 13; Second name: Jo; Hm; Extra number: 7\n"
      "2 SOUR @S1@\n"
      "0 @I2@ INDI\n1 NAME Ann /Bell/\n2 GIVN Ann\n2 SURN Bell\n1 DEAT\n2 DATE APR 1845\n"
      "2 NOTE Extra number: 3; Date as recorded: 31 APR 1845\n"
      "0 @I3@ INDI\n1 NAME Ann /Bell/\n2 GIVN Ann\n2 SURN Bell\n1 DEAT\n2 DATE (31 APR 1845)\n"
      "0 @I4@ INDI\n1 NAME Ann /Bell/\n2 GIVN Ann\n2 SURN Bell\n1 DEAT\n"
      "2 DATE @#DJULIAN@ 29 FEB 1800\n2 NOTE Date as recorded: 29 FEB 1800 (Julian)\n0 TRLR\n");
  ASSERT_EQ(r.im.source.rows.size(), 4u);
  const tool::EventRow& row = r.im.source.rows[0];
  EXPECT_EQ(row.given.text, " Ann");  // as it stands
  EXPECT_EQ(row.second.text, "Jo; Hm");
  EXPECT_EQ(row.day * 100 + row.month, 1513);
  EXPECT_EQ(row.extra, 7);
  EXPECT_EQ(row.event, 9);
  EXPECT_EQ(row.source, 1);
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(r.im.source.rows[i].day * 100 + r.im.source.rows[i].month, 3104) << i;
  }
  EXPECT_EQ(r.im.source.rows[1].extra, 3);
  EXPECT_EQ(r.im.source.rows[3].day * 100 + r.im.source.rows[3].month, 2902);
  EXPECT_EQ(r.count(tool::ReportKind::kBookkeeping, "REFN"), 0);
  ASSERT_EQ(r.im.source.sources.size(), 2u);  // the uncited source kept, in its place
  EXPECT_EQ(r.im.source.sources[0].lines, (std::array<std::string, 4>{"Register", "", "b", ""}));
  EXPECT_EQ(r.im.source.sources[1].lines[0], "Uncited");

  // A NOTE surname that holds nothing keeps SURN's.
  const Read surnames = read_gedcom(
      "0 HEAD\n1 SOUR VRDTOOL\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /B/\n2 GIVN A\n2 SURN B\n"
      "1 DEAT\n2 DATE 1845\n2 NOTE Surname: \n1 BIRT\n2 DATE 1840\n2 NOTE Surname:  \n0 TRLR\n");
  ASSERT_EQ(surnames.im.source.rows.size(), 2u);
  EXPECT_EQ(surnames.im.source.rows[0].surname, "B");
  EXPECT_EQ(surnames.im.source.rows[1].surname, "B");

  // Names in the NOTE are cut to the name cap, and the surname to its record, as names anywhere
  // else are.
  const std::string long_name(300, 'x');
  const Read cut = read_gedcom(
      "0 HEAD\n1 SOUR VRDTOOL\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /Bell/\n"
      "1 DEAT\n2 DATE 1845\n2 NOTE Given name: " +
      long_name + "; Second name: " + long_name +
      "; Surname: Wolfeschlegelsteinhausenbergerdorff\n0 TRLR\n");
  ASSERT_EQ(cut.im.source.rows.size(), 1u);
  EXPECT_EQ(cut.im.source.rows[0].given.text, long_name.substr(0, 255));
  EXPECT_EQ(cut.im.source.rows[0].second.text, long_name.substr(0, 255));
  const std::string& surname = cut.im.source.rows[0].surname;
  EXPECT_TRUE(surname.starts_with("Wolfe")) << surname;
  EXPECT_TRUE(db::pack(surname, db::PackTarget::kSurname).ok) << surname;

  // Numbers the 16-bit fields cannot hold are left out, not wrapped.
  const Read big = read_gedcom(
      "0 HEAD\n1 SOUR VRDTOOL\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /B/\n1 DEAT\n2 DATE 2099\n"
      "2 NOTE Month: 130; Extra number: 99999; Date as recorded: 32  2099\n0 TRLR\n");
  ASSERT_EQ(big.im.source.rows.size(), 1u);
  const tool::EventRow& b = big.im.source.rows[0];
  EXPECT_EQ(std::vector<int>({b.day, b.month, b.extra}), std::vector<int>({0, 0, 0}));
}

// A date no calendar has, as our export writes it now (the part that is a date, the date as
// recorded in the NOTE) and as it wrote it before (a date phrase), gives the record's day, month
// and year back; "Month: N" wins for a month above 12.
TEST(ImportGedcom, OurDatesAsRecordedAndAsOldPhrasesGiveTheSameDate) {
  struct Case {
    std::string now, before;
    int day, month, year;
  } cases[] = {
      {"2 DATE APR 1845\n2 NOTE Date as recorded: 31 APR 1845\n", "2 DATE (31 APR 1845)\n", 31, 4,
       1845},
      {"2 DATE JAN 1845\n2 NOTE Date as recorded: 32 JAN 1845\n", "2 DATE (32 JAN 1845)\n", 32, 1,
       1845},
      {"2 DATE 1845\n2 NOTE Date as recorded: 15  1845\n", "2 DATE (15  1845)\n", 15, 0, 1845},
      {"2 DATE 1845\n2 NOTE Date as recorded: 12 ERROR 1845; Month: 13\n",
       "2 DATE (12 ERROR 1845)\n2 NOTE Month: 13\n", 12, 13, 1845},
      {"2 DATE 1845\n2 NOTE Date as recorded: ERROR 1845; Month: 32; Extra number: 4\n",
       "2 DATE (ERROR 1845)\n2 NOTE Month: 32; Extra number: 4\n", 0, 32, 1845},
      {"2 DATE @#DJULIAN@ 29 FEB 1800\n2 NOTE Date as recorded: 29 FEB 1800 (Julian)\n",
       "2 DATE @#DJULIAN@ 29 FEB 1800\n", 29, 2, 1800},
  };
  for (const Case& c : cases) {
    for (const std::string& event : {c.now, c.before}) {
      SCOPED_TRACE(event);
      const Read r = read_gedcom(
          "0 HEAD\n1 SOUR VRDTOOL\n1 CHAR UTF-8\n0 @S1@ SOUR\n1 TITL Register\n0 @I1@ INDI\n"
          "1 NAME Ann /Bell/\n2 GIVN Ann\n2 SURN Bell\n1 REFN 1\n2 TYPE record\n1 DEAT\n" +
          event + "0 TRLR\n");
      ASSERT_EQ(r.im.source.rows.size(), 1u);
      const tool::EventRow& row = r.im.source.rows[0];
      EXPECT_EQ((std::array<int, 3>{row.day, row.month, row.year}),
                (std::array<int, 3>{c.day, c.month, c.year}));
    }
  }
}

std::optional<tool::Imported> read_csv(const std::string& bytes, tool::Findings& findings,
                                       const std::optional<std::string>& sources = std::nullopt) {
  tool::ImportReport report(findings);
  return tool::import_csv(bytes, "t.csv", sources, "sources.txt", report);
}

// Sheets as spreadsheets save them: columns by name in any order and case, "," or ";", quotes,
// a byte order mark or CP1252, and rows that cannot be read left out with a warning.
TEST(ImportCsv, ColumnsByNameAndRowsAsSpreadsheetsWriteThem) {
  tool::Findings f;
  std::optional<tool::Imported> im = read_csv(
      "\xEF\xBB\xBFYear;GIVEN;Surname;Notes;Event;Source;source_title;Day;Month\r\n"
      "1845;\"Ann \"\"Nan\"\"\";\"Smith; Jr\";x;B;2;Census;12;3\r\n"
      "1846;'=Bob;Jones;;m;2;Register;;\r\n"
      "18x6;Cy;Jones;;;;;;\r\n"
      "1847;Di;Jones;;q;;;;\r\n"
      "1848;Ed;;;;;;;\r\n",
      f);
  ASSERT_TRUE(im.has_value());
  ASSERT_EQ(im->source.rows.size(), 2u);
  const tool::EventRow& a = im->source.rows[0];
  EXPECT_EQ(a.surname, "Smith; Jr");
  EXPECT_EQ(a.given.text, "Ann \"Nan\"");
  EXPECT_EQ(a.day * 10000 + a.month * 100 + a.year % 100, 120345);
  EXPECT_EQ(a.event, 2);
  EXPECT_EQ(im->source.rows[1].given.text, "'=Bob");  // not our export's header: kept
  ASSERT_EQ(im->source.sources.size(), 2u);
  EXPECT_EQ(im->source.sources[0].lines[0], "");  // a number without a title: an empty source
  EXPECT_EQ(im->source.sources[1].lines[0], "Census");
  std::vector<std::string> messages;
  for (const tool::Finding& x : f.sorted()) messages.push_back(x.kind + ": " + x.message);
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "conflicting source title: source 2 is titled \"Register\" here but "
                          "\"Census\" on line 2; the first is kept",
                          "row skipped: row skipped: year \"18x6\" is not a number",
                          "row skipped: row skipped: unknown event \"q\": use a letter (m b c d l "
                          "p r a k) or a word (birth, born, baptism, baptised, baptized, "
                          "christening, christened, marriage, married, death, died, burial, "
                          "buried, cremation, cremated, residence, resided, lived, census, "
                          "parented)",
                          "row skipped: row skipped: empty surname"}));

  tool::Findings g;
  im =
      read_csv(std::string(tool::kCsvHeader) + "\r\n1,M\xFCller,'=Bob,b,,,1845,1845,'+x,,,\r\n", g);
  ASSERT_TRUE(im.has_value());
  EXPECT_EQ(im->format, "CSV, CP1252");
  EXPECT_EQ(g.warnings(), 1);
  EXPECT_EQ(im->source.rows[0].surname, "M\x81ller");
  EXPECT_EQ(im->source.rows[0].given.text, "=Bob");  // our export's guard undone
  EXPECT_EQ(im->source.rows[0].second.text, "+x");

  tool::Findings h;
  EXPECT_FALSE(read_csv("name,dob\nAnn,1845\n", h).has_value());  // no column of a sheet

  // A number the fields cannot hold is left out of its row, as in every import.
  tool::Findings w;
  im = read_csv(
      "surname,year,day,month,source,source_title,extra\n"
      "Bell,1900,32,,,,\nBell,1845,40,33,,,\nBell,1845,1,32,1,S,-1\nBell,1845,-2,1,,,40000\n",
      w);
  ASSERT_TRUE(im.has_value());
  const int kept[][3] = {{0, 0, 0}, {0, 0, 0}, {1, 32, 0}, {0, 1, 0}};  // day, month, extra
  ASSERT_EQ(im->source.rows.size(), std::size(kept));
  for (std::size_t i = 0; i < std::size(kept); ++i) {
    const tool::EventRow& row = im->source.rows[i];
    EXPECT_EQ(row.day, kept[i][0]) << i;
    EXPECT_EQ(row.month, kept[i][1]) << i;
    EXPECT_EQ(row.extra, kept[i][2]) << i;
  }
  int left_out = 0;
  for (const tool::Finding& x : w.sorted()) left_out += x.kind == "number left out";
  EXPECT_EQ(left_out, 6);

  // A surname too long whose every start that fits is blanks (control characters become blanks)
  // is never stored empty: the blanks are trimmed off.
  tool::Findings n;
  im = read_csv("surname,year\n\"" + std::string(32, '\0') + "\x04\x04r\",1845\n", n);
  ASSERT_TRUE(im.has_value());
  ASSERT_EQ(im->source.rows.size(), 1u);
  EXPECT_EQ(im->source.rows[0].surname, "R");
}

struct Files {
  TempDir dir;
  std::string write(const std::string& name, std::string_view bytes) {
    write_file(dir.path(name), bytes);
    return dir.path(name);
  }
};

// Damaged input: a warning with its line and the rest imported, or one clear line, exit 1 and
// nothing written.
// A sheet's damaged rows are skipped with their line, read one at a time whatever their size;
// a header too long refuses the sheet at its line.
TEST(ImportCsv, DamagedRowsAreNamedByLine) {
  const std::string head = "surname,year\n";
  struct Case {
    const char* what;
    std::string sheet;
    std::size_t rows;  // records read
    std::string says;  // the first finding, or the refusal
  };
  const Case cases[] = {
      {"unterminated quote", head + "Ann,1845\n\"Bell,1846\nCole,1847\n", 1,
       "t.csv:3: warning: row skipped: the quote opened on line 3 is not closed before the end "
       "of the file"},
      {"quote opened on a later line of its row", head + "\"A\nB\",\"18\n45\n", 0,
       "t.csv:2: warning: row skipped: the quote opened on line 3 is not closed"},
      {"one cell of 1 MB", head + "\"" + std::string(1 << 20, 'x') + "\",1845\nAnn,1846\n", 1,
       "t.csv:2: warning: row skipped: row of 1048583 bytes; at most 65536 are read"},
      {"a row of 30000 columns", head + "Ann,1845" + std::string(30000, ',') + "\nBo,1846\n", 2,
       ""},
      {"a header of 100000 columns", "surname,year" + std::string(100000, ',') + "\nAnn,1845\n", 0,
       "t.csv:1: a header row of 100012 bytes; at most 65536 are read"},
  };
  for (const Case& c : cases) {
    tool::Findings f;
    try {
      std::optional<tool::Imported> im = read_csv(c.sheet, f);
      ASSERT_TRUE(im.has_value()) << c.what;
      EXPECT_EQ(im->source.rows.size(), c.rows) << c.what;
      const std::string first = f.empty() ? "" : f.sorted()[0].line();
      EXPECT_EQ(first.substr(0, c.says.size()), c.says) << c.what;
    } catch (const text::Error& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, c.says.size()), c.says) << c.what;
      EXPECT_EQ(c.rows, 0u) << c.what;
    }
  }
}

TEST(ImportCommand, DamagedInputIsReportedByLineOrRefusedWhole) {
  const std::string tree = "1 BIRT\n2 DATE 1845\n0 TRLR\n";
  const std::string head = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Bell/\n";
  std::string binary;
  for (int i = 0; i < 512; ++i) binary += static_cast<char>((i * 37 + 11) % 256);
  // One family of 200 spouses and 200 children: 40000 parentage records from 1203 lines,
  // refused at the record that passes one a line.
  std::string crowd = "0 HEAD\n", spouses, children;
  for (int i = 1; i <= 200; ++i) {
    const std::string id = "@I" + std::to_string(i) + "@";
    crowd += "0 " + id + " INDI\n1 NAME P" + std::to_string(i) + " /S/\n1 BIRT\n2 DATE 1850\n";
    spouses += "1 HUSB " + id + "\n";
    children += "1 CHIL " + id + "\n";
  }
  crowd += "0 @F1@ FAM\n" + spouses + children + "0 TRLR\n";
  struct Case {
    const char* what;
    std::string bytes;
    int status;
    std::string says;  // on standard error or output
  };
  const Case cases[] = {
      {"empty", "", 1, "nothing to import: the file is empty"},
      {"blank lines only", "\n \r\n\t\n", 1, "nothing to import: the file is empty"},
      {"binary", binary, 1, "neither GEDCOM nor CSV"},
      {"header only", "0 HEAD\n1 CHAR UTF-8\n0 TRLR\n", 1,
       "nothing to import: no event with a date a record can hold"},
      {"truncated", head + "1 BIRT\n2 DATE 18", 1,
       "events without a date a record can hold (year outside 1100..2099): 1"},
      {"truncated in a line", head + tree + "0 @I2@ IN", 0, "records 1 by letter"},
      {"level jump", head + "1 BIRT\n3 DATE 1846\n4 TIME 12:00\n2 DATE 1845\n0 TRLR\n", 0,
       "/t.ged:6: warning: line skipped with what stands under it: level 3 after level 1"},
      {"unreadable line", head + "x BIRT\n" + tree, 0,
       "/t.ged:5: warning: line skipped: no level number"},
      {"10 MB line", head + "1 NOTE " + std::string(10'000'000, 'x') + "\n" + tree, 0,
       "/t.ged:5: warning: line skipped: line of 10000007 bytes; at most 65536 are read"},
      {"UTF-16 with half a pair",
       "\xFF\xFE" + utf16("0 HEAD\n0 @I1@ INDI\n1 NAME Ann /B", false) +
           std::string("\x3D\xD8", 2) + utf16("ell/\n1 BIRT\n2 DATE 1845\n0 TRLR\n", false),
       0, "warning: 1 UTF-16 code units without their other half, read as U+FFFD"},
      {"spouses times children past one record a line", crowd, 1,
       "/t.ged:1008: more records than the file's 1203 lines at levels 0 to 2"},
  };
  for (const Case& c : cases) {
    Files f;
    const std::string in = f.write("t.ged", c.bytes);
    const std::string out = f.dir.path("out");
    const ToolRun r = run_tool({"import", in, out});
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << c.what << "\n" << r.out << r.err;
    EXPECT_EQ(fs::exists(out), c.status == 0) << c.what;
    if (c.status == 0) {
      const ToolRun check = run_tool({"check", out});
      EXPECT_EQ(check.status, 0) << c.what << check.out;
    }
  }
}

// What the summary and the findings quote from the file never reaches a terminal raw.
TEST(ImportCommand, NoControlCharacterOfTheFileIsPrinted) {
  Files f;
  const std::string ged = f.write(
      "t.ged",
      "0 HEAD\n1 GEDC\n2 VERS 5\x1B[2J\n1 CHAR X\x1B\n0 @I1@ INDI\n1 NAME A\x07 /\x1B]0;B/\n"
      "1 OCCU \x1B[31m\n1 BIRT\n2 DATE 1845\x1B\n1 DEAT\n2 DATE 1846\n2 SOUR @X\x1B@\n"
      "0 @F1@ FAM\n1 HUSB @\x1B@\n0 TRLR\n");
  const ToolRun r = run_tool({"import", ged, f.dir.path("out")});
  EXPECT_EQ(r.status, 0) << r.err;
  for (char c : r.out + r.err) {
    EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << r.out << r.err;
  }
}

TEST(ImportCommand, OptionsFollowBuildsRules) {
  Files f;
  const std::string ged = f.write("t.ged",
                                  "0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Bell/\n1 BIRT\n2 DATE 31 APR "
                                  "1845\n0 TRLR\n");
  const std::string csv = f.write("t.csv", "Surname;Year;Given\nBell;1845;Ann\n");
  const std::string out = f.dir.path("out");
  EXPECT_EQ(run_tool({"import", ged, out, "--sources", csv}).status, 2);
  EXPECT_EQ(run_tool({"import", "--format", "xml", ged, out}).status, 2);
  ToolRun r = run_tool({"import", ged, out, "--strict"});
  EXPECT_EQ(r.status, 1);  // the day April lacks is build's warning
  EXPECT_NE(r.err.find("t.ged:4: warning: day 31 does not exist in month 4 of 1845"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(run_tool({"import", ged, out}).status, 0);
  r = run_tool({"import", csv, out});
  EXPECT_EQ(r.status, 2);  // an output that may not be replaced is a usage error
  EXPECT_NE(r.err.find("already exists; use --force to replace it"), std::string::npos);
  r = run_tool({"import", csv, out, "--force"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("read " + csv + " (CSV, UTF-8): 1 row"), std::string::npos) << r.out;
  EXPECT_EQ(tool::dump_database(db::read_files(out)).events,
            std::string(tool::kEventsHeader) + "\nBell\tAnn\t\t\t1845\t\t\t\t\n");
}

// The database a GEDCOM text gives through the command, as its readable source.
tool::SourceTexts imported_dump(const std::string& ged, std::vector<std::string> options = {}) {
  Files f;
  std::vector<std::string> args = {"import", f.write("t.ged", ged), f.dir.path("out")};
  args.insert(args.end(), options.begin(), options.end());
  const ToolRun r = run_tool(args);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  if (r.status != 0) return {};
  return tool::dump_database(db::read_files(f.dir.path("out")));
}

// Within a surname, by given name; one person's records in date order (a record without a month
// or day first within its year), then by event letter m b c d l p r a k, then none.
TEST(ImportCommand, EachPersonsRecordsComeInDateOrder) {
  const tool::SourceTexts d = imported_dump(
      "0 HEAD\n1 CHAR UTF-8\n"
      "0 @I1@ INDI\n1 NAME John /Smith/\n1 BIRT\n2 DATE 1855\n1 DEAT\n2 DATE 12 MAR 1911\n"
      "1 BURI\n2 DATE MAR 1911\n1 RESI\n2 DATE 2000\n1 EVEN\n2 TYPE Record\n2 DATE 1875\n"
      "1 EVEN\n2 TYPE k\n2 DATE 1875\n1 CENS\n2 DATE 1875\n"
      "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 BIRT\n2 DATE 2 FEB 1856\n1 DEAT\n2 DATE 1856\n"
      "0 @I3@ INDI\n1 NAME Adam /Smith/\n1 BIRT\n2 DATE 1900\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1875\n0 TRLR\n");
  EXPECT_EQ(d.events, std::string(tool::kEventsHeader) +
                          "\n"
                          "Jones\tMary\t\t\t1856\td\t\t\t\n"
                          "Jones\tMary\t2\t2\t1856\tb\t\t\t\n"
                          "Jones\tMary\t\t\t1875\tm\tJohn\t\t\n"
                          "Smith\tAdam\t\t\t1900\tb\t\t\t\n"
                          "Smith\tJohn\t\t\t1855\tb\t\t\t\n"
                          "Smith\tJohn\t\t\t1875\tm\tMary\t\t\n"
                          "Smith\tJohn\t\t\t1875\tl\t\t\t\n"
                          "Smith\tJohn\t\t\t1875\tk\t\t\t\n"
                          "Smith\tJohn\t\t\t1875\t\t\t\t\n"
                          "Smith\tJohn\t\t3\t1911\td\t\t\t\n"
                          "Smith\tJohn\t12\t3\t1911\td\t\t\t\n"
                          "Smith\tJohn\t\t\t2000\tl\t\t\t\n");
  // A sheet's rows too, unless the sheet is our export's.
  Files f;
  const std::string csv = f.write("t.csv",
                                  "surname,given,year,event\nSmith,John,1911,d\n"
                                  "Smith,John,1855,b\n");
  ASSERT_EQ(run_tool({"import", csv, f.dir.path("out")}).status, 0);
  EXPECT_EQ(tool::dump_database(db::read_files(f.dir.path("out"))).events,
            std::string(tool::kEventsHeader) +
                "\nSmith\tJohn\t\t\t1855\tb\t\t\t\nSmith\tJohn\t\t\t1911\td\t\t\t\n");
}

// --month-first reaches the date reader; each date whose day and month could swap is counted.
TEST(ImportCommand, MonthFirstReadsNumericDatesMonthFirst) {
  const std::string ged =
      "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Bell/\n1 BIRT\n2 DATE 12/03/1850\n"
      "1 DEAT\n2 DATE 25/12/1900\n0 TRLR\n";
  const std::string header = std::string(tool::kEventsHeader) + "\n";
  EXPECT_EQ(imported_dump(ged).events,
            header + "Bell\tAnn\t12\t3\t1850\tb\t\t\t\nBell\tAnn\t25\t12\t1900\td\t\t\t\n");
  EXPECT_EQ(imported_dump(ged, {"--month-first"}).events,
            header + "Bell\tAnn\t3\t12\t1850\tb\t\t\t\nBell\tAnn\t25\t12\t1900\td\t\t\t\n");
  Files f;
  const ToolRun r = run_tool({"import", f.write("t.ged", ged), f.dir.path("out")});
  EXPECT_NE(r.out.find("  dates read by a rule (numeric date read day first (day and month could "
                       "swap)): 1 (first: "),
            std::string::npos)
      << r.out;
}

// The same tree written as GEDCOM 5.5.1 and as GEDCOM 7.0, one pair for each way the versions
// differ, gives the same database.
TEST(ImportCommand, TheSameTreeIn551And70GivesTheSameDatabase) {
  const std::string head551 = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
  const std::string head70 = "0 HEAD\n1 GEDC\n2 VERS 7.0\n";
  const std::string ann = "0 @I1@ INDI\n1 NAME Ann /Bell/\n";
  struct Pair {
    const char* what;
    std::string v551, v70;
    std::size_t records;
  };
  const Pair pairs[] = {
      {"CONC gone",
       "0 @S1@ SOUR\n1 TITL Parish reg\n2 CONC ister of St Mary\n1 TEXT First\n2 CONC  line\n"
       "2 CONT second\n" +
           ann + "1 BIRT\n2 DATE 1845\n2 SOUR @S1@\n",
       "0 @S1@ SOUR\n1 TITL Parish register of St Mary\n1 TEXT First line\n2 CONT second\n" + ann +
           "1 BIRT\n2 DATE 1845\n2 SOUR @S1@\n",
       1},
      {"dual year in PHRASE", ann + "1 BIRT\n2 DATE 30 JAN 1648/49\n",
       ann + "1 BIRT\n2 DATE 30 JAN 1649\n3 PHRASE 30 January 1648/9\n", 1},
      {"phrases in PHRASE",
       ann + "1 BIRT\n2 DATE INT 1845 (as told)\n1 DEAT\n2 DATE (in the war)\n",
       ann + "1 BIRT\n2 DATE 1845\n3 PHRASE as told\n1 DEAT\n2 DATE\n3 PHRASE in the war\n", 1},
      {"calendars as words",
       ann + "1 BIRT\n2 DATE @#DJULIAN@ 29 FEB 1700\n1 CHR\n2 DATE @#DFRENCH R@ 18 BRUM 8\n"
             "1 DEAT\n2 DATE ABT @#DHEBREW@ 1 TSH 5600\n1 BURI\n2 DATE @#DGREGORIAN@ 1840\n",
       ann + "1 BIRT\n2 DATE JULIAN 29 FEB 1700\n1 CHR\n2 DATE FRENCH_R 18 BRUM 8\n"
             "1 DEAT\n2 DATE ABT HEBREW 1 TSH 5600\n1 BURI\n2 DATE GREGORIAN 1840\n",
       4},
      {"SNOTE", "0 @N1@ NOTE Told by her son\n" + ann + "1 NOTE @N1@\n1 BIRT\n2 DATE 1845\n",
       "0 @N1@ SNOTE Told by her son\n" + ann + "1 SNOTE @N1@\n1 BIRT\n2 DATE 1845\n", 1},
      {"repeated SURN",
       "0 @I1@ INDI\n1 NAME Ann /Garner von Zieli\u0144ski/\n2 GIVN Ann\n"
       "2 SURN Garner, Zieli\u0144ski\n1 BIRT\n2 DATE 1845\n",
       "0 @I1@ INDI\n1 NAME Ann /Garner von Zieli\u0144ski/\n2 GIVN Ann\n2 SURN Garner\n"
       "2 SURN Zieli\u0144ski\n1 BIRT\n2 DATE 1845\n",
       1},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.what);
    const tool::SourceTexts a = imported_dump(head551 + p.v551 + "0 TRLR\n");
    const tool::SourceTexts b = imported_dump(head70 + p.v70 + "0 TRLR\n");
    EXPECT_EQ(a.events, b.events);
    EXPECT_EQ(a.sources, b.sources);
    EXPECT_EQ(a.names, b.names);
    EXPECT_EQ(static_cast<std::size_t>(std::count(a.events.begin(), a.events.end(), '\n')),
              p.records + 1)
        << a.events;
  }
}

// One table says per kind whether a finding fails --strict: an unreadable GEDCOM date does, as a
// CSV row with a bad day does; an event without a date, a tag the mapping has no place for and a
// name put in name case do not.
TEST(ImportCommand, StrictFailsOnWarningsAndNeverOnNotes) {
  const std::string head =
      "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Bell/\n1 BIRT\n2 DATE 1845\n";
  struct Case {
    const char* what;
    const char* name;
    std::string bytes;
    int strict_status;
  };
  const Case cases[] = {
      {"unreadable GEDCOM date", "t.ged", head + "1 DEAT\n2 DATE 12 FOO 1880\n0 TRLR\n", 1},
      {"bad CSV day", "t.csv", "surname,day,year\nBell,x,1845\nBell,1,1846\n", 1},
      {"GEDCOM event without a date", "t.ged", head + "1 DEAT\n0 TRLR\n", 0},
      {"tags not imported", "t.ged", head + "2 PLAC Leeds\n1 OCCU Smith\n1 _CUSTOM x\n0 TRLR\n", 0},
      {"surname in capitals", "t.csv", "surname,year\nBELL,1845\n", 0},
  };
  for (const Case& c : cases) {
    Files f;
    const std::string in = f.write(c.name, c.bytes);
    const ToolRun r = run_tool({"import", in, f.dir.path("out"), "--strict"});
    EXPECT_EQ(r.status, c.strict_status) << c.what << "\n" << r.out << r.err;
  }
}

// The report keeps the warnings it prints, 100 of a kind, and counts the rest: they are said on
// standard error and in the counts.
TEST(ImportCommand, WarningsPastTheHundredShownAreCountedNotKept) {
  std::string ged = "0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Bell/\n1 BIRT\n2 DATE 1845\n";
  for (int k = 0; k < 150; ++k) ged += "1 DEAT\n2 DATE 12 FOO 1880\n";
  Files f;
  const std::string in = f.write("t.ged", ged + "0 TRLR\n");
  tool::Findings findings;
  tool::ImportReport report(findings);
  tool::import_gedcom(read_file(in), in, report);
  EXPECT_EQ(findings.sorted().size(), 100u);
  EXPECT_EQ(report.warnings(), 150);
  const ToolRun r = run_tool({"import", in, f.dir.path("out")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 102) << r.err;
  EXPECT_NE(r.err.find("\n... 50 more \"unreadable date\" warnings not shown\n"
                       "0 errors, 150 warnings (150 unreadable date)\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(run_tool({"import", in, f.dir.path("strict"), "--strict"}).status, 1);
}

// However many different tags a file has, the report counts at most a thousand kinds apart and
// the rest together, every line counted.
TEST(ImportReport, ItsKindsStayFewWhateverTheFileHolds) {
  std::string ged = "0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Bell/\n1 BIRT\n2 DATE 1845\n";
  for (int k = 0; k < 1500; ++k) ged += "1 _T" + std::to_string(k) + "\n";
  const Read r = read_gedcom(ged + "0 TRLR\n");
  EXPECT_EQ(r.reported.size(), tool::ImportReport::kMaxDetails + 1);
  long lines = 0;
  for (const auto& e : r.reported) lines += e.count;
  EXPECT_EQ(lines, 1500);
  EXPECT_EQ(r.count(tool::ReportKind::kNotImported, "others"), 500);
}

// The summary names what was left out in plain words, in at most 25 lines with the line of what
// was written; --verbose gives every count.
TEST(ImportCommand, TheSummaryFitsTwentyFiveLinesAndVerboseGivesEveryCount) {
  std::string ged = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Bell/\n1 FAMS @F1@\n";
  for (int k = 0; k < 40; ++k) ged += "1 _TAG" + std::to_string(k) + " x\n";
  ged +=
      "1 BIRT\n2 DATE 1845\n2 PLAC Leeds\n0 @I2@ INDI\n1 NAME Ivan /Дмитриев/\n1 BIRT\n"
      "2 DATE 1846\n0 @I3@ INDI\n1 NAME Ivan /Dmitriyev/\n1 BIRT\n2 DATE 1847\n0 TRLR\n";
  Files f;
  const std::string in = f.write("t.ged", ged);
  const ToolRun r = run_tool({"import", in, f.dir.path("out")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_LE(std::count(r.out.begin(), r.out.end(), '\n'), 25) << r.out;
  for (const std::string& says :
       {std::string("  places (PLAC): 1, the record has no place field (first: " + in +
                    ":48: PLAC Leeds)"),
        std::string("  custom tags: 40 lines of 40 tags, which the mapping has no place for "
                    "(first: " +
                    in + ":6: _TAG0 x); --verbose counts each"),
        std::string("  different surnames stored as the same text: 1 (first: " + in +
                    ":54: \"Дмитриев\" and \"Dmitriyev\" both stored as \"Dmitriyev\")"),
        std::string("bookkeeping without user data, not imported: FAMS 1\n")}) {
    EXPECT_NE(r.out.find(says), std::string::npos) << says << "\n" << r.out;
  }
  const ToolRun v = run_tool({"import", in, f.dir.path("out"), "--force", "--verbose"});
  ASSERT_EQ(v.status, 0) << v.err;
  for (int k = 0; k < 40; ++k) {
    EXPECT_NE(v.out.find("custom tag _TAG" + std::to_string(k) + " under INDI: 1"),
              std::string::npos)
        << k << "\n"
        << v.out;
  }
  EXPECT_EQ(v.out.find("custom tags:"), std::string::npos);

  // More kinds than the lines: the largest counts are shown, and how many more there are.
  std::string many = "0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Bell/\n1 BIRT\n2 DATE 1845\n";
  for (int k = 0; k < 30; ++k) {
    for (int n = 0; n <= k; ++n) many += "1 X" + std::to_string(k) + "\n";
  }
  const ToolRun m = run_tool({"import", f.write("m.ged", many + "0 TRLR\n"), f.dir.path("m")});
  ASSERT_EQ(m.status, 0) << m.err;
  EXPECT_EQ(std::count(m.out.begin(), m.out.end(), '\n'), 25) << m.out;
  EXPECT_NE(m.out.find("  tag X29 under INDI: 30,"), std::string::npos) << m.out;
  EXPECT_EQ(m.out.find("  tag X0 under INDI:"), std::string::npos) << m.out;
  EXPECT_NE(m.out.find("  ... 10 more counts not shown; --verbose shows every count\n"),
            std::string::npos)
      << m.out;
}

// docs/import.md's table of findings is the report's: every kind, its name and whether it is a
// warning or a note.
TEST(ImportCommand, TheDocumentedTableOfFindingsIsTheReports) {
  const std::string doc = read_file(std::string(VRD_DATA_DIR) + "/../docs/import.md");
  std::size_t rows = 0;
  for (const tool::ReportKindRow& k : tool::kReportKindTable) {
    const std::string row = "| " + std::string(k.name) + " | " +
                            (k.level == tool::ReportLevel::kWarning ? "warning" : "note") + " |";
    EXPECT_NE(doc.find(row), std::string::npos) << row;
    rows += doc.find(row) != std::string::npos;
  }
  const std::size_t table = doc.find("| kind | is | what |");
  ASSERT_NE(table, std::string::npos);
  std::size_t lines = 0;
  for (std::size_t at = doc.find("\n|", table + 1); at != std::string::npos && at + 1 < doc.size();
       at = doc.find("\n|", at + 1)) {
    if (doc.compare(at, 5, "\n|---") != 0) ++lines;
  }
  EXPECT_EQ(lines, std::size(tool::kReportKindTable));  // and no row the report does not have
}

// What export cannot carry: surnames that own no record, name list entries no record uses, and
// the empty entry as a given name (which reads back as no given name).
std::string carried(std::string events) {
  std::string out;
  std::size_t start = 0;
  while (start < events.size()) {
    const std::size_t end = events.find('\n', start);
    std::string line = events.substr(start, end - start);
    start = end + 1;
    const std::size_t tabs = static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t'));
    if (tabs <= 1 && !line.starts_with("surname\t")) continue;  // a surname without records
    const std::size_t tab = line.find('\t');
    if (line.compare(tab, 3, "\t\\\t") == 0) line.replace(tab, 3, "\t\t");
    out += line + "\n";
  }
  return out;
}

void expect_round_trip(const std::string& db_dir, const std::string& what) {
  Files f;
  const tool::SourceTexts original = tool::dump_database(db::read_files(db_dir));
  const std::string sources = f.write("sources.txt", original.sources);
  for (const char* format : {"gedcom", "csv"}) {
    const std::string file = f.dir.path(std::string("export.") + format);
    const std::string back = f.dir.path(std::string("back-") + format);
    ASSERT_EQ(run_tool({"export", db_dir, file, "--format", format}).status, 0);
    std::vector<std::string> args = {"import", file, back};
    if (std::string_view(format) == "csv") args.insert(args.end(), {"--sources", sources});
    const ToolRun r = run_tool(args);
    ASSERT_EQ(r.status, 0) << what << " " << format << r.err;
    const tool::SourceTexts again = tool::dump_database(db::read_files(back));
    EXPECT_EQ(carried(again.events), carried(original.events)) << what << " " << format;
    EXPECT_EQ(again.sources, original.sources) << what << " " << format;
  }
}

TEST(ImportRoundTrip, TheDemoComesBackFromItsExport) {
  Files f;
  ASSERT_EQ(run_tool({"demo", f.dir.path("demo"), "--data", VRD_DATA_DIR}).status, 0);
  expect_round_trip(f.dir.path("demo"), "demo");
}

TEST(ImportRoundTrip, HostileTextComesBackFromItsExport) {
  Files f;
  ASSERT_EQ(run_tool({"build", VRD_EXPORT_FIXTURE, f.dir.path("db")}).status, 0);
  expect_round_trip(f.dir.path("db"), "export fixture");
}

}  // namespace
}  // namespace vrd::test
