#include "records/record_line.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "db/packed.h"
#include "records/session.h"

namespace vrd::records {
namespace {

// Month numbers 0..12; 0 is "no month".
// A name list entry, or the empty text for a number outside the list.
const std::string& name_at(const db::Tables& t, int number) {
  static const std::string kEmpty;
  if (number < 0 || number >= static_cast<int>(t.names.size())) return kEmpty;
  return t.names[number];
}

std::string_view month_text(int month) {
  if (month < 0 || month >= static_cast<int>(db::kMonthNames.size())) return "ERROR";
  return db::kMonthNames[month];
}

std::string_view event_letter(int code) {
  if (code < 0 || code >= static_cast<int>(db::kEventLetters.size())) return "";
  return db::kEventLetters[code];
}

// The unpacked title of source `number`; empty for no source or one that was never loaded.
std::string source_title(const db::Tables& t, int number) {
  int loaded = std::min(t.source_count, db::kMaxSources);
  if (number < 1 || number > loaded) return {};
  return db::unpack(t.source_titles[number]);
}

}  // namespace

std::string decimal_text(int value) {
  long long v = value;
  std::string text(1, v < 0 ? '-' : ' ');
  text += std::to_string(v < 0 ? -v : v);
  return text;
}

DateText date_text(std::int16_t packed) {
  const int v = packed;
  return {decimal_text(v % db::kDayWeight + db::kYearBase),
          static_cast<std::int16_t>(v / db::kDayWeight)};
}

std::string trim(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  if (end == std::string_view::npos) return {};
  return std::string(text.substr(0, end + 1).substr(text.find_first_not_of(' ')));
}

void RecordFormatter::format(std::int16_t number, const db::EventRecord& record,
                             RecordPieces& pieces, db::Files& files, const db::Tables& tables) {
  ++formatted_;
  for (std::string& p : pieces) p.clear();

  // Surname: the largest k whose first record is not above `number`. The scan resumes at the
  // remembered surname when that one starts at or before `number`, else at the beginning.
  const auto& first = tables.first_record;
  const int surnames = std::min<int>(tables.dims.surnames, static_cast<int>(first.size()) - 1);
  int start = 1;
  if (remembered_ >= 1 && remembered_ <= surnames && first[remembered_] <= number) {
    start = remembered_;
  }
  int owner = surnames;
  for (int j = start; j <= surnames; ++j) {
    if (first[j] > number) {
      owner = j - 1;
      remembered_ = static_cast<std::int16_t>(owner);
      break;
    }
  }
  // A record before the first surname's first record has no surname.
  if (owner >= 1) pieces[1] = read_surname(files, owner);

  pieces[2] = name_at(tables, record.given);
  pieces[5] = name_at(tables, record.second);
  if (record.extra != 0) pieces[6] = decimal_text(record.extra);

  const DateText date = date_text(record.date);
  const std::string day_text = date.day == 0 ? std::string() : decimal_text(date.day);
  const int event = record.event;
  std::string month(month_text(event / db::kMonthWeight));
  pieces[4] = trim(day_text) + " " + trim(month) + " " + trim(date.year);

  const int rest = event % db::kMonthWeight;
  pieces[3] = event_letter(rest % db::kSourceWeight);

  std::string& line = pieces[0];
  line.reserve(2 * kLineWidth);
  line += pieces[1];
  line += ", ";
  line += pieces[2];
  line += "; ";
  line += pieces[3];
  line += "; ";
  line += pieces[4];
  line += "; ";
  line += pieces[5];
  line += "; ";
  line += pieces[6];
  line += " - ";
  line += source_title(tables, rest / db::kSourceWeight);
  line.resize(kLineWidth, ' ');
}

}  // namespace vrd::records
