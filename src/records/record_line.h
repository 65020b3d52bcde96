// Turns one event record into its 80-character record line.
#pragma once

#include <cstdint>
#include <string>

#include "db/files.h"
#include "db/format.h"
#include "db/record_text.h"
#include "db/tables.h"

namespace vrd::records {

using db::kLineWidth;

class RecordFormatter {
 public:
  // The texts of record `number`'s line (db::record_line joins them). Reads the owning surname's
  // record from the surname file open in slot 1.
  db::RecordTexts format(std::int16_t number, const db::EventRecord& record, db::Files& files,
                         const db::Tables& tables);
  // The surname number of the most recent first-record scan that stopped (0 before any).
  std::int16_t remembered() const { return static_cast<std::int16_t>(scan_.remembered()); }
  // How many lines have been formatted, so tests can tell that a key formatted nothing.
  long formatted() const { return formatted_; }

 private:
  db::SurnameScan scan_;
  long formatted_ = 0;
};

}  // namespace vrd::records
