// vrdtool stats: counts over a database or a volume set, or over the records that pass find's
// filters.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "db/volumes.h"
#include "text/quote.h"
#include "tool/common/command.h"
#include "tool/common/formats.h"
#include "tool/find/find.h"
#include "tool/stats/stats.h"

namespace vrd::tool {
namespace {

constexpr std::string_view kCommand = "stats";

struct StatsFormat {
  std::string_view name;
  std::string (*write)(const Stats& s);
};

constexpr StatsFormat kStatsFormats[] = {
    {"text", stats_text}, {kCsvFormat, stats_csv}, {"json", stats_json}};

constexpr auto kStatsFormatNames = format_names(kStatsFormats);

std::string table_names() {
  std::string s;
  for (std::size_t i = 0; i < std::size(kStatsTables); ++i) {
    s += std::string(i == 0                             ? ""
                     : i + 1 == std::size(kStatsTables) ? " or "
                                                        : ", ") +
         std::string(kStatsTables[i]);
  }
  return s;
}

std::string table_of(const Args& a) {
  std::string by;
  for (const auto& [name, value] : a.options) {
    if (name != "--by") continue;
    if (!by.empty()) usage_error(kCommand, "--by given twice");
    if (std::find(std::begin(kStatsTables), std::end(kStatsTables), value) ==
        std::end(kStatsTables)) {
      usage_error(kCommand,
                  "--by " + text::quoted(value) + ": no such table; use " + table_names());
    }
    by = value;
  }
  return by;
}

int stats_command(const Args& a, std::ostream& out, std::ostream&) {
  const StatsFormat& format = format_named(kStatsFormats, a.format);
  const FindQuery q = parse_query(a, kCommand);
  const std::string by = table_of(a);
  const std::size_t top = by == "surname" ? SIZE_MAX : kTopSurnames;
  const std::string& dir = a.positional[0];
  Stats s;
  if (!db::is_volume_set(dir)) {
    const CheckedDatabase c = read_checked(dir);
    s = compute_stats(c.read.db, c.report.findings, find_records(c.read.db, q, kCommand), top);
  } else {
    const CheckedSet set = read_checked_set(dir);
    // --source N is each volume's source N, as find takes it.
    const bool source_fits = std::any_of(
        set.volumes.begin(), set.volumes.end(),
        [&](const auto& c) { return q.source <= static_cast<int>(c.read.db.sources.size()); });
    std::vector<Stats> volumes;
    long split = 0;
    for (std::size_t i = 0; i < set.volumes.size(); ++i) {
      const CheckedDatabase& c = set.volumes[i];
      const bool past = source_fits && q.source > static_cast<int>(c.read.db.sources.size());
      const std::vector<long> records =
          past ? std::vector<long>{} : find_records(c.read.db, q, kCommand);
      volumes.push_back(compute_stats(c.read.db, c.report.findings, records, SIZE_MAX));
      split += db::continues_surname(set.table.rows, i);
    }
    s = merge_stats(volumes, split, top);
  }
  if (!by.empty()) show_only(s, by);
  out << format.write(s);
  return kExitOk;
}

const std::vector<Option> kStatsOptions = [] {
  const std::span<const Option> filters = filter_options();
  std::vector<Option> v(filters.begin(), filters.end());
  v.push_back({"--by", true});
  return v;
}();

const std::string kHelp =
    "Prints for the database in DIR: the numbers of records, surnames, names and\n"
    "sources; the records by event letter (- for none), by initial letter of their\n"
    "surname, by decade and by source (with its title; - for none); the 20 surnames\n"
    "with most records (ties in surname order); the number of each kind of warning\n"
    "check reports. A database that check finds an error in is refused (exit 1).\n"
    "\n"
    "With find's filters (and SURNAME after DIR, as find takes it) every count is\n"
    "of the records that pass them, and the records total is find --count's:\n" +
    filters_help() +
    "--by TABLE       that table alone, by count, most first: source, surname (every\n"
    "                 one), decade, initial or event.\n"
    "\n"
    "--format text (the default): a table of at most 80 columns.\n"
    "--format csv: RFC 4180, CRLF line ends, the columns section,item,title,count;\n"
    "  section is total, event, initial, decade, source, surname or warning; every\n"
    "  text quoted, the count a bare number.\n"
    "--format json: one object: records, surnames, names, sources, then by_event,\n"
    "  by_initial, by_decade, by_source, top_surnames and warnings, each a list of\n"
    "  {\"item\", \"count\"} (by_source also \"title\").\n"
    "\n"
    "A volume set (DIR holding volumes.tsv) is counted as one database: a surname\n"
    "split over two volumes once, each volume's sources as V:N.\n";

}  // namespace

const Command kStatsCommand{
    .name = "stats",
    .summary = "count records by event, initial, decade and source",
    .usage = "DIR [SURNAME] [FILTER...] [--by TABLE] [--format text|csv|json]",
    .help = kHelp,
    .handler = stats_command,
    .min_args = 1,
    .max_args = 2,
    .takes = {.formats = kStatsFormatNames, .options = kStatsOptions},
};

}  // namespace vrd::tool
