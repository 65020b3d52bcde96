// Checks a database against every rule the viewer relies on and reports each finding without
// stopping at the first. Errors are what breaks the ordering rules, makes the viewer read outside
// a file or table, or ends it with a fatal report, and what no readable source can hold (so dump
// refuses it); warnings are what the viewer shows fine but a genealogist should look at. A missing
// file stops only the checks that need it; a file shorter than its size is reported once.
#pragma once

#include <array>
#include <string>
#include <utility>

#include "db/raw.h"
#include "db/volumes.h"
#include "tool/common/command.h"
#include "tool/common/findings.h"

namespace vrd::tool {

struct CheckReport {
  Findings findings;
  // What the files hold (whole records, lines, four-line groups); 0 for a missing file.
  long surnames = 0, names = 0, records = 0, sources = 0;
};

CheckReport check_database(const std::string& dir);

// The five fields of an event record by their names in findings; none may be negative (no split
// of the packed words reads one). negative_field: the first negative one's finding ("date -3 is
// negative"), or "" when none is, for a command that reads a record by itself.
std::array<std::pair<const char*, std::int16_t>, 5> record_fields(const db::EventRecord& rec);
std::string negative_field(const db::EventRecord& rec);
bool has_negative_field(const db::EventRecord& rec);
CheckReport check_read(const db::DatabaseRead& read);

// A database that check finds no error in, for the commands that read one: the files of `dir`
// and the findings (warnings only). Throws a file error when `dir` is no folder, an error of
// `kind` (data, unless the command says otherwise) with the first error by place otherwise.
// `files_only` checks only what reading each record by itself needs, as the viewer's loading
// does: the files present, of whole records and lines, no line too long (a command that looks
// every record up by itself, as find does, reads the rest safely whatever it holds).
struct CheckedDatabase {
  db::DatabaseRead read;
  CheckReport report;
};
CheckedDatabase read_checked(const std::string& dir, ErrorKind kind = ErrorKind::kData,
                             bool files_only = false);

// A volume set checked: each volume as one database (its findings under "N/" of its folder),
// then volumes.tsv and the set's rules against what the volumes hold; the counts are the whole
// set's.
CheckReport check_volume_set(const std::string& dir);

// A volume set that check finds no error in, as read_checked gives a database: its table and
// each volume's files and findings, in order. `files_only` checks each volume as read_checked
// does with it; the set's rules (volumes.tsv against what the volumes hold) are checked always.
struct CheckedSet {
  db::VolumeTable table;
  std::vector<CheckedDatabase> volumes;
};
CheckedSet read_checked_set(const std::string& dir, ErrorKind kind = ErrorKind::kData,
                            bool files_only = false);

// The folder of volume `row` of the set in `dir`.
std::string volume_folder(const std::string& dir, const db::VolumeRow& row);

// vrdtool check.
extern const Command kCheckCommand;

}  // namespace vrd::tool
