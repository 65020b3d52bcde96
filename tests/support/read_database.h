// A whole database read for the tests and the fuzz targets, which compare what was written with
// what the files hold.
#pragma once

#include <string>

#include "db/raw.h"

namespace vrd::test {

// Reads all five files of `dir`, whatever their sizes. Throws FatalFileError on a missing file,
// text::Error naming the file on a record or surname file that is not whole records, a source
// file that is not whole groups, or an index file of the wrong size.
db::RawDatabase read_database(const std::string& dir);

}  // namespace vrd::test
