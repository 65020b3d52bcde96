// What only tests look at inside the file slots and the record line formatter: which slots are
// open, how many opens there were, how many lines were formatted and which surname the scan
// remembers.
#pragma once

#include "db/files.h"
#include "records/record_line.h"

namespace vrd::db {
struct FilesInspector {
  static bool is_open(const Files& f, int slot) {
    return slot >= 1 && slot <= kSlots && f.slots_[slot] != nullptr;
  }
  static int open_count(const Files& f) {
    int n = 0;
    for (int s = 1; s <= kSlots; ++s) n += f.slots_[s] != nullptr;
    return n;
  }
  static int opens(const Files& f) { return f.opens_; }
};
}  // namespace vrd::db

namespace vrd::records {
struct FormatterInspector {
  static long formatted(const RecordFormatter& f) { return f.formatted_; }
  static int remembered(const RecordFormatter& f) { return f.scans_.front().remembered(); }
};
}  // namespace vrd::records

namespace vrd::test {
inline bool is_open(const db::Files& f, int slot) {
  return db::FilesInspector::is_open(f, slot);
}
inline int open_count(const db::Files& f) {
  return db::FilesInspector::open_count(f);
}
// Every open since the slots were made, for tests that check a file is read again.
inline int opens(const db::Files& f) {
  return db::FilesInspector::opens(f);
}
// Lines formatted, so a test can tell that a key formatted nothing.
inline long formatted(const records::RecordFormatter& f) {
  return records::FormatterInspector::formatted(f);
}
// The surname number of the most recent first-record scan that stopped (0 before any).
inline int remembered(const records::RecordFormatter& f) {
  return records::FormatterInspector::remembered(f);
}
}  // namespace vrd::test
