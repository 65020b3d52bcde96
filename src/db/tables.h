// The in-memory tables filled once at start-up, and the loader that fills them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "db/dimensions.h"
#include "db/files.h"
#include "db/format.h"

namespace vrd::db {

struct Tables {
  explicit Tables(Dimensions d = {})
      : dims(d), names(d.names + 1), first_record(d.surnames + 1), soundalike(d.surnames + 1) {}

  Dimensions dims;
  std::vector<std::string> names;                          // 0..names, decoded; entry 0 empty
  std::array<std::string, kMaxSources + 1> source_titles;  // 0..25, still packed
  int source_count = 0;                                    // source groups read from the file
  std::vector<std::int16_t> first_record;                  // 0..surnames
  std::vector<std::int16_t> soundalike;                    // 0..surnames
  std::array<std::int16_t, kLetters + 1> letter_record{};  // 1 = 'A' .. 26 = 'Z'
  std::array<std::int16_t, kLetters + 1> letter_surname{};
  // Whether the file gave entry L of the letter record (surname) table as not 0, before the
  // fix-up: a volume set takes a letter's first record and surname from the first volume that
  // has one.
  std::array<bool, kLetters + 1> letter_has_record{};
  std::array<bool, kLetters + 1> letter_has_surname{};
};

// The whole 10-byte records of the record or surname file `name`, measured as
// measure_database measures them (the same faults); the file is closed afterwards.
std::int16_t count_records(Files& files, std::string_view name);

// The dimensions the files give: records = size of the record file / 10, surnames = size of the
// surname file / 10, names = the lines the text-line reader reads from the name list file. A
// record or surname file that is empty, not whole records or over 32767 records, and a name list
// of more than 32767 lines, throw FatalFileError(kBadLength). Every file is closed afterwards.
Dimensions measure_database(Files& files);

// Reads the source file, the index file and the name list file, in that order, into `t`, whose
// dimensions are kept; every file is closed afterwards. More than 25 sources: the first 25 titles
// are kept.
void load_database(Files& files, Tables& t);

// The viewer's start-up load: measures the database, then loads it.
Tables load_database(Files& files);

}  // namespace vrd::db
