#include "tool/source/dump.h"
#include "db/events.h"

#include "db/format.h"
#include "text/cp437.h"
#include "text/error.h"
#include "text/quote.h"
#include "tool/check/check.h"

namespace vrd::tool {
namespace {

constexpr std::string_view kSeeCheck = " (vrdtool check lists every fault)";

std::string number_or_empty(int v) {
  return v == 0 ? std::string() : std::to_string(v);
}

// A name list text as a source writes it: the empty entry as a lone backslash.
std::string name_text(const std::string& cp437) {
  return cp437.empty() ? "\\" : escape_leading(text::cp437_to_utf8(cp437));
}

}  // namespace

EventWriter::EventWriter(const db::RawDatabase& db) : db_(db), used_(db.names.size() + 1) {}

std::string EventWriter::row(const std::string& surname, std::size_t r) {
  const db::EventRecord& rec = db_.records[r - 1];
  const db::DateFields d = db::split_date(rec.date);
  const db::EventFields e = db::split_event(rec.event);
  std::string line = escape_leading(text::cp437_to_utf8(surname));
  for (const std::string& field :
       {name(rec.given), number_or_empty(d.day), number_or_empty(e.month), std::to_string(d.year),
        std::string(db::kEventLetters[static_cast<std::size_t>(e.code)]), name(rec.second),
        number_or_empty(rec.extra), number_or_empty(e.source)}) {
    line += '\t';
    line += field;
  }
  return line + '\n';
}

std::string EventWriter::unused_names() const {
  std::string out;
  for (std::size_t i = 1; i < used_.size(); ++i) {
    if (!used_[i]) out += name_text(db_.names[i - 1]) + '\n';
  }
  return out;
}

std::string EventWriter::name(std::int16_t n) {
  if (n == 0) return "";
  const auto i = static_cast<std::size_t>(n);
  if (i > db_.names.size()) return "#" + std::to_string(n);
  used_[i] = true;
  return name_text(db_.names[i - 1]);
}

namespace {

std::string events_text(const db::RawDatabase& db, EventWriter& writer) {
  const std::size_t surnames = db.surnames.size();
  const std::size_t records = db.records.size();
  std::string out = std::string(kEventsHeader) + '\n';
  for (std::size_t k = 0; k < surnames; ++k) {
    const auto first = static_cast<std::size_t>(db.first_record[k]);
    const std::size_t end =
        k + 1 < surnames ? static_cast<std::size_t>(db.first_record[k + 1]) : records + 1;
    // A surname that owns no records ends in a tab, so that build tells it from a line whose
    // tabs went missing.
    if (first == end) out += escape_leading(text::cp437_to_utf8(db.surnames[k])) + "\t\n";
    for (std::size_t r = first; r < end; ++r) out += writer.row(db.surnames[k], r);
  }
  return out;
}

std::string sources_text(const db::RawDatabase& db) {
  std::string out;
  for (std::size_t s = 0; s < db.sources.size(); ++s) {
    if (s > 0) out += '\n';
    for (const std::string& line : db.sources[s]) out += text::cp437_to_utf8(line) + '\n';
  }
  return out;
}

}  // namespace

SourceTexts dump_database(const db::DatabaseRead& read) {
  const CheckReport report = check_read(read);
  if (report.findings.errors() > 0) {
    const Finding f = report.findings.first_error();
    throw text::Error(text::ErrorKind::kData, f.place.text, f.message + std::string(kSeeCheck));
  }
  EventWriter writer(read.db);
  SourceTexts t;
  t.events = events_text(read.db, writer);
  t.sources = sources_text(read.db);
  t.names = writer.unused_names();
  return t;
}

SourceTexts dump_database(const db::RawDatabase& db) {
  return dump_database(db::as_read(db));
}

}  // namespace vrd::tool
