// Gramps' CSV export: its Place, Person, Marriage and Family tables as the records GEDCOM import
// makes of the same tree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tool/common/findings.h"
#include "tool/import/imported.h"
#include "tool/import/report.h"
#include "tool/import/sheet.h"

namespace vrd::tool {

class ImportNames;

// True when one of the sheet's tables is headed as Gramps' Person table ("Person", "Surname",
// "Given", ...).
bool is_gramps_csv(const std::vector<SheetRow>& rows);

// Gramps' date text ("about 1700-10-26", "1670-08-00", "between 1746 and 1755",
// "1826/7-04-24 (Julian)") as a GEDCOM DATE value ("ABT 26 OCT 1700", "AUG 1670", ...).
std::string gedcom_date_of_gramps(std::string_view date);

// Reads the tables into `out`: a record for each dated birth, baptism, death and burial of a
// person, for each spouse of a dated marriage and for each parent of a child with a dated birth
// or baptism; a place is looked up in the Place table and titles the source when the event names
// none.
void import_gramps_csv(const std::vector<SheetRow>& rows, const std::string& label, Imported& out,
                       ImportReport& report, ImportNames& names, const DateOptions& dates);

}  // namespace vrd::tool
