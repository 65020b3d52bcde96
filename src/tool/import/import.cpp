#include "tool/import/import.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <utility>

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

namespace vrd::tool {
namespace {

namespace fs = std::filesystem;

// Far beyond any family tree (a file gives at most 32767 records); the line tree addresses the
// file with 32-bit offsets.
constexpr std::uintmax_t kMaxImportBytes = std::uintmax_t{1} << 30;

std::optional<Imported> read_gedcom(std::string bytes, const ImportInput& in, Findings& f) {
  return import_gedcom(std::move(bytes), in.label, f);
}

std::optional<Imported> read_csv(std::string bytes, const ImportInput& in, Findings& f) {
  return import_csv(std::move(bytes), in.label, in.sources, in.sources_label, f);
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
    "  FAM CHIL: p for each parent, dated by the child's first dated BIRT, CHR\n"
    "  or BAPM, the child's given name second\n"
    "Sources are numbered by how many records cite them, most first.\n";

}  // namespace

const ImportFormat kImportFormats[2] = {
    {kGedcomFormat, read_gedcom, kGedcomHelp},
    {kCsvFormat, read_csv,
     "CSV (UTF-8, else CP1252; \",\" or \";\"): columns by header name, surname and\n"
     "year needed; given, event, day, month, second_name, extra, source and\n"
     "source_title read when present. --sources FILE gives the sources (a\n"
     "sources.txt) that the source column numbers.\n",
     true},
};

namespace {

std::string read_input(const std::string& path) {
  if (path == "-") {
    // Read in pieces and no further than one byte past the cap, so that an endless input (a
    // device, a pipe that never ends) stops at the cap instead of filling the memory.
    std::string bytes;
    char piece[64 * 1024];
    while (bytes.size() <= kMaxImportBytes && std::cin.read(piece, sizeof piece).gcount() > 0) {
      bytes.append(piece, static_cast<std::size_t>(std::cin.gcount()));
    }
    if (bytes.size() > kMaxImportBytes) {
      throw Error(ErrorKind::kData, "<stdin>",
                  "more than " + std::to_string(kMaxImportBytes) + " bytes; at most that are read");
    }
    return bytes;
  }
  std::error_code ec;
  if (!fs::exists(path, ec)) throw Error(ErrorKind::kFile, path, "no such file or folder");
  if (!fs::is_regular_file(path, ec)) throw Error(ErrorKind::kFile, path, "not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(ErrorKind::kFile, path, "cannot read");
  const std::uintmax_t size = fs::file_size(path, ec);
  if (size > kMaxImportBytes) {
    throw Error(ErrorKind::kData, path,
                "a file of " + std::to_string(size) + " bytes; at most " +
                    std::to_string(kMaxImportBytes) + " are read");
  }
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

void print_tallies(std::ostream& out, const std::string& title, const Tallies& t) {
  if (t.entries().empty()) return;
  out << title << ":\n";
  for (const Tallies::Entry& e : t.entries()) {
    out << "  " << e.count << " " << text::sanitized(e.kind)
        << " (first: " << text::sanitized(e.example) << ")\n";
  }
}

void print_summary(std::ostream& out, const std::string& label, const Imported& im) {
  out << "read " << text::sanitized(label) << " (" << text::sanitized(im.format) << "): ";
  if (im.format.starts_with("CSV")) {
    out << count(im.rows, "row", "rows") << "\n";
  } else {
    out << count(im.individuals, "individual", "individuals") << ", "
        << count(im.families, "family", "families") << ", " << count(im.events, "event", "events")
        << "\n";
  }
  std::array<long, db::kEventCodes> by_code{};
  for (const EventRow& r : im.source.rows) ++by_code[static_cast<std::size_t>(r.event)];
  out << "records " << im.source.rows.size() << " by letter:";
  for (std::size_t code = 1; code <= by_code.size(); ++code) {
    const std::size_t c = code % by_code.size();  // the record without a letter last
    out << " " << (c == 0 ? std::string_view("none") : db::kEventLetters[c]) << " " << by_code[c];
  }
  out << "\n";
  print_tallies(out, "skipped or changed", im.skipped);
  print_tallies(out, "not imported, by tag", im.not_imported);
  bool any = false;
  for (std::size_t k = 0; k < text::kChanges; ++k) {
    const text::Tally::Entry& e = im.text.by_change[k];
    if (e.count == 0) continue;
    if (!std::exchange(any, true)) out << "characters outside code page 437:\n";
    out << "  " << e.count << " " << text::change_name(static_cast<text::Change>(k))
        << " (first: " << text::describe(e.example) << " -> " << text::quoted_cp437(e.replaced)
        << ")\n";
  }
}

int import_command(const Args& a, std::ostream& out, std::ostream& err) {
  const ImportFormat* format = a.format.empty() ? nullptr : &format_named(kImportFormats, a.format);
  if (format != nullptr && !a.sources.empty() && !format->takes_sources) {
    usage_error("import", "--sources is for CSV; a GEDCOM file holds its sources");
  }
  const std::string& file = a.positional[0];
  const std::string label = file == "-" ? "<stdin>" : file;
  OutputFolder folder(a.positional[1], a.force, database_files());
  ImportInput in{label, std::nullopt, a.sources};
  if (!a.sources.empty()) in.sources = read_input(a.sources);
  std::string bytes = read_input(file);
  if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) {
    throw Error(ErrorKind::kData, label, "nothing to import: the file is empty");
  }
  if (format == nullptr) format = &kImportFormats[looks_like_gedcom(bytes) ? 0 : 1];
  if (!a.sources.empty() && !format->takes_sources) {
    usage_error("import", "--sources is for CSV; " + label + " is GEDCOM, which holds its sources");
  }
  Findings findings;
  std::optional<Imported> im = format->read(std::move(bytes), in, findings);
  if (!im) {
    throw Error(ErrorKind::kData, label,
                "neither GEDCOM nor CSV: the first line is not \"0 HEAD\" and names no surname "
                "and year columns");
  }
  print_summary(out, label, *im);
  if (im->source.rows.empty()) {
    findings.print(err);
    throw Error(ErrorKind::kData, label,
                "nothing to import: no event with a date a record can hold");
  }
  const SourceLabels labels{label, a.sources.empty() ? label : a.sources, label};
  std::optional<db::RawDatabase> d = build_database(im->source, labels, findings);
  findings.print(err);
  if (!findings.empty()) err << findings.summary() << '\n';
  if (!d || findings.fail(a.strict)) throw findings_failure(label, findings);
  publish_database(*d, a.positional[1], folder, out, err);
  return kExitOk;
}

const auto kFormatNames = format_names(kImportFormats);
const std::string kUsage = "[--format " + format_choices(kFormatNames) +
                           "] FILE OUT [--force] [--strict] [--sources FILE]";

std::string help() {
  std::string h =
      "Reads FILE (\"-\": standard input) and writes the database it describes into the\n"
      "folder OUT, as build does: OUT must not exist or be empty; --force replaces a\n"
      "folder that holds nothing but database files. Without --format, a file whose\n"
      "first line is \"0 HEAD\" is GEDCOM, anything else CSV.\n";
  for (const ImportFormat& f : kImportFormats) h += "\n" + std::string(f.help);
  return h +
         "\nPrints what was read, the records by event letter and every kind of thing\n"
         "skipped or changed with its count and first example; findings are printed as\n"
         "FILE:LINE: on standard error. Nothing is written when there is an error (or,\n"
         "with --strict, a warning). Characters outside code page 437 are\n"
         "transliterated (\u0159 to r, \u0153 to oe).\n"
         "\nimport.md has the whole mapping (docs/ of the sources; installed,\n"
         "share/doc/vrdview/).\n";
}

const std::string kHelp = help();

}  // namespace

const Command kImportCommand{
    .name = "import",
    .summary = "build a database from a GEDCOM tree or a CSV sheet",
    .usage = kUsage,
    .help = kHelp,
    .handler = import_command,
    .min_args = 2,
    .max_args = 2,
    .takes = {.force = true, .strict = true, .sources = true, .formats = kFormatNames},
};

}  // namespace vrd::tool
