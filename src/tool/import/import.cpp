#include "tool/import/import.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <utility>

#include "console/utf8.h"
#include "db/format.h"
#include "tool/common/cp437.h"
#include "tool/common/failure.h"
#include "tool/common/output_folder.h"
#include "tool/import/csv.h"
#include "tool/import/gedcom.h"
#include "tool/source/build.h"

namespace vrd::tool {
namespace {

namespace fs = std::filesystem;

std::string read_input(const std::string& path) {
  if (path == "-") {
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }
  std::error_code ec;
  if (!fs::exists(path, ec)) throw Failure(path + ": no such file or folder");
  if (!fs::is_regular_file(path, ec)) throw Failure(path + ": not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure(path + ": cannot read");
  // Read into one string of the file's size: the file is held once.
  std::string bytes(static_cast<std::size_t>(fs::file_size(path, ec)), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
    throw Failure(path + ": cannot read");
  }
  return bytes;
}

std::string code_point(char32_t c) {
  char s[16];
  std::snprintf(s, sizeof s, "U+%04X", static_cast<unsigned>(c));
  return s;
}

void print_tallies(std::ostream& out, const std::string& title, const Tallies& t) {
  if (t.entries().empty()) return;
  out << title << ":\n";
  for (const Tallies::Entry& e : t.entries()) {
    out << "  " << e.count << " " << e.kind << " (first: " << shown_utf8(e.example) << ")\n";
  }
}

void print_summary(std::ostream& out, const std::string& label, const Imported& im) {
  out << "read " << shown_utf8(label) << " (" << im.format << "): ";
  if (im.format.starts_with("CSV")) {
    out << im.rows << (im.rows == 1 ? " row\n" : " rows\n");
  } else {
    out << im.individuals << " individuals, " << im.families << " families, " << im.events
        << " events\n";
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
    std::string from = code_point(e.example);
    if (e.example >= 0x20 && !(e.example >= 0x7F && e.example < 0xA0)) {
      std::string glyph;
      console::append_utf8(glyph, e.example);
      from = "\"" + glyph + "\" (" + from + ")";
    }
    out << "  " << e.count << " " << text::change_name(static_cast<text::Change>(k))
        << " (first: " << from << " -> " << quoted_cp437(e.replaced) << ")\n";
  }
}

}  // namespace

int import_command(const Args& a, std::ostream& out, std::ostream& err) {
  if (!a.format.empty() && a.format != "gedcom" && a.format != "csv") {
    throw Failure("import: unknown format " + quoted_utf8(a.format) + "; use gedcom or csv",
                  kExitUsage);
  }
  if (a.bom) throw Failure("import: --bom is an export option", kExitUsage);
  if (!a.sources.empty() && a.format == "gedcom") {
    throw Failure("import: --sources is for CSV; a GEDCOM file holds its sources", kExitUsage);
  }
  const std::string& file = a.positional[0];
  const std::string label = file == "-" ? "<stdin>" : file;
  OutputFolder folder(a.positional[1], a.force, database_files());
  std::optional<std::string> sources;
  if (!a.sources.empty()) sources = read_input(a.sources);
  std::string bytes = read_input(file);
  if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) {
    throw Failure(label + ": nothing to import: the file is empty");
  }
  std::string format = a.format;
  if (format.empty()) format = looks_like_gedcom(bytes) ? "gedcom" : "csv";
  if (format == "gedcom" && sources) {
    throw Failure("import: --sources is for CSV; " + label + " is GEDCOM, which holds its sources",
                  kExitUsage);
  }
  Findings findings;
  std::optional<Imported> im;
  if (format == "gedcom") {
    im = import_gedcom(std::move(bytes), label, findings);
  } else {
    im = import_csv(std::move(bytes), label, sources, a.sources, findings);
    if (!im) {
      throw Failure(label +
                    ": neither GEDCOM nor CSV: the first line is not \"0 HEAD\" and names no "
                    "surname and year columns");
    }
  }
  print_summary(out, label, *im);
  if (im->source.rows.empty()) {
    findings.print(err);
    throw Failure(label + ": nothing to import: no event with a date a record can hold");
  }
  const SourceLabels labels{label, a.sources.empty() ? label : a.sources, label};
  std::optional<db::RawDatabase> d = build_database(im->source, labels, findings);
  findings.print(err);
  if (!findings.empty()) err << findings.summary() << '\n';
  if (!d || findings.fail(a.strict)) {
    report_failure(label, findings, err);
    return kExitBadData;
  }
  publish_database(*d, a.positional[1], folder, out, err);
  return kExitOk;
}

}  // namespace vrd::tool
