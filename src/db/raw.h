// A whole database as plain values, read whole from its five files or written to them: the one
// reader of every file format for vrdtool (check, dump, export) and the test fixtures. The viewer
// itself never writes; it reads through Files and Tables, by the same layouts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "db/format.h"
#include "db/record_text.h"

namespace vrd::db {

using LetterTable = std::array<std::int16_t, kLetters + 1>;  // entries 0..26, 1 = 'A'

struct RawDatabase {
  std::vector<std::string> surnames;  // plain code page 437 text; surname k = surnames[k - 1]
  std::vector<std::string> names;     // plain; name list entry i = names[i - 1] ("" = empty line)
  std::vector<std::array<std::string, kLinesPerSource>> sources;  // plain; source s = sources[s-1]
  std::vector<EventRecord> records;                               // record n = records[n - 1]
  std::vector<std::int16_t> first_record;  // per surname, same size as surnames
  std::vector<std::int16_t> soundalike;    // per surname, same size as surnames
  LetterTable letter_record{};
  LetterTable letter_surname{};
  friend bool operator==(const RawDatabase&, const RawDatabase&) = default;
};

// What reading found of one file.
struct FileFound {
  bool present = false;     // exists and opens as a regular file
  std::uintmax_t size = 0;  // bytes
  std::string unreadable;   // when not present but there: why it cannot be read
};

// The five files read as stored. Nothing in them stops the reading: a missing file leaves its part
// empty; a record or surname file gives its whole records, and is not read at all when it is larger
// than 32767 records; the source file gives its whole groups of four lines; the index file is read
// for as many surnames as the surname file holds (without one, as many as the index's size gives),
// bytes past its end reading as 0.
// A text line longer than its texts may be (kMaxNameChars, kMaxSourceLineChars) is kept cut to
// that length and listed; lines past the first 32768 names, or past the first 100 sources, are
// counted but not kept.
struct LongLine {
  std::size_t line = 0;      // 1-based
  std::uintmax_t bytes = 0;  // bytes it holds, without the line end
  std::size_t chars = 0;     // characters it decodes to; 0 when too many bytes to decode
};
struct DatabaseRead {
  RawDatabase db;
  FileFound records, surnames, names, sources, index;
  std::size_t name_lines = 0;    // lines the name list file holds
  std::size_t source_lines = 0;  // lines the source file holds
  std::size_t index_values = 0;  // 16-bit values the index file holds whole
  std::vector<LongLine> long_names, long_source_lines;
};
DatabaseRead read_files(const std::string& dir);

// What reading the files that write_database(db) writes would find, without the files.
DatabaseRead as_read(RawDatabase db);

// Packs and writes the five files into `dir` (which must exist), replacing files of the same
// names. Throws text::Error naming the text when a text cannot be packed.
void write_database(const RawDatabase& db, const std::string& dir);

// One event record with its fields split and its texts looked up. A name number outside the name
// list gives an empty text.
struct DecodedRecord {
  long number = 0;
  std::size_t surname_number = 0;  // 0: no surname owns it
  std::string surname, given, second;
  int given_number = 0, second_number = 0;
  int day = 0, month = 0, year = 0;
  int code = 0, source = 0, extra = 0;
};
// The owning surname is the one `scan` finds (record_text.h), as the viewer's record line shows it;
// decoding the records in order with one scan keeps that fast.
DecodedRecord decode_record(const RawDatabase& db, long n, SurnameScan& scan);

// The texts of a decoded record's line as the viewer shows them (record_line joins them): the
// extra number as decimal text, the title of a source among the first 25 only.
RecordTexts record_texts(const RawDatabase& db, const DecodedRecord& d);

// The same texts of record n without copying them: views into `db`, and into `scratch` for the
// two made of numbers; valid while both stay as they are. For listing many records quickly.
struct LineScratch {
  std::string date, extra;
};
RecordTextViews record_text_views(const RawDatabase& db, long n, SurnameScan& scan,
                                  LineScratch& scratch);

// The letter tables that the surnames and first-record table imply: per initial "A".."Z" its
// first surname, and that surname's first record when the letter's surnames own any of the
// `records` records, else 0; 0 for both when no surname starts with the letter; entry 0 is 0.
struct LetterTables {
  LetterTable record{}, surname{};
};
LetterTables letter_tables(const std::vector<std::string>& surnames,
                           const std::vector<std::int16_t>& first_record, long records);

}  // namespace vrd::db
