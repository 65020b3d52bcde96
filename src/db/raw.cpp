#include "db/raw.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "db/error.h"
#include "db/files.h"
#include "db/packed.h"

namespace vrd::db {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::size_t kSurnameBytes = kRecordSize;

std::string packed_or_throw(const std::string& text, PackTarget target, const std::string& what) {
  PackResult r = pack(text, target);
  if (!r.ok) throw std::runtime_error(what + " \"" + text + "\" cannot be packed: " + r.error);
  return r.bytes;
}

void put_le16(std::string& out, std::int16_t v) {
  std::uint8_t b[2];
  write_le16(b, v);
  out.append(reinterpret_cast<const char*>(b), 2);
}

void write_file(const std::string& dir, std::string_view name, const std::string& bytes) {
  auto path = std::filesystem::path(dir) / std::string(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string label(std::string_view kind, std::size_t i) {
  return std::string(kind) + " " + std::to_string(i + 1);
}

// The number of whole records in a random-access file; a partial record is an error.
std::size_t record_count(const std::string& dir, std::string_view name) {
  auto size = std::filesystem::file_size(std::filesystem::path(dir) / std::string(name));
  if (size % kRecordSize != 0) {
    throw std::runtime_error(std::string(name) + " is " + std::to_string(size) +
                             " bytes, not a whole number of " + std::to_string(kRecordSize) +
                             "-byte records");
  }
  return size / kRecordSize;
}

std::string strip_padding(const RecordBytes& rec) {
  std::string s(rec.begin(), rec.end());
  while (!s.empty() && static_cast<std::uint8_t>(s.back()) == kSurnamePad) s.pop_back();
  return s;
}

}  // namespace

void write_database(const RawDatabase& db, const std::string& dir) {
  if (db.first_record.size() != db.surnames.size() || db.soundalike.size() != db.surnames.size()) {
    throw std::runtime_error("the first-record and sound-alike tables need one entry per surname");
  }
  std::string surnames;
  for (std::size_t i = 0; i < db.surnames.size(); ++i) {
    std::string p = packed_or_throw(db.surnames[i], PackTarget::kSurname, label("surname", i));
    p.resize(kSurnameBytes, static_cast<char>(kSurnamePad));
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

RawDatabase read_database(const std::string& dir) {
  RawDatabase db;
  Files files(dir);
  constexpr int kSlot = 1;

  files.open_random(kSlot, kSurnameFile);
  std::size_t surnames = record_count(dir, kSurnameFile);
  for (std::size_t k = 1; k <= surnames; ++k) {
    db.surnames.push_back(unpack(strip_padding(files.read_record(kSlot, static_cast<int>(k)))));
  }
  files.close_all();

  files.open_random(kSlot, kRecordFile);
  std::size_t records = record_count(dir, kRecordFile);
  for (std::size_t n = 1; n <= records; ++n) {
    db.records.push_back(EventRecord::decode(files.read_record(kSlot, static_cast<int>(n))));
  }
  files.close_all();

  files.open_text(kSlot, kNameFile);
  while (!files.at_end(kSlot)) db.names.push_back(unpack(files.read_line(kSlot)));
  files.close_all();

  files.open_text(kSlot, kSourceFile);
  while (!files.at_end(kSlot)) {
    std::array<std::string, kLinesPerSource> lines;
    for (int i = 0; i < kLinesPerSource; ++i) {
      if (files.at_end(kSlot)) {
        throw std::runtime_error(std::string(kSourceFile) + " ends inside source " +
                                 std::to_string(db.sources.size() + 1) +
                                 ", which needs four lines");
      }
      lines[i] = unpack(files.read_line(kSlot));
    }
    db.sources.push_back(std::move(lines));
  }
  files.close_all();

  files.open_binary(kSlot, kIndexFile);
  auto size = std::filesystem::file_size(std::filesystem::path(dir) / std::string(kIndexFile));
  auto expected = static_cast<std::uintmax_t>(index_file_size(static_cast<int>(surnames)));
  if (size != expected) {
    throw std::runtime_error(std::string(kIndexFile) + " is " + std::to_string(size) + " bytes; " +
                             std::to_string(surnames) + " surnames need " +
                             std::to_string(expected));
  }
  for (std::size_t k = 0; k < surnames; ++k) db.first_record.push_back(files.read_i16(kSlot));
  for (std::size_t k = 0; k < surnames; ++k) db.soundalike.push_back(files.read_i16(kSlot));
  for (auto& v : db.letter_record) v = files.read_i16(kSlot);
  for (auto& v : db.letter_surname) v = files.read_i16(kSlot);
  files.close_all();
  return db;
}

}  // namespace vrd::db
