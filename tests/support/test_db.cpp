/*
 * Gathers surnames, names, sources and records in memory, then derives the index tables and writes
 * the files in one go. Each added surname notes how many records came before it, and write() turns
 * that tally into its first-record entry, so a surname's records must be added before the next
 * surname. The damage verbs change files on disk and leave the data in memory as it was; patching
 * or truncating needs a file that write() has already made.
 */
#include "support/test_db.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "search/soundalike/soundalike.h"

namespace vrd::test {
namespace fs = std::filesystem;

TestDb::TestDb() = default;
TestDb::~TestDb() = default;

int TestDb::surname(std::string text) {
  raw_.surnames.push_back(std::move(text));
  // Taken before the surname's own records arrive: with two records under the first surname and
  // one under the second, the tallies are 0 and 2.
  records_before_.push_back(static_cast<int>(raw_.records.size()));
  return static_cast<int>(raw_.surnames.size());
}

int TestDb::name(std::string text) {
  raw_.names.push_back(std::move(text));
  return static_cast<int>(raw_.names.size());
}

int TestDb::source(std::array<std::string, 4> lines) {
  raw_.sources.push_back(std::move(lines));
  return static_cast<int>(raw_.sources.size());
}

int TestDb::record(db::EventRecord r) {
  if (raw_.surnames.empty()) throw std::logic_error("TestDb::record before any surname");
  raw_.records.push_back(r);
  return static_cast<int>(raw_.records.size());
}

const std::string& TestDb::write() {
  const std::size_t n = raw_.surnames.size();
  // Surnames pushed straight into raw() own no records.
  records_before_.resize(n, static_cast<int>(raw_.records.size()));
  raw_.first_record.assign(n, 0);
  raw_.soundalike.assign(n, 0);
  for (std::size_t k = 0; k < n; ++k) {
    // Records are numbered from 1, so tallies 0 and 2 give first records 1 and 3. A surname
    // without records gets the same number as the surname after it.
    raw_.first_record[k] = static_cast<std::int16_t>(records_before_[k] + 1);
    raw_.soundalike[k] = search::soundalike_code(raw_.surnames[k]);
  }
  // Reads the first-record table, so it has to follow the loop that fills it.
  const db::LetterTables letters =
      db::letter_tables(raw_.surnames, raw_.first_record, static_cast<long>(raw_.records.size()));
  raw_.letter_record = letters.record;
  raw_.letter_surname = letters.surname;
  db::write_database(raw_, dir());
  return dir();
}

db::Dimensions TestDb::dims() const {
  return {static_cast<std::int16_t>(raw_.surnames.size()),
          static_cast<std::int16_t>(raw_.names.size()),
          static_cast<std::int16_t>(raw_.records.size())};
}

std::string TestDb::path(std::string_view file) const {
  return (fs::path(dir()) / std::string(file)).string();
}

long TestDb::first_record_offset(int k) const {
  return db::first_record_offset(k);
}
long TestDb::soundalike_offset(int k) const {
  return db::soundalike_offset(static_cast<long>(raw_.surnames.size()), k);
}
long TestDb::letter_record_offset(int l) const {
  return db::letter_record_offset(static_cast<long>(raw_.surnames.size()), l);
}
long TestDb::letter_surname_offset(int l) const {
  return db::letter_surname_offset(static_cast<long>(raw_.surnames.size()), l);
}

void TestDb::set_word(std::string_view file, long offset, std::int16_t v) {
  // Opening for reading as well as writing keeps the other bytes; output alone would empty the
  // file. A missing file is an error and is not created.
  std::fstream f(path(file), std::ios::in | std::ios::out | std::ios::binary);
  if (!f) throw std::runtime_error("set_word: cannot open " + path(file));
  std::uint8_t b[2];
  db::write_le16(b, v);
  f.seekp(offset);
  f.write(reinterpret_cast<const char*>(b), 2);
  if (!f) throw std::runtime_error("set_word: cannot write " + path(file));
}

void TestDb::truncate(std::string_view file, long size) {
  fs::resize_file(path(file), static_cast<std::uintmax_t>(size));
}

void TestDb::remove(std::string_view file) {
  fs::remove(path(file));
}

void TestDb::write_bytes(std::string_view file, std::string_view bytes) {
  std::ofstream f(path(file), std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a failure that shows only when the bytes are written out is
  // still caught below.
  f.close();
  if (!f) throw std::runtime_error("write_bytes: cannot write " + path(file));
}

}  // namespace vrd::test
