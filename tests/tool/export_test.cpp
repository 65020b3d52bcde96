// vrdtool export: the GEDCOM and CSV texts of small databases written in code and of the demo
// database, and where the command writes. Gramps and Gedcom.pm read the results in
// gramps_test.py and gedcom_perl_test.sh; Python's csv module in csv_reader_test.py.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/format.h"
#include "db/raw.h"
#include "support/test_db.h"
#include "text/cp437.h"
#include "text/quote.h"
#include "tool/common/output_folder.h"
#include "tool/export/csv.h"
#include "tool/export/dates.h"
#include "tool/export/gedcom.h"
#include "tool_fixture.h"

namespace vrd::test {
namespace {

namespace fs = std::filesystem;

// ---- A reader of GEDCOM lines, strict where importers are.

struct Line {
  std::size_t number = 0;  // from 1
  int level = 0;
  std::string xref, tag, value;
};

std::string join(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += s + '\n';
  return out;
}

// True when `s` is UTF-8 without control characters; otherwise false, with the reason in `why`.
bool clean_utf8(std::string_view s, std::string& why) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int extra = b < 0x80         ? 0
                      : (b >> 5) == 6  ? 1
                      : (b >> 4) == 14 ? 2
                      : (b >> 3) == 30 ? 3
                                       : -1;
    if (extra < 0 || s.size() - i <= static_cast<std::size_t>(extra)) {
      why = "malformed UTF-8 at byte " + std::to_string(i);
      return false;
    }
    char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0) != 0x80) {
        why = "malformed UTF-8 at byte " + std::to_string(i);
        return false;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
      why = "control character at byte " + std::to_string(i);
      return false;
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

bool is_pointer(std::string_view v) {
  if (v.size() < 3 || v.front() != '@' || v.back() != '@') return false;
  for (char c : v.substr(1, v.size() - 2)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Every "@" of a text value in pairs: runs of even length.
bool ats_paired(std::string_view v) {
  for (std::size_t i = 0; i < v.size();) {
    std::size_t run = 0;
    while (i < v.size() && v[i] == '@') ++run, ++i;
    if (run % 2 != 0) return false;
    if (run == 0) ++i;
  }
  return true;
}

std::size_t characters(std::string_view v) {
  std::size_t n = 0;
  for (char c : v) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The lines of `text`, and in `faults` every breach of: the line grammar (level, optional xref,
// tag, one blank and a non-empty value), LF line ends, 255 bytes a line with its LF, UTF-8
// without control characters, levels that rise by one at most, xrefs at level 0 only and
// defined once, pointers that resolve, "@" doubled in texts, CONC only under TITL, TEXT and NOTE
// and CONT only under TEXT, NAME, GIVN and SURN of at most 120 characters, HEAD first and TRLR
// last. With `clean_cuts`, a CONC line neither starts nor follows a blank or an "@".
std::vector<Line> read_gedcom(const std::string& text, std::vector<std::string>& faults,
                              bool clean_cuts = true) {
  std::vector<Line> lines;
  std::vector<std::string> defined, used;
  if (text.empty() || text.back() != '\n') faults.push_back("no LF after the last line");
  std::size_t start = 0;
  for (std::size_t n = 1; start < text.size(); ++n) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view raw(text.data() + start, end - start);
    start = end + 1;
    auto fault = [&](const std::string& what) {
      faults.push_back("line " + std::to_string(n) + ": " + what + ": " + text::quoted(raw));
    };
    if (raw.size() + 1 > 255) fault(std::to_string(raw.size() + 1) + " bytes");
    if (std::string why; !clean_utf8(raw, why)) fault(why);
    Line l;
    l.number = n;
    std::size_t i = 0;
    while (i < raw.size() && std::isdigit(static_cast<unsigned char>(raw[i]))) ++i;
    if (i == 0 || i > 2 || (i == 2 && raw[0] == '0') || i >= raw.size() || raw[i] != ' ') {
      fault("no level");
      continue;
    }
    l.level = std::stoi(std::string(raw.substr(0, i)));
    std::string_view rest = raw.substr(i + 1);
    if (!rest.empty() && rest[0] == '@') {
      const std::size_t close = rest.find("@ ", 1);
      if (close == std::string_view::npos || !is_pointer(rest.substr(0, close + 1))) {
        fault("bad xref");
        continue;
      }
      l.xref = rest.substr(0, close + 1);
      rest.remove_prefix(close + 2);
    }
    const std::size_t blank = rest.find(' ');
    l.tag = rest.substr(0, blank);
    if (l.tag.empty() ||
        l.tag.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") != std::string::npos) {
      fault("bad tag");
      continue;
    }
    if (blank != std::string_view::npos) {
      l.value = rest.substr(blank + 1);
      if (l.value.empty()) fault("blank after the tag without a value");
    }
    const int previous = lines.empty() ? -1 : lines.back().level;
    if (l.level > previous + 1) fault("level jumps");
    if (!l.xref.empty() && l.level != 0) fault("xref below level 0");
    if (l.level == 0 && l.xref.empty() && l.tag != "HEAD" && l.tag != "TRLR") fault("no xref");
    if (!l.xref.empty()) defined.push_back(l.xref);
    if (is_pointer(l.value)) {
      used.push_back(l.value);
    } else if (l.tag == "DATE" && l.value.starts_with("@#DJULIAN@ ")) {
      if (!ats_paired(l.value.substr(10))) fault("odd @");
    } else if (!ats_paired(l.value)) {
      fault("odd @");
    }
    if (l.tag == "CONC" || l.tag == "CONT") {
      const Line* owner = nullptr;
      for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->level < l.level) {
          owner = &*it;
          break;
        }
      }
      const bool ok =
          owner != nullptr && owner->level == l.level - 1 &&
          (l.tag == "CONT" ? owner->tag == "TEXT"
                           : owner->tag == "TITL" || owner->tag == "TEXT" || owner->tag == "NOTE");
      if (!ok) fault(l.tag + " under the wrong tag");
      if (l.tag == "CONC" && (l.value.empty() || lines.back().value.empty())) fault("empty CONC");
      auto plain = [](char c) { return c != ' ' && c != '@'; };
      if (l.tag == "CONC" && clean_cuts && !l.value.empty() && !lines.back().value.empty() &&
          (!plain(l.value.front()) || !plain(lines.back().value.back()))) {
        fault("CONC cut next to a blank or @");
      }
    }
    if ((l.tag == "NAME" || l.tag == "GIVN" || l.tag == "SURN") && characters(l.value) > 120) {
      fault("name over 120 characters");
    }
    lines.push_back(l);
  }
  if (lines.empty() || lines.front().tag != "HEAD" || lines.front().level != 0) {
    faults.push_back("HEAD is not first");
  }
  if (lines.empty() || lines.back().tag != "TRLR" || lines.back().level != 0) {
    faults.push_back("TRLR is not last");
  }
  std::sort(defined.begin(), defined.end());
  if (std::adjacent_find(defined.begin(), defined.end()) != defined.end()) {
    faults.push_back("an xref is defined twice");
  }
  for (const std::string& p : used) {
    if (!std::binary_search(defined.begin(), defined.end(), p)) faults.push_back(p + " undefined");
  }
  return lines;
}

// The whole value of lines[i] with its CONC and CONT lines, "@@" back to "@".
std::string unfolded(const std::vector<Line>& lines, std::size_t i) {
  std::string v = lines[i].value;
  const int level = lines[i].level;
  for (std::size_t j = i + 1; j < lines.size() && lines[j].level > level; ++j) {
    if (lines[j].level != level + 1) continue;
    if (lines[j].tag == "CONC") v += lines[j].value;
    if (lines[j].tag == "CONT") v += "\n" + lines[j].value;
  }
  std::string out;
  for (std::size_t k = 0; k < v.size(); ++k) {
    out += v[k];
    if (v[k] == '@' && k + 1 < v.size() && v[k + 1] == '@') ++k;
  }
  return out;
}

// The lines below "0 XREF ..." up to the next level 0 line.
std::string block(const std::string& ged, const std::string& xref) {
  const std::size_t at = ged.find("\n0 " + xref + " ");
  if (at == std::string::npos) return "(no " + xref + ")";
  const std::size_t from = ged.find('\n', at + 1) + 1;
  return ged.substr(from, ged.find("\n0 ", from - 1) + 1 - from);
}

// The person's reference lines of record r, after its name.
std::string refn(std::size_t r) {
  return "1 REFN " + std::to_string(r) + "\n2 TYPE record\n";
}

// The GEDCOM of `t`, written and read back through a checked reader.
std::string gedcom_of(TestDb& t, bool clean_cuts = true) {
  t.write();
  const std::string ged = tool::gedcom_text(t.raw());
  std::vector<std::string> faults;
  read_gedcom(ged, faults, clean_cuts);
  EXPECT_TRUE(faults.empty()) << join(faults);
  return ged;
}

// ---- The demo database, made once for each test that needs it.

class DemoExport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tmp_ = std::make_unique<TempDir>();
    ToolRun r = run_tool({"demo", dir(), "--data", VRD_DATA_DIR});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  static void TearDownTestSuite() { tmp_.reset(); }
  static std::string dir() { return tmp_->path("demo"); }

  static std::unique_ptr<TempDir> tmp_;
};
std::unique_ptr<TempDir> DemoExport::tmp_;

TEST_F(DemoExport, GedcomIsWellFormedWithOnePersonAndEventPerRecord) {
  ToolRun r = run_tool({"export", dir()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> faults;
  const std::vector<Line> lines = read_gedcom(r.out, faults);
  EXPECT_TRUE(faults.empty()) << join(faults);
  EXPECT_EQ(r.out.substr(0, r.out.find("0 @S1@")),
            "0 HEAD\n1 SOUR VRDTOOL\n2 VERS " + std::string(tool::kExportVersion) +
                "\n2 NAME vrdtool\n1 SUBM @U1@\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n"
                "1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME vrdtool\n");
  long people = 0, sources = 0, events = 0;
  for (const Line& l : lines) {
    if (l.level == 0 && l.tag == "INDI") {
      EXPECT_EQ(l.xref, "@I" + std::to_string(++people) + "@");
    }
    if (l.level == 0 && l.tag == "SOUR") ++sources;
    if (l.level == 1 &&
        (l.tag == "BIRT" || l.tag == "DEAT" || l.tag == "RESI" || l.tag == "EVEN")) {
      ++events;
    }
  }
  EXPECT_EQ(people, 21284);
  EXPECT_EQ(events, 21284);
  EXPECT_EQ(sources, 25);
  EXPECT_EQ(block(r.out, "@I1@"),
            "1 NAME Constance /Aaron/\n2 GIVN Constance\n2 SURN Aaron\n" + refn(1) +
                "1 EVEN\n2 TYPE Marriage\n2 DATE 16 JUN 1620\n2 NOTE Extra number: 235\n");
}

TEST_F(DemoExport, TheBinaryGivesTheSameBytesOnStandardOutputAndInAFile) {
  TempDir out;
  ToolRun to_stdout = run_binary({"export", dir(), "-"});
  ASSERT_EQ(to_stdout.status, 0) << to_stdout.err;
  ToolRun to_file = run_binary({"export", dir(), out.path("demo.ged")});
  ASSERT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_EQ(to_file.out, "wrote " + out.path("demo.ged") + ": 21284 records, 25 sources\n");
  EXPECT_EQ(read_file(out.path("demo.ged")), to_stdout.out);
  EXPECT_EQ(run_binary({"export", dir()}).out, to_stdout.out);
  EXPECT_EQ(run_tool({"export", dir()}).out, to_stdout.out);

  ToolRun csv = run_binary({"export", "--format", "csv", dir()});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(run_binary({"export", dir(), "--format=csv"}).out, csv.out);
  EXPECT_EQ(
      csv.out.substr(0, csv.out.find("\r\n", csv.out.find("\r\n") + 2) + 2),
      std::string(tool::kCsvHeader) + "\r\n1,Aaron,Constance,m,16,6,1620,16 JUN 1620,,235,,\r\n");
}

// ---- GEDCOM of databases written in code.

// One person per case, named by its `given` and `surname`, each with one death in 1845.
template <typename Cases>
void add_named_deaths(TestDb& t, const Cases& cases) {
  t.source({"S", "", "", ""});
  for (const auto& c : cases) {
    t.surname(c.surname);
    t.record({static_cast<std::int16_t>(t.name(c.given)), date(0, 1845), 0, word(0, 0, 4), 0});
  }
}

TEST(GedcomExport, NamesKeepTheirTextsWithSlashesOnlyInGivnAndSurn) {
  struct Case {
    std::string given, surname, lines;
  } cases[] = {
      {"John", "Parker", "1 NAME John /Parker/\n2 GIVN John\n2 SURN Parker\n"},
      {"", "Parker", "1 NAME /Parker/\n2 SURN Parker\n"},
      {"John", "", "1 NAME John //\n2 GIVN John\n"},
      {"J@ne", "Par/ker", "1 NAME J@@ne /Par\u2044ker/\n2 GIVN J@@ne\n2 SURN Par/ker\n"},
      {"Ann/Mary", "@", "1 NAME Ann\u2044Mary /@@/\n2 GIVN Ann/Mary\n2 SURN @@\n"},
      {"  Lead", "x y ", "1 NAME   Lead /x y /\n2 GIVN   Lead\n2 SURN x y \n"},
      {"\x01\x7F\x82", "\xCD", "1 NAME ☺⌂é /═/\n2 GIVN ☺⌂é\n2 SURN ═\n"},
  };
  TestDb t;
  add_named_deaths(t, cases);
  const std::string ged = gedcom_of(t);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(block(ged, "@I" + std::to_string(i + 1) + "@"),
              cases[i].lines + refn(i + 1) + "1 DEAT\n2 DATE 1845\n");
  }
}

TEST(GedcomExport, ANameTooLongIsCutInNameGivnAndSurnAndWrittenWholeInTheNote) {
  struct Case {
    std::string given, surname;
    bool cut;
  } cases[] = {
      {std::string(112, 'a'), "Smith", false},    // NAME of exactly 120 characters
      {std::string(113, 'a'), "Smith", true},     // NAME over 120, GIVN whole
      {std::string(130, 'a'), "Smith", true},     // GIVN over 120 too
      {std::string(100, '\xCD'), "Smith", true},  // 100 characters of 3 bytes: over 255 bytes
      {std::string(115, 'a') + "@", "S", true},   // NAME's 120th character in an "@@"
      {std::string(119, 'a') + "@", "S", true},   // GIVN's 120th character in an "@@"
      {std::string(50, 'a') + "/" + std::string(70, 'b'), "S", true},  // a slash before the cut
  };
  TestDb t;
  add_named_deaths(t, cases);
  const std::string ged = gedcom_of(t);
  std::vector<std::string> faults;
  const std::vector<Line> lines = read_gedcom(ged, faults);
  std::size_t person = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].tag != "INDI") continue;
    const Case& c = cases[person++];
    ++i;  // NAME
    const std::string given = text::cp437_to_utf8(c.given);
    std::string doubled;  // as GEDCOM writes it
    for (char ch : given) doubled += ch == '@' ? "@@" : std::string(1, ch);
    const std::string& name = lines[i].value;
    const std::string& givn = lines[i + 1].value;
    const std::string name_given = name.substr(0, name.find(" /"));
    std::string with_slashes = name_given;  // NAME writes slashes as fraction slashes
    for (std::size_t at; (at = with_slashes.find("\u2044")) != std::string::npos;) {
      with_slashes.replace(at, 3, "/");
    }
    EXPECT_EQ(doubled.rfind(with_slashes, 0), 0u) << name;
    EXPECT_EQ(name.substr(name_given.size()), " /" + c.surname + "/");
    EXPECT_EQ(doubled.rfind(givn, 0), 0u) << givn;
    const std::string event = block(ged, "@I" + std::to_string(person) + "@");
    std::size_t note = i;  // the NOTE of this record, or its last line
    while (note + 1 < lines.size() && lines[note + 1].level > 0 && lines[note].tag != "NOTE") {
      ++note;
    }
    if (c.cut) {
      ASSERT_EQ(lines[note].tag, "NOTE") << event;
      EXPECT_EQ(unfolded(lines, note), "Given name: " + given);
    } else {
      EXPECT_EQ(name, given + " /" + c.surname + "/");
      EXPECT_EQ(givn, given);
      EXPECT_EQ(event.find("NOTE"), std::string::npos) << event;
    }
  }
  EXPECT_EQ(person, std::size(cases));
}

TEST(GedcomExport, EachEventCodeHasItsTagAndType) {
  const std::string kinds[db::kEventCodes] = {"1 EVEN\n2 TYPE Record\n",
                                              "1 EVEN\n2 TYPE Marriage\n",
                                              "1 BIRT\n2 TYPE Born or baptized\n",
                                              "1 EVEN\n2 TYPE c\n",
                                              "1 DEAT\n",
                                              "1 RESI\n",
                                              "1 EVEN\n2 TYPE Parented\n",
                                              "1 EVEN\n2 TYPE r\n",
                                              "1 EVEN\n2 TYPE a\n",
                                              "1 EVEN\n2 TYPE k\n"};
  TestDb t;
  t.source({"S", "", "", ""});
  t.surname("Bell");
  const auto ann = static_cast<std::int16_t>(t.name("Ann"));
  for (int code = 0; code < db::kEventCodes; ++code)
    t.record({ann, date(0, 1845), 0, word(0, 0, code), 0});
  const std::string ged = gedcom_of(t);
  for (int code = 0; code < db::kEventCodes; ++code) {
    EXPECT_EQ(block(ged, "@I" + std::to_string(code + 1) + "@"),
              "1 NAME Ann /Bell/\n2 GIVN Ann\n2 SURN Bell\n" + refn(code + 1) + kinds[code] +
                  "2 DATE 1845\n");
  }
}

TEST(ExportDates, GedcomDateAndTheViewersDateText) {
  const struct {
    int day, month, year;
    const char* gedcom;
    const char* recorded;  // the NOTE's "Date as recorded", "" for none
    const char* viewer;
  } cases[] = {
      {12, 3, 1845, "12 MAR 1845", "", "12 MAR 1845"},
      {0, 3, 1845, "MAR 1845", "", "MAR 1845"},
      {0, 0, 1845, "1845", "", "1845"},
      {0, 0, 1100, "1100", "", "1100"},
      {31, 12, 2099, "31 DEC 2099", "", "31 DEC 2099"},
      {29, 2, 1804, "29 FEB 1804", "", "29 FEB 1804"},
      {29, 2, 2000, "29 FEB 2000", "", "29 FEB 2000"},  // Gregorian leap year
      {29, 2, 1700, "@#DJULIAN@ 29 FEB 1700", "29 FEB 1700 (Julian)", "29 FEB 1700"},
      {29, 2, 1800, "@#DJULIAN@ 29 FEB 1800", "29 FEB 1800 (Julian)", "29 FEB 1800"},
      {29, 2, 1900, "@#DJULIAN@ 29 FEB 1900", "29 FEB 1900 (Julian)", "29 FEB 1900"},
      {29, 2, 1100, "@#DJULIAN@ 29 FEB 1100", "29 FEB 1100 (Julian)", "29 FEB 1100"},
      {30, 2, 1800, "FEB 1800", "30 FEB 1800", "30 FEB 1800"},
      {29, 2, 1801, "FEB 1801", "29 FEB 1801", "29 FEB 1801"},
      {31, 4, 1845, "APR 1845", "31 APR 1845", "31 APR 1845"},
      {32, 1, 1867, "JAN 1867", "32 JAN 1867", "32 JAN 1867"},
      {15, 0, 1845, "1845", "15  1845", "15  1845"},
      {12, 13, 1845, "1845", "12 ERROR 1845", "12 ERROR 1845"},
      {0, 13, 1845, "1845", "ERROR 1845", "ERROR 1845"},
      {32, 32, 1100, "1100", "32 ERROR 1100", "32 ERROR 1100"},
  };
  for (const auto& c : cases) {
    const tool::ExportDate g = tool::gedcom_date(c.day, c.month, c.year);
    EXPECT_EQ(g.date, c.gedcom) << c.day << "/" << c.month;
    EXPECT_EQ(g.as_recorded, c.recorded) << c.day << "/" << c.month;
    EXPECT_EQ(db::trim(db::date_text(c.day, c.month, c.year)), c.viewer) << c.day << "/" << c.month;
  }
}

TEST(GedcomExport, TheNoteHoldsWhatTheEventCannotAndSourcesAreCited) {
  struct Case {
    std::string second;
    int day, month, source, extra;
    std::string lines;  // after the event's TYPE
  } cases[] = {
      {"William", 12, 3, 1, 23,
       "2 DATE 12 MAR 1845\n2 NOTE Second name: William; Extra number: 23\n2 SOUR @S1@\n"},
      {"", 0, 0, 0, 0, "2 DATE 1845\n"},
      {"", 0, 0, 30, 0, "2 DATE 1845\n2 SOUR @S30@\n"},  // past the 25 the screen shows
      {"", 0, 0, 31, 7, "2 DATE 1845\n2 NOTE Extra number: 7; Source number: 31\n"},
      {"@x", 12, 13, 2, 0,
       "2 DATE 1845\n2 NOTE Date as recorded: 12 ERROR 1845; Month: 13; Second name: @@x\n"
       "2 SOUR @S2@\n"},
      {"", 0, 32, 0, 32767,
       "2 DATE 1845\n2 NOTE Date as recorded: ERROR 1845; Month: 32; Extra number: 32767\n"},
      {"", 31, 4, 0, 0, "2 DATE APR 1845\n2 NOTE Date as recorded: 31 APR 1845\n"},
  };
  TestDb t;
  for (int s = 1; s <= 30; ++s) t.source({"Source " + std::to_string(s), "", "", ""});
  t.surname("Bell");
  const auto ann = static_cast<std::int16_t>(t.name("Ann"));
  for (const Case& c : cases) {
    const auto second = static_cast<std::int16_t>(c.second.empty() ? 0 : t.name(c.second));
    t.record({ann, date(c.day, 1845), second, word(c.month, c.source, 7),
              static_cast<std::int16_t>(c.extra)});
  }
  const std::string ged = gedcom_of(t);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(block(ged, "@I" + std::to_string(i + 1) + "@"),
              "1 NAME Ann /Bell/\n2 GIVN Ann\n2 SURN Bell\n" + refn(i + 1) + "1 EVEN\n2 TYPE r\n" +
                  cases[i].lines);
  }
}

// An empty title is left out, and so is a text whose three lines are all empty.
TEST(GedcomExport, SourcesKeepTheirFourLinesEmptyOnesIncluded) {
  TestDb t;
  t.source({"St Mary @ Ashcombe", "", "Baptisms", ""});
  t.source({"", "a", "", "b"});
  t.source({"", "", "", ""});
  t.source({"Title", "", "", ""});
  t.source({"", "", "", "last"});
  t.surname("Bell");
  t.record({0, date(0, 1845), 0, word(0, 2, 2), 0});
  const std::string ged = gedcom_of(t);
  EXPECT_EQ(block(ged, "@S1@"), "1 TITL St Mary @@ Ashcombe\n1 TEXT\n2 CONT Baptisms\n2 CONT\n");
  EXPECT_EQ(block(ged, "@S2@"), "1 TEXT a\n2 CONT\n2 CONT b\n");
  EXPECT_EQ(block(ged, "@S3@"), "");
  EXPECT_EQ(block(ged, "@S4@"), "1 TITL Title\n");
  EXPECT_EQ(block(ged, "@S5@"), "1 TEXT\n2 CONT\n2 CONT last\n");
}

// Long texts of glyphs, "@" and blanks, cut at every offset: each line stays within 255 bytes,
// whole UTF-8 and whole "@@", and the lines put together give the text back.
TEST(GedcomExport, LongTextsGoOnInConcLinesWithTheirTextWhole) {
  const std::string hostile = "\x01\x02\x1B\x7F\x82@\xCD \xFF";  // ☺☻←⌂é@═ and a no-break space
  std::vector<std::string> texts;
  for (int shift = 0; shift < 12; ++shift) {
    std::string s(static_cast<std::size_t>(shift), 'x');
    while (s.size() < 700) s += hostile;
    texts.push_back(s);
  }
  texts.push_back(std::string(80, '\xCD'));                        // 240 bytes: fits one line
  texts.push_back("  " + std::string(300, 'y') + "  ");            // leading and trailing blanks
  texts.push_back(std::string(200, '@') + std::string(100, 'z'));  // one long run of "@"

  TestDb t;
  for (const std::string& s : texts) t.source({s, s, s, "end"});
  t.surname("Bell");
  for (std::size_t i = 0; i < texts.size(); ++i) {
    t.record({0, date(0, 1845), static_cast<std::int16_t>(t.name(texts[i])), word(0, 1, 2), 0});
  }
  t.write();
  const std::string ged = tool::gedcom_text(t.raw());
  std::vector<std::string> faults;
  const std::vector<Line> lines = read_gedcom(ged, faults, /*clean_cuts=*/false);
  EXPECT_TRUE(faults.empty()) << join(faults);

  std::size_t source = 0, note = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string text = text::cp437_to_utf8(texts[std::min(source, texts.size() - 1)]);
    if (lines[i].tag == "TITL") {
      EXPECT_EQ(unfolded(lines, i), text);
    }
    if (lines[i].tag == "TEXT") {
      EXPECT_EQ(unfolded(lines, i), text + "\n" + text + "\nend");
      ++source;
    }
    if (lines[i].tag == "NOTE") {
      EXPECT_EQ(unfolded(lines, i), "Second name: " + text::cp437_to_utf8(texts[note++]));
    }
  }
  EXPECT_EQ(source, texts.size());
  EXPECT_EQ(note, texts.size());
  // The texts that have a place between two characters other than blanks and "@" are cut only
  // there, as the checked reader tells when it asks for clean cuts.
  TestDb clean;
  clean.source({texts[0], texts[3], texts[12], texts[13]});
  clean.surname("Bell");
  clean.record({0, date(0, 1845), 0, word(0, 1, 2), 0});
  gedcom_of(clean);
}

// ---- CSV

TEST(CsvExport, CellsAreTheRecordsFieldsQuotedAndGuardedAgainstFormulas) {
  struct Case {
    std::string given, cell;
  } cases[] = {
      {"John", "John"},      {"=SUM(A1)", "'=SUM(A1)"},
      {"+1", "'+1"},         {"-x", "'-x"},
      {"@home", "'@home"},   {"'quoted", "''quoted"},
      {"a,b", "\"a,b\""},    {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"=a,b", "\"'=a,b\""}, {" lead", "\" lead\""},
      {"\x01\x82", "☺é"},    {"x=1", "x=1"},
  };
  TestDb t;
  t.source({"St Mary, Ashcombe", "", "", ""});
  t.source({"=cmd", "", "", ""});
  t.surname("Bell");
  const auto william = static_cast<std::int16_t>(t.name("William"));
  for (const Case& c : cases)
    t.record({static_cast<std::int16_t>(t.name(c.given)), date(0, 1845), 0, 0, 0});
  t.record({0, date(12, 1845), william, word(3, 1, 2), 23});
  t.record({0, date(15, 1900), 0, word(13, 2, 0), 0});
  t.record({0, date(0, 1845), 0, word(0, 3, 0), 0});  // a source past the sources
  t.write();
  const std::string csv = tool::csv_text(t.raw(), false);
  std::string expected = std::string(tool::kCsvHeader) + "\r\n";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    expected += std::to_string(i + 1) + ",Bell," + cases[i].cell + ",,,,1845,1845,,,,\r\n";
  }
  expected +=
      "13,Bell,,b,12,3,1845,12 MAR 1845,William,23,1,\"St Mary, Ashcombe\"\r\n"
      "14,Bell,,,15,13,1900,15 ERROR 1900,,,2,'=cmd\r\n"
      "15,Bell,,,,,1845,1845,,,3,\r\n";
  EXPECT_EQ(csv, expected);
  EXPECT_EQ(tool::csv_text(t.raw(), true), "\xEF\xBB\xBF" + expected);
}

// ---- The command

class ExportCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    t.source({"S", "", "", ""});
    t.surname("Bell");
    t.record({static_cast<std::int16_t>(t.name("Ann")), date(1, 1845), 0, word(1, 1, 2), 0});
    t.write();
    gedcom = tool::gedcom_text(t.raw());
  }
  std::string file(std::string_view name = "out.ged") const { return tmp.path(name); }
  ToolRun run(std::vector<std::string> args) {
    args.insert(args.begin(), {"export", t.dir()});
    return run_tool(args);
  }

  TestDb t;
  TempDir tmp;
  std::string gedcom;
};

TEST_F(ExportCommand, WritesANewFileAndReplacesOneOnlyWithForce) {
  ToolRun r = run({file()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "wrote " + file() + ": 1 record, 1 source\n");
  EXPECT_EQ(read_file(file()), gedcom);

  write_file(file(), "mine");
  ::chmod(file().c_str(), 0640);
  r = run({file()});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "vrdtool: error: " + file() +
                       " already exists; use --force to replace it\nusage: vrdtool export "
                       "[--format gedcom|csv] DIR [FILE] [--bom] [--force]\n");
  EXPECT_EQ(read_file(file()), "mine");

  r = run({"--force", file(), "--format", "csv", "--bom"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(file()), tool::csv_text(t.raw(), true));
  struct stat st {};
  ASSERT_EQ(::stat(file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{"out.ged"});  // no temporary file left

  // A link is followed: its target is replaced and the link stays.
  fs::create_symlink(file(), file("link.ged"));
  ASSERT_EQ(run({file("link.ged"), "--force"}).status, 0);
  EXPECT_TRUE(fs::is_symlink(file("link.ged")));
  EXPECT_EQ(read_file(file()), gedcom);
  EXPECT_EQ(entries(tmp.path()), (std::vector<std::string>{"link.ged", "out.ged"}));
}

// A link to nothing is a FILE that exists: refused without --force; with it the link itself
// becomes the file, and what it pointed to is never made.
TEST_F(ExportCommand, ALinkToNothingIsAnExistingFile) {
  fs::create_symlink(file("nowhere.ged"), file("link.ged"));
  ToolRun r = run({file("link.ged")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(file("link.ged") +
                       " already exists (a symbolic link to nothing); use --force to replace it"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(fs::is_symlink(file("link.ged")));
  r = run({file("link.ged"), "--force"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::is_symlink(file("link.ged")));
  EXPECT_EQ(read_file(file("link.ged")), gedcom);
  EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{"link.ged"});
}

// A name of 250 bytes is written, its temporary name within the 255-byte limit; temporary files
// of ended runs beside FILE, in either form, are removed, those of live ones are not.
TEST_F(ExportCommand, LongNamesAndStaleTemporaryFiles) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child), live = std::to_string(::getpid());
  const std::string name(250, 'g');
  const std::string stale[] = {".out.ged.tmp-" + dead + "-0",
                               tool::temporary_prefix(name, "tmp") + dead + "-3"};
  const std::string kept[] = {".out.ged.tmp-" + live + "-0", ".other.ged.tmp-" + dead + "-0"};
  for (const std::string& f : stale) write_file(file(f), "half");
  for (const std::string& f : kept) write_file(file(f), "half");
  ASSERT_EQ(run({file()}).status, 0);
  ToolRun r = run({file(name)});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(file(name)), gedcom);
  std::vector<std::string> expected = {kept[0], kept[1], name, "out.ged"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries(tmp.path()), expected);
}

// A working folder deeper than an absolute path may be: FILE is named relative to it.
TEST_F(ExportCommand, AWorkingFolderTooDeepForAnAbsolutePath) {
  const int back = ::open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(back, 0);
  ASSERT_EQ(::chdir(tmp.path().c_str()), 0);
  const std::string step(200, 'd');
  for (int i = 0; i < 25; ++i) {
    ASSERT_EQ(::mkdir(step.c_str(), 0700), 0);
    ASSERT_EQ(::chdir(step.c_str()), 0);
  }
  const ToolRun r = run_binary({"export", t.dir(), "deep.ged"});
  const std::string written = read_file("deep.ged");
  ASSERT_EQ(::fchdir(back), 0);
  ::close(back);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(written, gedcom);
}

TEST_F(ExportCommand, APipeIsWrittenDirectly) {
  ASSERT_EQ(::mkfifo(file("pipe").c_str(), 0600), 0);
  std::string got;
  std::thread reader([&] { got = read_file(file("pipe")); });
  ToolRun r = run({file("pipe")});
  // Should the export not have opened the pipe, this lets the reader see its end.
  const int fd = ::open(file("pipe").c_str(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
  reader.join();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(got, gedcom);
  EXPECT_TRUE(fs::is_fifo(file("pipe")));
  EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{"pipe"});

  r = run({"/dev/full"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vrdtool: error: cannot write /dev/full: No space left on device\n");
}

TEST_F(ExportCommand, RefusesBadUsageAndWritesNothing) {
  const std::string usage =
      "usage: vrdtool export [--format gedcom|csv] DIR [FILE] [--bom] [--force]\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--format", "xml", file()}, "export: unknown format \"xml\"; use gedcom or csv"},
      {{"--format=\x1b[2J"}, "export: unknown format \"U+001B[2J\"; use gedcom or csv"},
      {{"--format"}, "export: --format needs gedcom or csv"},
      {{file(), "--bom"}, "export: --bom needs --format csv"},
      {{"--force"}, "export: --force needs an output file"},
      {{"-", "--force"}, "export: --force needs an output file"},
      {{file(), "x"}, "export: expected 1 or 2 arguments, got 3"},
      {{tmp.path()}, tmp.path() + " is a folder; give the name of a file"},
  };
  for (const Case& c : cases) {
    ToolRun r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.err, "vrdtool: error: " + c.err + "\n" + usage);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_TRUE(entries(tmp.path()).empty());
}

TEST_F(ExportCommand, RefusesADatabaseThatCannotBeReadWithTheReason) {
  ToolRun r = run_tool({"export", tmp.path("none"), file()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vrdtool: error: " + tmp.path("none") + ": no such file or folder\n");

  r = run({tmp.path("no/out.ged")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vrdtool: error: folder " + tmp.path("no") + " does not exist\n");

  t.remove(db::kNameFile);
  r = run({file()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vrdtool: error: " + t.dir() +
                       "/TAL1C.VRD: no such file (vrdtool check lists every fault)\n");

  t.record({1, date(1, 1845), 0, word(1, 3, 2), 0});  // cites source 3 of 1
  t.write();
  r = run({file(), "--format", "csv"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "vrdtool: error: " + t.dir() +
                "/TAL1A.VRD: record 2 (Bell, Ann): source 3 is past the 1 source (vrdtool check "
                "lists every fault)\n");
  EXPECT_TRUE(entries(tmp.path()).empty());
}

}  // namespace
}  // namespace vrd::test
