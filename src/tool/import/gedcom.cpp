#include "tool/import/gedcom.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "db/events.h"
#include "text/ascii.h"
#include "text/cp437.h"
#include "text/error.h"
#include "text/quote.h"
#include "tool/check/rules.h"
#include "tool/import/charset.h"
#include "tool/import/gedcom_date.h"
#include "tool/import/gedcom_tree.h"
#include "tool/import/names.h"

namespace vrd::tool {
namespace {

using Index = std::uint32_t;
constexpr Index kNone = GedcomNode::kNone;

bool is_pointer(std::string_view v) {
  return v.size() > 2 && v.front() == '@' && v.back() == '@' && v.find('@', 1) == v.size() - 1;
}

// GEDCOM 7's pointer to nothing, written where a pointer must stand but none is known.
bool is_void(std::string_view v) {
  return text::ascii_upper(v) == "@VOID@";
}

// The UTF-16 byte order of a file that is UTF-16, if it is: by its byte order mark, else by
// the zero byte beside the "0" of its first line.
std::optional<bool> utf16_big_endian(std::string_view b) {
  if (b.starts_with("\xFF\xFE")) return false;
  if (b.starts_with("\xFE\xFF")) return true;
  if (b.size() >= 2 && b[0] == '0' && b[1] == '\0') return false;
  if (b.size() >= 2 && b[0] == '\0' && b[1] == '0') return true;
  return std::nullopt;
}

// The event code of a level 1 tag under INDI, or nullopt when the mapping does not import it.
// An EVEN is read by its TYPE: the type export writes, or an event letter.
std::optional<int> individual_event(std::string_view tag, std::string_view type) {
  for (int code = 0; code < db::kEventCodes; ++code) {
    const db::EventKind& e = db::kEvents[static_cast<std::size_t>(code)];
    if (tag != "EVEN" && (tag == e.tag || tag == e.also[0] || tag == e.also[1])) return code;
  }
  if (tag != "EVEN") return std::nullopt;
  const std::string t = text::ascii_upper(trimmed(type));
  for (int code = 0; code < db::kEventCodes; ++code) {
    const db::EventKind& e = db::kEvents[static_cast<std::size_t>(code)];
    if (e.tag == "EVEN" && t == text::ascii_upper(e.type)) return code;
  }
  const int code = db::event_code_named(trimmed(type));
  if (code >= 0) return code;
  return std::nullopt;
}

// What a tag the mapping leaves out holds, in a genealogist's words, and after a tab why it is
// left out: the detail the report counts it under.
struct LeftOut {
  std::string_view tag, detail;
};
constexpr LeftOut kLeftOut[] = {
    {"PLAC", "places (PLAC)\tthe record has no place field"},
    {"NOTE", "notes (NOTE)\tthe record has no note field"},
    {"OCCU", "occupations (OCCU)\tno event letter holds them"},
    {"SEX", "sexes (SEX)\tthe record has no sex field"},
    {"NAME", "second names (NAME)\tan individual's first NAME is the one kept"},
    {"ADDR", "addresses (ADDR)\tthe record has no place field"},
    {"AGE", "ages (AGE)\tthe record has no age field"},
    {"CAUS", "causes (CAUS)\tthe record has no note field"},
    {"TYPE", "event types (TYPE)\tthe event letter says what the event is"},
    {"OBJE", "media (OBJE)\tthe database holds text alone"},
    {"EDUC", "education (EDUC)\tno event letter holds it"},
    {"RELI", "religions (RELI)\tthe record has no field for it"},
    {"TITL", "titles (TITL)\tthe record has no field for it"},
    {"NATI", "nationalities (NATI)\tthe record has no field for it"},
    {"DSCR", "descriptions (DSCR)\tthe record has no field for it"},
    {"DIV", "divorces (DIV)\tno event letter holds them"},
    {"ENGA", "engagements (ENGA)\tno event letter holds them"},
    {"ASSO", "associations (ASSO)\tthe record names one person"},
    {"ALIA", "aliases (ALIA)\tthe record names one person"},
    {"EVEN", "other events (EVEN)\ttheir TYPE is no event letter"},
    {"REPO", "repositories (REPO)\ta source is its lines alone"},
    {"SUBM", "submitters (SUBM)\tthe database records no submitter"},
};
// Lines that carry no user data: links and bookkeeping the records do not need.
constexpr std::string_view kBookkeepingTags[] = {"FAMS", "FAMC", "CHAN", "RIN",  "_UID",
                                                 "UID",  "AFN",  "RFN",  "REFN", "_FSFTID"};

// The tags a child's birth is dated by: those read as a birth.
bool is_birth(std::string_view tag) {
  return tag != "EVEN" && individual_event(tag, "") == db::kEventBorn;
}

struct SourceInfo {
  Index node = kNone;     // the SOUR record, or kNone for an inline citation
  std::string_view text;  // an inline citation's text, in the tree
  int line = 0;           // where it is defined or first cited: ties are broken by it
  long cites = 0;
};

struct Birth {
  int day = 0, month = 0, year = 0;
  int source = -1;
};

struct Person {
  Index node = kNone;
  std::string surname, given;  // code page 437
  int source = -1;             // the individual's own citation
  std::optional<Birth> birth;  // the first birth, christening or baptism with a usable date
};

// The volume our export of a volume set gives a record or source in its cross-reference,
// "@I<V>_<N>@" or "@S<V>_<N>@"; 0 for any other.
int volume_of(std::string_view xref) {
  if (xref.size() < 6 || xref.front() != '@' || xref.back() != '@') return 0;
  const std::string_view body = xref.substr(2, xref.size() - 3);
  const std::size_t bar = body.find('_');
  if (bar == 0 || bar == std::string_view::npos || bar > 5 || bar + 1 == body.size() ||
      body.find_first_not_of("0123456789_") != std::string_view::npos ||
      body.find('_', bar + 1) != std::string_view::npos) {
    return 0;
  }
  return std::stoi(std::string(body.substr(0, bar)));
}

// The parts of a NOTE our export writes, "Label: value" joined by "; ".
struct OurNote {
  std::optional<std::string> given, surname, second, date;
  int month = 0, extra = 0;
};

OurNote read_our_note(std::string_view note) {
  // The labels our export writes; a part starts at the start of the note or after "; ", in any
  // order, and a part with a label not read here still ends the one before it.
  static constexpr std::string_view kLabels[] = {
      "Given name: ",   "Surname: ",       "Month: ",           "Second name: ",
      "Extra number: ", "Source number: ", "Date as recorded: "};
  auto label_at = [&](std::size_t p) -> int {
    for (std::size_t k = 0; k < std::size(kLabels); ++k) {
      if (note.substr(p).starts_with(kLabels[k])) return static_cast<int>(k);
    }
    return -1;
  };
  std::vector<std::pair<std::size_t, int>> parts;  // where a label starts, which
  if (label_at(0) >= 0) parts.emplace_back(0, label_at(0));
  for (std::size_t p = note.find("; "); p != std::string_view::npos; p = note.find("; ", p + 1)) {
    if (const int k = label_at(p + 2); k >= 0) parts.emplace_back(p + 2, k);
  }
  OurNote n;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto [start, k] = parts[i];
    const std::size_t from = start + kLabels[static_cast<std::size_t>(k)].size();
    const std::size_t end = i + 1 < parts.size() ? parts[i + 1].first - 2 : note.size();
    const std::string v(note.substr(from, end - from));
    switch (k) {
      case 0:
        n.given = v;
        break;
      case 1:
        n.surname = v;
        break;
      case 2:
        n.month = std::atoi(v.c_str());
        break;
      case 3:
        n.second = v;
        break;
      case 4:
        n.extra = std::atoi(v.c_str());
        break;
      case 6:
        n.date = v;
        break;
      default:
        break;
    }
  }
  return n;
}

class GedcomImport {
 public:
  GedcomImport(std::string bytes, const std::string& label, ImportReport& report, bool keep_case,
               const DateOptions& dates)
      : label_(label),
        report_(report),
        tree_(prepare(std::move(bytes)), label, report),
        dates_(dates),
        names_(report, out_.text, keep_case) {}

  Imported run();
  // The line of the record being imported, for a message; 0 before and after.
  int reading() const { return reading_; }

 private:
  std::string prepare(std::string bytes);
  void choose_charset();
  std::string utf8(std::string_view bytes) { return decoder_->utf8(bytes, report_, at(0)); }
  std::string cp437(std::string_view bytes) { return names_.text(utf8(bytes)); }
  Place at(int line) const { return input_place(label_, line); }
  // A line as an example: its tag and the start of its value, decoded.
  std::string what(const GedcomNode& n) {
    std::string v;
    if (!n.value.empty()) v = " " + decoder_->utf8(n.value.substr(0, 60), quiet_, at(0));
    return std::string(tree_.tag(n)) + v;
  }
  // A note about a line: its place and example are made only when the report keeps them.
  void note(ReportKind kind, const GedcomNode& n, std::string_view detail = {}) {
    if (report_.keeps(kind, detail)) {
      report_.add(kind, at(n.line), what(n), detail);
    } else {
      report_.counted(kind, detail);
    }
  }

  void read_person(Index node);
  void read_family(Index node);
  const Person* person_at(Index pointer);
  void name_of(Index node, Person& p);
  void not_imported(Index node, std::string_view parent);
  void event_details(Index event);
  int cite(Index node);
  int source_for_record(Index node);
  int inline_source(std::string_view text, int line);
  std::optional<DateRead> date_of(Index event);
  void add_record(int line, const Person& p, const DateRead& d, int code, std::string second,
                  int source, int extra = 0);
  void finish_sources();
  std::array<std::string, db::kLinesPerSource> source_lines(const SourceInfo& s);

  std::string label_;
  ImportReport& report_;
  bool utf16_ = false, bom_utf8_ = false;
  long broken_utf16_ = 0;
  GedcomTree tree_;
  DateOptions dates_;
  bool ours_ = false;
  std::optional<Decoder> decoder_;
  Findings unused_;
  ImportReport quiet_{unused_};  // for decoding examples, whose bytes are reported already
  Imported out_;
  ImportNames names_;
  std::unordered_map<std::string_view, Index> indi_, sour_, fam_;
  // Each FAMC line with the family it names and its individual, by family and then in file
  // order: links the family's CHIL lines may lack.
  struct FamcLink {
    Index family, child, line;
  };
  std::vector<FamcLink> famc_;
  // The FAMC links of `family`: [first, last).
  std::pair<std::vector<FamcLink>::const_iterator, std::vector<FamcLink>::const_iterator> famc_of(
      Index family) const {
    return std::equal_range(
        famc_.begin(), famc_.end(), FamcLink{family, kNone, kNone},
        [](const FamcLink& a, const FamcLink& b) { return a.family < b.family; });
  }
  std::unordered_map<std::string_view, int> source_of_record_;
  std::unordered_map<std::string_view, int> source_of_text_;  // texts in the tree
  std::vector<SourceInfo> sources_;
  std::vector<Person> people_;
  std::unordered_map<Index, std::size_t> person_of_node_;
  std::vector<int> cited_;  // beside each row of out_.source.rows: its source index, or -1
  // Our export of a volume set: beside each row and each of sources_, its volume (0: none).
  std::vector<int> row_volume_, source_volume_;
  int reading_ = 0;
};

std::string GedcomImport::prepare(std::string bytes) {
  if (std::optional<bool> big = utf16_big_endian(bytes)) {
    utf16_ = true;
    std::string_view b = bytes;
    if (b.starts_with("\xFF\xFE") || b.starts_with("\xFE\xFF")) b.remove_prefix(2);
    std::string text = utf16_to_utf8(b, *big, broken_utf16_);
    if (text.size() > kMaxImportBytes) {
      throw text::Error(text::ErrorKind::kData, label_,
                        "UTF-16 that is " + std::to_string(text.size()) +
                            " bytes of UTF-8; at most " + std::to_string(kMaxImportBytes) +
                            " are read");
    }
    return text;
  }
  bom_utf8_ = std::string_view(bytes).starts_with("\xEF\xBB\xBF");
  return bytes;
}

void GedcomImport::choose_charset() {
  std::string_view char_value;
  if (!tree_.records().empty() && tree_.tag(tree_.node(tree_.records()[0])) == "HEAD") {
    const Index head = tree_.records()[0];
    char_value = tree_.value_of(head, "CHAR");
    ours_ = tree_.value_of(head, "SOUR") == "VRDTOOL";
    if (ours_) names_.read_as_written();
  }
  bool valid = true;
  ByteEvidence evidence;
  for (const GedcomNode& n : tree_.nodes()) {
    evidence.add(n.value);
    if (valid && !valid_utf8(n.value)) valid = false;
  }
  const bool high = evidence.high > 0;
  Charset cs = Charset::kUtf8;
  const std::optional<Charset> named = charset_named(trimmed(char_value));
  auto fallback = [&](const std::string& why) {
    cs = valid ? Charset::kUtf8 : Charset::kCp1252;
    report_.add(ReportKind::kCharset, at(0), why + "; read as " + std::string(charset_name(cs)));
  };
  if (utf16_ || bom_utf8_) {
    cs = Charset::kUtf8;  // the byte order mark wins over CHAR
    if (!valid) fallback("the file is UTF-8 by its byte order mark but holds bytes that are not");
  } else if (!named) {
    if (char_value.empty()) {
      if (high && !(valid && tree_.version().starts_with("7"))) fallback("no CHAR in the header");
      cs = valid ? Charset::kUtf8 : Charset::kCp1252;
    } else {
      fallback("unknown CHAR " + text::quoted(char_value));
    }
  } else if (*named == Charset::kUtf8 && !valid) {
    fallback("CHAR says UTF-8 but the bytes are not UTF-8");
  } else if (*named == Charset::kAscii && high) {
    fallback("CHAR says ASCII but bytes above 127 stand in the file");
  } else if (const std::optional<Charset> shown = charset_shown(*named, valid, evidence)) {
    cs = *shown;
    report_.add(ReportKind::kCharset, at(0),
                "CHAR says " + std::string(charset_name(*named)) + " but the bytes are " +
                    std::string(charset_name(cs)) + "; read as " + std::string(charset_name(cs)));
  } else {
    cs = *named;
  }
  decoder_.emplace(cs);
  out_.format = "GEDCOM" + (tree_.version().empty() ? std::string() : " " + tree_.version()) +
                ", " + (utf16_ ? std::string("UTF-16") : std::string(charset_name(cs)));
  if (broken_utf16_ > 0) {
    report_.add(ReportKind::kBrokenUtf16, at(0),
                std::to_string(broken_utf16_) +
                    " UTF-16 code units without their other half, read as U+FFFD");
  }
}

// A line the mapping does not use, counted by what it holds: under `parent` ("INDI", "FAM", an
// event tag), or a record of its own when `parent` is empty.
void GedcomImport::not_imported(Index node, std::string_view parent) {
  const GedcomNode& n = tree_.node(node);
  const std::string_view tag = tree_.tag(n);
  if (std::find(std::begin(kBookkeepingTags), std::end(kBookkeepingTags), tag) !=
      std::end(kBookkeepingTags)) {
    note(ReportKind::kBookkeeping, n, tag);
    return;
  }
  for (const LeftOut& l : kLeftOut) {
    if (l.tag != tag) continue;
    if (parent.empty() && (tag == "NOTE" || tag == "OBJE")) {
      note(ReportKind::kNotImported, n,
           tag == "NOTE" ? "note records (NOTE)\tthe record has no note field"
                         : "media records (OBJE)\tthe database holds text alone");
    } else if (const std::string type =
                   tag == "NAME" ? trimmed(utf8(tree_.value_of(node, "TYPE"))) : std::string();
               !type.empty()) {
      note(ReportKind::kNotImported, n,
           "second names (NAME, TYPE " + type + ")\t" +
               std::string(l.detail.substr(l.detail.find('\t') + 1)));
    } else {
      note(ReportKind::kNotImported, n, l.detail);
    }
    return;
  }
  const std::string where = parent.empty() ? "records" : "under " + std::string(parent);
  note(ReportKind::kNotImported, n,
       (tag.starts_with("_") ? "custom tag " : "tag ") + std::string(tag) + " " + where +
           "\tthe mapping has no place for it");
}

// The lines under an imported event that the record cannot hold (PLAC, NOTE, AGE, ...).
void GedcomImport::event_details(Index event) {
  for (Index c = tree_.node(event).first_child; c != kNone; c = tree_.node(c).next_sibling) {
    const std::string_view tag = tree_.tag(tree_.node(c));
    if (tag == "DATE" || tag == "SOUR" || tag == "PAGE") continue;
    if (tag == "TYPE" && tree_.tag(tree_.node(event)) == "EVEN") continue;
    if (ours_ && tag == "NOTE") continue;  // our export's NOTE is read
    not_imported(c, tree_.tag(tree_.node(event)));
  }
}

int GedcomImport::source_for_record(Index node) {
  const GedcomNode& n = tree_.node(node);
  auto [it, fresh] =
      source_of_record_.try_emplace(tree_.xref(n), static_cast<int>(sources_.size()));
  if (fresh) {
    sources_.push_back({node, "", n.line, 0});
    source_volume_.push_back(ours_ ? volume_of(tree_.xref(n)) : 0);
  }
  return it->second;
}

int GedcomImport::inline_source(std::string_view text, int line) {
  auto [it, fresh] = source_of_text_.try_emplace(text, static_cast<int>(sources_.size()));
  if (fresh) {
    sources_.push_back({kNone, text, line, 0});
    source_volume_.push_back(0);
  }
  return it->second;
}

// The first SOUR under `node`: a SOUR record, or an inline citation; -1 for none.
int GedcomImport::cite(Index node) {
  const Index s = tree_.first(node, "SOUR");
  if (s == kNone) return -1;
  const GedcomNode& n = tree_.node(s);
  if (is_void(n.value)) return -1;
  if (!is_pointer(n.value)) {
    if (trimmed(n.value).empty()) return -1;
    return inline_source(n.value, n.line);
  }
  auto it = sour_.find(n.value);
  if (it == sour_.end()) {
    report_.add(ReportKind::kPointer, at(n.line),
                "SOUR " + text::quoted(n.value) + " names no SOUR record; not cited");
    return -1;
  }
  return source_for_record(it->second);
}

std::optional<DateRead> GedcomImport::date_of(Index event) {
  const GedcomNode& e = tree_.node(event);
  const Index date = tree_.first(event, "DATE");
  DateOptions options = dates_;
  options.ours = ours_;
  DateRead d = read_date(date == kNone ? "" : utf8(tree_.node(date).value), options);
  if (!d.usable) {
    if (d.skipped == "unreadable date" || d.skipped == "day 0 or past 31") {
      report_.add(ReportKind::kUnreadableDate, at(e.line),
                  std::string(tree_.tag(e)) + " skipped: " + d.skipped + " " +
                      text::quoted(utf8(tree_.node(date).value)),
                  d.skipped);
    } else if (report_.keeps(ReportKind::kEventSkipped, d.skipped)) {
      report_.add(ReportKind::kEventSkipped, at(e.line),
                  date == kNone ? what(e) : what(e) + ", " + what(tree_.node(date)), d.skipped);
    } else {
      report_.counted(ReportKind::kEventSkipped, d.skipped);
    }
    return std::nullopt;
  }
  for (const std::string& q : d.dropped) note(ReportKind::kQualifierDropped, tree_.node(date), q);
  for (const std::string& how : d.read_as) note(ReportKind::kDateReadAs, tree_.node(date), how);
  return d;
}

void GedcomImport::name_of(Index node, Person& p) {
  const Index name = tree_.first(node, "NAME");
  std::string surname, given;
  if (name != kNone) {
    const std::string full = utf8(tree_.node(name).value);
    const Index surn = tree_.first(name, "SURN"), givn = tree_.first(name, "GIVN");
    if (ours_) {
      if (surn != kNone) surname = utf8(tree_.node(surn).value);
      if (givn != kNone) given = utf8(tree_.node(givn).value);
    } else {
      const std::size_t a = full.find('/');
      const std::size_t b = a == std::string::npos ? a : full.find('/', a + 1);
      std::string outside = full;
      if (a != std::string::npos) {
        const std::size_t end = b == std::string::npos ? full.size() : b;
        surname = trimmed(full.substr(a + 1, end - a - 1));
        outside = full.substr(0, a) + " " + (end < full.size() ? full.substr(end + 1) : "");
      }
      if (surn != kNone) {
        const std::string s = utf8(tree_.node(surn).value);
        const std::size_t comma = s.find(',');
        surname = trimmed(s.substr(0, comma));
        // Further surnames: after a comma (5.5.1), or in SURN lines of their own (7.0).
        if (comma != std::string::npos) {
          note(ReportKind::kFurtherSurnames, tree_.node(surn));
        } else if (const std::vector<Index> all = tree_.children(name, "SURN"); all.size() > 1) {
          note(ReportKind::kFurtherSurnames, tree_.node(all[1]));
        }
      }
      if (givn != kNone) {
        given = trimmed(utf8(tree_.node(givn).value));
      } else {
        const std::string nsfx = trimmed(utf8(tree_.value_of(name, "NSFX")));
        std::string words;
        std::size_t i = 0;
        while (i < outside.size()) {
          while (i < outside.size() && (outside[i] == ' ' || outside[i] == '\t')) ++i;
          const std::size_t s = i;
          while (i < outside.size() && outside[i] != ' ' && outside[i] != '\t') ++i;
          if (i == s) break;
          const std::string w = outside.substr(s, i - s);
          if (!nsfx.empty() && w == nsfx) continue;
          words += (words.empty() ? "" : " ") + w;
        }
        given = words;
      }
    }
  }
  const Place place = at(tree_.node(name == kNone ? node : name).line);
  p.surname = names_.surname(surname, place);
  p.given = names_.given(given, place);
  if (p.surname.empty()) {
    note(ReportKind::kNoSurname, tree_.node(node));
    p.surname = kNoSurname;
  }
}

void GedcomImport::add_record(int line, const Person& p, const DateRead& d, int code,
                              std::string second, int source, int extra) {
  EventRow r;
  r.line = line;
  r.surname = p.surname;
  r.has_event = true;
  r.given.present = !p.given.empty();
  r.second.present = !second.empty();
  r.given.text = p.given;
  r.second.text = std::move(second);
  r.day = d.day;
  r.month = d.month;
  r.year = d.year;
  r.event = code;
  r.extra = extra;
  if (source >= 0) ++sources_[static_cast<std::size_t>(source)].cites;
  out_.source.rows.push_back(std::move(r));
  cited_.push_back(source);
  row_volume_.push_back(ours_ && p.node != kNone ? volume_of(tree_.xref(tree_.node(p.node))) : 0);
}

void GedcomImport::read_person(Index node) {
  Person& p = people_[person_of_node_.at(node)];
  name_of(node, p);
  p.source = cite(node);
  for (Index c = tree_.node(node).first_child; c != kNone; c = tree_.node(c).next_sibling) {
    const GedcomNode& e = tree_.node(c);
    if (tree_.tag(e) == "SOUR" || tree_.tag(e) == "FAMC") continue;  // FAMC: read by the families
    if (tree_.tag(e) == "NAME" && c == tree_.first(node, "NAME")) continue;
    if (ours_ && tree_.tag(e) == "REFN") continue;  // the record number, which the order keeps
    const std::optional<int> code = individual_event(tree_.tag(e), utf8(tree_.value_of(c, "TYPE")));
    if (!code) {
      not_imported(c, "INDI");
      continue;
    }
    ++out_.events;
    event_details(c);
    const std::optional<DateRead> d = date_of(c);
    if (!d) continue;
    int source = cite(c);
    if (source < 0) source = p.source;
    if (is_birth(tree_.tag(e)) && !p.birth) p.birth = Birth{d->day, d->month, d->year, source};
    if (!ours_) {
      add_record(e.line, p, *d, *code, "", source);
      continue;
    }
    DateRead date = *d;
    Person named = p;
    const OurNote note = read_our_note(cp437(tree_.value_of(c, "NOTE")));
    // The date as recorded wins over DATE, which holds only the part of it that is a date; a
    // month above 12 is in its own part.
    if (note.date) {
      if (const DateRead recorded = read_recorded_date(*note.date); recorded.usable) {
        date.day = recorded.day;
        date.month = recorded.month;
        date.year = recorded.year;
      }
    }
    if (note.month > 0) date.month = note.month;
    if (note.given) named.given = *note.given;
    // The whole of a surname the export had to cut; one that holds nothing keeps SURN's.
    if (note.surname && !trimmed(*note.surname).empty()) named.surname = *note.surname;
    add_record(e.line, named, date, *code, note.second.value_or(""), source, note.extra);
  }
}

// The individual a HUSB, WIFE, CHIL or FAMC line points to; nullptr for @VOID@ and, with a warning,
// for a pointer to no individual.
const Person* GedcomImport::person_at(Index pointer) {
  const GedcomNode& n = tree_.node(pointer);
  if (is_void(n.value)) return nullptr;
  auto it = indi_.find(n.value);
  if (it == indi_.end()) {
    report_.add(ReportKind::kPointer, at(n.line),
                std::string(tree_.tag(n)) + " " + text::quoted(n.value) +
                    " names no INDI record; left out");
    return nullptr;
  }
  return &people_[person_of_node_.at(it->second)];
}

void GedcomImport::read_family(Index node) {
  ++out_.families;
  const GedcomNode& f = tree_.node(node);
  // Every HUSB, then every WIFE, each person once.
  std::vector<const Person*> spouses;
  std::unordered_set<const Person*> linked;  // spouses, then children, met so far
  for (std::string_view role : {"HUSB", "WIFE"}) {
    for (Index c : tree_.children(node, role)) {
      const Person* p = person_at(c);
      if (p && linked.insert(p).second) spouses.push_back(p);
    }
  }
  linked.clear();
  // A family's spouses times its marriages and children can make far more records than the file
  // has lines (a tree has some 7 lines a record); past one record a line kept, the file is
  // refused at the record that passes it, before more are made, so that the records stay a
  // multiple of the file's lines. Past what one database holds, they become a volume set.
  auto room = [&](int line) {
    if (out_.source.rows.size() < tree_.nodes().size()) return;
    throw text::Error(text::ErrorKind::kData, label_ + ":" + std::to_string(line),
                      "more records than the file's " + std::to_string(tree_.nodes().size()) +
                          " lines at levels 0 to 2; a family's spouses times its marriages "
                          "and children make at most one a line");
  };
  const int family_source = cite(node);
  // The children by CHIL, then those whose FAMC alone names the family, each once; with the line
  // that links them.
  std::vector<std::pair<const Person*, Index>> children;
  auto add_child = [&](const Person* child, Index line) {
    if (child && linked.insert(child).second) children.emplace_back(child, line);
  };
  for (Index c = f.first_child; c != kNone; c = tree_.node(c).next_sibling) {
    const GedcomNode& e = tree_.node(c);
    if (tree_.tag(e) == "CHIL") {
      add_child(person_at(c), c);
    } else if (tree_.tag(e) == "MARR") {
      ++out_.events;
      event_details(c);
      const std::optional<DateRead> d = date_of(c);
      if (!d) continue;
      const int marr_source = cite(c);
      if (spouses.empty()) note(ReportKind::kMarriageNoSpouses, e);
      for (const Person* self : spouses) {
        const int source = marr_source >= 0     ? marr_source
                           : family_source >= 0 ? family_source
                                                : self->source;
        // The other spouse: with three or more, the first other one.
        const Person* other = nullptr;
        for (const Person* s : spouses) {
          if (s != self) {
            other = s;
            break;
          }
        }
        room(e.line);
        add_record(e.line, *self, *d, db::kEventMarried, other ? other->given : "", source);
      }
    } else if (tree_.tag(e) != "HUSB" && tree_.tag(e) != "WIFE" && tree_.tag(e) != "SOUR") {
      not_imported(c, "FAM");
    }
  }
  for (auto [it, end] = famc_of(node); it != end; ++it) {
    add_child(&people_[person_of_node_.at(it->child)], it->line);
  }
  for (const auto& [child, line] : children) {
    if (!child->birth) {
      note(ReportKind::kParentageSkipped, tree_.node(line),
           "child without a dated birth, christening or baptism");
      continue;
    }
    if (spouses.empty()) {
      note(ReportKind::kParentageSkipped, tree_.node(line), "family without parents");
      continue;
    }
    for (const Person* parent : spouses) {
      const int source = child->birth->source >= 0 ? child->birth->source
                         : family_source >= 0      ? family_source
                                                   : parent->source;
      DateRead date;
      date.day = child->birth->day;
      date.month = child->birth->month;
      date.year = child->birth->year;
      room(tree_.node(line).line);
      add_record(tree_.node(line).line, *parent, date, db::kEventParented, child->given, source);
    }
  }
}

std::array<std::string, db::kLinesPerSource> GedcomImport::source_lines(const SourceInfo& s) {
  std::array<std::string, db::kLinesPerSource> lines;
  // Each line of a value (its CONT lines) on its own, so that no line end becomes a blank.
  auto lines_of = [&](std::string_view v) {
    std::vector<std::string> out;
    const std::string u = utf8(v);
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = u.find('\n', start);
      out.push_back(names_.text(std::string_view(u).substr(start, end - start)));
      if (end == std::string::npos) return out;
      start = end + 1;
    }
  };
  auto one_line = [&](std::string_view v) {
    std::string joined;
    for (const std::string& l : lines_of(v)) joined += (joined.empty() ? "" : " ") + l;
    return trimmed(joined);
  };
  if (s.node == kNone) {
    lines[0] = one_line(s.text);
  } else if (ours_) {
    lines[0] = lines_of(tree_.value_of(s.node, "TITL"))[0];
    const std::vector<std::string> text = lines_of(tree_.value_of(s.node, "TEXT"));
    for (std::size_t k = 1; k < lines.size() && k - 1 < text.size(); ++k) lines[k] = text[k - 1];
  } else {
    std::string_view title = tree_.value_of(s.node, "TITL");
    if (trimmed(title).empty()) title = tree_.value_of(s.node, "ABBR");
    lines[0] = one_line(title);
    lines[1] = one_line(tree_.value_of(s.node, "AUTH"));
    lines[2] = one_line(tree_.value_of(s.node, "PUBL"));
    lines[3] = trimmed(lines_of(tree_.value_of(s.node, "TEXT"))[0]);
  }
  for (std::string& l : lines) {
    l = fit_text(l, db::kMaxSourceLineChars, "source line", at(s.line), report_);
  }
  return lines;
}

void GedcomImport::finish_sources() {
  // Numbered by how many records cite them, most first, ties in file order; ours keep theirs.
  std::vector<std::size_t> order(sources_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (!ours_) {
    std::vector<long> cites;
    std::vector<int> lines;
    for (const SourceInfo& s : sources_) {
      cites.push_back(s.cites);
      lines.push_back(s.line);
    }
    order = source_order(cites, lines);
  }
  // Our export of a volume set: sources numbered within their volumes, each row in its own.
  const bool set = std::any_of(row_volume_.begin(), row_volume_.end(), [](int v) { return v > 0; });
  std::map<int, int> in_volume;  // sources so far, by volume
  std::vector<int> number(sources_.size(), 0);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const SourceInfo& s = sources_[static_cast<std::size_t>(order[k])];
    if (set) {
      const int v = source_volume_[static_cast<std::size_t>(order[k])];
      number[static_cast<std::size_t>(order[k])] = ++in_volume[v];
      out_.source.sources.push_back({s.line, source_lines(s)});
      out_.source_volume.push_back(v);
      continue;
    }
    // Every source is numbered: a volume set cites them all, one database the first 99
    // (leave_out_citations_past).
    number[static_cast<std::size_t>(order[k])] = static_cast<int>(k) + 1;
    out_.source.sources.push_back({s.line, source_lines(s)});
  }
  if (set) out_.row_volume = row_volume_;
  if (out_.source.sources.empty()) {
    out_.source.sources.push_back(placeholder_source(label_));
  }
  RowFitter fitter(label_);
  for (std::size_t i = 0; i < cited_.size(); ++i) {
    EventRow& row = out_.source.rows[i];
    if (cited_[i] >= 0) row.source = number[static_cast<std::size_t>(cited_[i])];
    // Our export's NOTE (the date as recorded, a month above 12, the extra number, the names)
    // can give any numbers and lengths, so every row is fitted here, once its source is known.
    fitter.fit(row, report_, names_.written_of(row.surname));
    judge_date(row.day, row.month, row.year, at(row.line), report_.findings());
  }
  // A set's volumes are judged as they are built, and so are more sources than one database's
  // records can cite once the rest are left out.
  const std::size_t n = out_.source.sources.size();
  if (set || n > static_cast<std::size_t>(db::kMaxCitedSource)) return;
  judge_source_count(
      static_cast<long>(n),
      input_place(label_, n > db::kMaxSources ? out_.source.sources[db::kMaxSources].line : 0),
      report_.findings());
}

Imported GedcomImport::run() {
  choose_charset();
  const auto& records = tree_.records();
  for (Index r : records) {
    const GedcomNode& n = tree_.node(r);
    if (tree_.tag(n) == "INDI" && !tree_.xref(n).empty()) {
      indi_.emplace(tree_.xref(n), r);
      person_of_node_.emplace(r, people_.size());
      people_.push_back({r, "", "", -1, std::nullopt});
    } else if (tree_.tag(n) == "SOUR" && !tree_.xref(n).empty()) {
      sour_.emplace(tree_.xref(n), r);
      if (ours_) source_for_record(r);  // ours keep every source, cited or not, in order
    } else if (tree_.tag(n) == "FAM" && !tree_.xref(n).empty()) {
      fam_.emplace(tree_.xref(n), r);
    }
  }
  // A child's FAMC links it to the family as a CHIL line would.
  for (Index r : records) {
    const GedcomNode& n = tree_.node(r);
    if (tree_.tag(n) != "INDI" || tree_.xref(n).empty()) continue;
    for (Index c : tree_.children(r, "FAMC")) {
      const GedcomNode& link = tree_.node(c);
      if (is_void(link.value)) continue;
      const auto family = fam_.find(link.value);
      if (family == fam_.end()) {
        report_.add(ReportKind::kPointer, at(link.line),
                    "FAMC " + text::quoted(link.value) + " names no FAM record; left out");
        continue;
      }
      famc_.push_back({family->second, r, c});
    }
  }
  std::stable_sort(famc_.begin(), famc_.end(),
                   [](const FamcLink& a, const FamcLink& b) { return a.family < b.family; });
  // Room for the most records the tree can give, so the rows are not copied as they grow.
  // A family's MARR, CHIL and FAMC lines give a record for each of its spouses.
  std::size_t most = 0;
  for (Index r : records) {
    const std::string_view kind = tree_.tag(tree_.node(r));
    if (kind != "INDI" && kind != "FAM") continue;
    std::size_t spouses = 0, links = 0;
    for (Index c = tree_.node(r).first_child; c != kNone; c = tree_.node(c).next_sibling) {
      const std::string_view tag = tree_.tag(tree_.node(c));
      if (kind == "FAM") {
        spouses += tag == "HUSB" || tag == "WIFE" ? 1 : 0;
        links += tag == "MARR" || tag == "CHIL" ? 1 : 0;
      } else if (individual_event(tag, "Marriage")) {
        ++most;
      }
    }
    if (kind == "FAM") {
      const auto [first, last] = famc_of(r);
      links += static_cast<std::size_t>(last - first);
    }
    most += spouses * links;
  }
  // A hint only: past one database's records, the rows grow as they come.
  most = std::min(most, static_cast<std::size_t>(db::kMaxCount));
  out_.source.rows.reserve(most);
  cited_.reserve(most);
  for (Index r : records) {
    const GedcomNode& n = tree_.node(r);
    reading_ = n.line;
    if (tree_.tag(n) == "INDI" && !tree_.xref(n).empty()) {
      ++out_.individuals;
      read_person(r);
    }
  }
  for (Index r : records) {
    const GedcomNode& n = tree_.node(r);
    reading_ = n.line;
    if (tree_.tag(n) == "FAM") {
      read_family(r);
    } else if (tree_.tag(n) != "INDI" && tree_.tag(n) != "SOUR" && tree_.tag(n) != "HEAD" &&
               tree_.tag(n) != "TRLR") {
      not_imported(r, "");
    }
  }
  reading_ = 0;
  finish_sources();
  out_.written_order = ours_;
  return std::move(out_);
}

}  // namespace

bool looks_like_gedcom(std::string_view b) {
  std::string head;
  if (std::optional<bool> big = utf16_big_endian(b)) {
    std::string_view s = b.substr(0, 64);
    if (s.starts_with("\xFF\xFE") || s.starts_with("\xFE\xFF")) s.remove_prefix(2);
    long broken = 0;
    head = utf16_to_utf8(s, *big, broken);
  } else {
    head = std::string(b.substr(0, 32));
    if (std::string_view(head).starts_with("\xEF\xBB\xBF")) head.erase(0, 3);
  }
  std::size_t i = head.find_first_not_of(" \t\r\n");  // blank lines before it are skipped
  if (i == std::string::npos || head[i] != '0') return false;
  i = head.find_first_not_of(" \t", i + 1);
  return i != std::string::npos && i > head.find('0') + 1 && head.compare(i, 4, "HEAD") == 0 &&
         (i + 4 == head.size() ||
          std::string_view(" \t\r\n").find(head[i + 4]) != std::string_view::npos);
}

Imported import_gedcom(std::string bytes, const std::string& label, ImportReport& report,
                       bool keep_case, const DateOptions& dates) {
  GedcomImport im(std::move(bytes), label, report, keep_case, dates);
  try {
    return im.run();
  } catch (const std::bad_alloc&) {
    const int line = im.reading();
    throw text::Error(text::ErrorKind::kInternal,
                      line > 0 ? label + ":" + std::to_string(line) : label,
                      line > 0 ? "out of memory importing the record on this line"
                               : "out of memory importing it");
  }
}

}  // namespace vrd::tool
