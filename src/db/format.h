// Byte layouts of the five database files.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vrd::db {

inline constexpr std::string_view kRecordFile = "TAL1A.VRD";   // 10-byte event records
inline constexpr std::string_view kSurnameFile = "TAL1B.VRD";  // 10-byte packed surnames
inline constexpr std::string_view kNameFile = "TAL1C.VRD";     // text: one packed name a line
inline constexpr std::string_view kSourceFile = "TAL1D.VRD";   // text: four packed lines a source
inline constexpr std::string_view kIndexFile = "TAL1E.VRD";    // 16-bit little-endian integers

inline constexpr int kRecordSize = 10;
inline constexpr int kMaxSources = 25;
inline constexpr int kLetters = 26;  // letter tables hold entries 0..26, 1 = 'A'
inline constexpr int kLinesPerSource = 4;
inline constexpr std::uint8_t kLineEnd = 13;     // CR; a following LF belongs to the line end
inline constexpr std::uint8_t kFileEnd = 26;     // Ctrl-Z ends a text file
inline constexpr std::uint8_t kSurnamePad = 32;  // surname records are padded with blanks

using RecordBytes = std::array<std::uint8_t, kRecordSize>;

// Event record: five 16-bit signed little-endian integers.
struct EventRecord {
  std::int16_t given = 0;   // name list number
  std::int16_t date = 0;    // day * 1000 + (year - 1100)
  std::int16_t second = 0;  // name list number
  std::int16_t event = 0;   // month * 1000 + source * 10 + event code
  std::int16_t extra = 0;

  static EventRecord decode(const RecordBytes& b);
  RecordBytes encode() const;
  friend bool operator==(const EventRecord&, const EventRecord&) = default;
};

inline std::int16_t read_le16(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}
inline void write_le16(std::uint8_t* p, std::int16_t v) {
  auto u = static_cast<std::uint16_t>(v);
  p[0] = static_cast<std::uint8_t>(u & 0xFF);
  p[1] = static_cast<std::uint8_t>(u >> 8);
}

inline EventRecord EventRecord::decode(const RecordBytes& b) {
  return {read_le16(&b[0]), read_le16(&b[2]), read_le16(&b[4]), read_le16(&b[6]), read_le16(&b[8])};
}
inline RecordBytes EventRecord::encode() const {
  RecordBytes b{};
  write_le16(&b[0], given);
  write_le16(&b[2], date);
  write_le16(&b[4], second);
  write_le16(&b[6], event);
  write_le16(&b[8], extra);
  return b;
}

// Index file: first-record table (surnames), sound-alike codes (surnames), letter record table
// (27), letter surname table (27); all 16-bit little-endian. 14288 bytes for the fixed dimensions.
inline constexpr long index_file_size(int surnames) {
  return 2L * (2L * surnames + 2L * (kLetters + 1));
}

}  // namespace vrd::db
