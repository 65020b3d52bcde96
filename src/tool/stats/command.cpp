// vrdtool stats: counts over a database.
#include "tool/common/command.h"
#include "tool/common/formats.h"
#include "tool/stats/stats.h"

#include <cstdint>

#include "db/volumes.h"

namespace vrd::tool {
namespace {

struct StatsFormat {
  std::string_view name;
  std::string (*write)(const Stats& s);
};

constexpr StatsFormat kStatsFormats[] = {
    {"text", stats_text}, {kCsvFormat, stats_csv}, {"json", stats_json}};

constexpr auto kStatsFormatNames = format_names(kStatsFormats);

int stats_command(const Args& a, std::ostream& out, std::ostream&) {
  const StatsFormat& format = format_named(kStatsFormats, a.format);
  const std::string& dir = a.positional[0];
  if (!db::is_volume_set(dir)) {
    const CheckedDatabase c = read_checked(dir);
    out << format.write(compute_stats(c.read.db, c.report.findings));
    return kExitOk;
  }
  const CheckedSet set = read_checked_set(dir);
  std::vector<Stats> volumes;
  long split = 0;
  for (std::size_t i = 0; i < set.volumes.size(); ++i) {
    const CheckedDatabase& c = set.volumes[i];
    volumes.push_back(compute_stats(c.read.db, c.report.findings, SIZE_MAX));
    split += db::continues_surname(set.table.rows, i);
  }
  out << format.write(merge_stats(volumes, split));
  return kExitOk;
}

}  // namespace

const Command kStatsCommand{
    .name = "stats",
    .summary = "count records by event, initial, decade and source",
    .usage = "DIR [--format text|csv|json]",
    .help =
        "Prints for the database in DIR: the numbers of records, surnames, names and\n"
        "sources; the records by event letter (- for none), by initial letter of their\n"
        "surname, by decade and by source (with its title; - for none); the 20 surnames\n"
        "with most records (ties in surname order); the number of each kind of warning\n"
        "check reports. A database that check finds an error in is refused (exit 1).\n"
        "\n"
        "--format text (the default): a table of at most 80 columns.\n"
        "--format csv: RFC 4180, CRLF line ends, the columns section,item,title,count;\n"
        "  section is total, event, initial, decade, source, surname or warning.\n"
        "--format json: one object: records, surnames, names, sources, then by_event,\n"
        "  by_initial, by_decade, by_source, top_surnames and warnings, each a list of\n"
        "  {\"item\", \"count\"} (by_source also \"title\").\n"
        "\n"
        "A volume set (DIR holding volumes.tsv) is counted as one database: a surname\n"
        "split over two volumes once, each volume's sources as V:N.\n",
    .handler = stats_command,
    .takes = {.formats = kStatsFormatNames},
};

}  // namespace vrd::tool
