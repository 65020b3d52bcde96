#include "tool/find/find.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>
#include <utility>

#include "db/events.h"
#include "db/record_text.h"
#include "search/soundalike/soundalike.h"
#include "text/ascii.h"
#include "text/cp437.h"
#include "text/quote.h"
#include "text/romanize/romanize.h"
#include "text/translit.h"
#include "text/utf8.h"
#include "tool/check/check.h"
#include "tool/common/formats.h"
#include "tool/common/json.h"
#include "tool/common/parallel.h"
#include "tool/export/csv.h"
#include "tool/find/fold.h"
#include "tool/find/pattern.h"
#include "tool/source/dump.h"
#include "tool/source/source.h"

namespace vrd::tool {
namespace {

constexpr std::string_view kCommand = "find";
// The highest month an event word holds: 32767 div 1000.
constexpr int kMaxStoredMonth = db::kMaxCount / db::kMonthWeight;

// A filter that is wrong; the command that parses it reports it as its usage error.
struct FilterError {
  std::string message;
};

[[noreturn]] void bad(const std::string& message) {
  throw FilterError{message};
}

// A decimal number of at most five digits in lo..hi, or a usage error naming `option`.
int number(const std::string& option, const std::string& text, int lo, int hi) {
  int v = 0;
  const char* end = text.data() + text.size();
  if (text.empty() || text.size() > 5 ||
      text.find_first_not_of("0123456789") != std::string::npos ||
      std::from_chars(text.data(), end, v).ptr != end) {
    bad(option + " needs a number, not " + text::quoted(text));
  }
  if (v < lo || v > hi) {
    bad(option + " " + text + " cannot match: it is outside " + std::to_string(lo) + ".." +
        std::to_string(hi));
  }
  return v;
}

void once(std::optional<std::string>& slot, const std::string& option, const std::string& value) {
  if (slot) bad(option + " given twice");
  if (!text::valid_utf8(value)) bad(option + " " + text::quoted(value) + " is not UTF-8");
  slot = text::Romanizer().to_cp437(value);  // as import stores the names it is to find
}

// The codes --code names, in the order help lists them: the viewer's (the default), then the
// phonetic codes.
constexpr std::string_view kViewerCode = "viewer";

// "viewer, soundex, ... or metaphone", for a message.
std::string code_names() {
  std::vector<std::string_view> names{kViewerCode};
  for (const phonetic::Code& c : phonetic::codes()) names.push_back(c.name);
  return format_list(names);
}

// Whether a database text passes a name filter: matches it as a pattern when it has wildcards;
// otherwise is it with --exact, or starts with it (or, for `words`, one of its words does).
class NameTest {
 public:
  NameTest(const FindQuery& q, const std::string& want, bool words)
      : exact_(q.exact),
        folded_(!q.case_sensitive),
        words_(words),
        want_(folded_ ? fold(want) : want) {
    if (is_pattern(want_)) pattern_.emplace(want_);
  }
  bool operator()(const std::string& text) const {
    const std::string t = folded_ ? fold(text) : text;
    if (pattern_) return pattern_->matches(t);
    if (exact_) return t == want_;
    return words_ ? starts_a_word(t, want_) : t.starts_with(want_);
  }

 private:
  bool exact_, folded_, words_;
  std::string want_;
  std::optional<Pattern> pattern_;
};

// Per entry 0..n of a table: whether its text passes; entry 0 (none) is the empty text.
std::vector<char> passing(const std::vector<std::string>& texts,
                          const std::function<bool(const std::string&)>& test) {
  std::vector<char> ok(texts.size() + 1);
  ok[0] = test("");
  for (std::size_t i = 0; i < texts.size(); ++i) ok[i + 1] = test(texts[i]);
  return ok;
}

bool passes(const std::vector<char>& ok, long i) {
  return i >= 0 && static_cast<std::size_t>(i) < ok.size() ? ok[static_cast<std::size_t>(i)]
                                                           : ok[0];
}

// The lines of `records` appended to `out`, which `flush` is given whenever it holds 64 KiB: a
// listing is written as it is made, in memory that stays small and warm.
template <typename Flush>
void append_lines(const db::RawDatabase& db, const std::vector<long>& records, std::string& out,
                  const Flush& flush) {
  constexpr std::size_t kPiece = 64 * 1024;
  db::SurnameScan scan;
  db::LineScratch scratch;
  std::string line;
  for (long r : records) {
    line.clear();
    db::append_record_line(line, db::record_text_views(db, r, scan, scratch));
    char number[24];
    out.append(number, std::to_chars(number, number + sizeof number, r).ptr);
    out += '\t';
    text::append_cp437_as_utf8(out, line);
    out += '\n';
    if (out.size() >= kPiece) flush(out);
  }
}

std::string lines_output(const db::RawDatabase& db, const std::vector<long>& records) {
  std::string out;
  out.reserve(records.size() * (db::kLineWidth + 16));
  append_lines(db, records, out, [](std::string&) {});
  return out;
}

std::string csv_output(const db::RawDatabase& db, const std::vector<long>& records) {
  std::string out = csv_header(false);
  db::SurnameScan scan;
  for (long r : records) csv_row(out, csv_cells(db, r, scan));
  return out;
}

std::string tsv_output(const db::RawDatabase& db, const std::vector<long>& records) {
  std::string out = std::string(kEventsHeader) + '\n';
  EventWriter writer(db);
  db::SurnameScan scan;
  for (long r : records) {
    out += writer.row(db::decode_record(db, r, scan).surname, static_cast<std::size_t>(r));
  }
  return out;
}

std::string json_output(const db::RawDatabase& db, const std::vector<long>& records) {
  std::vector<std::string> keys;
  for (std::size_t at = 0; at != std::string_view::npos;) {
    const std::size_t comma = kCsvHeader.find(',', at);
    keys.emplace_back(kCsvHeader.substr(at, comma == std::string_view::npos ? comma : comma - at));
    at = comma == std::string_view::npos ? comma : comma + 1;
  }
  constexpr std::string_view kNumbers[] = {"record", "day", "month", "year", "extra", "source"};
  std::string out;
  db::SurnameScan scan;
  for (long r : records) {
    const std::vector<std::string> cells = csv_cells(db, r, scan);
    out += '{';
    bool first = true;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (cells[i].empty()) continue;
      if (!first) out += ',';
      first = false;
      out += json_string(keys[i]) + ':';
      const bool numeric =
          std::find(std::begin(kNumbers), std::end(kNumbers), keys[i]) != std::end(kNumbers);
      out += numeric ? cells[i] : json_string(cells[i]);
    }
    out += "}\n";
  }
  return out;
}

// What the filters seen so far have given, for "given twice".
struct Seen {
  bool year = false, month = false, source = false, code = false;
};

// The command's own options, the one table that parsing, --help (and so the shell's completion,
// which reads it) use.
struct FindOption {
  Option option;
  // How --help names it ("--year Y, --year A-B"); "" for an option the help tells of elsewhere.
  std::string_view heading;
  // Its lines in the list of filters; "" when it shares the next row's (--surname, --given).
  std::string_view help;
  void (*read)(FindQuery& q, Seen& seen, const std::string& name, const std::string& value);
};

// Y, A-B, or Y~N: N years either side of Y, as far as the years go.
void read_year(FindQuery& q, Seen& seen, const std::string& name, const std::string& value) {
  if (std::exchange(seen.year, true)) bad("--year given twice");
  const std::size_t dash = value.find('-'), tilde = value.find('~');
  const std::size_t cut = std::min(dash, tilde);
  q.year_from = number(name, value.substr(0, cut), db::kMinYear, db::kMaxYear);
  q.year_to = q.year_from;
  if (cut != std::string::npos && cut == tilde) {
    // any spread of at most five digits; a wide one takes in every year
    const int spread = number(name, value.substr(cut + 1), 0, std::numeric_limits<int>::max());
    q.year_to = std::min(q.year_from + spread, db::kMaxYear);
    q.year_from = std::max(q.year_from - spread, db::kMinYear);
  } else if (cut != std::string::npos) {
    q.year_to = number(name, value.substr(cut + 1), db::kMinYear, db::kMaxYear);
  }
  if (q.year_from > q.year_to) {
    bad("--year " + value + " cannot match: " + std::to_string(q.year_from) + " is after " +
        std::to_string(q.year_to));
  }
}

void read_code(FindQuery& q, Seen& seen, const std::string&, const std::string& value) {
  if (std::exchange(seen.code, true)) bad("--code given twice");
  bool known = value == kViewerCode;
  for (const phonetic::Code& c : phonetic::codes()) {
    if (c.name != value) continue;
    q.code = &c;
    known = true;
  }
  if (!known) bad("unknown code " + text::quoted(value) + "; use " + code_names());
}

std::string letters_and_words() {
  return "the letters " + db::event_letters_text() + " (- for none) or the words " +
         db::event_words_text();
}

// The event words `item` is the start of, quoted: "\"burial\" or \"buried\"".
std::string words_started(const std::string& item) {
  std::vector<std::string> found;
  for (const db::EventWord& w : db::kEventWords) {
    if (w.word.starts_with(item)) found.push_back(text::quoted(w.word));
  }
  std::string s;
  for (std::size_t i = 0; i < found.size(); ++i) {
    s += (i == 0 ? "" : i + 1 == found.size() ? " or " : ", ") + found[i];
  }
  return s;
}

// --event: event letters or words, any case, several apart by commas ("marriage,death"); a run
// of letters ("bm", "k-") is those letters, unless it also starts an event word ("bap"), which is
// ambiguous.
void read_events(FindQuery& q, Seen&, const std::string&, const std::string& value) {
  if (q.events) bad("--event given twice");
  if (value.empty()) bad("--event needs event letters or words");
  q.events.emplace();
  for (std::size_t at = 0; at <= value.size();) {
    const std::size_t comma = std::min(value.find(',', at), value.size());
    const std::string item = text::ascii_lower(value.substr(at, comma - at));
    at = comma + 1;
    if (item.empty()) bad("--event " + text::quoted(value) + ": nothing between two commas");
    if (const int code = db::event_code_named(item); code >= 0) {
      (*q.events)[static_cast<std::size_t>(code)] = true;
      continue;
    }
    const bool letters = std::all_of(item.begin(), item.end(), [](char c) {
      return c == '-' || db::event_code(std::string_view(&c, 1)) > 0;
    });
    const std::string started = words_started(item);
    if (letters && started.empty()) {
      for (char c : item) {
        const int code = c == '-' ? db::kEventNone : db::event_code(std::string_view(&c, 1));
        (*q.events)[static_cast<std::size_t>(code)] = true;
      }
      continue;
    }
    if (letters) {
      std::string apart;
      for (char c : item) apart += std::string(apart.empty() ? "" : ",") + c;
      bad("--event " + text::quoted(item) + " is ambiguous: the event letters " + apart +
          ", or the start of " + started + "; give --event " + apart +
          " for the letters or the whole word");
    }
    bad("--event " + text::quoted(item) + " is no event letter or word" +
        (started.empty() ? "" : " (it starts " + started + ")") + "; use " + letters_and_words());
  }
}

constexpr FindOption kFindOptionTable[] = {
    {{"--surname", true},
     "--surname TEXT",
     "",
     [](FindQuery& q, Seen&, const std::string& n, const std::string& v) {
       once(q.surname, n, v);
     }},
    {{"--second", true},
     "--second TEXT",
     "the name starts with TEXT (with --exact: is TEXT)\n",
     [](FindQuery& q, Seen&, const std::string& n, const std::string& v) { once(q.second, n, v); }},
    {{"--given", true},
     "--given TEXT",
     "a word of the given name starts with TEXT: ann finds\n"
     "Mary Ann and Annie (with --exact: the name is TEXT)\n"
     "In these three, ? stands for one character and * for any\n"
     "run, and the whole name must match: --surname 'sm?th',\n"
     "--surname 'mac*'; \\? and \\* for the characters themselves.\n",
     [](FindQuery& q, Seen&, const std::string& n, const std::string& v) { once(q.given, n, v); }},
    {{"--exact", false},
     "",
     "",
     [](FindQuery& q, Seen&, const std::string&, const std::string&) { q.exact = true; }},
    {{"--sounds-like", true},
     "--sounds-like NAME",
     "surnames that sound like NAME under the code below; a\n"
     "surname pattern narrows them further\n",
     [](FindQuery& q, Seen&, const std::string& n, const std::string& v) {
       once(q.sounds_like, n, v);
     }},
    {{"--code", true},
     "--code viewer|soundex|daitch-mokotoff|nysiis|metaphone",
     "viewer (the default): the viewer's sound-alike code, the\n"
     "surnames its sound-alike search lists; soundex: American\n"
     "Soundex, the US census rules; daitch-mokotoff: Daitch-\n"
     "Mokotoff Soundex, where a name may have several codes\n"
     "and names match when any agree; nysiis: NYSIIS, the\n"
     "original of 1970, its key cut to 6 letters; metaphone:\n"
     "Metaphone, the original of 1990\n",
     read_code},
    {{"--year", true},
     "--year Y, --year A-B, --year Y~N",
     "the year Y, A to B inclusive, or Y give or take N:\n"
     "1850~2 is 1848-1852 (years 1100..2099)\n",
     read_year},
    {{"--month", true},
     "--month M",
     "the month as stored, 1..32\n",
     [](FindQuery& q, Seen& seen, const std::string& n, const std::string& v) {
       if (std::exchange(seen.month, true)) bad("--month given twice");
       q.month = number(n, v, 1, kMaxStoredMonth);
     }},
    {{"--event", true},
     "--event EVENTS",
     "event letters (b m d l p c r a k; - for none) or words\n"
     "(birth, baptism, married, died, buried, census, ...),\n"
     "apart by commas: --event bm, --event=b-,\n"
     "--event baptism, --event marriage,death\n",
     read_events},
    {{"--source", true},
     "--source N",
     "the source numbered N\n",
     [](FindQuery& q, Seen& seen, const std::string& n, const std::string& v) {
       if (std::exchange(seen.source, true)) bad("--source given twice");
       q.source = number(n, v, 1, db::kMaxCitedSource);
     }},
    {{"--source-title", true},
     "--source-title TEXT",
     "a source whose title contains TEXT\n",
     [](FindQuery& q, Seen&, const std::string& n, const std::string& v) {
       once(q.source_title, n, v);
     }},
    {{"--count", false}, "", "", nullptr},  // read by the command: it changes the output
    {{"--case-sensitive", false},
     "",
     "",
     [](FindQuery& q, Seen&, const std::string&, const std::string&) { q.case_sensitive = true; }},
};

constexpr auto kFindOptions = [] {
  std::array<Option, std::size(kFindOptionTable)> options{};
  for (std::size_t i = 0; i < options.size(); ++i) options[i] = kFindOptionTable[i].option;
  return options;
}();

// The list of filters: each heading, those that share a text joined, then the text, from column
// 23 (on the heading's line when the heading leaves room).
std::string filter_help() {
  constexpr std::size_t kTextColumn = 22;
  std::string out, heading;
  for (const FindOption& o : kFindOptionTable) {
    if (o.heading.empty()) continue;
    heading += (heading.empty() ? "" : ", ") + std::string(o.heading);
    if (o.help.empty()) continue;
    std::string line = "  " + heading;
    heading.clear();
    if (line.size() >= kTextColumn) {
      out += line + "\n";
      line.clear();
    }
    for (std::size_t at = 0; at < o.help.size();) {
      const std::size_t end = o.help.find('\n', at);
      line.resize(kTextColumn, ' ');
      out += line + std::string(o.help.substr(at, end - at)) + "\n";
      line.clear();
      at = end + 1;
    }
  }
  return out;
}

const std::string kHelp =
    "Prints the records of the database in DIR that pass every filter given, in\n"
    "database order. SURNAME, after DIR, is --surname SURNAME, as grep takes its\n"
    "pattern: vrdtool find DIR parker. Filters:\n" +
    filter_help() +
    "Arguments are UTF-8 (else a usage error), turned into code page 437 first (a\n"
    "character it lacks by its ASCII transliteration). Names and titles compare\n"
    "folded: both sides with their glyphs transliterated to ASCII and in lower\n"
    "case, so nunez finds Ñúñez; --case-sensitive compares the bytes.\n"
    "\n"
    "--format lines (the default): the record number, a tab and the record's line as\n"
    "  the viewer shows it, 80 characters with trailing blanks.\n"
    "--format csv: the rows of export --format csv, with its header.\n"
    "--format tsv: the nine fields of events.tsv, with its header.\n"
    "--format json: one object a line, keyed by the CSV column names; numbers as\n"
    "  numbers, absent values left out.\n"
    "--count prints only the number of records.\n"
    "\n"
    "Exit status as grep's: 0 when a record matches, 1 when none does (nothing is\n"
    "written; --count prints 0), 2 on any error: bad usage, a filter that cannot\n"
    "match (a bad year, a source past the sources), a database file that is not\n"
    "whole records or a record whose fields cannot be read (only what find reads is\n"
    "checked; vrdtool check lists every fault), a file that cannot be read, an\n"
    "output that cannot be written.\n"
    "\nfind.md has the codes' rules, their sources and examples (docs/ of the sources;\n"
    "installed, share/doc/vrdview/).\n";

struct FindFormat {
  std::string_view name;
  std::string (*write)(const db::RawDatabase& db, const std::vector<long>& records);
};

constexpr FindFormat kFindFormats[] = {
    {"lines", lines_output}, {kCsvFormat, csv_output}, {"tsv", tsv_output}, {"json", json_output}};

// One volume's output of `format` as a set's, without the header line of CSV and TSV: record
// numbers as V:N, and a volume column before the others in CSV and JSON.
std::string in_volume(const std::string& text, std::string_view format, std::size_t volume) {
  const std::string v = std::to_string(volume);
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  std::size_t at = format == kCsvFormat || format == "tsv" ? text.find('\n') + 1 : 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at) + 1;
    const std::string_view line(text.data() + at, end - at);
    if (format == "lines") {
      out += v + ":";
      out += line;
    } else if (format == kCsvFormat) {
      out += v + ",";
      out += line;
    } else if (format == "json") {
      out += "{" + json_string(kCsvVolumeColumn) + ":" + v + ",";
      out += line.substr(1);
    } else {
      out += line;
    }
    at = end;
  }
  return out;
}

// find on a volume set: each volume's records in turn, each volume checked as one database is
// (damage a volume's records hold is named under its folder). --source N is each volume's source
// N, and cannot match only when no volume has that many.
int find_in_set(const Args& a, const FindQuery& q, const FindFormat& f, bool count,
                std::ostream& out) {
  const CheckedSet set = read_checked_set(a.positional[0], ErrorKind::kData, true);
  const bool source_fits = std::any_of(set.volumes.begin(), set.volumes.end(), [&](const auto& c) {
    return q.source <= static_cast<int>(c.read.db.sources.size());
  });
  // Each volume searched and written on its own, at once; then written out in order.
  std::vector<std::vector<long>> found(set.volumes.size());
  std::vector<std::string> text(set.volumes.size());
  for_each_parallel(set.volumes.size(), [&](std::size_t v) {
    const db::RawDatabase& d = set.volumes[v].read.db;
    if (source_fits && q.source > static_cast<int>(d.sources.size())) return;
    try {
      found[v] = find_records(d, q);
    } catch (const Error& e) {
      if (e.kind() != ErrorKind::kData) throw;
      throw Error(e.kind(), volume_folder(a.positional[0], set.table.rows[v]) + "/" + e.place(),
                  e.message());
    }
    if (!count && !found[v].empty()) text[v] = in_volume(f.write(d, found[v]), f.name, v + 1);
  });
  long total = 0;
  for (std::size_t v = 0; v < set.volumes.size(); ++v) {
    if (!count && !found[v].empty() && total == 0) {  // the first output: its header
      if (f.name == kCsvFormat) out << kCsvVolumeColumn << ',' << csv_header(false);
      if (f.name == "tsv") out << kEventsHeader << '\n';
    }
    total += static_cast<long>(found[v].size());
    out << text[v];
  }
  if (count) out << total << '\n';
  return total == 0 ? 1 : kExitOk;
}

constexpr auto kFindFormatNames = format_names(kFindFormats);

int find_command(const Args& a, std::ostream& out, std::ostream&) {
  const FindQuery q = parse_query(a);
  bool count = false;
  for (const auto& [name, value] : a.options) count = count || name == "--count";
  if (count && !a.format.empty()) {
    usage_error(kCommand, "--count prints a number; it takes no --format");
  }
  const FindFormat* f = &format_named(kFindFormats, a.format);
  if (db::is_volume_set(a.positional[0])) return find_in_set(a, q, *f, count, out);
  // Only what reading each record by itself needs is checked: the files whole, then each
  // record's fields as find reads them.
  const CheckedDatabase c = read_checked(a.positional[0], ErrorKind::kData, true);
  const std::vector<long> found = find_records(c.read.db, q);
  if (count) {
    out << found.size() << '\n';
  } else if (!found.empty() && f->write == lines_output) {
    std::string piece;
    const auto flush = [&](std::string& p) {
      out.write(p.data(), static_cast<std::streamsize>(p.size()));
      p.clear();
    };
    append_lines(c.read.db, found, piece, flush);
    flush(piece);
  } else if (!found.empty()) {
    out << f->write(c.read.db, found);
  }
  return found.empty() ? 1 : kExitOk;
}

}  // namespace

FindQuery parse_query(const Args& a, std::string_view command) {
  FindQuery q;
  Seen seen;
  try {
    for (const auto& [name, value] : a.options) {
      for (const FindOption& o : kFindOptionTable) {
        if (o.option.name == name && o.read != nullptr) o.read(q, seen, name, value);
      }
    }
    // A surname after DIR, as grep takes its pattern.
    if (a.positional.size() > 1) {
      if (q.surname) bad("--surname given twice: the argument after DIR is the surname");
      q.surname = text::to_cp437(a.positional[1]);
    }
    if (seen.code && !q.sounds_like) {
      bad("--code chooses the code of --sounds-like, which is not given");
    }
    if (q.code != nullptr && q.code->keys(fold(*q.sounds_like)).empty()) {
      bad("--sounds-like " + text::quoted_cp437(*q.sounds_like) +
          " cannot match: it has no letter to code");
    }
  } catch (const FilterError& e) {
    usage_error(command, e.message);
  }
  return q;
}

std::span<const Option> filter_options() {
  static const std::vector<Option> options = [] {
    std::vector<Option> v;
    for (const FindOption& o : kFindOptionTable) {
      if (o.read != nullptr) v.push_back(o.option);
    }
    return v;
  }();
  return options;
}

const std::string& filters_help() {
  static const std::string help = filter_help();
  return help;
}

std::vector<long> find_records(const db::RawDatabase& db, const FindQuery& q,
                               std::string_view command) {
  if (q.source > static_cast<int>(db.sources.size())) {
    usage_error(command, "--source " + std::to_string(q.source) +
                             " cannot match: the database has " +
                             std::to_string(db.sources.size()) +
                             (db.sources.size() == 1 ? " source" : " sources"));
  }
  const auto all = [](const std::string&) { return true; };
  std::function<bool(const std::string&)> surname_test = all;
  if (q.surname) surname_test = NameTest(q, *q.surname, false);
  std::vector<char> surname_ok = passing(db.surnames, surname_test);
  if (q.sounds_like && q.code != nullptr) {
    const std::vector<std::string> keys = q.code->keys(fold(*q.sounds_like));
    surname_ok[0] = false;
    for (std::size_t k = 0; k < db.surnames.size(); ++k) {
      surname_ok[k + 1] =
          surname_ok[k + 1] && phonetic::share_key(keys, q.code->keys(fold(db.surnames[k])));
    }
  } else if (q.sounds_like) {
    const std::int16_t code = search::soundalike_code(*q.sounds_like);
    surname_ok[0] = false;
    for (std::size_t k = 0; k < db.soundalike.size() && k < db.surnames.size(); ++k) {
      surname_ok[k + 1] = surname_ok[k + 1] && db.soundalike[k] == code;
    }
  }
  const std::vector<char> given_ok =
      q.given ? passing(db.names, NameTest(q, *q.given, true)) : std::vector<char>{1};
  const std::vector<char> second_ok =
      q.second ? passing(db.names, NameTest(q, *q.second, false)) : std::vector<char>{1};
  std::vector<char> title_ok{1};
  if (q.source_title) {
    const std::string want = q.case_sensitive ? *q.source_title : fold(*q.source_title);
    title_ok.assign(db.sources.size() + 1, 0);
    title_ok[0] = want.empty();
    for (std::size_t s = 0; s < db.sources.size(); ++s) {
      const std::string& title = db.sources[s][0];
      title_ok[s + 1] = (q.case_sensitive ? title : fold(title)).find(want) != std::string::npos;
    }
  }

  std::vector<long> found;
  db::SurnameScan scan;
  const int surnames = static_cast<int>(db.first_record.size());
  const auto first = [&](int k) { return db.first_record[static_cast<std::size_t>(k) - 1]; };
  for (long r = 1; r <= static_cast<long>(db.records.size()); ++r) {
    const db::EventRecord& rec = db.records[static_cast<std::size_t>(r - 1)];
    if (has_negative_field(rec)) {
      throw Error(ErrorKind::kData, std::string(db::kRecordFile) + ": record " + std::to_string(r),
                  negative_field(rec) + " (vrdtool check lists every fault)");
    }
    const db::EventFields e = db::split_event(rec.event);
    if (q.month != 0 && e.month != q.month) continue;
    if (q.source != 0 && e.source != q.source) continue;
    if (q.events && !(*q.events)[static_cast<std::size_t>(e.code)]) continue;
    if (q.year_from != 0) {
      const int year = db::split_date(rec.date).year;
      if (year < q.year_from || year > q.year_to) continue;
    }
    if (!passes(given_ok, rec.given) || !passes(second_ok, rec.second)) continue;
    if (!passes(title_ok, e.source)) continue;
    if (!passes(surname_ok, scan.owner(r, surnames, first))) continue;
    found.push_back(r);
  }
  return found;
}

std::string find_output(const db::RawDatabase& db, const std::vector<long>& records,
                        std::string_view format) {
  for (const FindFormat& f : kFindFormats) {
    if (f.name == format) return f.write(db, records);
  }
  return {};
}

const Command kFindCommand{
    .name = "find",
    .summary = "list the records that match filters",
    .usage = "DIR [SURNAME] [FILTER...] [--format lines|csv|tsv|json] [--count] [--case-sensitive]",
    .help = kHelp,
    .handler = find_command,
    .min_args = 1,
    .max_args = 2,
    .takes = {.formats = kFindFormatNames, .options = kFindOptions},
    .failure_status = 2,
};

}  // namespace vrd::tool
