#include "tool/stats/stats.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "db/events.h"
#include "db/format.h"
#include "text/cp437.h"
#include "tool/common/json.h"
#include "tool/export/csv.h"

namespace vrd::tool {
namespace {

constexpr int kTextWidth = 80;

// What an event letter stands for ("-": none); "" for a letter without a stated meaning.
std::string_view event_meaning(std::string_view letter) {
  const int code = db::event_code(letter == "-" ? "" : letter);
  return code < 0 ? "" : db::kEvents[static_cast<std::size_t>(code)].words;
}

// The letter the viewer's letter tables file a surname under; letter number 0 is "other".
std::string initial_of(const std::string& surname) {
  const int l = db::letter_number(surname);
  return l == 0 ? "other" : std::string(1, static_cast<char>('A' + l - 1));
}

// The first `width` characters of a UTF-8 text.
std::string cut(const std::string& utf8, int width) {
  int chars = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && chars++ == width) {
      return utf8.substr(0, i);
    }
  }
  return utf8;
}

struct Section {
  const char* csv_name;
  const char* json_name;
  const char* heading;
  std::vector<Count> Stats::*rows;
};

bool shown(const Stats& s, const Section& sec) {
  return s.by.empty() || s.by == sec.csv_name;
}

constexpr Section kSections[] = {
    {"event", "by_event", "records by event letter", &Stats::by_event},
    {"initial", "by_initial", "records by initial letter of the surname", &Stats::by_initial},
    {"decade", "by_decade", "records by decade", &Stats::by_decade},
    {"source", "by_source", "records by source", &Stats::by_source},
    {"surname", "top_surnames", "surnames with most records", &Stats::top_surnames},
    {"warning", "warnings", "check warnings", &Stats::warnings},
};

std::vector<std::pair<const char*, long>> totals(const Stats& s) {
  return {
      {"records", s.records}, {"surnames", s.surnames}, {"names", s.names}, {"sources", s.sources}};
}

}  // namespace

Stats compute_stats(const db::RawDatabase& db, const Findings& findings,
                    const std::vector<long>& records, std::size_t top) {
  Stats s;
  s.records = static_cast<long>(records.size());
  s.surnames = static_cast<long>(db.surnames.size());
  s.names = static_cast<long>(db.names.size());
  s.sources = static_cast<long>(db.sources.size());

  std::vector<long> events(db::kEventCodes), sources(db.sources.size() + 1),
      per_surname(db.surnames.size() + 1);
  std::map<std::string, long> initials;
  std::map<int, long> decades;
  db::SurnameScan scan;
  const int surnames = static_cast<int>(db.first_record.size());
  for (long r : records) {
    const db::EventRecord& rec = db.records[static_cast<std::size_t>(r - 1)];
    const db::EventFields e = db::split_event(rec.event);
    ++events[static_cast<std::size_t>(e.code)];
    if (static_cast<std::size_t>(e.source) < sources.size()) ++sources[e.source];
    const int year = db::split_date(rec.date).year;
    ++decades[year - year % 10];
    const auto k = static_cast<std::size_t>(scan.owner(
        r, surnames, [&](int j) { return db.first_record[static_cast<std::size_t>(j) - 1]; }));
    ++per_surname[k];
    ++initials[k >= 1 ? initial_of(db.surnames[k - 1]) : "other"];
  }
  for (int code = 0; code < db::kEventCodes; ++code) {
    if (events[code] == 0) continue;
    const std::string_view letter = db::kEventLetters[code];
    s.by_event.push_back({letter.empty() ? "-" : std::string(letter), "", events[code]});
  }
  for (const auto& [initial, n] : initials) {
    if (initial != "other") s.by_initial.push_back({initial, "", n});
  }
  if (initials.contains("other")) s.by_initial.push_back({"other", "", initials["other"]});
  for (const auto& [decade, n] : decades) s.by_decade.push_back({std::to_string(decade), "", n});
  for (std::size_t src = 1; src < sources.size(); ++src) {
    s.by_source.push_back(
        {std::to_string(src), text::cp437_to_utf8(db.sources[src - 1][0]), sources[src]});
  }
  if (sources[0] > 0) s.by_source.push_back({"-", "", sources[0]});

  std::vector<std::size_t> order(db.surnames.size());
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (per_surname[a] != per_surname[b]) return per_surname[a] > per_surname[b];
    return db.surnames[a - 1] < db.surnames[b - 1];
  });
  for (std::size_t i = 0; i < order.size() && i < top; ++i) {
    if (per_surname[order[i]] == 0) break;
    s.top_surnames.push_back(
        {text::cp437_to_utf8(db.surnames[order[i] - 1]), "", per_surname[order[i]]});
  }

  for (const auto& [kind, n] : findings.counts(Severity::kWarning)) {
    s.warnings.push_back({kind, "", n});
  }
  return s;
}

void show_only(Stats& s, const std::string& by) {
  s.by = by;
  for (const Section& sec : kSections) {
    if (sec.csv_name != by) continue;
    std::vector<Count>& rows = s.*sec.rows;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Count& a, const Count& b) { return a.count > b.count; });
  }
}

Stats merge_stats(const std::vector<Stats>& volumes, long split, std::size_t top_surnames) {
  Stats s;
  std::map<std::size_t, Count> events;  // by event code, "-" (code 0) first
  std::map<std::string, long> initials, surnames, warnings;
  std::map<long, long> decades;
  long no_source = 0;
  for (std::size_t v = 0; v < volumes.size(); ++v) {
    const Stats& one = volumes[v];
    s.records += one.records;
    s.surnames += one.surnames;
    s.names += one.names;
    s.sources += one.sources;
    for (const Count& c : one.by_event) {
      const auto* at = std::find(db::kEventLetters.begin(), db::kEventLetters.end(),
                                 c.item == "-" ? std::string_view() : std::string_view(c.item));
      Count& e = events[static_cast<std::size_t>(at - db::kEventLetters.begin())];
      e.item = c.item;
      e.count += c.count;
    }
    for (const Count& c : one.by_initial) initials[c.item] += c.count;
    for (const Count& c : one.by_decade) decades[std::stol(c.item)] += c.count;
    for (const Count& c : one.by_source) {
      if (c.item == "-") {
        no_source += c.count;
      } else {
        s.by_source.push_back({std::to_string(v + 1) + ":" + c.item, c.title, c.count});
      }
    }
    for (const Count& c : one.top_surnames) surnames[c.item] += c.count;
    for (const Count& c : one.warnings) warnings[c.item] += c.count;
  }
  s.surnames -= split;
  for (const auto& [code, c] : events) s.by_event.push_back(c);
  for (const auto& [initial, n] : initials) {
    if (initial != "other") s.by_initial.push_back({initial, "", n});
  }
  if (initials.contains("other")) s.by_initial.push_back({"other", "", initials["other"]});
  for (const auto& [decade, n] : decades) s.by_decade.push_back({std::to_string(decade), "", n});
  if (no_source > 0) s.by_source.push_back({"-", "", no_source});
  std::vector<Count> top;
  for (const auto& [surname, n] : surnames) top.push_back({surname, "", n});
  std::stable_sort(top.begin(), top.end(),
                   [](const Count& a, const Count& b) { return a.count > b.count; });
  if (top.size() > top_surnames) top.resize(top_surnames);
  s.top_surnames = std::move(top);
  for (const auto& [kind, n] : warnings) s.warnings.push_back({kind, "", n});
  return s;
}

std::string stats_text(const Stats& s) {
  std::string out;
  const auto line = [&](long count, const std::string& label) {
    std::string n = std::to_string(count);
    std::string text = std::string(n.size() < 9 ? 9 - n.size() : 0, ' ') + n + "  " + label;
    out += cut(text, kTextWidth) + '\n';
  };
  out += "database\n";
  for (const auto& [name, n] : totals(s)) line(n, name);
  for (const Section& sec : kSections) {
    if (!shown(s, sec)) continue;
    out += '\n';
    out += sec.heading;
    out += '\n';
    const std::vector<Count>& rows = s.*sec.rows;
    if (rows.empty()) out += "           none\n";
    std::size_t width = 0;
    for (const Count& c : rows) width = std::max(width, c.item.size());
    for (const Count& c : rows) {
      std::string label = c.item;
      std::string extra(sec.rows == &Stats::by_event ? event_meaning(c.item) : "");
      if (sec.rows == &Stats::by_source) {
        label = std::string(width - c.item.size(), ' ') + c.item;
        extra = c.item == "-" ? "no source" : c.title;
      }
      if (sec.rows == &Stats::by_decade) label += "s";
      if (!extra.empty()) label += "  " + std::string(extra);
      line(c.count, label);
    }
  }
  return out;
}

std::string stats_csv(const Stats& s) {
  // Every text field quoted, the count bare, so that a reader takes the count for a number
  // whatever a title holds.
  std::string out = "\"section\",\"item\",\"title\",\"count\"\r\n";
  for (const auto& [name, n] : totals(s)) csv_row(out, {"total", name, "", std::to_string(n)}, 3);
  for (const Section& sec : kSections) {
    if (!shown(s, sec)) continue;
    for (const Count& c : s.*sec.rows) {
      csv_row(out, {sec.csv_name, c.item, c.title, std::to_string(c.count)}, 3);
    }
  }
  return out;
}

std::string stats_json(const Stats& s) {
  std::string out = "{";
  for (const auto& [name, n] : totals(s)) {
    out += json_string(name) + ":" + std::to_string(n) + ",";
  }
  bool first_section = true;
  for (const Section& sec : kSections) {
    if (!shown(s, sec)) continue;
    if (!first_section) out += ",";
    first_section = false;
    out += json_string(sec.json_name) + ":[";
    bool first = true;
    for (const Count& c : s.*sec.rows) {
      if (!first) out += ",";
      first = false;
      out += "{\"item\":" + json_string(c.item);
      if (sec.rows == &Stats::by_source && c.item != "-")
        out += ",\"title\":" + json_string(c.title);
      out += ",\"count\":" + std::to_string(c.count) + "}";
    }
    out += "]";
  }
  return out + "}\n";
}

}  // namespace vrd::tool
