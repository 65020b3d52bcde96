// vrdtool import: a GEDCOM family tree or a CSV sheet as a database.
#pragma once

#include <ostream>
#include <string_view>

#include "tool/common/args.h"

namespace vrd::tool {

// The text of `vrdtool import --help` below the synopsis.
inline constexpr std::string_view kImportDetails =
    "Reads FILE (\"-\": standard input) and writes the database it describes into the\n"
    "folder OUT, as build does: OUT must not exist or be empty; --force replaces a\n"
    "folder that holds nothing but database files. Without --format, a file whose\n"
    "first line is \"0 HEAD\" is GEDCOM, anything else CSV.\n"
    "\n"
    "GEDCOM (5.5, 5.5.1, 5.5.5, 7.0; UTF-8, UTF-16, ANSEL, CP1252, ISO-8859-1,\n"
    "ASCII, IBMPC, MACINTOSH): one record per event with a date in 1100..2099:\n"
    "  BIRT CHR BAPM b   DEAT BURI CREM d   RESI CENS l\n"
    "  EVEN with TYPE Marriage m, Parented p, c r a k the letter, Record none\n"
    "  FAM MARR: m for each spouse, the other's given name second\n"
    "  FAM CHIL: p for each parent, dated by the child's first dated BIRT, CHR\n"
    "  or BAPM, the child's given name second\n"
    "Sources are numbered by how many records cite them, most first.\n"
    "\n"
    "CSV (UTF-8, else CP1252; \",\" or \";\"): columns by header name, surname and\n"
    "year needed; given, event, day, month, second_name, extra, source and\n"
    "source_title read when present. --sources FILE gives the sources (a\n"
    "sources.txt) that the source column numbers.\n"
    "\n"
    "Prints what was read, the records by event letter and every kind of thing\n"
    "skipped or changed with its count and first example; findings are printed as\n"
    "FILE:LINE: on standard error. Nothing is written when there is an error (or,\n"
    "with --strict, a warning). Characters outside code page 437 are\n"
    "transliterated (\u0159 to r, \u0153 to oe). docs/import.md has the whole mapping.\n";

// Reads a.positional[0] as a.format ("" to tell by the first line) and writes the database to
// a.positional[1]. Returns the exit status or throws Failure.
int import_command(const Args& a, std::ostream& out, std::ostream& err);

}  // namespace vrd::tool
