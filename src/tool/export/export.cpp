#include "tool/export/export.h"

#include <string>

#include "db/volumes.h"
#include "text/quote.h"
#include "tool/check/check.h"
#include "tool/common/formats.h"
#include "tool/export/csv.h"
#include "tool/export/gedcom.h"
#include "tool/export/output_file.h"

namespace vrd::tool {

const ExportFormat kExportFormats[2] = {
    {.name = kGedcomFormat,
     .write = [](const db::RawDatabase& db, bool) { return gedcom_text(db); },
     .write_set = [](const std::vector<const db::RawDatabase*>& v,
                     bool) { return gedcom_set_text(v); },
     .help = "--format gedcom (the default): GEDCOM 5.5.1, UTF-8, LF line ends. One SOUR @Sn@\n"
             "per source (TITL its first line, TEXT the other three) and one INDI @In@ per\n"
             "record n, unlinked: NAME Given /Surname/ with GIVN and SURN, REFN n, one event:\n"
             "  b BIRT (TYPE Born or baptized)   d DEAT   l RESI\n"
             "  m EVEN TYPE Marriage   p EVEN TYPE Parented   c r a k EVEN TYPE the letter\n"
             "  no letter: EVEN TYPE Record\n"
             "with DATE as stored (12 MAR 1845, MAR 1845, 1845), 29 FEB of 1700, 1800 or 1900\n"
             "as @#DJULIAN@, any date no calendar has as the part that is a date (APR 1845,\n"
             "1845) with \"Date as recorded: 31 APR 1845\" in the NOTE; SOUR @Sn@ for its\n"
             "source, and a NOTE with the second name, the extra number and a month above 12.\n"
             "An empty TITL, and a TEXT of empty lines, are left out. A volume set gives\n"
             "@SV_n@ and @IV_n@ for source and record n of volume V, and REFN V:n.\n"},
    {.name = kCsvFormat,
     .write = csv_text,
     .write_set = csv_set_text,
     .help = "--format csv: RFC 4180, UTF-8, CRLF line ends (--bom starts it with a byte order\n"
             "mark). One row per record, with the columns\n"
             "  record,surname,given,event,day,month,year,date,second_name,extra,source,\n"
             "  source_title\n"
             "A cell that starts with = + - @ or ' gets one ' before it. A volume set has a\n"
             "first column volume, the volume's number; record is the number within it.\n",
     .takes_bom = true},
};

namespace {

int export_command(const Args& a, std::ostream& out, std::ostream&) {
  const ExportFormat* format = &format_named(kExportFormats, a.format);
  if (a.bom && !format->takes_bom) usage_error("export", "--bom needs --format csv");
  const std::string& dir = a.positional[0];
  const std::string file = a.positional.size() > 1 ? a.positional[1] : "-";
  if (a.force && file == "-") usage_error("export", "--force needs an output file");
  const OutputFile target(file, a.force);

  std::size_t records = 0, sources = 0;
  if (db::is_volume_set(dir)) {
    const CheckedSet set = read_checked_set(dir);
    std::vector<const db::RawDatabase*> volumes;
    for (const CheckedDatabase& c : set.volumes) {
      volumes.push_back(&c.read.db);
      records += c.read.db.records.size();
      sources += c.read.db.sources.size();
    }
    target.write(format->write_set(volumes, a.bom), out);
  } else {
    const db::DatabaseRead read = read_checked(dir).read;
    records = read.db.records.size();
    sources = read.db.sources.size();
    target.write(format->write(read.db, a.bom), out);
  }
  if (!target.standard_output()) {
    out << "wrote " << text::sanitized(file) << ": " << records
        << (records == 1 ? " record, " : " records, ") << sources
        << (sources == 1 ? " source\n" : " sources\n");
  }
  return kExitOk;
}

const auto kFormatNames = format_names(kExportFormats);
const std::string kUsage =
    "[--format " + format_choices(kFormatNames) + "] DIR [FILE] [--bom] [--force]";

std::string help() {
  std::string h =
      "Writes the database in DIR to FILE, or to standard output when FILE is absent\n"
      "or \"-\". An existing file is replaced only with --force, through a temporary\n"
      "file renamed over it; a pipe or a device is written directly. A database that\n"
      "check finds an error in is refused with the reason. The same database always\n"
      "gives the same bytes.\n";
  for (const ExportFormat& f : kExportFormats) h += "\n" + std::string(f.help);
  return h +
         "\nexport.md has the whole mapping (docs/ of the sources; installed,\n"
         "share/doc/vrdview/).\n";
}

const std::string kHelp = help();

}  // namespace

const Command kExportCommand{
    .name = "export",
    .summary = "export a database as GEDCOM 5.5.1 or CSV",
    .usage = kUsage,
    .help = kHelp,
    .handler = export_command,
    .min_args = 1,
    .max_args = 2,
    .takes = {.force = true, .bom = true, .formats = kFormatNames},
};

}  // namespace vrd::tool
