// Turns one event record into its 80-character record line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/files.h"
#include "db/format.h"
#include "db/record_text.h"
#include "db/tables.h"

namespace vrd::records {

using db::kLineWidth;

class RecordFormatter {
 public:
  // The texts of record `number`'s line (db::record_line joins them). Reads the owning surname's
  // record from the surname file open in slot 1. Each volume of a set has its own surname scan.
  db::RecordTexts format(std::int16_t number, const db::EventRecord& record, db::Files& files,
                         const db::Tables& tables, int volume = 1);

 private:
  std::vector<db::SurnameScan> scans_ = std::vector<db::SurnameScan>(1);  // per volume
  long formatted_ = 0;  // lines formatted, for the tests' inspector

  friend struct FormatterInspector;  // tests/support/inspect.h
};

}  // namespace vrd::records
