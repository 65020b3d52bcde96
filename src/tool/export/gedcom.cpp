#include "tool/export/gedcom.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "db/events.h"
#include "db/format.h"
#include "text/cp437.h"
#include "text/quote.h"
#include "tool/export/dates.h"

namespace vrd::tool {

const char* const kExportVersion = VRD_VERSION;

namespace {

constexpr std::size_t kMaxLine = 255;  // bytes of a line, its LF included
constexpr std::size_t kMaxNameChars = 120;
constexpr std::string_view kFractionSlash = "\u2044";

bool continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Database text as a GEDCOM value: the code page 437 glyphs as UTF-8, "@" doubled.
std::string value_of(std::string_view cp437) {
  std::string out;
  for (char c : text::cp437_to_utf8(cp437)) {
    out += c;
    if (c == '@') out += '@';
  }
  return out;
}

// True when a value may be cut before byte p: not inside a UTF-8 sequence, not between the two
// "@" of an "@@" and, when `clean`, not next to a blank (readers drop blanks at the ends of
// lines) or an "@" (some read a value that starts and ends with "@" as a pointer).
bool cut_allowed(std::string_view v, std::size_t p, bool clean) {
  if (p == 0 || p >= v.size() || continuation(v[p])) return false;
  auto plain = [](char c) { return c != ' ' && c != '@'; };
  if (clean) return plain(v[p - 1]) && plain(v[p]);
  std::size_t ats = 0;  // the "@" just before p; they pair up from the start of their run
  while (ats < p && v[p - 1 - ats] == '@') ++ats;
  return ats % 2 == 0 || v[p] != '@';
}

// Where to cut a value too long for `room` bytes: the last clean place, or, in a long run of
// blanks or "@", the last place at all.
std::size_t cut_point(std::string_view v, std::size_t room) {
  for (bool clean : {true, false}) {
    for (std::size_t p = room; p > 0; --p) {
      if (cut_allowed(v, p, clean)) return p;
    }
  }
  return room;  // not reached: the room holds several whole characters
}

std::size_t characters(std::string_view v) {
  std::size_t n = 0;
  for (char c : v) n += continuation(c) ? 0 : 1;
  return n;
}

// The longest start of `v` of at most `chars` characters and `bytes` bytes, cut where
// cut_allowed lets it.
std::string_view name_part(std::string_view v, std::size_t chars, std::size_t bytes) {
  std::size_t end = 0, n = 0;
  for (std::size_t p = 1; p <= v.size() && p <= bytes; ++p) {
    if (p < v.size() && continuation(v[p])) continue;
    if (++n > chars) break;
    if (p == v.size() || cut_allowed(v, p, false)) end = p;
  }
  return v.substr(0, end);
}

class Lines {
 public:
  void line(int level, std::string_view head, std::string_view value = {}) {
    out_ += std::to_string(level);
    out_ += ' ';
    out_ += head;
    if (!value.empty()) {
      out_ += ' ';
      out_ += value;
    }
    out_ += '\n';
  }

  // A value of any length: what does not fit goes on in CONC lines, one level below the tag's,
  // or at the level of a CONT, which continues the tag above it.
  void text(int level, std::string_view tag, std::string_view value) {
    std::string_view head = tag;
    int at = level;
    for (;;) {
      if (value.size() <= room(at, head)) {
        line(at, head, value);
        return;
      }
      const std::size_t p = cut_point(value, room(at, head));
      line(at, head, value.substr(0, p));
      value.remove_prefix(p);
      at = tag == "CONT" ? level : level + 1;
      head = "CONC";
    }
  }

  // The bytes left for the value of a line "LEVEL TAG VALUE".
  static std::size_t room(int level, std::string_view tag) {
    return kMaxLine - 3 - std::to_string(level).size() - tag.size();
  }

  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

void header(Lines& g) {
  g.line(0, "HEAD");
  g.line(1, "SOUR", "VRDTOOL");
  g.line(2, "VERS", kExportVersion);
  g.line(2, "NAME", "vrdtool");
  g.line(1, "SUBM", "@U1@");
  g.line(1, "GEDC");
  g.line(2, "VERS", "5.5.1");
  g.line(2, "FORM", "LINEAGE-LINKED");
  g.line(1, "CHAR", "UTF-8");
  g.line(0, "@U1@ SUBM");
  g.line(1, "NAME", "vrdtool");
}

// The cross-reference number of record or source n: "n", or "V_n" in volume V of a set.
std::string xref_number(const std::string& volume, long n) {
  return volume.empty() ? std::to_string(n) : volume + "_" + std::to_string(n);
}

void source(Lines& g, const std::string& volume, std::size_t s,
            const std::array<std::string, db::kLinesPerSource>& lines) {
  g.line(0, "@S" + xref_number(volume, static_cast<long>(s)) + "@ SOUR");
  // An empty title or text is left out: readers show an empty TITL as a blank title.
  if (!lines[0].empty()) g.text(1, "TITL", value_of(lines[0]));
  if (std::all_of(lines.begin() + 1, lines.end(), [](const std::string& l) { return l.empty(); })) {
    return;
  }
  g.text(1, "TEXT", value_of(lines[1]));
  for (std::size_t l = 2; l < lines.size(); ++l) g.text(2, "CONT", value_of(lines[l]));
}

// NAME, GIVN and SURN of a record; what had to be cut is added to `note` whole.
void name(Lines& g, const db::DecodedRecord& d, std::vector<std::string>& note) {
  const std::string given = value_of(d.given), surname = value_of(d.surname);
  // Readers split NAME at slashes, so slashes in the texts are written as fraction slashes there.
  auto no_slashes = [](const std::string& v) {
    std::string out;
    for (char c : v) {
      if (c == '/') {
        out += kFractionSlash;
      } else {
        out += c;
      }
    }
    return out;
  };
  const std::string given_name = no_slashes(given), surname_name = no_slashes(surname);
  const std::size_t bytes = Lines::room(1, "NAME") - 3, chars = kMaxNameChars - 3;  // " //"
  const std::string_view s = name_part(surname_name, chars, bytes);
  const std::string_view n = name_part(given_name, chars - characters(s), bytes - s.size());
  g.line(1, "NAME", std::string(n) + (n.empty() ? "/" : " /") + std::string(s) + "/");
  bool given_cut = n.size() < given_name.size(), surname_cut = s.size() < surname_name.size();
  if (!given.empty()) {
    const std::string_view v = name_part(given, kMaxNameChars, Lines::room(2, "GIVN"));
    g.line(2, "GIVN", v);
    given_cut = given_cut || v.size() < given.size();
  }
  if (!surname.empty()) {
    const std::string_view v = name_part(surname, kMaxNameChars, Lines::room(2, "SURN"));
    g.line(2, "SURN", v);
    surname_cut = surname_cut || v.size() < surname.size();
  }
  if (given_cut) note.push_back("Given name: " + given);
  if (surname_cut) note.push_back("Surname: " + surname);
}

void individual(Lines& g, const db::RawDatabase& db, const std::string& volume, long r,
                db::SurnameScan& scan) {
  const db::DecodedRecord d = db::decode_record(db, r, scan);
  std::vector<std::string> note;
  g.line(0, "@I" + xref_number(volume, r) + "@ INDI");
  name(g, d, note);
  // The record number again as the person's own reference, which programs keep when they merge
  // people or give them numbers of their own; in a set, V:N.
  g.line(1, "REFN", volume.empty() ? std::to_string(r) : volume + ":" + std::to_string(r));
  g.line(2, "TYPE", "record");

  const db::EventKind& event = db::kEvents[static_cast<std::size_t>(d.code)];
  g.line(1, event.tag);
  if (!event.type.empty()) g.line(2, "TYPE", event.type);
  const ExportDate date = gedcom_date(d.day, d.month, d.year);
  g.line(2, "DATE", date.date);
  if (!date.as_recorded.empty()) note.push_back("Date as recorded: " + date.as_recorded);
  // The screen shows every month above 12 as "ERROR", so the NOTE keeps the number.
  if (d.month > 12) note.push_back("Month: " + std::to_string(d.month));
  if (!d.second.empty()) note.push_back("Second name: " + value_of(d.second));
  if (d.extra != 0) note.push_back("Extra number: " + std::to_string(d.extra));
  const bool cited = d.source >= 1 && static_cast<std::size_t>(d.source) <= db.sources.size();
  if (d.source != 0 && !cited) note.push_back("Source number: " + std::to_string(d.source));
  if (!note.empty()) {
    std::string text = note[0];
    for (std::size_t i = 1; i < note.size(); ++i) text += "; " + note[i];
    g.text(2, "NOTE", text);
  }
  if (cited) g.line(2, "SOUR", "@S" + xref_number(volume, d.source) + "@");
}

// The sources, then the records, of one database or volume.
void records_of(Lines& g, const db::RawDatabase& db, const std::string& volume) {
  for (std::size_t s = 1; s <= db.sources.size(); ++s) source(g, volume, s, db.sources[s - 1]);
  db::SurnameScan scan;
  for (long r = 1; r <= static_cast<long>(db.records.size()); ++r) {
    individual(g, db, volume, r, scan);
  }
}

}  // namespace

std::string gedcom_text(const db::RawDatabase& db) {
  Lines g;
  header(g);
  records_of(g, db, "");
  g.line(0, "TRLR");
  return g.take();
}

std::string gedcom_set_text(const std::vector<const db::RawDatabase*>& volumes) {
  Lines g;
  header(g);
  for (std::size_t v = 0; v < volumes.size(); ++v)
    records_of(g, *volumes[v], std::to_string(v + 1));
  g.line(0, "TRLR");
  return g.take();
}

}  // namespace vrd::tool
