#include "db/raw.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "db/error.h"
#include "db/files.h"
#include "db/packed.h"
#include "text/error.h"

namespace vrd::db {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr int kSlot = 1;

std::string packed_or_throw(const std::string& text, PackTarget target, const std::string& what) {
  PackResult r = pack(text, target);
  if (!r.ok)
    throw text::Error(text::ErrorKind::kData,
                      what + " \"" + text + "\" cannot be packed: " + r.error);
  return r.bytes;
}

void put_le16(std::string& out, std::int16_t v) {
  std::uint8_t b[2];
  write_le16(b, v);
  out.append(reinterpret_cast<const char*>(b), 2);
}

// Writes the file whole; a failure names the file and the system's reason.
void write_file(const std::string& dir, std::string_view name, const std::string& bytes) {
  const std::string path = (std::filesystem::path(dir) / std::string(name)).string();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  int error = fd < 0 ? errno : 0;
  for (std::string_view rest = bytes; error == 0 && !rest.empty();) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) error = n < 0 ? errno : EIO;
    if (n > 0) rest.remove_prefix(static_cast<std::size_t>(n));
  }
  if (fd >= 0 && ::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    throw text::Error(text::ErrorKind::kFile, path,
                      std::string("cannot write: ") + std::strerror(error));
  }
}

std::string label(std::string_view kind, std::size_t i) {
  return std::string(kind) + " " + std::to_string(i + 1);
}

// Opens `name` into slot 1; false (and `found` not present) when it is missing or no regular file.
bool open_found(Files& files, std::string_view name, void (Files::*open)(int, std::string_view),
                FileFound& found) {
  try {
    (files.*open)(kSlot, name);
  } catch (const FatalFileError& e) {
    if (e.kind() != FileErrorKind::kNotFound) found.unreadable = e.reason();
    return false;
  }
  found.present = true;
  found.size = files.size(kSlot);
  return true;
}

// The whole 10-byte records of a random-access file, none when it is too large for the format.
std::vector<RecordBytes> read_records(Files& files, std::string_view name, FileFound& found) {
  std::vector<RecordBytes> out;
  if (!open_found(files, name, &Files::open_random, found)) return out;
  const std::uintmax_t n = found.size / kRecordSize;
  if (n <= static_cast<std::uintmax_t>(kMaxCount)) {
    out.reserve(n);
    for (std::uintmax_t i = 1; i <= n; ++i) {
      out.push_back(files.read_record(kSlot, static_cast<std::int32_t>(i)));
    }
  }
  files.close_all();
  return out;
}

// The lines of a text file, decoded, at most `keep` of them, each cut to `max_chars` characters;
// `count` is set to the number of lines and every longer line is listed in `long_lines`.
std::vector<std::string> read_lines(Files& files, std::string_view name, FileFound& found,
                                    std::size_t max_chars, std::size_t keep, std::size_t& count,
                                    std::vector<LongLine>& long_lines) {
  std::vector<std::string> lines;
  count = 0;
  if (!open_found(files, name, &Files::open_text, found)) return lines;
  const std::size_t max_bytes = max_stored_bytes(max_chars);
  while (!files.at_end(kSlot)) {
    Files::CappedLine line = files.read_capped_line(kSlot, max_bytes);
    ++count;
    const bool kept = lines.size() < keep;
    if (!kept && line.bytes.empty() && line.stored == 0) continue;  // a run of empty lines
    std::string text = kept ? unpack(line.bytes) : std::string();
    const std::size_t chars = kept ? text.size() : unpacked_size(line.bytes);
    if (line.stored > max_bytes || chars > max_chars) {
      if (long_lines.size() <= static_cast<std::size_t>(kMaxCount)) {
        long_lines.push_back({count, line.stored, line.stored > max_bytes ? 0 : chars});
      }
      text.resize(std::min(text.size(), max_chars));
    }
    if (kept) lines.push_back(std::move(text));
  }
  files.close_all();
  return lines;
}

}  // namespace

void write_database(const RawDatabase& db, const std::string& dir) {
  if (db.first_record.size() != db.surnames.size() || db.soundalike.size() != db.surnames.size()) {
    throw std::logic_error("the first-record and sound-alike tables need one entry per surname");
  }
  std::string surnames;
  for (std::size_t i = 0; i < db.surnames.size(); ++i) {
    std::string p = packed_or_throw(db.surnames[i], PackTarget::kSurname, label("surname", i));
    p.resize(kSurnameSize, static_cast<char>(kSurnamePad));
    surnames += p;
  }
  std::string names;
  for (std::size_t i = 0; i < db.names.size(); ++i) {
    names += packed_or_throw(db.names[i], PackTarget::kLine, label("name", i));
    names += kCrLf;
  }
  std::string sources;
  for (std::size_t s = 0; s < db.sources.size(); ++s) {
    for (const std::string& line : db.sources[s]) {
      sources += packed_or_throw(line, PackTarget::kLine, label("source", s) + " line");
      sources += kCrLf;
    }
  }
  std::string index;
  for (auto v : db.first_record) put_le16(index, v);
  for (auto v : db.soundalike) put_le16(index, v);
  for (auto v : db.letter_record) put_le16(index, v);
  for (auto v : db.letter_surname) put_le16(index, v);
  std::string records;
  for (const EventRecord& r : db.records) {
    RecordBytes b = r.encode();
    records.append(b.begin(), b.end());
  }
  write_file(dir, kRecordFile, records);
  write_file(dir, kSurnameFile, surnames);
  write_file(dir, kNameFile, names);
  write_file(dir, kSourceFile, sources);
  write_file(dir, kIndexFile, index);
}

DatabaseRead read_files(const std::string& dir) {
  DatabaseRead r;
  RawDatabase& db = r.db;
  Files files(dir);
  for (const RecordBytes& b : read_records(files, kRecordFile, r.records)) {
    db.records.push_back(EventRecord::decode(b));
  }
  for (const RecordBytes& b : read_records(files, kSurnameFile, r.surnames)) {
    db.surnames.push_back(unpack_surname(b));
  }
  db.names = read_lines(files, kNameFile, r.names, kMaxNameChars, kMaxCount + 1, r.name_lines,
                        r.long_names);
  const std::vector<std::string> lines =
      read_lines(files, kSourceFile, r.sources, kMaxSourceLineChars,
                 (kMaxCitedSource + 1) * kLinesPerSource, r.source_lines, r.long_source_lines);
  for (std::size_t i = 0; i + kLinesPerSource <= lines.size(); i += kLinesPerSource) {
    std::array<std::string, kLinesPerSource> group;
    std::copy_n(lines.begin() + static_cast<long>(i), kLinesPerSource, group.begin());
    db.sources.push_back(std::move(group));
  }
  if (open_found(files, kIndexFile, &Files::open_binary, r.index)) {
    r.index_values = r.index.size / 2;
    const auto base = static_cast<std::uintmax_t>(index_file_size(0));
    std::size_t surnames = db.surnames.size();
    if (!r.surnames.present) {
      const bool whole = r.index.size >= base && (r.index.size - base) % 4 == 0;
      surnames = whole ? std::min<std::size_t>((r.index.size - base) / 4, kMaxCount) : 0;
    }
    for (std::size_t k = 0; k < surnames; ++k) db.first_record.push_back(files.read_i16(kSlot));
    for (std::size_t k = 0; k < surnames; ++k) db.soundalike.push_back(files.read_i16(kSlot));
    for (auto& v : db.letter_record) v = files.read_i16(kSlot);
    for (auto& v : db.letter_surname) v = files.read_i16(kSlot);
    files.close_all();
  }
  return r;
}

DatabaseRead as_read(RawDatabase db) {
  DatabaseRead r;
  const auto whole = [](std::size_t size) { return FileFound{true, size, {}}; };
  r.records = whole(db.records.size() * kRecordSize);
  r.surnames = whole(db.surnames.size() * kRecordSize);
  r.names = whole(0);
  r.sources = whole(0);
  r.name_lines = db.names.size();
  r.source_lines = db.sources.size() * kLinesPerSource;
  r.index = whole(static_cast<std::size_t>(index_file_size(static_cast<long>(db.surnames.size()))));
  r.index_values = r.index.size / 2;
  r.db = std::move(db);
  return r;
}

namespace {

// The surname that owns record n (by `scan`), or none.
std::string_view owner_text(const RawDatabase& db, long n, SurnameScan& scan, std::size_t& k) {
  const auto& f = db.first_record;
  k = static_cast<std::size_t>(
      scan.owner(n, static_cast<int>(f.size()), [&](int j) { return f[j - 1]; }));
  return k >= 1 && k <= db.surnames.size() ? std::string_view(db.surnames[k - 1])
                                           : std::string_view();
}

// A name list entry; a number outside the list gives the empty text.
std::string_view name_text(const RawDatabase& db, std::int16_t i) {
  return i >= 1 && static_cast<std::size_t>(i) <= db.names.size()
             ? std::string_view(db.names[static_cast<std::size_t>(i) - 1])
             : std::string_view();
}

// The title the record line shows: of a source among the first 25 only.
std::string_view shown_title(const RawDatabase& db, int source) {
  const int shown = std::min(static_cast<int>(db.sources.size()), kMaxSources);
  return source >= 1 && source <= shown
             ? std::string_view(db.sources[static_cast<std::size_t>(source) - 1][0])
             : std::string_view();
}

}  // namespace

DecodedRecord decode_record(const RawDatabase& db, long n, SurnameScan& scan) {
  DecodedRecord d;
  d.number = n;
  const EventRecord& r = db.records.at(static_cast<std::size_t>(n - 1));
  d.surname = owner_text(db, n, scan, d.surname_number);
  d.given_number = r.given;
  d.second_number = r.second;
  d.given = name_text(db, r.given);
  d.second = name_text(db, r.second);
  const DateFields date = split_date(r.date);
  const EventFields event = split_event(r.event);
  d.day = date.day;
  d.year = date.year;
  d.month = event.month;
  d.source = event.source;
  d.code = event.code;
  d.extra = r.extra;
  return d;
}

RecordTexts record_texts(const RawDatabase& db, const DecodedRecord& d) {
  RecordTexts t;
  t.surname = d.surname;
  t.given = d.given;
  t.second = d.second;
  if (d.extra != 0) t.extra = decimal_text(d.extra);
  t.date = date_text(d.day, d.month, d.year);
  t.letter = event_letter(d.code);
  t.title = shown_title(db, d.source);
  return t;
}

RecordTextViews record_text_views(const RawDatabase& db, long n, SurnameScan& scan,
                                  LineScratch& scratch) {
  const EventRecord& r = db.records.at(static_cast<std::size_t>(n - 1));
  const DateFields date = split_date(r.date);
  const EventFields event = split_event(r.event);
  std::size_t k = 0;
  RecordTextViews t;
  t.surname = owner_text(db, n, scan, k);
  t.given = name_text(db, r.given);
  t.second = name_text(db, r.second);
  scratch.extra.clear();
  if (r.extra != 0) scratch.extra = decimal_text(r.extra);
  t.extra = scratch.extra;
  scratch.date.clear();
  append_date_text(scratch.date, date.day, event.month, date.year);
  t.date = scratch.date;
  t.letter = event_letter(event.code);
  t.title = shown_title(db, event.source);
  return t;
}

LetterTables letter_tables(const std::vector<std::string>& surnames,
                           const std::vector<std::int16_t>& first_record, long records) {
  LetterTables t;
  const std::size_t n = surnames.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::string& s = surnames[k];
    const int l = letter_number(s);
    if (l == 0) continue;
    if (t.surname[l] == 0) t.surname[l] = static_cast<std::int16_t>(k + 1);
    const long first = k < first_record.size() ? first_record[k] : 0;
    const long end = k + 1 < n && k + 1 < first_record.size() ? first_record[k + 1] : records + 1;
    if (t.record[l] == 0 && end > first) {
      const std::size_t f = static_cast<std::size_t>(t.surname[l] - 1);
      t.record[l] = f < first_record.size() ? first_record[f] : 0;
    }
  }
  return t;
}

}  // namespace vrd::db
