#include "tool/source/build.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>

#include "db/format.h"
#include "db/packed.h"
#include "search/soundalike/soundalike.h"
#include "text/quote.h"
#include "tool/check/check.h"
#include "tool/check/rules.h"

namespace vrd::tool {
namespace {

constexpr std::size_t kMaxCount = db::kMaxCount;
// Findings in the database made sort after those of the source files.
constexpr int kMadeRank = 100;

// Where a text was first met, for its messages.
struct Origin {
  Place place;
  const char* what;  // "surname", "given name", ...
};

using Index = std::map<std::string, Origin>;  // ordered by code page 437 bytes

// Adds a text, its origin made only when the text is new (`at` makes its place); false once the
// index holds more than 32767 texts (reported once).
template <typename MakePlace>
bool add(Index& index, const std::string& text, const MakePlace& at, const char* what,
         const char* plural, Findings& findings) {
  if (index.find(text) != index.end()) return index.size() <= kMaxCount;
  const Origin& origin = index.try_emplace(text, Origin{at(), what}).first->second;
  if (index.size() == kMaxCount + 1) {
    findings.error(origin.place, "too many",
                   std::string("more than ") + std::to_string(kMaxCount) + " " + plural);
    return false;
  }
  return index.size() <= kMaxCount;
}

void check_packs(const Index& index, db::PackTarget target, Findings& findings) {
  for (const auto& [text, o] : index) {
    if (const std::string fault = db::unstorable(o.what, text, target); !fault.empty()) {
      findings.error(o.place, "unwritable text", fault);
    }
  }
}

// 1-based numbers in sorted order, looked up by text.
std::unordered_map<std::string_view, std::int16_t> numbered(const Index& index) {
  std::unordered_map<std::string_view, std::int16_t> n;
  n.reserve(index.size());
  for (const auto& entry : index) n.emplace(entry.first, static_cast<std::int16_t>(n.size() + 1));
  return n;
}

void check_source_lines(const std::vector<SourceGroup>& sources, const SourceLabels& labels,
                        Findings& findings) {
  for (const SourceGroup& g : sources) {
    for (std::size_t k = 0; k < g.lines.size(); ++k) {
      const std::string fault =
          db::unstorable("source line " + std::to_string(k + 1), g.lines[k], db::PackTarget::kLine);
      if (!fault.empty()) {
        findings.error(source_place(kSourcesRank, labels.sources, g.line + static_cast<int>(k)),
                       "unwritable text", fault);
      }
    }
  }
}

}  // namespace

std::optional<db::RawDatabase> build_database(const Source& source, const SourceLabels& labels,
                                              Findings& findings) {
  // Lines left out for their errors would make follow-on findings of the counts and the order.
  const bool parsed = findings.errors() == 0;
  Index surnames, names;
  std::size_t record_count = 0;
  for (const EventRow& r : source.rows) {
    // The place is made only for a text met first or a finding: most rows repeat their texts.
    auto at = [&] { return source_place(kEventsRank, labels.events, r.line); };
    add(surnames, r.surname, at, "surname", "surnames", findings);
    if (!r.has_event) continue;
    if (++record_count == kMaxCount + 1) {
      findings.error(at(), "too many", "more than " + std::to_string(kMaxCount) + " records");
    }
    if (r.given.present) add(names, r.given.text, at, "given name", "names", findings);
    if (r.second.present) add(names, r.second.text, at, "second name", "names", findings);
  }
  for (const NameRow& n : source.names) {
    add(
        names, n.text, [&] { return source_place(kNamesRank, labels.names, n.line); }, "name",
        "names", findings);
  }
  if (record_count == 0 && parsed) {
    findings.error(source_place(kEventsRank, labels.events, 0), "no records",
                   "no records; at least one is needed");
  }
  check_packs(surnames, db::PackTarget::kSurname, findings);
  check_packs(names, db::PackTarget::kLine, findings);
  // Each surname and name once, where it is first met, as check judges each entry once.
  for (const Index* index : {&surnames, &names}) {
    for (const auto& [text, o] : *index) judge_name(text, o.what, o.place, findings);
  }
  check_source_lines(source.sources, labels, findings);
  if (findings.errors() > 0) return std::nullopt;

  const auto surname_no = numbered(surnames);
  const auto name_no = numbered(names);
  const long name_count = static_cast<long>(names.size());
  // A name number written #N must lie past the name list, or it would show a name it never named.
  auto number_of = [&](const NameField& n, const auto& at, const char* what) -> std::int16_t {
    if (n.present) return name_no.at(n.text);
    if (n.number == 0) return 0;
    if (n.number <= name_count) {
      const auto it = std::next(names.begin(), n.number - 1);
      findings.error(at(), "name number in the list",
                     std::string(what) + " #" + std::to_string(n.number) + " is entry " +
                         std::to_string(n.number) + " " + text::quoted_cp437(it->first) +
                         " of the " + std::to_string(name_count) +
                         " names; write the name, or leave the field empty");
    } else {
      judge_name_number(n.number, name_count, what, at(), findings);
    }
    return static_cast<std::int16_t>(n.number);
  };
  struct Keyed {
    std::int16_t surname;
    std::int16_t given;
    std::int16_t second;
    const EventRow* row;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(record_count);
  for (const EventRow& r : source.rows) {
    if (!r.has_event) continue;
    auto at = [&] { return source_place(kEventsRank, labels.events, r.line); };
    keyed.push_back({surname_no.at(r.surname), number_of(r.given, at, "given name"),
                     number_of(r.second, at, "second name"), &r});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return a.surname != b.surname ? a.surname < b.surname : a.given < b.given;
  });

  const auto& [last, last_origin] = *surnames.rbegin();
  if (keyed.back().surname != static_cast<std::int16_t>(surnames.size())) {
    findings.error(last_origin.place, "last surname without records",
                   "surname " + text::quoted_cp437(last) +
                       " sorts last but owns no records; the last surname must own at least one");
  }
  if (findings.errors() > 0) return std::nullopt;

  db::RawDatabase db;
  for (const auto& entry : surnames) db.surnames.push_back(entry.first);
  for (const auto& entry : names) db.names.push_back(entry.first);
  for (const SourceGroup& g : source.sources) db.sources.push_back(g.lines);
  db.first_record.assign(db.surnames.size(), 0);
  std::size_t next = 0;  // keyed index of the first record not yet owned
  for (std::size_t k = 0; k < db.surnames.size(); ++k) {
    db.first_record[k] = static_cast<std::int16_t>(next + 1);
    while (next < keyed.size() && keyed[next].surname == static_cast<std::int16_t>(k + 1)) ++next;
    db.soundalike.push_back(search::soundalike_code(db.surnames[k]));
  }
  for (const Keyed& k : keyed) {
    const EventRow& r = *k.row;
    db::EventRecord rec;
    rec.given = k.given;
    rec.date = static_cast<std::int16_t>(db::packed_date(r.day, r.year));
    rec.second = k.second;
    rec.event = static_cast<std::int16_t>(db::event_word(r.month, r.source, r.event));
    rec.extra = static_cast<std::int16_t>(r.extra);
    db.records.push_back(rec);
  }
  const db::LetterTables letters =
      db::letter_tables(db.surnames, db.first_record, static_cast<long>(db.records.size()));
  db.letter_record = letters.record;
  db.letter_surname = letters.surname;
  // What is published passes the checks every command that reads a database makes: a fault the
  // rules above miss is an error here, not a database that check and the viewer refuse later.
  db::DatabaseRead read = db::as_read(std::move(db));
  const CheckReport report = check_read(read);
  for (const Finding& f : report.findings.sorted()) {
    if (f.severity != Severity::kError) continue;
    Place at = f.place;
    at.file += kMadeRank;
    at.text = "the database made, " + at.text;
    findings.error(at, f.kind, f.message);
  }
  if (report.findings.errors() > 0) return std::nullopt;
  return std::move(read.db);
}

std::optional<db::RawDatabase> build_database(const SourceTexts& texts, const SourceLabels& labels,
                                              Findings& findings) {
  return build_database(parse_source(texts, labels, findings), labels, findings);
}

db::RawDatabase build_database(const SourceTexts& texts, const SourceLabels& labels) {
  Findings findings;
  std::optional<db::RawDatabase> db = build_database(texts, labels, findings);
  if (!db) throw Error(ErrorKind::kData, findings.first_error().line());
  return std::move(*db);
}

}  // namespace vrd::tool
