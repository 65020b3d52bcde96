// A small database written in code into a fresh temporary folder, with verbs to damage the
// written files byte by byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/dimensions.h"
#include "db/format.h"
#include "db/raw.h"
#include "support/temp_dir.h"

namespace vrd::test {

// A record's date and event word as the record file holds them.
constexpr std::int16_t date(int day, int year) {
  return static_cast<std::int16_t>(db::packed_date(day, year));
}
constexpr std::int16_t word(int month, int source, int code) {
  return static_cast<std::int16_t>(db::event_word(month, source, code));
}

class TestDb {
 public:
  TestDb();   // creates a fresh temporary directory (under $TMPDIR or /tmp)
  ~TestDb();  // removes it
  TestDb(const TestDb&) = delete;
  TestDb& operator=(const TestDb&) = delete;

  int surname(std::string text);                 // appends a surname, returns its number
  int name(std::string text);                    // appends a name list entry, returns its number
  int source(std::array<std::string, 4> lines);  // appends a source, returns its number
  // Appends a record owned by the last surname added (std::logic_error before any surname);
  // returns its number.
  int record(db::EventRecord r);

  // Direct access for odd cases. write() recomputes first_record, soundalike and the letter
  // tables; to plant other values there, damage the written index file with set_word().
  db::RawDatabase& raw() { return raw_; }

  // Fills the first-record table (surname k's first record = 1 + records added before it), the
  // sound-alike codes and the letter tables (first surname / its first record of each initial
  // "A".."Z", 0 when none), then writes the five files. May be called again after more additions.
  const std::string& write();

  db::Dimensions dims() const;  // surnames, names, records as written
  const std::string& dir() const { return dir_.root(); }
  std::string path(std::string_view file) const;

  // Byte offsets of index file entries, for set_word(db::kIndexFile, ...).
  long first_record_offset(int k) const;    // k = 1..surnames
  long soundalike_offset(int k) const;      // k = 1..surnames
  long letter_record_offset(int l) const;   // l = 0..26
  long letter_surname_offset(int l) const;  // l = 0..26

  // Damage verbs on written files.
  void set_word(std::string_view file, long offset, std::int16_t v);  // little-endian, in place
  void truncate(std::string_view file, long size);
  void remove(std::string_view file);
  void write_bytes(std::string_view file, std::string_view bytes);  // replaces the whole file

 private:
  TempDir dir_;
  db::RawDatabase raw_;
  std::vector<int> records_before_;  // per surname added: records added before it
};

}  // namespace vrd::test
