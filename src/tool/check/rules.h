// The rules on record values that check (on a database) and build (on a source) judge alike, so
// that what one calls an error the other does too.
#pragma once

#include <string>
#include <string_view>

#include "tool/common/findings.h"

namespace vrd::tool {

inline constexpr int kMaxDay = 31;    // days above are warned about; 32 still packs
inline constexpr int kMaxMonth = 12;  // months above show as "ERROR"; up to 32 still packs

// The packed words: why a day and year do not fit the packed date, or a month, source and event
// code the event word ("day 33 with year 1900 does not fit the packed date (day * 1000 + year -
// 1100 must be at most 32767)"); "" when they fit. A negative day or month never fits.
std::string packed_date_fault(int day, int year);
std::string event_word_fault(int month, int source, int code);

// Days in `month` (1..12) of `year`. February has 29 in every year divisible by 4: old registers
// follow the Julian calendar, so 1700 and 1800 may hold a 29 February.
int days_in_month(int month, int year);

// Warnings for what the record line shows but a genealogist should look at: a month above 12, a
// day above 31, a day its month lacks.
void judge_date(int day, int month, int year, const Place& at, Findings& findings);

// An error for a cited source past the `sources` the source file holds (the source view would
// read past its end).
void judge_source(int source, long sources, const Place& at, Findings& findings);

// An error for no sources or more than 99 (no record could cite them), a warning for more than 25
// (the record line shows no title past source 25).
void judge_source_count(long sources, const Place& at, Findings& findings);

// A warning for a name number past the `names` of the name list (shown as an empty name).
void judge_name_number(long number, long names, const char* what, const Place& at,
                       Findings& findings);

// Warnings for a surname or name (code page 437) that is likely not what was meant: blanks at
// its start or end, which make it a name of its own beside the one without them, and double
// quotes around it, which a spreadsheet adds to a cell and which are stored as part of the name.
void judge_name(std::string_view name, const char* what, const Place& at, Findings& findings);

}  // namespace vrd::tool
