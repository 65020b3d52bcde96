// vrdtool export: a database as GEDCOM 5.5.1 or CSV, to a file or standard output.
#pragma once

#include <ostream>
#include <string_view>

#include "tool/common/args.h"

namespace vrd::tool {

// The text of `vrdtool export --help` below the synopsis: the mapping in short.
inline constexpr std::string_view kExportDetails =
    "Writes the database in DIR to FILE, or to standard output when FILE is absent\n"
    "or \"-\". An existing file is replaced only with --force, through a temporary\n"
    "file renamed over it; a pipe or a device is written directly. A database that\n"
    "check finds an error in is refused with the reason. The same database always\n"
    "gives the same bytes.\n"
    "\n"
    "--format gedcom (the default): GEDCOM 5.5.1, UTF-8, LF line ends. One SOUR @Sn@\n"
    "per source (TITL its first line, TEXT the other three) and one INDI @In@ per\n"
    "record n, unlinked: NAME Given /Surname/ with GIVN and SURN, and one event:\n"
    "  b BIRT (TYPE Born or baptized)   d DEAT   l RESI\n"
    "  m EVEN TYPE Marriage   p EVEN TYPE Parented   c r a k EVEN TYPE the letter\n"
    "  no letter: EVEN TYPE Record\n"
    "with DATE as stored (12 MAR 1845, MAR 1845, 1845), 29 FEB of 1700, 1800 or 1900\n"
    "as @#DJULIAN@, any date no calendar has as a phrase of the record line's date\n"
    "text, \"(15  1845)\"; SOUR @Sn@ for its source, and a NOTE with the second name,\n"
    "the extra number and a month above 12.\n"
    "\n"
    "--format csv: RFC 4180, UTF-8, CRLF line ends (--bom starts it with a byte order\n"
    "mark). One row per record, with the columns\n"
    "  record,surname,given,event,day,month,year,date,second_name,extra,source,\n"
    "  source_title\n"
    "A cell that starts with = + - @ or ' gets one ' before it.\n"
    "\n"
    "docs/export.md has the whole mapping.\n";

// Writes the database a.positional[0] in a.format ("" for gedcom) to a.positional[1] (absent or
// "-": standard output). Returns the exit status or throws Failure: status 2 for bad options or
// an existing file without --force, 1 for a database that check finds an error in.
int export_command(const Args& a, std::ostream& out, std::ostream& err);

}  // namespace vrd::tool
