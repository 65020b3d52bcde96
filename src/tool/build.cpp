/*
 * Replaces the texts of parsed rows by numbers and lays the result out as database tables.
 * Distinct texts gather in sorted maps, which give them 1-based numbers; 0 stands for an absent
 * name. Counts, packing and the last surname are checked before the first table is filled, so a
 * Failure leaves nothing half built. Records are then sorted by surname and given name number,
 * which makes a surname's records one unbroken run, and the first-record and letter tables are
 * derived from those runs.
 */
#include "tool/build.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>

#include "db/packed.h"
#include "search/soundalike.h"
#include "tool/cp437.h"
#include "tool/failure.h"
#include "tool/record_fields.h"

namespace vrd::tool {
namespace {

// Numbers are kept as std::int16_t and start at 1, so 32767 texts or records is the most that can
// be numbered.
constexpr std::size_t kMaxCount = std::numeric_limits<std::int16_t>::max();

// The largest packed date and event word must fit their 16-bit fields.
static_assert(kMaxDay * kDayWeight + (kMaxYear - kYearBase) <= kMaxCount);
static_assert(kMaxMonth * kMonthWeight + db::kMaxSources * kSourceWeight + 9 <= kMaxCount);

// Where a text was first met, for its messages.
struct Origin {
  // Not owned: it points into the SourceLabels of the caller, which must outlive the index.
  const std::string* file;
  int line;
  const char* what;  // "surname", "given name", ...
};

using Index = std::map<std::string, Origin>;  // ordered by code page 437 bytes

// Empty text gets no entry, since number 0 stands for it. A repeated text keeps its first origin
// and cannot trip the limit; the 32768th distinct one throws with its own line.
void add(Index& index, const std::string& text, Origin origin, const char* plural) {
  if (text.empty()) return;
  if (index.try_emplace(text, origin).second && index.size() > kMaxCount) {
    throw Failure(at(*origin.file, origin.line,
                     std::string("more than ") + std::to_string(kMaxCount) + " " + plural));
  }
}

void check_packs(const Index& index, db::PackTarget target) {
  for (const auto& [text, o] : index) {
    db::PackResult p = db::pack(text, target);
    if (!p.ok) {
      throw Failure(at(
          *o.file, o.line,
          std::string(o.what) + " \"" + cp437_to_utf8(text) + "\" cannot be stored: " + p.error));
    }
  }
}

// 1-based numbers in sorted order.
std::map<std::string, std::int16_t> numbered(const Index& index) {
  std::map<std::string, std::int16_t> n;
  for (const auto& entry : index) {
    // The index is already sorted, so inserting at the end is cheap. The size is read before the
    // insertion, giving 1 to the first text.
    n.emplace_hint(n.end(), entry.first, static_cast<std::int16_t>(n.size() + 1));
  }
  return n;
}

// Per initial "A".."Z": its first surname and that surname's first record, or 0 for the record
// when the letter's surnames own none (0 for both when it has no surnames).
void fill_letter_tables(db::RawDatabase& db) {
  const std::size_t n = db.surnames.size();
  for (std::size_t k = 0; k < n; ++k) {
    const char c = db.surnames[k][0];
    if (c < 'A' || c > 'Z') continue;
    const int l = c - 'A' + 1;
    if (db.letter_surname[l] == 0) db.letter_surname[l] = static_cast<std::int16_t>(k + 1);
    const long end = k + 1 < n ? db.first_record[k + 1] : static_cast<long>(db.records.size()) + 1;
    // A surname without records has the same first record as the next one, so the letter's first
    // surname gives the right number even when a later one owns the records. With first records 1,
    // 1 and an end of 3, the second surname triggers the entry and it becomes 1.
    if (db.letter_record[l] == 0 && end > db.first_record[k]) {
      db.letter_record[l] = db.first_record[db.letter_surname[l] - 1];
    }
  }
}

void check_source_lines(const std::vector<SourceGroup>& sources, const SourceLabels& labels) {
  for (const SourceGroup& g : sources) {
    for (std::size_t k = 0; k < g.lines.size(); ++k) {
      db::PackResult p = db::pack(g.lines[k], db::PackTarget::kLine);
      if (!p.ok) {
        throw Failure(at(labels.sources, g.line + static_cast<int>(k),
                         "source line cannot be stored: " + p.error));
      }
    }
  }
}

}  // namespace

db::RawDatabase build_database(const Source& source, const SourceLabels& labels) {
  Index surnames, names;
  std::size_t record_count = 0;
  for (const EventRow& r : source.rows) {
    add(surnames, r.surname, {&labels.events, r.line, "surname"}, "surnames");
    // A row without an event still registers its surname, which may then own no records.
    if (!r.has_event) continue;
    if (++record_count > kMaxCount) {
      throw Failure(
          at(labels.events, r.line, "more than " + std::to_string(kMaxCount) + " records"));
    }
    add(names, r.given, {&labels.events, r.line, "given name"}, "names");
    add(names, r.second, {&labels.events, r.line, "second name"}, "names");
  }
  for (const NameRow& n : source.names)
    add(names, n.text, {&labels.names, n.line, "name"}, "names");
  // Must come before keyed.back() below, which needs at least one element.
  if (record_count == 0) throw Failure(at(labels.events, 0, "no records; at least one is needed"));
  check_packs(surnames, db::PackTarget::kSurname);
  check_packs(names, db::PackTarget::kLine);
  check_source_lines(source.sources, labels);

  const auto surname_no = numbered(surnames);
  const auto name_no = numbered(names);
  auto number_of = [&](const std::string& name) -> std::int16_t {
    return name.empty() ? 0 : name_no.at(name);
  };
  struct Keyed {
    std::int16_t surname;
    std::int16_t given;
    const EventRow* row;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(record_count);
  for (const EventRow& r : source.rows) {
    if (r.has_event) keyed.push_back({surname_no.at(r.surname), number_of(r.given), &r});
  }
  // Stable, so records with equal surname and given name keep their source order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return a.surname != b.surname ? a.surname < b.surname : a.given < b.given;
  });

  const auto& [last, last_origin] = *surnames.rbegin();
  // A last surname without records would get a first record one past the end of the records.
  if (keyed.back().surname != static_cast<std::int16_t>(surnames.size())) {
    throw Failure(at(*last_origin.file, last_origin.line,
                     "surname \"" + cp437_to_utf8(last) +
                         "\" sorts last but owns no records; the last surname must own at least "
                         "one"));
  }

  db::RawDatabase db;
  for (const auto& entry : surnames) db.surnames.push_back(entry.first);
  for (const auto& entry : names) db.names.push_back(entry.first);
  for (const SourceGroup& g : source.sources) db.sources.push_back(g.lines);
  db.first_record.assign(db.surnames.size(), 0);
  std::size_t next = 0;  // keyed index of the first record not yet owned
  for (std::size_t k = 0; k < db.surnames.size(); ++k) {
    // Set before the run is skipped: records of surnames 1, 1, 3 give first records 1, 3, 3, so
    // surname 2 owns an empty run.
    db.first_record[k] = static_cast<std::int16_t>(next + 1);
    while (next < keyed.size() && keyed[next].surname == static_cast<std::int16_t>(k + 1)) ++next;
    db.soundalike.push_back(search::soundalike_code(db.surnames[k]));
  }
  for (const Keyed& k : keyed) {
    const EventRow& r = *k.row;
    db::EventRecord rec;
    rec.given = k.given;
    rec.date = packed_date(r.day, r.year);
    rec.second = number_of(r.second);
    rec.event = event_word(r.month, r.source, r.event);
    rec.extra = static_cast<std::int16_t>(r.extra);
    db.records.push_back(rec);
  }
  fill_letter_tables(db);
  return db;
}

db::RawDatabase build_database(const SourceTexts& texts, const SourceLabels& labels) {
  return build_database(parse_source(texts, labels), labels);
}

}  // namespace vrd::tool
