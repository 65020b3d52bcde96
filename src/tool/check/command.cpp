// vrdtool check: every finding of a database, by place.
#include "tool/common/command.h"
#include "tool/check/check.h"

#include "db/volumes.h"

namespace vrd::tool {
namespace {

int check_command(const Args& a, std::ostream& out, std::ostream&) {
  const std::string& dir = a.positional[0];
  need_folder(dir);
  const CheckReport r = db::is_volume_set(dir) ? check_volume_set(dir) : check_database(dir);
  r.findings.print(out);
  out << "found " << dimensions(r.surnames, r.names, r.records, r.sources) << '\n';
  out << r.findings.summary() << '\n';
  if (r.findings.fail(a.strict)) throw findings_failure(dir, r.findings);
  return kExitOk;
}

}  // namespace

const Command kCheckCommand{
    .name = "check",
    .summary = "check a database against every ordering and table rule",
    .usage = "DIR [--strict]",
    .help =
        "Prints each finding in the database in DIR, sorted by place (FILE: record N: or\n"
        "FILE: entry N:): errors break the ordering rules or make the viewer read outside\n"
        "a file or table; warnings are shown fine but worth a look (a month above 12, a\n"
        "day its month lacks, a name number past the name list, more than 25 sources).\n"
        "Then the dimensions found and the counts by kind. Exits with 1 on any error, or\n"
        "with --strict on any warning. A volume set (DIR holding volumes.tsv) is checked\n"
        "volume by volume (N/FILE: ...) and as a set: ranges in order and disjoint, each\n"
        "volume's surnames in its range, its counts those of volumes.tsv.\n",
    .handler = check_command,
    .takes = {.strict = true},
};

}  // namespace vrd::tool
