// A whole database as plain values, for building and checking databases (vrdtool, test fixtures).
// The viewer itself never writes; it reads through Files and Tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "db/format.h"

namespace vrd::db {

struct RawDatabase {
  std::vector<std::string> surnames;  // plain code page 437 text; surname k = surnames[k - 1]
  std::vector<std::string> names;     // plain; name list entry i = names[i - 1] ("" = empty line)
  std::vector<std::array<std::string, kLinesPerSource>> sources;  // plain; source s = sources[s-1]
  std::vector<EventRecord> records;                               // record n = records[n - 1]
  std::vector<std::int16_t> first_record;                   // per surname, same size as surnames
  std::vector<std::int16_t> soundalike;                     // per surname, same size as surnames
  std::array<std::int16_t, kLetters + 1> letter_record{};   // entries 0..26
  std::array<std::int16_t, kLetters + 1> letter_surname{};  // entries 0..26
};

// Packs and writes the five files into `dir` (which must exist), replacing files of the same
// names. Throws std::runtime_error naming the text when a text cannot be packed.
void write_database(const RawDatabase& db, const std::string& dir);

// Reads all five files of `dir` back, whatever their sizes: the surname and record counts come
// from the file sizes, the name list is every line of its file. Throws FatalFileError on a missing
// file, std::runtime_error on a file whose size is not whole records.
RawDatabase read_database(const std::string& dir);

}  // namespace vrd::db
