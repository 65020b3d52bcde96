// What every way into the records shares for the whole run, owned by the application.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "console/console.h"
#include "db/files.h"
#include "db/tables.h"
#include "db/volume_set.h"
#include "records/record_line.h"
#include "screens/menu.h"

namespace vrd::records {

inline constexpr int kListLines = 14;
inline constexpr int kListTop = 5;      // screen row of list line 1
inline constexpr int kListBottom = 19;  // the row under list line 14 ends the list's window

// The last top record: the highest that still fills the list, record count - 13 (below 1 for a
// database of fewer records; callers keep the top at 1 at least).
inline long last_top(long records) {
  return records - (kListLines - 1);
}
inline int last_top(const db::Dimensions& dims) {
  return static_cast<int>(last_top(long{dims.records}));
}

// File slots while the records are viewed.
inline constexpr int kSurnameSlot = 1;
inline constexpr int kRecordSlot = 2;
inline constexpr int kSourceSlot = 3;

// Record numbers of the whole volume set (of the database, when it is one).
struct BrowserPosition {
  std::int32_t top = 1;     // record on list line 1
  std::int32_t next = 1;    // record of the next line to draw
  std::int32_t cursor = 1;  // highlighted list line, 1..14
  friend bool operator==(const BrowserPosition&, const BrowserPosition&) = default;
};

struct Session {
  // A plain database.
  Session(console::Console& c, db::Files& f, const db::Tables& t, screens::MenuTables& m)
      : con(c), plain_(std::make_unique<db::VolumeSet>(f, t)), set(*plain_), files(f), menu(m) {}
  // A volume set; `files` are its first volume's.
  Session(console::Console& c, db::VolumeSet& v, screens::MenuTables& m)
      : con(c), set(v), files(v.files(1)), menu(m) {}

  console::Console& con;

 private:
  std::unique_ptr<db::VolumeSet> plain_;

 public:
  db::VolumeSet& set;
  // The records, surnames, names and sources shown: every table and file is its volume's.
  db::Files& files;
  screens::MenuTables& menu;

  BrowserPosition pos;
  RecordFormatter formatter;
  std::array<std::string, 5> source_lines;  // 1..4, packed; the last source shown
  std::int32_t max_top() const { return static_cast<std::int32_t>(last_top(set.records())); }

  // The record line of record n of the whole set, read from its volume's record file (slot 2)
  // and formatted with its volume's surnames, names and sources.
  std::string line(std::int32_t n);
};

// Surname record k of the surname file in slot 1, trailing blanks stripped, decoded.
std::string read_surname(db::Files& files, int k);

// Opens the record file in slot 2 and the surname file in slot 1, the way the browser expects
// them; every slot must be free. On a set, in every volume.
void open_for_browser(db::Files& files);
void open_for_browser(db::VolumeSet& set);

}  // namespace vrd::records
