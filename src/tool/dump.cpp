/*
 * Turns a raw database into its three source texts. dump_database first refuses texts that the
 * source format cannot hold, then events_text walks the surnames by their first-record table and
 * has RecordWriter turn each record into a tab-separated line. RecordWriter marks the name numbers
 * it meets on the way, so unused_names gives the right answer only after events_text has run. A
 * fault throws Failure, and no partial result is returned.
 */
#include "tool/dump.h"

#include "db/format.h"
#include "tool/cp437.h"
#include "tool/failure.h"
#include "tool/record_fields.h"

namespace vrd::tool {
namespace {

constexpr std::string_view kSeeCheck = " (vrdtool check lists every fault)";

// Every text dump writes must come back from build unchanged.
void refuse_unwritable(const db::RawDatabase& db) {
  auto refuse = [](std::string_view file, const std::string& what, const std::string& text,
                   db::PackTarget target) {
    const std::string why = why_unwritable(text, target);
    if (!why.empty()) {
      throw Failure(at(std::string(file), 0,
                       what + " " + quoted_cp437(text) + ": no source can hold it: " + why +
                           std::string(kSeeCheck)));
    }
  };
  for (std::size_t k = 0; k < db.surnames.size(); ++k) {
    // An empty surname is turned away before the writability test, since it would leave the first
    // column of its line with nothing in it.
    if (db.surnames[k].empty()) {
      throw Failure(at(std::string(db::kSurnameFile), 0,
                       "surname " + std::to_string(k + 1) + " is empty" + std::string(kSeeCheck)));
    }
    refuse(db::kSurnameFile, "surname " + std::to_string(k + 1), db.surnames[k],
           db::PackTarget::kSurname);
  }
  for (std::size_t i = 0; i < db.names.size(); ++i) {
    refuse(db::kNameFile, "name " + std::to_string(i + 1), db.names[i], db::PackTarget::kLine);
  }
  for (std::size_t s = 0; s < db.sources.size(); ++s) {
    for (std::size_t l = 0; l < db.sources[s].size(); ++l) {
      refuse(db::kSourceFile, "source " + std::to_string(s + 1) + " line " + std::to_string(l + 1),
             db.sources[s][l], db::PackTarget::kLine);
    }
  }
}

std::string number_or_empty(int v) {
  return v == 0 ? std::string() : std::to_string(v);
}

class RecordWriter {
 public:
  // One slot more than there are names: name numbers start at 1, so slot 0 stays unused.
  explicit RecordWriter(const db::RawDatabase& db) : db_(db), used_(db.names.size() + 1) {}

  std::string row(const std::string& surname, std::size_t r) {
    const db::EventRecord& rec = db_.records[r - 1];
    // Set before the checks, because fail reads it to say which record is at fault. The checks
    // come before the splits, so split_date and split_event get no negative number.
    record_ = r;
    non_negative(rec.date, "date");
    non_negative(rec.event, "event word");
    non_negative(rec.extra, "extra number");
    const DateFields d = split_date(rec.date);
    const EventFields e = split_event(rec.event);
    std::string line = escape_leading(cp437_to_utf8(surname));
    for (const std::string& field :
         {name(rec.given, "given name"), number_or_empty(d.day), number_or_empty(e.month),
          std::to_string(d.year), std::string(kEventLetters[e.code]),
          name(rec.second, "second name"), number_or_empty(rec.extra), number_or_empty(e.source)}) {
      line += '\t';
      line += field;
    }
    return line + '\n';
  }

  // Entries no record names, for names.txt.
  std::string unused_names() const {
    std::string out;
    for (std::size_t i = 1; i < used_.size(); ++i) {
      if (!used_[i] && !db_.names[i - 1].empty()) {
        out += escape_leading(cp437_to_utf8(db_.names[i - 1])) + '\n';
      }
    }
    return out;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw Failure(at(std::string(db::kRecordFile), 0,
                     "record " + std::to_string(record_) + ": " + what + std::string(kSeeCheck)));
  }
  void non_negative(std::int16_t v, const char* what) const {
    if (v < 0) fail(std::string(what) + " " + std::to_string(v) + " is negative");
  }
  std::string name(std::int16_t n, const char* what) {
    // 0 stands for no name and marks nothing. Other numbers count from 1, so 3 reads names[2] and
    // sets used_[3]; the range test must come before both.
    if (n == 0) return "";
    if (n < 0 || static_cast<std::size_t>(n) > db_.names.size()) {
      fail(std::string(what) + " " + std::to_string(n) + " is not in the name list");
    }
    used_[n] = true;
    return cp437_to_utf8(db_.names[n - 1]);
  }

  const db::RawDatabase& db_;
  std::vector<bool> used_;
  std::size_t record_ = 0;
};

std::string events_text(const db::RawDatabase& db, RecordWriter& writer) {
  const std::size_t surnames = db.surnames.size();
  const std::size_t records = db.records.size();
  std::string out = std::string(kEventsHeader) + '\n';
  std::size_t next = 1;  // the first record not yet written
  for (std::size_t k = 0; k < surnames; ++k) {
    // `end` is one past the surname's last record. With 4 records and first records 1, 3, 3, the
    // surnames own 1 to 2, none, and 3 to 4. A negative entry becomes 0 rather than a huge
    // unsigned number, and 0 then fails the test below because `next` is at least 1.
    const auto first = static_cast<std::size_t>(std::max<int>(db.first_record[k], 0));
    const std::size_t end = k + 1 < surnames
                                ? static_cast<std::size_t>(std::max<int>(db.first_record[k + 1], 0))
                                : records + 1;
    if (first != next || end < first || end > records + 1) {
      throw Failure(at(std::string(db::kIndexFile), 0,
                       "surname " + std::to_string(k + 1) +
                           ": the first-record table does not give every record one surname" +
                           std::string(kSeeCheck)));
    }
    if (first == end) out += escape_leading(cp437_to_utf8(db.surnames[k])) + '\n';
    for (; next < end; ++next) out += writer.row(db.surnames[k], next);
  }
  // Only a database with no surnames can get here with records left: otherwise the last surname's
  // range ends at records + 1.
  if (next != records + 1) {
    throw Failure(at(std::string(db::kSurnameFile), 0, "no surnames for the records"));
  }
  return out;
}

std::string sources_text(const db::RawDatabase& db) {
  std::string out;
  for (std::size_t s = 0; s < db.sources.size(); ++s) {
    if (s > 0) out += '\n';
    for (const std::string& line : db.sources[s]) out += cp437_to_utf8(line) + '\n';
  }
  return out;
}

}  // namespace

SourceTexts dump_database(const db::RawDatabase& db) {
  refuse_unwritable(db);
  RecordWriter writer(db);
  SourceTexts t;
  t.events = events_text(db, writer);
  t.sources = sources_text(db);
  t.names = writer.unused_names();
  return t;
}

}  // namespace vrd::tool
