// Byte layouts of the five database files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vrd::db {

inline constexpr std::string_view kRecordFile = "TAL1A.VRD";   // 10-byte event records
inline constexpr std::string_view kSurnameFile = "TAL1B.VRD";  // 10-byte packed surnames
inline constexpr std::string_view kNameFile = "TAL1C.VRD";     // text: one packed name a line
inline constexpr std::string_view kSourceFile = "TAL1D.VRD";   // text: four packed lines a source
inline constexpr std::string_view kIndexFile = "TAL1E.VRD";    // 16-bit little-endian integers

inline constexpr int kRecordSize = 10;  // event and surname records alike
inline constexpr std::size_t kSurnameSize =
    kRecordSize;                         // packed surname bytes, padded with blanks
inline constexpr int kMaxCount = 32767;  // records, surnames, name list lines: 16-bit numbers
inline constexpr int kMaxSources = 25;   // source titles the record line can show
inline constexpr int kLetters = 26;      // letter tables hold entries 0..26, 1 = 'A'
inline constexpr int kLinesPerSource = 4;
// The longest texts of the two text files, in decoded characters: a name of the name list (what
// the viewer's prompts take) and a source line. Stored, a character takes at most two bytes (the
// escape), so a line of more bytes than that is too long whatever it decodes to.
inline constexpr std::size_t kMaxNameChars = 255;
inline constexpr std::size_t kMaxSourceLineChars = 1000;
constexpr std::size_t max_stored_bytes(std::size_t chars) {
  return 2 * chars;
}
inline constexpr std::uint8_t kLineEnd = 13;     // CR; a following LF belongs to the line end
inline constexpr std::uint8_t kFileEnd = 26;     // Ctrl-Z ends a text file
inline constexpr std::uint8_t kSurnamePad = 32;  // surname records are padded with blanks

using RecordBytes = std::array<std::uint8_t, kRecordSize>;

// A record or surname file holds 1..32767 whole 10-byte records. Why a file of `size` bytes does
// not, naming what it holds ("records", "surnames"), or "" when it does.
inline std::string record_file_fault(std::uintmax_t size, std::string_view what) {
  const std::string bytes = std::to_string(size) + " bytes";
  if (size == 0) return "empty: no " + std::string(what);
  if (size / kRecordSize > static_cast<std::uintmax_t>(kMaxCount)) {
    return bytes + ": more than " + std::to_string(kMaxCount) + " " + std::string(what);
  }
  if (size % kRecordSize != 0) {
    return bytes + ", not a whole number of " + std::to_string(kRecordSize) + "-byte records";
  }
  return "";
}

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

// The packed date and event word: date = day * 1000 + (year - 1100), event word = month * 1000 +
// source * 10 + event code. Any value 0..32767 splits into day or month 0..32, year 1100..2099,
// source 0..99 and code 0..9.
inline constexpr int kDayWeight = 1000;
inline constexpr int kYearBase = 1100;
inline constexpr int kMonthWeight = 1000;
inline constexpr int kSourceWeight = 10;
inline constexpr int kEventCodes = 10;
inline constexpr int kMaxCitedSource = kMonthWeight / kSourceWeight - 1;  // 99
inline constexpr int kMinYear = kYearBase;
inline constexpr int kMaxYear = kYearBase + kDayWeight - 1;  // 2099

// The letter number of a text's initial: 1 for "A" .. 26 for "Z", 0 for any other first byte
// (lower case included) and for the empty text.
inline constexpr int letter_number(std::string_view text) {
  return !text.empty() && text[0] >= 'A' && text[0] <= 'Z' ? text[0] - 'A' + 1 : 0;
}

// The month names of months 1..12 as the record line shows them; entry 0 (no month) is empty.
inline constexpr std::array<std::string_view, 13> kMonthNames = {
    "", "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

struct DateFields {
  int day, year;
};
struct EventFields {
  int month, source, code;
};
// Only meaningful for values of 0 and above.
inline constexpr DateFields split_date(std::int16_t v) {
  return {v / kDayWeight, kYearBase + v % kDayWeight};
}
inline constexpr EventFields split_event(std::int16_t v) {
  return {v / kMonthWeight, v % kMonthWeight / kSourceWeight, v % kSourceWeight};
}
// The packed values as wide integers, so a caller can see that one does not fit 16 bits.
inline constexpr long packed_date(int day, int year) {
  return static_cast<long>(day) * kDayWeight + (year - kYearBase);
}
inline constexpr long event_word(int month, int source, int code) {
  return static_cast<long>(month) * kMonthWeight + source * kSourceWeight + code;
}

// Index file: first-record table (surnames), sound-alike codes (surnames), letter record table
// (27), letter surname table (27); all 16-bit little-endian: 4 * surnames + 108 bytes, 14288 for
// 3545 surnames. Offsets are in bytes; k is a surname number, l a letter number 0..26.
inline constexpr long index_file_size(long surnames) {
  return 2L * (2L * surnames + 2L * (kLetters + 1));
}
inline constexpr long first_record_offset(long k) {
  return 2L * (k - 1);
}
inline constexpr long soundalike_offset(long surnames, long k) {
  return 2L * surnames + 2L * (k - 1);
}
inline constexpr long letter_record_offset(long surnames, int l) {
  return 4L * surnames + 2L * l;
}
inline constexpr long letter_surname_offset(long surnames, int l) {
  return letter_record_offset(surnames, l) + 2L * (kLetters + 1);
}

}  // namespace vrd::db
