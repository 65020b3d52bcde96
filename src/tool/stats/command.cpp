// vrdtool stats: counts over a database, or over the records that pass find's filters.
#include <algorithm>
#include <limits>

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

std::string table_names(std::string_view between, std::string_view last) {
  std::string s;
  for (std::size_t i = 0; i < std::size(kStatsTables); ++i) {
    s += std::string(i == 0                             ? ""
                     : i + 1 == std::size(kStatsTables) ? last
                                                        : between) +
         std::string(kStatsTables[i]);
  }
  return s;
}

int stats_command(const Args& a, std::ostream& out, std::ostream&) {
  const StatsFormat& format = format_named(kStatsFormats, a.format);
  const FindQuery q = parse_query(a, kCommand);
  std::string by;
  for (const auto& [name, value] : a.options) {
    if (name != "--by") continue;
    if (!by.empty()) usage_error(kCommand, "--by given twice");
    if (std::find(std::begin(kStatsTables), std::end(kStatsTables), value) ==
        std::end(kStatsTables)) {
      usage_error(kCommand, "--by " + text::quoted(value) + ": no such table; use " +
                                table_names(", ", " or "));
    }
    by = value;
  }
  const CheckedDatabase c = read_checked(a.positional[0]);
  const std::vector<long> records = find_records(c.read.db, q, kCommand);
  const std::size_t top = by == "surname" ? std::numeric_limits<std::size_t>::max() : kTopSurnames;
  out << format.write(compute_stats(c.read.db, c.report.findings, records, by, top));
  return kExitOk;
}

const std::vector<Option> kStatsOptions = [] {
  const std::span<const Option> filters = filter_options();
  std::vector<Option> v(filters.begin(), filters.end());
  v.push_back({"--by", true});
  return v;
}();

constexpr std::string_view kUsage =
    "DIR [SURNAME] [FILTER...] [--by TABLE] [--format text|csv|json]";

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
    "  {\"item\", \"count\"} (by_source also \"title\").\n";

}  // namespace

const Command kStatsCommand{
    .name = "stats",
    .summary = "count records by event, initial, decade and source",
    .usage = kUsage,
    .help = kHelp,
    .handler = stats_command,
    .min_args = 1,
    .max_args = 2,
    .takes = {.formats = kStatsFormatNames, .options = kStatsOptions},
};

}  // namespace vrd::tool
