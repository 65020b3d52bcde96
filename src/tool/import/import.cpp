#include "tool/import/import.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "db/events.h"
#include "db/format.h"
#include "db/raw.h"
#include "text/cp437.h"
#include "text/quote.h"
#include "text/utf8.h"
#include "tool/common/formats.h"
#include "tool/common/output_folder.h"
#include "tool/import/csv.h"
#include "tool/import/gedcom.h"
#include "tool/source/build.h"
#include "tool/source/volumes.h"

namespace vrd::tool {
namespace {

namespace fs = std::filesystem;

// `size` is 0 for standard input, which is read no further than the cap.
std::string too_big(std::uintmax_t size) {
  return (size == 0 ? "more than " + std::to_string(kMaxImportBytes) + " bytes"
                    : "a file of " + std::to_string(size) + " bytes") +
         "; at most " + std::to_string(kMaxImportBytes) + " are read";
}

std::optional<Imported> read_gedcom(std::string bytes, const ImportInput& in, ImportReport& r) {
  return import_gedcom(std::move(bytes), in.label, r, in.keep_case, in.dates);
}

std::optional<Imported> read_csv(std::string bytes, const ImportInput& in, ImportReport& r) {
  return import_csv(std::move(bytes), in.label, in.sources, in.sources_label, r, in.keep_case,
                    in.told, in.dates);
}

// The INDI tags read as events, each group with its letter: "BIRT CHR BAPM b   DEAT ...".
std::string event_tags() {
  std::string out;
  for (const db::EventKind& e : db::kEvents) {
    if (e.tag == "EVEN") continue;
    out += out.empty() ? "  " : "   ";
    out += std::string(e.tag);
    for (std::string_view t : e.also) out += t.empty() ? "" : " " + std::string(t);
    out += " " + std::string(e.letter);
  }
  return out + "\n";
}

const std::string kGedcomHelp =
    "GEDCOM (5.5, 5.5.1, 5.5.5, 7.0; UTF-8, UTF-16, ANSEL, CP1252, ISO-8859-1,\n"
    "ASCII, IBMPC, MACINTOSH): one record per event with a date in 1100..2099:\n" +
    event_tags() +
    "  EVEN with TYPE Marriage m, Parented p, c r a k the letter, Record none\n"
    "  FAM MARR: m for each spouse, the other's given name second\n"
    "  FAM CHIL (or the child's FAMC): p for each parent, dated by the child's\n"
    "  first dated BIRT, CHR or BAPM, the child's given name second\n"
    "Dates as people write them: Abt. 1850, 12 Mar. 1850, 11 Juni 1871,\n"
    "1850-03-12, Mar 12, 1850, 12.3.1850 (day first; --month-first: month\n"
    "first, when both are dates), 1750/51 as 1751; French Republican and Hebrew\n"
    "dates converted to Gregorian, Julian dates kept as written.\n"
    "Sources are numbered by how many records cite them, most first.\n";

}  // namespace

const ImportFormat kImportFormats[2] = {
    {kGedcomFormat, read_gedcom, kGedcomHelp},
    {kCsvFormat, read_csv,
     "CSV (UTF-8, else CP1252; \",\", \";\" or tabs): columns by header name, in\n"
     "people's words (Last name, Given name, Born, Died, Place, ...); a surname\n"
     "column and a year or date column needed; event letters or words (Baptism,\n"
     "married); every column not read is named in the summary. Gramps' CSV\n"
     "export is read by its tables. --sources FILE gives the sources (a\n"
     "sources.txt) that the source column numbers.\n",
     true},
};

namespace {

std::string read_input(const std::string& path) {
  if (path == "-") {
    // Read in pieces and no further than one byte past the cap, so that an endless input (a
    // device, a pipe that never ends) stops at the cap instead of filling the memory; then the
    // pieces are joined into one string of their size.
    std::vector<std::string> pieces;
    std::uintmax_t size = 0;
    while (size <= kMaxImportBytes) {
      const std::uintmax_t room = kMaxImportBytes + 1 - size;
      std::string& piece = pieces.emplace_back(
          static_cast<std::size_t>(std::min<std::uintmax_t>(room, 1 << 20)), '\0');
      std::cin.read(piece.data(), static_cast<std::streamsize>(piece.size()));
      piece.resize(static_cast<std::size_t>(std::cin.gcount()));
      size += piece.size();
      if (piece.empty()) break;
    }
    if (size > kMaxImportBytes) throw Error(ErrorKind::kData, "<stdin>", too_big(0));
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    for (std::string& piece : pieces) {
      bytes += piece;
      std::string().swap(piece);
    }
    return bytes;
  }
  std::error_code ec;
  if (!fs::exists(path, ec)) throw Error(ErrorKind::kFile, path, "no such file or folder");
  if (!fs::is_regular_file(path, ec)) throw Error(ErrorKind::kFile, path, "not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(ErrorKind::kFile, path, "cannot read");
  const std::uintmax_t size = fs::file_size(path, ec);
  if (size > kMaxImportBytes) throw Error(ErrorKind::kData, path, too_big(size));
  // Read into one string of the file's size: the file is held once.
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
    throw Error(ErrorKind::kFile, path, "cannot read");
  }
  return bytes;
}

std::string count(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The characters outside code page 437, counted as the text was read, as findings of the report
// (notes of the file as a whole).
void report_characters(const text::Tally& tally, const Place& at, ImportReport& report) {
  for (std::size_t k = 0; k < text::kChanges; ++k) {
    const text::Tally::Entry& e = tally.by_change[k];
    if (e.count == 0) continue;
    const std::string from = e.word.empty() ? text::describe(e.example) : text::quoted(e.word);
    report.add(ReportKind::kCharacters, at, from + " -> " + text::quoted_cp437(e.replaced),
               text::change_name(static_cast<text::Change>(k)), e.count);
  }
}

// At most this many lines without --verbose, the line publish_database writes included.
constexpr std::size_t kSummaryLines = 25;

// The summary in a genealogist's words: what was read, the records written by letter, what was
// left out and what was changed, each kind with its count and first example; the bookkeeping
// that carries no user data on one line.
void print_summary(std::ostream& out, const std::string& label, const Imported& im,
                   const ImportReport& report, bool verbose) {
  std::vector<std::string> head, left_out, changed;
  std::string read = "read " + text::sanitized(label) + " (" + text::sanitized(im.format) + "): ";
  if (im.format.starts_with("CSV") || im.format.starts_with("TSV")) {
    read += count(im.rows, "row", "rows");
  } else {
    read += count(im.individuals, "individual", "individuals") + ", " +
            count(im.families, "family", "families") + ", " + count(im.events, "event", "events");
  }
  head.push_back(read);
  std::array<long, db::kEventCodes> by_code{};
  for (const EventRow& r : im.source.rows) ++by_code[static_cast<std::size_t>(r.event)];
  std::string letters = "records " + std::to_string(im.source.rows.size()) + " by letter:";
  for (std::size_t code = 1; code <= by_code.size(); ++code) {
    const std::size_t c = code % by_code.size();  // the record without a letter last
    letters += " " + std::string(c == 0 ? std::string_view("none") : db::kEventLetters[c]) + " " +
               std::to_string(by_code[c]);
  }
  head.push_back(letters);

  std::string bookkeeping;
  std::vector<std::string> custom;  // the lines of custom tags, one per tag
  long custom_count = 0;
  std::string custom_first;
  // Largest counts first within each part, so that a cut summary keeps what matters most.
  std::vector<const ImportReport::Entry*> entries;
  for (const ImportReport::Entry& e : report.entries()) entries.push_back(&e);
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto* a, const auto* b) { return a->count > b->count; });
  for (const ImportReport::Entry* e : entries) {
    const ReportKindRow& row = report_kind(e->kind);
    const std::string first =
        (e->place.empty() ? "" : text::sanitized(e->place) + ": ") + text::sanitized(e->example);
    const std::string level = row.level == ReportLevel::kWarning ? "warning; " : "";
    if (row.part == ReportPart::kNoUserData) {
      bookkeeping += (bookkeeping.empty() ? "" : ", ") + text::sanitized(e->detail) + " " +
                     std::to_string(e->count);
    } else if (e->kind == ReportKind::kNotImported) {
      const std::size_t tab = e->detail.find('\t');
      std::string line =
          "  " + text::sanitized(e->detail.substr(0, tab)) + ": " + std::to_string(e->count);
      if (tab != std::string::npos) line += ", " + text::sanitized(e->detail.substr(tab + 1));
      line += " (first: " + first + ")";
      if (e->detail.starts_with("custom tag ")) {
        custom.push_back(line);
        custom_count += e->count;
        if (custom_first.empty()) custom_first = first;
      } else {
        left_out.push_back(line);
      }
    } else {
      // Characters by what became of them; a kind whose detail only repeats it, by its name.
      std::string line = "  " + std::string(row.name);
      if (e->kind == ReportKind::kCharacters) {
        line = "  " + text::sanitized(e->detail);
      } else if (!e->detail.empty() && e->detail != row.name) {
        line += " (" + text::sanitized(e->detail) + ")";
      }
      line += ": " + std::to_string(e->count) + " (" + level + "first: " + first + ")";
      (row.part == ReportPart::kChanged ? changed : left_out).push_back(line);
    }
  }
  std::size_t budget = kSummaryLines - 1 - head.size();  // the line "wrote ..." comes after
  if (!bookkeeping.empty()) --budget;
  const std::size_t sections =
      (left_out.empty() && custom.empty() ? 0 : 1) + (changed.empty() ? 0 : 1);
  budget = budget > sections ? budget - sections : 0;
  // Custom tags, by tag when they fit, else on one line.
  if (verbose || left_out.size() + changed.size() + custom.size() <= budget) {
    left_out.insert(left_out.end(), custom.begin(), custom.end());
  } else if (!custom.empty()) {
    left_out.push_back("  custom tags: " + std::to_string(custom_count) + " lines of " +
                       std::to_string(custom.size()) +
                       " tags, which the mapping has no place for (first: " + custom_first +
                       "); --verbose counts each");
  }
  const std::size_t all = left_out.size() + changed.size();
  const bool cut = !verbose && all > budget;
  if (cut && budget > 0) --budget;  // for the line that says what is not shown
  // A cut summary shares its lines between the two parts, neither taking more than it has.
  std::size_t for_changed =
      std::min(changed.size(), std::max(budget / 2, budget - std::min(budget, left_out.size())));
  std::size_t for_left_out = budget - for_changed;
  if (!cut) for_left_out = left_out.size(), for_changed = changed.size();
  std::vector<std::string> lines = head;
  std::size_t shown = 0;
  for (const auto& [title, part, room] : {std::tuple{"not imported:", &left_out, for_left_out},
                                          std::tuple{"changed:", &changed, for_changed}}) {
    if (part->empty() || room == 0) continue;
    lines.push_back(title);
    for (std::size_t k = 0; k < part->size() && k < room; ++k, ++shown) {
      lines.push_back((*part)[k]);
    }
  }
  if (cut) {
    lines.push_back("  ... " + std::to_string(all - shown) +
                    " more counts not shown; --verbose shows every count");
  }
  if (!bookkeeping.empty()) {
    lines.push_back("bookkeeping without user data, not imported: " + bookkeeping);
  }
  for (const std::string& l : lines) out << l << '\n';
}

bool has_option(const Args& a, std::string_view name) {
  for (const auto& [option, value] : a.options) {
    if (option == name) return true;
  }
  return false;
}

int import_command(const Args& a, std::ostream& out, std::ostream& err) {
  const ImportFormat* format = a.format.empty() ? nullptr : &format_named(kImportFormats, a.format);
  if (format != nullptr && !a.sources.empty() && !format->takes_sources) {
    usage_error("import", "--sources is for CSV; a GEDCOM file holds its sources");
  }
  const std::string& file = a.positional[0];
  const std::string label = file == "-" ? "<stdin>" : file;
  const VolumeLimits limits = volume_limits(a, "import");
  OutputFolder folder(a.positional[1], a.force, volume_set_files());
  ImportInput in{label,
                 std::nullopt,
                 a.sources,
                 has_option(a, "--keep-case"),
                 {.month_first = has_option(a, "--month-first")},
                 format != nullptr};
  if (!a.sources.empty()) in.sources = read_input(a.sources);
  std::string bytes;
  try {
    bytes = read_input(file);
  } catch (const std::bad_alloc&) {
    throw Error(ErrorKind::kInternal, label, "out of memory reading it");
  }
  if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) {
    throw Error(ErrorKind::kData, label, "nothing to import: the file is empty");
  }
  if (format == nullptr) format = &kImportFormats[looks_like_gedcom(bytes) ? 0 : 1];
  if (!a.sources.empty() && !format->takes_sources) {
    usage_error("import", "--sources is for CSV; " + label + " is GEDCOM, which holds its sources");
  }
  Findings findings;
  ImportReport report(findings);
  std::optional<Imported> im;
  try {
    im = format->read(std::move(bytes), in, report);
  } catch (const std::bad_alloc&) {  // the readers name the line where they can
    throw Error(ErrorKind::kInternal, label, "out of memory reading it");
  }
  if (!im) {
    throw Error(ErrorKind::kData, label,
                "neither GEDCOM nor CSV: the first line is not \"0 HEAD\" and names no column "
                "of a sheet (surname, year, date, ...; --format csv says which it lacks)");
  }
  // Our own export keeps its order (and its rows' volumes, which stand beside them).
  if (!im->written_order) put_in_date_order(im->source.rows);
  report_characters(im->text, Place{}, report);
  // One database unless the input is our export of a set or more than one database holds.
  const bool one =
      findings.errors() > 0 || (im->row_volume.empty() && fits_one_database(im->source, limits));
  if (one) leave_out_citations_past(*im, label, report);
  print_summary(out, label, *im, report, has_option(a, "--verbose"));
  if (im->source.rows.empty()) {
    findings.print(err);
    throw Error(ErrorKind::kData, label,
                "nothing to import: no event with a date a record can hold");
  }
  const SourceLabels labels{label, a.sources.empty() ? label : a.sources, label};
  // Our export of a volume set gives the set again; more than one database holds, a set.
  if (!one) {
    const SplitSource split =
        im->row_volume.empty()
            ? split_source(std::move(im->source), limits)
            : split_by_volume(std::move(im->source), im->row_volume, im->source_volume);
    return publish_split(std::move(split), labels, a, label, folder, findings, out, err);
  }
  std::optional<db::RawDatabase> d;
  try {
    d = build_database(im->source, labels, findings);
  } catch (const std::bad_alloc&) {
    throw Error(ErrorKind::kInternal, label, "out of memory making the database of its records");
  }
  findings.print(err);
  if (!findings.empty()) err << findings.summary() << '\n';
  if (!d || findings.fail(a.strict)) throw findings_failure(label, findings);
  publish_database(*d, a.positional[1], folder, out, err);
  return kExitOk;
}

const auto kFormatNames = format_names(kImportFormats);
const std::string kUsage = "[--format " + format_choices(kFormatNames) +
                           "] FILE OUT [--force] [--strict] [--sources FILE] [--keep-case] "
                           "[--verbose] [--volume-records N] [--month-first]";

std::string help() {
  std::string h =
      "Reads FILE (\"-\": standard input) and writes the database it describes into the\n"
      "folder OUT, as build does: OUT must not exist or be empty; --force replaces a\n"
      "folder that holds nothing but database files. Without --format, a file whose\n"
      "first line is \"0 HEAD\" is GEDCOM, anything else CSV.\n"
      "\nMore than one database holds (32767 records, surnames or names; with\n"
      "--volume-records N, N records) is written as a volume set: OUT/volumes.tsv and\n"
      "one database per volume (OUT/1, OUT/2, ...), each covering a range of surnames.\n";
  for (const ImportFormat& f : kImportFormats) h += "\n" + std::string(f.help);
  return h +
         "\nNames and texts go through ICU: combining marks joined to their letter,\n"
         "other scripts romanized (\u0414\u043C\u0438\u0442\u0440\u0438\u0435\u0432 to Dmitriyev, "
         "\u738B to Wang), what code page 437\n"
         "lacks transliterated (\u0159 to r, \u0153 to oe). Surnames wholly in capitals\n"
         "are put in name case and a lower-case first letter is raised (SMITH to Smith,\n"
         "de Neville to De Neville), given names in capitals too; --keep-case keeps\n"
         "every name as written. Our own export is read as written.\n"
         "\nEach person's records are in date order, then by event letter\n"
         "m b c d l p r a k; what vrdtool export wrote keeps its order.\n"
         "\nPrints what was read, the records by event letter, what was not imported\n"
         "and what was changed, each with its count and first example, in at most 25\n"
         "lines (--verbose: every count). Warnings are printed as FILE:LINE: on\n"
         "standard error; notes are counted only. Nothing is written when there is an\n"
         "error (or, with --strict, a warning).\n"
         "\nimport.md has the whole mapping (docs/ of the sources; installed,\n"
         "share/doc/vrdview/).\n";
}

const std::string kHelp = help();

}  // namespace

constexpr Option kImportOptions[] = {{"--keep-case", false},
                                     {"--verbose", false},
                                     {kVolumeRecordsOption, true},
                                     {"--month-first", false}};

const Command kImportCommand{
    .name = "import",
    .summary = "build a database from a GEDCOM tree or a CSV sheet",
    .usage = kUsage,
    .help = kHelp,
    .handler = import_command,
    .min_args = 2,
    .max_args = 2,
    .takes = {.force = true,
              .strict = true,
              .sources = true,
              .formats = kFormatNames,
              .options = kImportOptions},
};

}  // namespace vrd::tool
