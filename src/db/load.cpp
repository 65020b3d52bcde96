#include "db/error.h"
#include "db/packed.h"
#include "db/tables.h"

namespace vrd::db {
namespace {

constexpr int kSourceSlot = 1;
constexpr int kIndexSlot = 2;
constexpr int kNameSlot = 2;
constexpr int kMeasureSlot = 2;

std::int16_t name_lines(Files& files) {
  files.open_text(kMeasureSlot, kNameFile);
  int lines = 0;
  while (!files.at_end(kMeasureSlot)) {
    files.read_line(kMeasureSlot, kMaxNameChars);
    if (++lines > kMaxCount) files.fail(kMeasureSlot, FileErrorKind::kBadLength);
  }
  files.close(kMeasureSlot);
  return static_cast<std::int16_t>(lines);
}

// Groups of four lines, the end tested only after each group. Titles past the table's room are
// read and dropped.
void load_sources(Files& files, Tables& t) {
  files.open_text(kSourceSlot, kSourceFile);
  int s = 1;
  do {
    std::string title = files.read_line(kSourceSlot);
    for (int i = 1; i < kLinesPerSource; ++i) files.read_line(kSourceSlot);
    if (s <= kMaxSources) t.source_titles[s] = std::move(title);
    ++s;
  } while (!files.at_end(kSourceSlot));
  t.source_count = s - 1;
  files.close_all();
}

// A letter table value of 0, read or missing, leaves the entry at 0.
void load_letters(Files& files, std::array<std::int16_t, kLetters + 1>& table) {
  for (int l = 0; l <= kLetters; ++l) {
    std::int16_t v = files.read_i16(kIndexSlot);
    if (v != 0) table[l] = v;
  }
}

void load_index(Files& files, Tables& t) {
  files.open_binary(kIndexSlot, kIndexFile);
  for (int k = 1; k <= t.dims.surnames; ++k) t.first_record[k] = files.read_i16(kIndexSlot);
  for (int k = 1; k <= t.dims.surnames; ++k) {
    if (!files.at_end(kIndexSlot)) t.soundalike[k] = files.read_i16(kIndexSlot);
  }
  load_letters(files, t.letter_record);
  load_letters(files, t.letter_surname);
  files.close_all();
  for (int l = 0; l <= kLetters; ++l) {
    t.letter_has_record[l] = t.letter_record[l] != 0;
    t.letter_has_surname[l] = t.letter_surname[l] != 0;
  }
  // A letter without records or surnames points at the last one; entry 0 stays as read.
  for (int l = 1; l <= kLetters; ++l) {
    if (t.letter_record[l] == 0) t.letter_record[l] = t.dims.records;
  }
  for (int l = 1; l <= kLetters; ++l) {
    if (t.letter_surname[l] == 0) t.letter_surname[l] = t.dims.surnames;
  }
}

// Line i is entry i; an empty or missing line leaves its entry empty.
void load_names(Files& files, Tables& t) {
  files.open_text(kNameSlot, kNameFile);
  for (int i = 1; i <= t.dims.names; ++i) {
    if (files.at_end(kNameSlot)) continue;
    std::string line = files.read_line(kNameSlot, kMaxNameChars);
    if (!line.empty()) t.names[i] = unpack(line);
  }
  files.close(kNameSlot);
}

}  // namespace

std::int16_t count_records(Files& files, std::string_view name) {
  files.open_random(kMeasureSlot, name);
  const std::uintmax_t size = files.size(kMeasureSlot);
  if (!record_file_fault(size, name).empty()) files.fail(kMeasureSlot, FileErrorKind::kBadLength);
  files.close(kMeasureSlot);
  return static_cast<std::int16_t>(size / kRecordSize);
}

Dimensions measure_database(Files& files) {
  Dimensions d;
  d.records = count_records(files, kRecordFile);
  d.surnames = count_records(files, kSurnameFile);
  d.names = name_lines(files);
  return d;
}

Tables load_database(Files& files) {
  Tables t(measure_database(files));
  load_database(files, t);
  return t;
}

void load_database(Files& files, Tables& t) {
  // Start from empty tables of the right sizes, so every entry not read stays empty or 0.
  t = Tables(t.dims);
  load_sources(files, t);
  load_index(files, t);
  load_names(files, t);
}

}  // namespace vrd::db
