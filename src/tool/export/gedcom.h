// A database as GEDCOM 5.5.1 (UTF-8, LF line ends), for genealogy programs to import. The records
// name one person each and are not linked to one another, so each becomes one individual with
// one event, and nothing is merged or invented. docs/export.md has the whole mapping.
#pragma once

#include <string>
#include <vector>

#include "db/raw.h"

namespace vrd::tool {

// The version written into the header's SOUR VERS.
extern const char* const kExportVersion;

// The GEDCOM text: HEAD (no date, so the same database always gives the same bytes), the
// submitter @U1@, one SOUR @S<s>@ per source, one INDI @I<r>@ per record r, TRLR. No line is
// longer than 255 bytes with its line end: a longer TITL, TEXT or NOTE value goes on in CONC
// lines, and NAME, GIVN and SURN are cut at 120 characters, the whole texts then going into the
// event's NOTE. Every field is taken as it is: the caller refuses a database that check finds an
// error in.
std::string gedcom_text(const db::RawDatabase& db);

// A volume set as one GEDCOM text: each volume's sources and records in turn, volume V's source
// s as @S<V>_<s>@ and its record r as @I<V>_<r>@ with REFN V:r.
std::string gedcom_set_text(const std::vector<const db::RawDatabase*>& volumes);

}  // namespace vrd::tool
