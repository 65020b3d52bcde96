#include "records/record_line.h"

#include <algorithm>

#include "db/packed.h"
#include "records/session.h"

namespace vrd::records {
namespace {

// A name list entry, or the empty text for a number outside the list.
const std::string& name_at(const db::Tables& t, int number) {
  static const std::string kEmpty;
  if (number < 0 || number >= static_cast<int>(t.names.size())) return kEmpty;
  return t.names[number];
}

// The unpacked title of source `number`; empty for no source or one that was never loaded.
std::string source_title(const db::Tables& t, int number) {
  const int loaded = std::min(t.source_count, db::kMaxSources);
  if (number < 1 || number > loaded) return {};
  return db::unpack(t.source_titles[number]);
}

}  // namespace

db::RecordTexts RecordFormatter::format(std::int16_t number, const db::EventRecord& record,
                                        db::Files& files, const db::Tables& tables, int volume) {
  ++formatted_;
  if (static_cast<std::size_t>(volume) > scans_.size()) scans_.resize(volume);
  db::SurnameScan& scan = scans_[static_cast<std::size_t>(volume) - 1];
  db::RecordTexts t;
  const auto& first = tables.first_record;
  const int surnames = std::min<int>(tables.dims.surnames, static_cast<int>(first.size()) - 1);
  const int owner = scan.owner(number, surnames, [&](int k) { return first[k]; });
  // A record before the first surname's first record has no surname.
  if (owner >= 1) t.surname = read_surname(files, owner);

  t.given = name_at(tables, record.given);
  t.second = name_at(tables, record.second);
  if (record.extra != 0) t.extra = db::decimal_text(record.extra);

  const int date = record.date, event = record.event;
  t.date = db::date_text(date / db::kDayWeight, event / db::kMonthWeight,
                         date % db::kDayWeight + db::kYearBase);
  const int rest = event % db::kMonthWeight;
  t.letter = db::event_letter(rest % db::kSourceWeight);
  t.title = source_title(tables, rest / db::kSourceWeight);
  return t;
}

}  // namespace vrd::records
