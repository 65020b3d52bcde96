// The promise that check and dump make together: a database that check finds no error in dumps to
// a source that builds, without an error, back to the same database.
#pragma once

#include <string>
#include <string_view>

#include "db/raw.h"
#include "tool/common/findings.h"
#include "tool/source/source.h"

namespace vrd::fuzz {

// Fails unless no line of the findings holds a control character: text quoted from input shows
// them as U+XXXX.
void expect_clean_lines(const tool::Findings& findings);

// What import read, through build and check: fails unless build gives a database exactly when it
// finds no error, no finding quotes a control character, and check finds no error in the
// database build wrote.
void expect_builds_clean(const tool::Source& source, const tool::SourceLabels& labels,
                         tool::Findings& findings);

// Fails unless every line of the dump is free of control characters but the tab.
void expect_clean_dump(const tool::SourceTexts& texts);

// `read` is what read_files found in `dir`, with no error by check. Dumps it, builds the dump into
// the scratch folder `name` and fails unless both folders read as the same database. Returns the
// dump.
tool::SourceTexts expect_round_trip(const std::string& dir, const db::DatabaseRead& read,
                                    const std::string& name);

}  // namespace vrd::fuzz
