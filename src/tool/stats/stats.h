// vrdtool stats: counts over a database that check finds no error in, as an aligned table, CSV
// or JSON.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tool/check/check.h"
#include "tool/common/command.h"

namespace vrd::tool {

// One counted row: what it counts ("b", "A", "1840", a source number, a surname, a warning
// kind), an optional title (a source's), and how many.
struct Count {
  std::string item;
  std::string title;
  long count = 0;
};

// Texts are UTF-8 (code page 437 glyphs).
struct Stats {
  // The one table to show ("source", "surname", "decade", "initial", "event"), sorted by count,
  // most first; "" for every table in its own order.
  std::string by;
  long records = 0, surnames = 0, names = 0, sources = 0;
  std::vector<Count> by_event;      // "b", "m", ... in event code order; "-" for no letter
  std::vector<Count> by_initial;    // "A".."Z", then "other" for any other first character
  std::vector<Count> by_decade;     // "1840" for 1840..1849, ascending
  std::vector<Count> by_source;     // "1".."25" with titles, "-" for no source
  std::vector<Count> top_surnames;  // at most 20, most records first, ties in surname order
  std::vector<Count> warnings;      // check's warning kinds, in kind order
};

inline constexpr std::size_t kTopSurnames = 20;

// The tables --by names, and the section of each.
inline constexpr std::string_view kStatsTables[] = {"source", "surname", "decade", "initial",
                                                    "event"};

// Counts over `records` (numbers 1..n of db's records; the records total is their number, the
// other totals the database's). Only the rows with a count above 0, except that every source is
// listed; at most `top` surnames.
Stats compute_stats(const db::RawDatabase& db, const Findings& findings,
                    const std::vector<long>& records, std::size_t top = kTopSurnames);

// The counts of a volume set from those of its volumes (each computed with every surname):
// totals summed, a surname split over two volumes counted once (`split` of them) and its records
// together, the sources as "V:N" (volume V's source N); at most `top` surnames.
Stats merge_stats(const std::vector<Stats>& volumes, long split, std::size_t top = kTopSurnames);

// The table `by` (one of kStatsTables) alone, sorted by count, most first.
void show_only(Stats& s, const std::string& by);

std::string stats_text(const Stats& s);  // aligned, at most 80 columns a line
std::string stats_csv(const Stats& s);   // section,item,title,count; the texts quoted
std::string stats_json(const Stats& s);  // one object

// vrdtool stats.
extern const Command kStatsCommand;

}  // namespace vrd::tool
